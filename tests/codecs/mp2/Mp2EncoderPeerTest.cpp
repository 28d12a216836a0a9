// Layer II encoder against outside programs: ffmpeg decodes our streams
// cleanly at every rate, mode and bit rate that matters, and our quality
// stays within 3 dB of twolame's (psychoacoustic model 1) on the same
// signals, measured the same way.
#include "codecs/mp2/Mp2EncoderTables.h"
#include "engine/base/Capabilities.h"
#include "tests/codecs/mp2/Mp2WavEncode.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::RunProgram;
using testsupport::TempDir;

// Sox makes the test signals, EncodeWavFile turns them into Layer II streams, and ffmpeg decodes
// those for comparison with the source. The rate matrix checks that streams are well formed; the
// quality and tone tests compare samples, for which FindLag must first find the decoder's delay.
// The window test leaves our encoder out: it builds frames bit by bit, recovers the synthesis
// window from ffmpeg's output and compares it with our table. All steps share files in a TempDir,
// where fixed names are overwritten from one round to the next.
constexpr int kMp2Type = 0;

// Void so that the fatal assertion can be used; sox's output is shown when it fails.
void Sox(const std::vector<std::string> &args) {
    std::string output;
    ASSERT_EQ(RunProgram("sox", args, &output), 0) << output;
}

std::string Num(double v) { return std::to_string(v); }

// Test signals made by sox (-R: repeatable).
enum class Signal { Sweep, PinkNoise, Silence, Square, Music, Speech };

// Writes the finished signal to path. Only Music and Speech use dir, for their parts, under fixed
// names that the next call overwrites.
void MakeSignal(Signal signal, int rateHz, int channels, double seconds, const std::string &path,
                const TempDir &dir) {
    const std::vector<std::string> out = {
        "-R", "-n", "-r", std::to_string(rateHz), "-c", std::to_string(channels), "-b", "16"};
    // Sox reads its arguments by position: the output format must stand before the file name and
    // the effects after it.
    auto with = [&](const std::string &file, std::vector<std::string> effect) {
        std::vector<std::string> args = out;
        args.push_back(file);
        args.insert(args.end(), effect.begin(), effect.end());
        return args;
    };
    const std::string len = Num(seconds);
    switch (signal) {
    case Signal::Sweep:
        // The sweep ends 100 Hz below half the sampling rate, at 23900 Hz for 48 kHz, so it
        // crosses nearly the whole band without reaching the limit.
        Sox(with(path,
                 {"synth", len, "sine", "20-" + std::to_string(rateHz / 2 - 100), "gain", "-3"}));
        break;
    case Signal::PinkNoise:
        Sox(with(path, {"synth", len, "pinknoise", "norm", "-3"}));
        break;
    case Signal::Silence:
        // The null input is endless silence, so trim alone sets the length.
        Sox(with(path, {"trim", "0", len}));
        break;
    case Signal::Square:
        Sox(with(path, {"synth", len, "square", "440"}));
        break;
    case Signal::Music: {
        // Sines at 440 Hz, 3 kHz and 9 kHz at -12/-18/-24 dBFS plus pink noise
        // at -30 dBFS, independent per channel.
        const std::string s1 = dir.File("s1.wav"), s2 = dir.File("s2.wav"), s3 = dir.File("s3.wav"),
                          pn = dir.File("pn.wav");
        Sox(with(s1, {"synth", len, "sine", "440", "gain", "-12"}));
        Sox(with(s2, {"synth", len, "sine", "3000", "gain", "-18"}));
        Sox(with(s3, {"synth", len, "sine", "9000", "gain", "-24"}));
        Sox(with(pn, {"synth", len, "pinknoise", "norm", "-30"}));
        // The explicit -v 1 keeps the levels set above. Without it sox divides each input of a mix
        // by their number, which for four inputs is 12 dB less.
        Sox({"-R", "-m", "-v", "1", s1, "-v", "1", s2, "-v", "1", s3, "-v", "1", pn, path});
        break;
    }
    case Signal::Speech: {
        // A 120 Hz sawtooth through band-passes at 700 Hz and 1.5 kHz, 4 Hz
        // tremolo, peak -6 dBFS.
        const std::string saw = dir.File("saw.wav"), b1 = dir.File("b1.wav"),
                          b2 = dir.File("b2.wav");
        Sox(with(saw, {"synth", len, "sawtooth", "120"}));
        Sox({"-R", saw, b1, "bandpass", "700", "400h"});
        Sox({"-R", saw, b2, "bandpass", "1500", "600h"});
        // norm comes last because the mix and the tremolo both change the peak it has to set.
        Sox({"-R", "-m", "-v", "1", b1, "-v", "1", b2, path, "tremolo", "4", "60", "norm", "-6"});
        break;
    }
    }
}

// Decodes with ffmpeg into interleaved 16-bit samples.
std::vector<int16_t> Decode(const std::string &path, const TempDir &dir) {
    const std::string raw = dir.File("decoded.raw");
    std::string output;
    // EXPECT rather than ASSERT, since a function that returns a value cannot use the fatal form.
    EXPECT_EQ(RunProgram("ffmpeg", {"-v", "error", "-y", "-i", path, "-f", "s16le", raw}, &output),
              0)
        << output;
    const std::string bytes = testsupport::ReadFile(raw);
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Both bytes pass through uint8_t first. A signed char of 0x80 or more would extend its
        // sign and overwrite the other byte in the OR.
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                          (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    }
    return samples;
}

// Starts at a fixed offset and does not parse the header, so it fits only the 16-bit files that
// sox writes here.
std::vector<int16_t> ReadWavSamples(const std::string &path) {
    // sox writes a plain 44-byte header for these files.
    const std::string bytes = testsupport::ReadFile(path);
    std::vector<int16_t> samples;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
        samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                               (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    }
    return samples;
}

// Delay of the decoded signal: the lag with the largest cross-correlation over
// two seconds from the first second on, all channels together.
int FindLag(const std::vector<int16_t> &ref, const std::vector<int16_t> &dec, int channels,
            int rateHz, int minLag = 0, int maxLag = 1500) {
    int best = minLag;
    // Low enough for the first lag to win at once. With the strict comparison below, equal sums
    // keep the smallest lag, so silence gives minLag.
    double bestSum = -1e300;
    // One second of interleaved samples. At 48 kHz stereo the sum runs from index 96000 to 288000,
    // seconds 1 to 3, or to the end of a shorter reference.
    const size_t from = static_cast<size_t>(rateHz) * channels;
    const size_t to = std::min(from + 2 * from, ref.size());
    for (int lag = minLag; lag <= maxLag; ++lag) {
        // The lag counts samples per channel. Multiplying by the channel count keeps left against
        // left: 481 in stereo shifts by 962.
        const size_t shift = static_cast<size_t>(lag) * channels;
        double sum = 0;
        for (size_t i = from; i < to && i + shift < dec.size(); ++i) {
            sum += static_cast<double>(ref[i]) * dec[i + shift];
        }
        if (sum > bestSum) {
            bestSum = sum;
            best = lag;
        }
    }
    return best;
}

// Segmental SNR: 20 ms segments per channel, each clamped to -10..60 dB,
// segments quieter than -60 dBFS skipped.
double SegmentalSnr(const std::vector<int16_t> &ref, const std::vector<int16_t> &dec, int channels,
                    int rateHz, int lag) {
    // 960 samples at 48 kHz, 882 at 44.1 kHz.
    const size_t segment = static_cast<size_t>(rateHz / 50);
    const size_t frames = ref.size() / channels;
    const double quietest = std::pow(32768.0 * 1e-3, 2); // -60 dBFS, mean square
    double total = 0;
    int count = 0;
    for (int ch = 0; ch < channels; ++ch) {
        // Takes whole segments only, and only where the delayed counterpart lies inside the
        // decoded data. A shorter rest at the end is left out.
        for (size_t start = 0;
             start + segment + lag <= frames && (start + segment + lag) * channels <= dec.size();
             start += segment) {
            double signal = 0;
            double noise = 0;
            for (size_t i = start; i < start + segment; ++i) {
                const double r = ref[i * channels + ch];
                const double d = dec[(i + lag) * channels + ch];
                signal += r * r;
                noise += (r - d) * (r - d);
            }
            // Judged on the reference alone, so what the codec adds in near silence does not enter
            // the average.
            if (signal / segment < quietest) {
                continue;
            }
            // Identical segments would divide by zero, so they get the upper clamp value. The
            // signal cannot be zero here, as quiet segments have been skipped.
            const double snr = noise == 0 ? 60.0 : 10 * std::log10(signal / noise);
            // Clamped before averaging, so one perfect or broken segment cannot outweigh the
            // others. Signal energy 100 times the noise counts as 20 dB.
            total += std::clamp(snr, -10.0, 60.0);
            ++count;
        }
    }
    // Zero when no segment was loud or long enough to count.
    return count > 0 ? total / count : 0;
}

// ---- Every rate, mode and bit rate that matters decodes cleanly ----

class Mp2RateMatrix : public testing::TestWithParam<int> {};

// For mono and stereo, each signal is made once and encoded at three bit rates; each stream must
// then pass ffprobe's description, a full ffmpeg decode and a size check.
TEST_P(Mp2RateMatrix, FfmpegDecodesEveryModeAndBitRateCleanly) {
    const int rateHz = GetParam();
    TempDir dir;
    const Signal signals[] = {Signal::Sweep, Signal::PinkNoise, Signal::Silence, Signal::Square};
    const char *names[] = {"sweep", "pink", "silence", "square"};
    for (int channels = 1; channels <= 2; ++channels) {
        // The sender's menu: 22.05 kHz takes the 24 kHz list.
        const std::vector<int> offered =
            GetEncoderBitrates(kMp2Type, channels, rateHz == 22050 ? 24000 : rateHz);
        // With three entries or more, the first, middle and last picked below are different
        // entries: indices 0, 1 and 2 for a list of three.
        ASSERT_GE(offered.size(), 3u);
        const int chosen[3] = {offered.front(), offered[offered.size() / 2], offered.back()};
        for (int s = 0; s < 4; ++s) {
            const std::string wav = dir.File(std::string(names[s]) + ".wav");
            MakeSignal(signals[s], rateHz, channels, 1.0, wav, dir);
            for (int bitRate : chosen) {
                SCOPED_TRACE(testing::Message() << rateHz << " Hz, " << channels << " ch, "
                                                << bitRate << " bit/s, " << names[s]);
                const std::string mp2 = dir.File("out.mp2");
                const mp2test::EncodeResult result = mp2test::EncodeWavFile(wav, mp2, bitRate);
                ASSERT_TRUE(result.ok) << result.error;
                std::string probe;
                ASSERT_EQ(RunProgram("ffprobe",
                                     {"-v", "error", "-show_entries",
                                      "stream=codec_name,sample_rate,channels,bit_rate", "-of",
                                      "default=noprint_wrappers=1", mp2},
                                     &probe),
                          0)
                    << probe;
                // The complete text is compared, so the fields must come in ffprobe's own order.
                // The bit rate is the one the encoder reports, turned from kbit/s into bit/s.
                const std::string expected =
                    "codec_name=mp2\nsample_rate=" + std::to_string(rateHz) +
                    "\nchannels=" + std::to_string(channels) +
                    "\nbit_rate=" + std::to_string(result.bitRateKbps * 1000) + "\n";
                EXPECT_EQ(probe, expected);
                std::string errors;
                EXPECT_EQ(
                    RunProgram("ffmpeg", {"-v", "error", "-i", mp2, "-f", "null", "-"}, &errors),
                    0);
                // ffmpeg can report a damaged frame and still exit with 0, so at this log level
                // the output must be empty too.
                EXPECT_EQ(errors, "");
                // All frames have one size and nothing stands before or after them. That holds
                // even at 44.1 kHz, where 144 x 192000 / 44100 = 626.9 is not a whole number of
                // bytes.
                EXPECT_EQ(testsupport::ReadFile(mp2).size(),
                          static_cast<size_t>(result.frames) * result.framesize);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(codecs_mp2enc_Peer, Mp2RateMatrix,
                         testing::Values(16000, 22050, 24000, 32000, 44100, 48000));

// ---- Quality against twolame ----

struct QualityCase {
    int rateHz;
    int channels;
    // In kbit/s, as twolame takes it; EncodeWavFile wants it times 1000.
    int kbps;
};

// Each case runs as a test of its own, with both signals inside it.
class Mp2Quality : public testing::TestWithParam<QualityCase> {};

TEST_P(Mp2Quality, WithinThreeDecibelsOfTwolame) {
    const QualityCase c = GetParam();
    TempDir dir;
    for (Signal signal : {Signal::Music, Signal::Speech}) {
        const char *name = signal == Signal::Music ? "music" : "speech";
        SCOPED_TRACE(name);
        const std::string wav = dir.File(std::string(name) + ".wav");
        // Ten seconds give the segment average enough material and cover the first three seconds
        // that FindLag looks at.
        MakeSignal(signal, c.rateHz, c.channels, 10.0, wav, dir);
        const std::vector<int16_t> ref = ReadWavSamples(wav);

        const std::string ours = dir.File("ours.mp2");
        const mp2test::EncodeResult result = mp2test::EncodeWavFile(wav, ours, c.kbps * 1000);
        ASSERT_TRUE(result.ok) << result.error;
        // Makes sure both encoders spend the same number of bits; otherwise the comparison below
        // would mean nothing.
        ASSERT_EQ(result.bitRateKbps, c.kbps);
        const std::string theirs = dir.File("twolame.mp2");
        std::string output;
        // Model 1, and plain stereo rather than joint stereo for two channels.
        ASSERT_EQ(RunProgram("twolame",
                             {"-P", "1", "-m", c.channels == 2 ? "s" : "m", "-b",
                              std::to_string(c.kbps), wav, theirs},
                             &output),
                  0)
            << output;

        const std::vector<int16_t> ourDecoded = Decode(ours, dir);
        const std::vector<int16_t> theirDecoded = Decode(theirs, dir);
        // Each stream gets its own lag, because the two encoders may delay the signal differently
        // and a wrong alignment would count as noise.
        const int ourLag = FindLag(ref, ourDecoded, c.channels, c.rateHz);
        const int theirLag = FindLag(ref, theirDecoded, c.channels, c.rateHz);
        // Pins our delay in samples per channel, so a shift in the encoder's timing shows even if
        // the quality holds.
        EXPECT_EQ(ourLag, 481);
        const double ourSnr = SegmentalSnr(ref, ourDecoded, c.channels, c.rateHz, ourLag);
        const double theirSnr = SegmentalSnr(ref, theirDecoded, c.channels, c.rateHz, theirLag);
        std::printf("%d Hz %d ch %d kbit/s %s: ours %.2f dB (lag %d), twolame %.2f dB (lag %d)\n",
                    c.rateHz, c.channels, c.kbps, name, ourSnr, ourLag, theirSnr, theirLag);
        // One-sided: our result may be better than twolame's by any amount.
        EXPECT_GE(ourSnr, theirSnr - 3.0);
    }
}

INSTANTIATE_TEST_SUITE_P(codecs_mp2enc_Peer, Mp2Quality,
                         testing::Values(QualityCase{48000, 2, 256}, QualityCase{48000, 2, 128},
                                         QualityCase{48000, 1, 64}, QualityCase{44100, 2, 192},
                                         QualityCase{24000, 2, 128}),
                         [](const testing::TestParamInfo<QualityCase> &info) {
                             // gtest allows only letters, digits and underscores in these names,
                             // and they must differ, as in 48000Hz_2ch_256k.
                             return std::to_string(info.param.rateHz) + "Hz_" +
                                    std::to_string(info.param.channels) + "ch_" +
                                    std::to_string(info.param.kbps) + "k";
                         });

// ---- A clean tone: no aliasing images or birdies ----

TEST(codecs_mp2enc_Peer, ToneAt128kbpsHasSixtyDecibelsSnr) {
    TempDir dir;
    const std::string wav = dir.File("tone.wav");
    Sox({"-R", "-n", "-r", "48000", "-c", "2", "-b", "16", wav, "synth", "3", "sine", "1000",
         "gain", "-6"});
    const std::vector<int16_t> ref = ReadWavSamples(wav);
    const std::string mp2 = dir.File("tone.mp2");
    const mp2test::EncodeResult result = mp2test::EncodeWavFile(wav, mp2, 128000);
    ASSERT_TRUE(result.ok) << result.error;
    const std::vector<int16_t> decoded = Decode(mp2, dir);
    // A pure tone repeats every 48 samples: look within half a period of
    // the filterbank's delay.
    const int lag = FindLag(ref, decoded, 2, 48000, 481 - 24, 481 + 24);
    // Fatal, because the sample-by-sample comparison below is only valid at this alignment.
    ASSERT_EQ(lag, 481);
    double signal = 0;
    double noise = 0;
    // Skip the first and last frames (start-up and the zero-padded end).
    for (size_t i = 2 * 1152; i + 2 * 1152 < ref.size() / 2; ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            const double r = ref[i * 2 + ch];
            const double d = decoded[(i + lag) * 2 + ch];
            signal += r * r;
            noise += (r - d) * (r - d);
        }
    }
    // One ratio over the whole stretch, without the segments and clamps of SegmentalSnr. 60 dB
    // means noise energy of a millionth of the signal's.
    const double snr = 10 * std::log10(signal / noise);
    std::printf("1 kHz at -6 dBFS, 48 kHz stereo 128 kbit/s: SNR %.2f dB\n", snr);
    EXPECT_GE(snr, 60.0);
}

// ---- The analysis window is the decoder's synthesis window / 32 ----

// MSB-first bit writer for hand-made frames.
struct FrameWriter {
    // The last byte may be partly filled; its unused low bits are zero.
    std::string bytes;
    // Bits written so far, not bytes. Its remainder by 8 is the position in the last byte, counted
    // from the top.
    int bits = 0;
    // Writes the low count bits of value, highest first, across byte borders. With 6 bits written,
    // Put(5, 3) puts 1 and 0 at the end of the current byte and 1 at the top of a new one. count
    // may be at most 32.
    void Put(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (bits % 8 == 0) {
                // A new byte starts at zero, so a 0 bit only has to advance the counter.
                bytes.push_back(0);
            }
            if ((value >> i) & 1) {
                bytes.back() = static_cast<char>(bytes.back() | (0x80 >> (bits % 8)));
            }
            ++bits;
        }
    }
};

// One 48 kHz mono 384 kbit/s frame (allocation table a, 27 subbands). With
// a code, subband `sb` carries the 65535-step class at scale factor 2.0 and
// its first sample holds the code, every other sample the middle step.
std::string ImpulseFrame(int sb, int code) {
    FrameWriter w;
    // Sync word, MPEG-1, Layer II, and the protection bit set, which means no CRC follows the
    // header.
    w.Put(0xFFFD, 16);
    w.Put(0xE4, 8); // bit rate 384, 48 kHz
    w.Put(0xC0, 8); // single channel
    const mp2enc::AllocTable &table = mp2enc::AllocationTable(mp2enc::kTableA);
    for (int s = 0; s < table.sblimit; ++s) {
        // 15 needs a four-bit allocation field, which table a has in its low subbands; the test
        // uses 0 to 3. A negative code leaves every subband unallocated, which makes a silent
        // frame.
        w.Put(code >= 0 && s == sb ? 15 : 0, table.nbal[s]);
    }
    if (code >= 0) {
        // Select value 0 announces three separate scale factors, one per third of the frame, so
        // three 6-bit indices must follow. Index 0 is the factor 2.0.
        w.Put(0, 2);
        for (int i = 0; i < 3; ++i) {
            w.Put(0, 6);
        }
        // 12 granules of 3 samples make the 36 samples a subband has per frame.
        for (int granule = 0; granule < 12; ++granule) {
            for (int i = 0; i < 3; ++i) {
                // 0x7FFF is step 32767 of 0 to 65534, the exact middle, and dequantises to zero,
                // so only the first sample excites the filterbank.
                w.Put(granule == 0 && i == 0 ? static_cast<uint32_t>(code) : 0x7FFF, 16);
            }
        }
    }
    // Fills the frame with zeros to its nominal length: 144 x 384000 / 48000 = 1152 bytes.
    while (w.bits < 1152 * 8) {
        w.Put(0, 1);
    }
    return w.bytes;
}

// Uses ffmpeg's float decoder and float output, because rounding to 16 bits would be too coarse
// for the window comparison.
std::vector<float> DecodeFloat(const std::string &stream, const TempDir &dir) {
    const std::string mp2 = dir.File("impulse.mp2");
    const std::string raw = dir.File("impulse.f32");
    testsupport::WriteFile(mp2, stream);
    std::string output;
    EXPECT_EQ(RunProgram("ffmpeg",
                         {"-v", "error", "-y", "-c:a", "mp2float", "-i", mp2, "-f", "f32le", raw},
                         &output),
              0)
        << output;
    const std::string bytes = testsupport::ReadFile(raw);
    std::vector<float> samples(bytes.size() / 4);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
    return samples;
}

TEST(codecs_mp2enc_Peer, AnalysisWindowIsTheDecodersSynthesisWindow) {
    // A subband sample S in subband k comes out of the synthesis filterbank
    // as S x D[n] x cos((16 + n mod 64)(2k + 1) pi / 64), n = 0..511. Two
    // streams with opposite impulses cancel everything else.
    TempDir dir;
    // Code -1 allocates nothing. These frames follow the impulse so that the stream goes on after
    // it.
    const std::string silence = ImpulseFrame(0, -1);
    std::vector<std::vector<double>> response(4);
    // Four subbands, because a single cosine can be tiny: at n = 15 it is 0.05 for k = 0 but 0.34
    // for k = 3, so together they give a steadier estimate.
    for (int k = 0; k < 4; ++k) {
        const std::vector<float> up = DecodeFloat(ImpulseFrame(k, 0xC000) + silence + silence, dir);
        const std::vector<float> down =
            DecodeFloat(ImpulseFrame(k, 0x4000) + silence + silence, dir);
        // The loop below reads 512 samples from both decodes, so both must be at least that long.
        ASSERT_GE(up.size(), 512u);
        ASSERT_EQ(up.size(), down.size());
        for (int n = 0; n < 512; ++n) {
            // The difference is the response to +0.5 - (-0.5) = 1 before scale factor and gain,
            // and any offset common to both cancels.
            response[k].push_back(static_cast<double>(up[n]) - down[n]);
        }
    }
    // Codes 0xC000 and 0x4000 are +0.5 and -0.5 before the 65535-step
    // dequantiser's gain; the scale factor is 2.0.
    const double s = 2.0 * 1.00001525902190;
    // Least-squares fit of D[n] to the four responses: the sum of response x cosine over the sum
    // of s x cosine squared. At n = 0 all four squared cosines are 0.5, so den is 2 x s, about
    // 4.00006.
    for (int n = 0; n < 512; ++n) {
        double num = 0;
        double den = 0;
        for (int k = 0; k < 4; ++k) {
            const double c = std::cos((16 + n % 64) * (2 * k + 1) * M_PI / 64);
            num += response[k][n] * c;
            den += s * c * c;
        }
        const int32_t ours = mp2enc::kSynthesisWindowTimes65536[n];
        // The mirrored index 512 - n has remainder 48, where the cosine is -1, so that entry is
        // measured directly and this one is tied to it: D[16] against D[496].
        if (n % 64 == 16) {
            // Never reaches the output (the cosine is 0); the window is odd
            // about 256 there.
            EXPECT_EQ(ours, -mp2enc::kSynthesisWindowTimes65536[512 - n]) << "D[" << n << "]";
            continue;
        }
        // The table holds whole numbers, so a tolerance of a quarter step leaves just one value
        // that can pass.
        EXPECT_NEAR(num / den * 65536, ours, 0.25) << "D[" << n << "]";
    }
}

} // namespace

// G.711 and G.722 against ffmpeg in both directions, through codec_tool:
// ffmpeg decodes what we encode to the tone at its level, and we decode
// what ffmpeg encodes.
#include "codecs/g7xx/G711.h"

#include "tests/codecs/ToneSignals.h"
#include "tests/codecs/Wav16File.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using codectest::Wav16;
using testsupport::RunProgram;
using testsupport::TempDir;

// Each test moves audio between separate programs through files in a TempDir: a WAV or raw file is
// written, codec_tool and ffmpeg each do one half of the codec work, and the result is read back
// and measured. Ran turns an exit code into a gtest result, so a failed step stops the test before
// a later one reads its file. ReadS16le drops the codec's start-up from raw output, and Measure
// fits a sine of known frequency to the rest. The last test skips the tool and compares G711Expand
// with ffmpeg code by code.
const std::string kTool = CODEC_TOOL_PATH;

// Returns void because gtest's fatal assertions can only be used in void functions.
void WriteToneWav(const std::string &path, double frequencyHz) {
    Wav16 wav;
    wav.rateHz = 48000;
    wav.channels = 1;
    // One second of tone with peak kHalfScale16, the same reference Measure divides by, so an
    // unchanged level reads 0 dB.
    for (int v : codectest::Sine(frequencyHz, 48000.0, codectest::kHalfScale16, 48000)) {
        wav.samples.push_back(static_cast<int16_t>(v));
    }
    std::string error;
    ASSERT_TRUE(codectest::WriteWav16(path, wav, &error)) << error;
}

// Runs a program to its end; a failure carries its output.
testing::AssertionResult Ran(const std::string &program, const std::vector<std::string> &args) {
    std::string output;
    const int code = RunProgram(program, args, &output, std::chrono::seconds(20));
    if (code != 0) {
        return testing::AssertionFailure() << program << " exited with " << code << ":\n" << output;
    }
    return testing::AssertionSuccess();
}

// Raw 16-bit little-endian samples, first `skip` left out.
std::vector<double> ReadS16le(const std::string &path, size_t skip) {
    const std::string raw = testsupport::ReadFile(path);
    std::vector<double> out;
    // Two bytes per sample, so a skip of 800 starts at byte 1600. An odd last byte is ignored, and
    // a file shorter than the skip gives an empty result.
    for (size_t i = 2 * skip; i + 1 < raw.size(); i += 2) {
        const auto lo = static_cast<uint8_t>(raw[i]);
        const auto hi = static_cast<uint8_t>(raw[i + 1]);
        // The cast restores the sign: bytes 00 80 combine to 32768 and become -32768.
        out.push_back(static_cast<int16_t>(lo | (hi << 8)));
    }
    return out;
}

// The level is relative to the tone WriteToneWav makes, not to what the decoder could reach at
// most.
struct Measured {
    double levelDb;
    double sinadDb;
};

Measured Measure(const std::vector<double> &samples, double frequencyHz, double rateHz) {
    const auto fit = codectest::FitSine(samples, frequencyHz, rateHz);
    return {codectest::LevelDb(fit.amplitude / codectest::kHalfScale16), fit.sinadDb};
}

// Our encoder, ffmpeg's decoder: the tone at its level, clean.
TEST(G7xxPeer, FfmpegDecodesOurTones) {
    // rateHz is the decoded rate, not the WAV's 48 kHz. It sets the samples skipped and the rate
    // given to the fit.
    struct Row {
        const char *codec;  // codec_tool's name
        const char *format; // ffmpeg's raw format
        double rateHz;
        double frequencyHz;
        double levelToleranceDb;
        double minSinadDb;
    };
    // The 5 kHz row falls in G.722's upper sub-band, which gets 2 bits per sample against 6 in the
    // lower one, hence its much lower SINAD limit.
    const Row rows[] = {
        {"g722", "g722", 16000, 1000, 1.0, 40.0},
        {"g722", "g722", 16000, 5000, 1.5, 18.0},
        {"pcma", "alaw", 8000, 1000, 1.0, 32.0},
        {"pcmu", "mulaw", 8000, 1000, 1.0, 32.0},
    };
    TempDir dir;
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.codec << " " << row.frequencyHz << " Hz");
        const std::string wav = dir.File("in.wav");
        const std::string coded = dir.File("coded.raw");
        const std::string decoded = dir.File("decoded.s16");
        WriteToneWav(wav, row.frequencyHz);
        ASSERT_TRUE(Ran(kTool, {"encode", row.codec, wav, coded}));
        // The raw G.722 demuxer knows its rate; the G.711 ones are told.
        std::vector<std::string> args = {"-v", "error", "-y", "-f", row.format};
        if (std::string(row.format) != "g722") {
            args.insert(args.end(), {"-sample_rate", std::to_string(static_cast<int>(row.rateHz))});
        }
        // ffmpeg applies options to the next file named, so the raw format and rate must stand
        // before -i and s16le after it.
        args.insert(args.end(), {"-i", coded, "-f", "s16le", decoded});
        ASSERT_TRUE(Ran("ffmpeg", args));
        // A tenth of a second is left out: 1600 samples at 16 kHz, 800 at 8 kHz.
        const auto samples = ReadS16le(decoded, static_cast<size_t>(row.rateHz / 10));
        // More than half a second must remain, so a truncated decode cannot pass on a short
        // stretch.
        ASSERT_GT(samples.size(), static_cast<size_t>(row.rateHz / 2));
        const Measured m = Measure(samples, row.frequencyHz, row.rateHz);
        std::printf("%s %.0f Hz through ffmpeg: level %+.2f dB, SINAD %.1f dB\n", row.codec,
                    row.frequencyHz, m.levelDb, m.sinadDb);
        EXPECT_NEAR(m.levelDb, 0.0, row.levelToleranceDb);
        EXPECT_GE(m.sinadDb, row.minSinadDb);
    }
}

// The 48 -> 8 kHz decimator keeps a 6 kHz tone from folding back to 2 kHz.
TEST(G7xxPeer, G711RejectsToneAboveItsBand) {
    TempDir dir;
    const std::string wav = dir.File("in.wav");
    WriteToneWav(wav, 6000.0);
    for (const char *codec : {"pcma", "pcmu"}) {
        SCOPED_TRACE(codec);
        const std::string coded = dir.File("coded.raw");
        const std::string decoded = dir.File("decoded.s16");
        ASSERT_TRUE(Ran(kTool, {"encode", codec, wav, coded}));
        ASSERT_TRUE(Ran("ffmpeg",
                        {"-v", "error", "-y", "-f", std::string(codec) == "pcma" ? "alaw" : "mulaw",
                         "-sample_rate", "8000", "-i", coded, "-f", "s16le", decoded}));
        // 800 samples are 100 ms at 8 kHz.
        const auto samples = ReadS16le(decoded, 800);
        const double inputRms = codectest::kHalfScale16 / std::sqrt(2.0);
        // RMS of everything that comes out, not a fit at one frequency, so the image at 8000 -
        // 6000 = 2000 Hz counts along with any other residue. -40 dB is a hundredth of the input's
        // RMS.
        const double levelDb = codectest::LevelDb(codectest::Rms(samples) / inputRms);
        std::printf("%s 6 kHz: %.1f dB\n", codec, levelDb);
        EXPECT_LE(levelDb, -40.0);
    }
}

// ffmpeg's encoder, our decoder.
TEST(G7xxPeer, WeDecodeFfmpegG722) {
    TempDir dir;
    const std::string coded = dir.File("ffmpeg.g722");
    const std::string decoded = dir.File("decoded.wav");
    // The tone has the level of ffmpeg's own sine source, not kHalfScale16, so this test judges
    // SINAD and leaves the level unchecked.
    ASSERT_TRUE(Ran("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=f=1000:d=1", "-ar",
                               "16000", "-c:a", "g722", "-f", "g722", coded}));
    ASSERT_TRUE(Ran(kTool, {"decode", "g722", coded, decoded}));
    Wav16 wav;
    std::string error;
    ASSERT_TRUE(codectest::ReadWav16(decoded, &wav, &error)) << error;
    ASSERT_EQ(wav.rateHz, 16000);
    // Must come before the next step, which starts 1600 samples in and would otherwise run past
    // the end of a short file.
    ASSERT_GT(wav.samples.size(), 12000u);
    const std::vector<double> samples(wav.samples.begin() + 1600, wav.samples.end());
    const auto fit = codectest::FitSine(samples, 1000.0, 16000.0);
    std::printf("ffmpeg G.722 through our decoder: amplitude %.0f, SINAD %.1f dB\n", fit.amplitude,
                fit.sinadDb);
    EXPECT_GE(fit.sinadDb, 40.0);
}

// Every code of each law expands to the same 16-bit value in ffmpeg's
// decoders as in ours.
TEST(G7xxPeer, EveryCodeExpandsAsFfmpeg) {
    TempDir dir;
    std::string codes;
    // Byte c of the file is code c, so index c of the decoded samples is that code's expansion.
    for (int c = 0; c < 256; ++c) {
        codes.push_back(static_cast<char>(c));
    }
    const std::string coded = dir.File("codes.raw");
    testsupport::WriteFile(coded, codes);
    for (int law : {0, 1}) {
        SCOPED_TRACE(law == 0 ? "A-law" : "mu-law");
        const std::string decoded = dir.File("decoded.s16");
        ASSERT_TRUE(Ran("ffmpeg", {"-v", "error", "-y", "-f", law == 0 ? "alaw" : "mulaw",
                                   "-sample_rate", "8000", "-i", coded, "-f", "s16le", decoded}));
        // Nothing is skipped, as G.711 expands each byte on its own and has no start-up.
        const auto theirs = ReadS16le(decoded, 0);
        ASSERT_EQ(theirs.size(), 256u);
        for (int c = 0; c < 256; ++c) {
            EXPECT_EQ(G711Expand(law, static_cast<unsigned char>(c)),
                      theirs[static_cast<size_t>(c)])
                << "code " << c;
        }
    }
}

} // namespace

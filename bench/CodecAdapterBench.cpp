// The codec adapters against the bare library calls on the same data, in the
// same run: the adapters may cost at most a few per cent more. Every
// iteration codes one second of audio, so the time per iteration reads as
// milliseconds per second of audio.
#include "codecs/adapters/AacDecoderAdapter.h"
#include "codecs/adapters/AacEncoderAdapter.h"
#include "codecs/adapters/Mp2DecoderAdapter.h"
#include "codecs/adapters/OpusDecoderAdapter.h"
#include "codecs/adapters/OpusEncoderAdapter.h"

#include "tests/codecs/AdapterTestAudio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRateHz = 48000;
using Units = std::vector<std::vector<unsigned char>>;

const std::vector<int16_t> &Music(int channels) {
    static const std::vector<int16_t> mono = adaptertest::MakeMusicLike(kRateHz, 1, kRateHz);
    static const std::vector<int16_t> stereo = adaptertest::MakeMusicLike(kRateHz, 2, kRateHz);
    return channels == 1 ? mono : stereo;
}

struct AacSetting {
    int type, channels, bitRateBps, frameLength, samplesPerCall;
};
constexpr AacSetting kLcStereo = {AacFormLC, 2, 128000, 0, 1024};
constexpr AacSetting kHeV2 = {AacFormHEv2, 2, 32000, 0, 2048};
constexpr AacSetting kEld480 = {AacFormELD, 1, 64000, 480, 480};

HANDLE_AACENCODER OpenBareAac(const AacSetting &s) {
    static const AUDIO_OBJECT_TYPE kAot[] = {AOT_MP2_AAC_LC, AOT_ER_AAC_LD,  AOT_SBR,
                                             AOT_PS,         AOT_ER_AAC_ELD, AOT_ER_AAC_ELD};
    static const TRANSPORT_TYPE kTransport[] = {TT_MP4_ADTS, TT_MP4_LOAS, TT_MP4_ADTS,
                                                TT_MP4_ADTS, TT_MP4_LOAS, TT_MP4_LOAS};
    HANDLE_AACENCODER h = nullptr;
    aacEncOpen(&h, 0, s.channels);
    aacEncoder_SetParam(h, AACENC_AOT, kAot[s.type]);
    aacEncoder_SetParam(h, AACENC_SAMPLERATE, kRateHz);
    if (s.frameLength) {
        aacEncoder_SetParam(h, AACENC_GRANULE_LENGTH, s.frameLength);
    }
    aacEncoder_SetParam(h, AACENC_CHANNELMODE, s.channels);
    aacEncoder_SetParam(h, AACENC_CHANNELORDER, 1);
    aacEncoder_SetParam(h, AACENC_BITRATE, s.bitRateBps);
    aacEncoder_SetParam(h, AACENC_TRANSMUX, kTransport[s.type]);
    aacEncoder_SetParam(h, AACENC_AFTERBURNER, 0);
    aacEncEncode(h, nullptr, nullptr, nullptr, nullptr);
    return h;
}

int BareAacEncode(HANDLE_AACENCODER h, const int16_t *samples, int n, unsigned char *out) {
    void *inBuf = const_cast<int16_t *>(samples);
    INT inId = IN_AUDIO_DATA, inSize = n * 2, inEl = 2;
    void *outBuf = out;
    INT outId = OUT_BITSTREAM_DATA, outSize = n, outEl = 1;
    AACENC_BufDesc inDesc = {1, &inBuf, &inId, &inSize, &inEl};
    AACENC_BufDesc outDesc = {1, &outBuf, &outId, &outSize, &outEl};
    AACENC_InArgs inArgs = {n, 0};
    AACENC_OutArgs outArgs = {};
    aacEncEncode(h, &inDesc, &outDesc, &inArgs, &outArgs);
    return outArgs.numOutBytes;
}

void AacEncode(benchmark::State &state, const AacSetting &s, bool adapter) {
    const std::vector<int16_t> &music = Music(s.channels);
    const int n = s.samplesPerCall * s.channels;
    std::vector<unsigned char> out(static_cast<size_t>(n));
    AacEncoderAdapter enc;
    enc.FdkAACEncLibInit(kRateHz, s.type, s.channels, s.bitRateBps, s.frameLength, 0);
    HANDLE_AACENCODER bare = OpenBareAac(s);
    for (auto _ : state) {
        for (size_t pos = 0; pos + n <= music.size(); pos += n) {
            const int bytes = adapter ? enc.FdkAACEncLibEnc(music.data() + pos, n, out.data())
                                      : BareAacEncode(bare, music.data() + pos, n, out.data());
            benchmark::DoNotOptimize(bytes);
        }
    }
    aacEncClose(&bare);
}

// One second of the music as access units of a setting.
Units AacUnits(const AacSetting &s) {
    HANDLE_AACENCODER h = OpenBareAac(s);
    const std::vector<int16_t> &music = Music(s.channels);
    const int n = s.samplesPerCall * s.channels;
    std::vector<unsigned char> out(static_cast<size_t>(n));
    Units units;
    for (size_t pos = 0; pos + n <= music.size(); pos += n) {
        const int bytes = BareAacEncode(h, music.data() + pos, n, out.data());
        units.emplace_back(out.begin(), out.begin() + bytes);
    }
    aacEncClose(&h);
    return units;
}

void AacDecode(benchmark::State &state, const AacSetting &s, bool adapter) {
    const Units units = AacUnits(s);
    AacDecoderAdapter dec;
    dec.FdkAACDecLibInit(AacKindADTS, nullptr);
    HANDLE_AACDECODER bare = aacDecoder_Open(TT_MP4_ADTS, 1);
    std::vector<int32_t> out(kAacDecodeOutputSamples);
    for (auto _ : state) {
        for (const auto &unit : units) {
            if (adapter) {
                benchmark::DoNotOptimize(
                    dec.FdkAACDecLibDec(out.data(), unit.data(), int(unit.size()), 0));
            } else {
                UCHAR *in = const_cast<UCHAR *>(unit.data());
                const UINT size = UINT(unit.size());
                UINT left = size;
                aacDecoder_Fill(bare, &in, &size, &left);
                benchmark::DoNotOptimize(aacDecoder_DecodeFrame(
                    bare, reinterpret_cast<INT_PCM *>(out.data()), kAacDecodeOutputSamples, 0));
            }
        }
    }
    aacDecoder_Close(bare);
}

constexpr int kOpusFrame = 960; // 20 ms, type 20

void OpusEncodeBench(benchmark::State &state, bool adapter) {
    const std::vector<int16_t> &music = Music(2);
    std::vector<int32_t> wide(music.size());
    for (size_t i = 0; i < music.size(); ++i) {
        wide[i] = music[i] * 65536;
    }
    OpusEncoderAdapter enc;
    enc.OpusInit(kRateHz, 64000, 2, 2);
    int error = 0;
    OpusEncoder *bare = opus_encoder_create(kRateHz, 2, OPUS_APPLICATION_AUDIO, &error);
    opus_encoder_ctl(bare, OPUS_SET_BITRATE(64000));
    std::vector<int32_t> frame(kOpusFrame * 2);
    unsigned char packet[kOpusMaxPacketBytes];
    const size_t n = frame.size();
    for (auto _ : state) {
        for (size_t pos = 0; pos + n <= music.size(); pos += n) {
            if (adapter) {
                // The sender's frame buffer takes the packet in place.
                std::memcpy(frame.data(), wide.data() + pos, n * sizeof(int32_t));
                benchmark::DoNotOptimize(enc.OpusEncode(frame.data(), kOpusFrame, 2));
            } else {
                benchmark::DoNotOptimize(
                    opus_encode(bare, music.data() + pos, kOpusFrame, packet, sizeof packet));
            }
        }
    }
    opus_encoder_destroy(bare);
}

void OpusDecodeBench(benchmark::State &state, bool adapter) {
    const std::vector<int16_t> &music = Music(2);
    int error = 0;
    OpusEncoder *enc = opus_encoder_create(kRateHz, 2, OPUS_APPLICATION_AUDIO, &error);
    opus_encoder_ctl(enc, OPUS_SET_BITRATE(64000));
    Units packets;
    unsigned char packet[kOpusMaxPacketBytes];
    for (size_t pos = 0; pos + kOpusFrame * 2 <= music.size(); pos += kOpusFrame * 2) {
        const int bytes = opus_encode(enc, music.data() + pos, kOpusFrame, packet, sizeof packet);
        packets.emplace_back(packet, packet + bytes);
    }
    opus_encoder_destroy(enc);
    OpusDecoderAdapter dec;
    dec.OpusDecInit(packets[0].data(), int(packets[0].size()));
    OpusDecoder *bare = opus_decoder_create(kRateHz, 2, &error);
    std::vector<int32_t> out(kOpusStagingSamples);
    std::vector<int16_t> out16(kOpusStagingSamples);
    for (auto _ : state) {
        for (const auto &p : packets) {
            if (adapter) {
                benchmark::DoNotOptimize(dec.OpusDecode(out.data(), int(p.size()), 2, p.data()));
            } else {
                benchmark::DoNotOptimize(opus_decode(bare, p.data(), int(p.size()), out16.data(),
                                                     kOpusMaxSamplesPerChannel, 0));
            }
        }
    }
    opus_decoder_destroy(bare);
}

// One second of the music as 48 kHz stereo 256 kbit/s Layer II frames, made
// by twolame (the test peer the setup script installs).
const Units &Mp2Frames() {
    static const Units frames = [] {
        Units out;
        char dir[] = "/tmp/orvi-bench-XXXXXX";
        if (mkdtemp(dir) == nullptr) {
            return out;
        }
        const std::string raw = std::string(dir) + "/in.raw", mp2 = std::string(dir) + "/in.mp2";
        adaptertest::WriteS16(raw, Music(2));
        const std::string command =
            "twolame --quiet -r -s 48000 -N 2 -m s -b 256 " + raw + " " + mp2 + " >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            std::ifstream in(mp2, std::ios::binary);
            const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                                   std::istreambuf_iterator<char>());
            for (size_t pos = 0; pos + 768 <= bytes.size(); pos += 768) {
                out.emplace_back(bytes.begin() + pos, bytes.begin() + pos + 768);
            }
        }
        std::remove(raw.c_str());
        std::remove(mp2.c_str());
        rmdir(dir);
        return out;
    }();
    return frames;
}

void Mp2Decode(benchmark::State &state, bool adapter) {
    const Units &frames = Mp2Frames();
    if (frames.empty()) {
        state.SkipWithError("twolame could not make the Layer II frames");
        return;
    }
    Mp2DecoderAdapter dec;
    dec.MPDecInit(frames[0].data());
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    mad_stream_init(&stream);
    mad_frame_init(&frame);
    mad_synth_init(&synth);
    std::vector<unsigned char> buffer(frames[0].size() + MAD_BUFFER_GUARD, 0);
    int16_t out[kMp2MaxOutputSamples];
    for (auto _ : state) {
        for (const auto &f : frames) {
            std::memcpy(buffer.data(), f.data(), f.size()); // the receiver's buffer
            if (adapter) {
                benchmark::DoNotOptimize(dec.DoMPDec(out, buffer.data(), int(f.size())));
            } else {
                mad_stream_buffer(&stream, buffer.data(), buffer.size());
                stream.sync = 1;
                mad_frame_decode(&frame, &stream);
                mad_synth_frame(&synth, &frame);
                for (int i = 0; i < synth.pcm.length; ++i) {
                    out[2 * i] = Mp2SampleTo16(synth.pcm.samples[0][i]);
                    out[2 * i + 1] = Mp2SampleTo16(synth.pcm.samples[1][i]);
                }
                benchmark::DoNotOptimize(out[0]);
            }
        }
    }
    mad_synth_finish(&synth);
    mad_frame_finish(&frame);
    mad_stream_finish(&stream);
}

} // namespace

// Medians of five repetitions; each iteration is one second of audio.
#define CODEC_RUN(fn, name, ...)                                                                   \
    BENCHMARK_CAPTURE(fn, name, __VA_ARGS__)                                                       \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Repetitions(5)                                                                           \
        ->ReportAggregatesOnly(true)

CODEC_RUN(AacEncode, aac_lc_stereo_128k_encode_adapter, kLcStereo, true);
CODEC_RUN(AacEncode, aac_lc_stereo_128k_encode_bare, kLcStereo, false);
CODEC_RUN(AacEncode, aac_eld480_mono_64k_encode_adapter, kEld480, true);
CODEC_RUN(AacEncode, aac_eld480_mono_64k_encode_bare, kEld480, false);
CODEC_RUN(AacDecode, aac_lc_stereo_128k_decode_adapter, kLcStereo, true);
CODEC_RUN(AacDecode, aac_lc_stereo_128k_decode_bare, kLcStereo, false);
CODEC_RUN(AacDecode, aac_hev2_32k_decode_adapter, kHeV2, true);
CODEC_RUN(AacDecode, aac_hev2_32k_decode_bare, kHeV2, false);
CODEC_RUN(OpusEncodeBench, opus20_stereo_64k_encode_adapter, true);
CODEC_RUN(OpusEncodeBench, opus20_stereo_64k_encode_bare, false);
CODEC_RUN(OpusDecodeBench, opus20_stereo_64k_decode_adapter, true);
CODEC_RUN(OpusDecodeBench, opus20_stereo_64k_decode_bare, false);
CODEC_RUN(Mp2Decode, mp2_48k_stereo_256k_decode_adapter, true);
CODEC_RUN(Mp2Decode, mp2_48k_stereo_256k_decode_bare, false);

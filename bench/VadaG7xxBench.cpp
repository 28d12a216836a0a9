// Cost of our codecs per second of audio (one iteration = one second), and
// of spandsp's G.722 core on the same samples for comparison. Budgets: VADA
// stereo at 48 kHz encode 5 ms, decode 2.5 ms; G.722 core at least 0.8 x
// spandsp's speed, whole encode path (decimator + core) 3 ms; G.711 encode
// path 2 ms, decode 0.5 ms.
#include "codecs/g7xx/G711.h"
#include "codecs/g7xx/G722.h"
#include "codecs/vada/Vada.h"

#include <spandsp.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kRateHz = 48000;
constexpr int kG7xxPacket = 960;       // 20 ms at 48 kHz
constexpr int kVadaPacketFrames = 512; // per channel, as the sender sends
constexpr double kTwoPi = 6.283185307179586;

// A 1 kHz + 5 kHz mix at -12 dBFS each, 16-bit.
std::vector<short> Tone16(int count, int channels) {
    std::vector<short> out(static_cast<size_t>(count) * channels);
    for (int n = 0; n < count; ++n) {
        const double v = 8192.0 * (std::sin(kTwoPi * 1000.0 * n / kRateHz) +
                                   std::sin(kTwoPi * 5000.0 * n / kRateHz));
        for (int c = 0; c < channels; ++c) {
            out[static_cast<size_t>(n * channels + c)] = static_cast<short>(std::lround(v));
        }
    }
    return out;
}

std::vector<int> Tone32(int count) {
    std::vector<int> out;
    for (short v : Tone16(count, 1)) {
        out.push_back(v * 65536);
    }
    return out;
}

void BM_VadaStereoEncode(benchmark::State &state) {
    const std::vector<short> second = Tone16(kRateHz, 2);
    std::vector<short> buffer(second.size());
    ulccencoder *enc = VADAEncInit(2, 16);
    for (auto _ : state) {
        buffer = second;
        for (size_t at = 0; at < buffer.size(); at += 2 * kVadaPacketFrames) {
            benchmark::DoNotOptimize(VADAEncode(buffer.data() + at, 2 * kVadaPacketFrames, enc));
        }
    }
    VADAEncExit(enc);
}
BENCHMARK(BM_VadaStereoEncode)->Unit(benchmark::kMillisecond);

void BM_VadaStereoDecode(benchmark::State &state) {
    std::vector<short> samples = Tone16(kRateHz, 2);
    ulccencoder *enc = VADAEncInit(2, 16);
    const int bytes = VADAEncode(samples.data(), static_cast<int>(samples.size()), enc);
    VADAEncExit(enc);
    const std::vector<unsigned char> coded(reinterpret_cast<unsigned char *>(samples.data()),
                                           reinterpret_cast<unsigned char *>(samples.data()) +
                                               bytes);
    std::vector<short> out(samples.size());
    ulccdecoder *dec = VADADecInit(2, 16);
    const int packetBytes = kVadaPacketFrames / kVadaBlockSamples * kVadaStereoFrameBytes;
    for (auto _ : state) {
        short *o = out.data();
        for (int at = 0; at < bytes; at += packetBytes) {
            o += 2 * VADADecode(coded.data() + at, o, std::min(packetBytes, bytes - at), dec);
        }
        benchmark::DoNotOptimize(out.data());
    }
    VADADecExit(dec);
}
BENCHMARK(BM_VadaStereoDecode)->Unit(benchmark::kMillisecond);

// One second at 16 kHz through the core alone: ours at the core's half
// scale, spandsp's at full scale.
std::vector<int> Decimated16k() {
    std::vector<int> in = Tone32(kRateHz);
    std::vector<int> out(kRateHz / 3);
    srcG *h = G722Init();
    G722Decimate(h, in.data(), kRateHz, out.data());
    G722Exit(h);
    return out;
}

void BM_G722CoreEncodeOurs(benchmark::State &state) {
    const std::vector<int> in = Decimated16k();
    std::vector<unsigned char> out(in.size() / 2);
    g722::EncoderCore core;
    g722::ResetEncoder(&core);
    for (auto _ : state) {
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] = g722::EncodePair(&core, in[2 * i], in[2 * i + 1]);
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_G722CoreEncodeOurs)->Unit(benchmark::kMillisecond);

void BM_G722CoreEncodeSpandsp(benchmark::State &state) {
    std::vector<int16_t> in;
    for (int v : Decimated16k()) {
        in.push_back(static_cast<int16_t>(2 * v));
    }
    std::vector<uint8_t> out(in.size() / 2);
    g722_encode_state_t *s = g722_encode_init(nullptr, 64000, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            g722_encode(s, out.data(), in.data(), static_cast<int>(in.size())));
    }
    g722_encode_free(s);
}
BENCHMARK(BM_G722CoreEncodeSpandsp)->Unit(benchmark::kMillisecond);

std::vector<unsigned char> G722Second() {
    std::vector<int> in = Tone32(kRateHz);
    srcG *h = G722Init();
    const int n = G722Encode(in.data(), kRateHz, h);
    G722Exit(h);
    const auto *bytes = reinterpret_cast<unsigned char *>(in.data());
    return std::vector<unsigned char>(bytes, bytes + n);
}

void BM_G722CoreDecodeOurs(benchmark::State &state) {
    const std::vector<unsigned char> in = G722Second();
    std::vector<int32_t> out(2 * in.size());
    g722::DecoderCore core;
    g722::ResetDecoder(&core);
    for (auto _ : state) {
        for (size_t i = 0; i < in.size(); ++i) {
            g722::DecodeByte(&core, in[i], &out[2 * i], &out[2 * i + 1]);
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_G722CoreDecodeOurs)->Unit(benchmark::kMillisecond);

void BM_G722CoreDecodeSpandsp(benchmark::State &state) {
    const std::vector<unsigned char> in = G722Second();
    std::vector<int16_t> out(2 * in.size());
    g722_decode_state_t *s = g722_decode_init(nullptr, 64000, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            g722_decode(s, out.data(), in.data(), static_cast<int>(in.size())));
    }
    g722_decode_free(s);
}
BENCHMARK(BM_G722CoreDecodeSpandsp)->Unit(benchmark::kMillisecond);

void BM_G722EncodePath(benchmark::State &state) {
    const std::vector<int> second = Tone32(kRateHz);
    std::vector<int> buffer(second.size());
    srcG *h = G722Init();
    for (auto _ : state) {
        buffer = second;
        for (size_t at = 0; at < buffer.size(); at += kG7xxPacket) {
            benchmark::DoNotOptimize(G722Encode(buffer.data() + at, kG7xxPacket, h));
        }
    }
    G722Exit(h);
}
BENCHMARK(BM_G722EncodePath)->Unit(benchmark::kMillisecond);

void BM_G711EncodePath(benchmark::State &state) {
    const std::vector<int> second = Tone32(kRateHz);
    std::vector<int> buffer(second.size());
    srcG *h = G711Init(0);
    for (auto _ : state) {
        buffer = second;
        for (size_t at = 0; at < buffer.size(); at += kG7xxPacket) {
            benchmark::DoNotOptimize(G711Encode(0, buffer.data() + at, kG7xxPacket, h));
        }
    }
    G711Exit(h);
}
BENCHMARK(BM_G711EncodePath)->Unit(benchmark::kMillisecond);

void BM_G711Decode(benchmark::State &state) {
    std::vector<unsigned char> in(8000);
    for (size_t i = 0; i < in.size(); ++i) {
        in[i] = static_cast<unsigned char>(i * 37);
    }
    std::vector<int> out(in.size());
    for (auto _ : state) {
        for (size_t at = 0; at < in.size(); at += 160) {
            benchmark::DoNotOptimize(DoG711Dec(out.data() + at, 160, in.data() + at, 1));
        }
    }
}
BENCHMARK(BM_G711Decode)->Unit(benchmark::kMillisecond);

} // namespace

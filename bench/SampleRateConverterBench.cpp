// The converter per 256-frame two-channel block, beside a plain 17-tap
// integer FIR over the same block (same tap arithmetic): the converter may
// cost at most 1.5 times the FIR, compare the two lines of one run.
#include "engine/dsp/SampleRateConverter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// A device block; the sender and receiver convert block by block.
constexpr int kBlockFrames = 256;
// About the taps of one output at 44.1 and 48 kHz (7680 / 441, 7680 / 480).
constexpr int kFirTaps = 17;

std::vector<int32_t> Noise(size_t samples) {
    std::mt19937 rng(1);
    std::uniform_int_distribution<int32_t> dist(-0x40000000, 0x3FFFFFFF);
    std::vector<int32_t> v(samples);
    for (auto &s : v) {
        s = dist(rng);
    }
    return v;
}

void BM_ConvertStereoBlock(benchmark::State &state) {
    const int in = static_cast<int>(state.range(0));
    const int out = static_cast<int>(state.range(1));
    auto conv = std::make_unique<srcconvinst>();
    InitSRCUni(conv.get(), in, out);
    conv->channels = 2;
    const std::vector<int32_t> input = Noise(2 * (kBlockFrames * 2 + 64));
    std::vector<int32_t> output(2 * kBlockFrames);
    for (auto _ : state) {
        conv->phase = 0;
        benchmark::DoNotOptimize(DoSRCUnis(input.data(), output.data(), kBlockFrames, conv.get()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConvertStereoBlock)->Args({48000, 44100})->Args({44100, 48000});

void BM_PlainFir17StereoBlock(benchmark::State &state) {
    const std::vector<int32_t> input = Noise(2 * (kBlockFrames + kFirTaps));
    std::vector<int32_t> taps(kFirTaps);
    for (int k = 0; k < kFirTaps; ++k) {
        taps[k] = src_table_ori[kSrcKernelCentre + (k - kFirTaps / 2) * 441] * 4096;
    }
    std::vector<int32_t> output(2 * kBlockFrames);
    for (auto _ : state) {
        for (int n = 0; n < kBlockFrames; ++n) {
            int64_t left = 0;
            int64_t right = 0;
            const int32_t *x = input.data() + 2 * n;
            for (int k = 0; k < kFirTaps; ++k) {
                left += (static_cast<int64_t>(taps[k]) * x[2 * k]) >> 32;
                right += (static_cast<int64_t>(taps[k]) * x[2 * k + 1]) >> 32;
            }
            output[2 * n] = static_cast<int32_t>(left * 32);
            output[2 * n + 1] = static_cast<int32_t>(right * 32);
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainFir17StereoBlock);

} // namespace

// The input chain as the input thread runs it per 256-frame block: two
// channels in, one low-cut band, the limiter engaged, the channel selection
// and the level meter. Budget: 1 % of the block's 5.33 ms at 48 kHz, that is
// at most 53 us per block.
#include "engine/dsp/InputChain.h"
#include "engine/dsp/LevelMetering.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kBlockFrames = 256;
constexpr int kRateHz = 48000;

void BM_InputChainStereoBlock(benchmark::State &state) {
    auto chain = std::make_unique<InputChain>();
    InputEQ eq{};
    eq.eqon = 1;
    eq.chainon = 1;
    eq.type[2] = BandLowCut;
    eq.frequency[2] = 100;
    // +12 dB on a full-scale sine keeps the limiter busy.
    chain->InitPreProcessing(eq, 12, 12, kRateHz);
    LevelMetering meter(4);
    meter.SetLevelTCs(kRateHz, 0, 300);

    std::vector<int32_t> block(2 * kBlockFrames), record(2 * kBlockFrames), sent(2 * kBlockFrames);
    for (int i = 0; i < kBlockFrames; ++i) {
        const double s = std::sin(2 * M_PI * 1000.0 * i / kRateHz) * 2147483000.0;
        block[2 * i] = static_cast<int32_t>(s);
        block[2 * i + 1] = static_cast<int32_t>(-s);
    }
    for (auto _ : state) {
        chain->PreProcess(block.data(), kBlockFrames, 2, record.data());
        chain->ChannelProcess(record.data(), kBlockFrames, 2, 0, 2, sent.data());
        meter.Measure(sent.data(), kBlockFrames, 2);
        benchmark::DoNotOptimize(sent.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InputChainStereoBlock)->Unit(benchmark::kMicrosecond);

} // namespace

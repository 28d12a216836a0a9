// The sender's whole path for L16 mono from a 48 kHz device (48000 -> 44100
// Hz conversion, packing, RTP header, a no-op send) per 512-frame block,
// beside the converter alone on the same input in the same run. The sender
// may cost at most 1.3 times the converter: compare the two lines.
#include "engine/base/EngineTypes.h"
#include "engine/dsp/SampleRateConverter.h"
#include "engine/send/Sender.h"
#include "engine/base/initlive.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kBlockFrames = 512; // the sender's L16 mono frame
constexpr int kDeviceRateHz = 48000;
constexpr int kNetRateHz = 44100;
// 75 blocks of 512 at 48 kHz are exactly 35280 frames at 44.1 kHz.
constexpr int kBlocksPerRound = 75;

int NoSend(const unsigned char *, int length) { return length; }

std::vector<int32_t> Tone(size_t frames) {
    std::vector<int32_t> v(frames);
    for (size_t i = 0; i < frames; ++i) {
        v[i] = static_cast<int32_t>(
            0.5 * 2147483647.0 *
            std::sin(2 * M_PI * 1000.0 * static_cast<double>(i) / kDeviceRateHz));
    }
    return v;
}

void BM_SenderL16MonoBlock(benchmark::State &state) {
    initlive config{};
    config.encoder = EncoderL16;
    config.protocol = ProtocolRTP;
    config.channels = 1;
    config.netrate = kNetRateHz;
    config.audiorate = kDeviceRateHz;
    config.bitrate = 64000;
    config.oemtype = 31;
    config.password = "secret";
    config.sendfunc = &NoSend;
    auto sender = std::make_unique<livemic>();
    sender->Init(&config);
    const std::vector<int32_t> input = Tone(kBlockFrames * kBlocksPerRound);
    std::vector<int32_t> block(kBlockFrames);
    for (auto _ : state) {
        for (int b = 0; b < kBlocksPerRound; ++b) {
            std::memcpy(block.data(), input.data() + b * kBlockFrames,
                        sizeof(int32_t) * kBlockFrames);
            benchmark::DoNotOptimize(sender->ReceiveAudio(block.data()));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlocksPerRound);
    sender->Exit();
}
BENCHMARK(BM_SenderL16MonoBlock);

// The converter alone on the same 75 blocks: the same outputs in frames of
// 441 from a buffer that holds the whole round.
void BM_ConverterAloneSameInput(benchmark::State &state) {
    auto conv = std::make_unique<srcconvinst>();
    InitSRCUni(conv.get(), kDeviceRateHz, kNetRateHz);
    conv->channels = 1;
    const std::vector<int32_t> input = Tone(kBlockFrames * kBlocksPerRound + 64);
    std::vector<int32_t> output(441);
    constexpr int kOutputs = kBlockFrames * kBlocksPerRound * kNetRateHz / kDeviceRateHz;
    for (auto _ : state) {
        conv->phase = 0;
        int consumed = 0;
        for (int done = 0; done < kOutputs; done += 441) {
            consumed += DoSRCUni(input.data() + consumed, output.data(), 441, conv.get());
        }
        benchmark::DoNotOptimize(consumed);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlocksPerRound);
}
BENCHMARK(BM_ConverterAloneSameInput);

} // namespace

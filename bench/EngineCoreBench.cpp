// The engine's two real-time entries per 256-frame block at 48 kHz: the input
// entry sending L16 and the output entry playing what the engine's own
// receiver got back, on a receive clock that advances one block per block.
// The target is at most 1 % of the block's duration; the "block_percent"
// counter shows it directly.
#include "engine/base/EngineParts.h"
#include "engine/base/EngineTypes.h"
#include "engine/receive/ReceiverClock.h"
#include "engine/base/initlive.h"
#include "engine/core/live2lib.h"
#include "engine/core/livelib.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kRateHz = 48000;
constexpr int kBlockFrames = 256;
constexpr double kBlockSeconds = double(kBlockFrames) / kRateHz;

class BlockClock final : public ReceiverClock {
  public:
    int64_t NowMs() const override { return micros / 1000; }
    int64_t micros = 1000000000;
};

// Datagrams of one input block, handed to the receiver after the block.
struct Outbox {
    static constexpr int kSlots = 8;
    unsigned char data[kSlots][2048];
    int length[kSlots];
    int count = 0;
};
Outbox outbox;
int Stash(const unsigned char *data, int length) {
    if (outbox.count < Outbox::kSlots && length <= 2048) {
        std::memcpy(outbox.data[outbox.count], data, static_cast<size_t>(length));
        outbox.length[outbox.count++] = length;
    }
    return length;
}

class ClockFactory final : public EngineFactory {
  public:
    std::unique_ptr<EngineSipEndpoint> MakeSipEndpoint(initlive *) override { return nullptr; }
    std::unique_ptr<EngineStreamClient> MakeStreamClient(initlive *) override { return nullptr; }
    std::unique_ptr<EngineFilePlayer> MakeFilePlayer(initlive *) override { return nullptr; }
    const ReceiverClock *ReceiveClock() override { return &clock; }
    BlockClock clock;
};

void BM_EntriesPerBlock(benchmark::State &state) {
    ClockFactory factory;
    livelib engine(&factory);
    initlive config{};
    config.protocol = ProtocolRTP;
    config.encoder = EncoderL16;
    config.netrate = 44100;
    config.channels = 1;
    config.bitrate = 705600;
    config.jitter = 40 | (200 << 16);
    config.audiorate = kRateHz;
    config.outrate = kRateHz;
    config.inputmode = 1;
    config.outchannels = 2;
    config.blockms = 20;
    config.levelrelease = 300;
    config.password = "secret";
    config.sendfunc = Stash;
    engine.Init(&config);
    InputEQ eq{};
    eq.chainon = 1;
    engine.SetProcessing(eq, 0, 0, 0);

    std::vector<int32_t> in(2 * kBlockFrames), out(2 * kBlockFrames);
    long t = 0;
    auto block = [&] {
        for (int i = 0; i < kBlockFrames; ++i, ++t) {
            in[2 * i] = in[2 * i + 1] =
                static_cast<int32_t>(16000 * std::sin(2 * M_PI * 1000.0 * t / kRateHz)) * 65536;
        }
        outbox.count = 0;
        engine.ASIOAudioIn(in.data(), kBlockFrames, true);
        for (int p = 0; p < outbox.count; ++p) {
            engine.ReceiveUDP(outbox.data[p], outbox.length[p]);
        }
        engine.FillPlayout();
        engine.ASIOAudioOut(out.data(), kBlockFrames);
        factory.clock.micros += 1000000LL * kBlockFrames / kRateHz;
    };
    for (int n = 0; n < 400; ++n) { // past the start of playout
        block();
    }
    const uint32_t underrunsBefore = engine.Core()->OutputUnderruns();
    for (auto _ : state) {
        block();
        benchmark::DoNotOptimize(out.data());
    }
    // Stays 0 while the receive keeps up: the output plays received audio.
    state.counters["underruns"] = engine.Core()->OutputUnderruns() - underrunsBefore;
    state.counters["block_percent"] =
        benchmark::Counter(kBlockSeconds / 100, benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_EntriesPerBlock);

} // namespace

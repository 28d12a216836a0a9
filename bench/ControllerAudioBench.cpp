// The controller's two audio entry points for one 256-frame stereo block
// (1024 and 2048 bytes) with an engine that does nothing: what the
// controller itself costs on the audio threads. The block lasts 5.33 ms at
// 48 kHz; the budget is 1 % of it, 53 us per iteration.
#include "controller/CLiveLib.h"
#include "engine/base/initplay.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class NoOpEngine : public LiveEngine {
  public:
    int Init(initlive *) override { return 0; }
    int ReInit() override { return 0; }
    int RestartEncoder() override { return 0; }
    int RestartDecoder() override { return 0; }
    void setOption(int, int) override {}
    int32_t *ASIOAudioIn(int32_t *block, int, bool) override {
        benchmark::DoNotOptimize(block);
        return block;
    }
    void ASIOAudioOut(int32_t *block, int) override { benchmark::DoNotOptimize(block); }
    int ReceiveUDP(const uint8_t *, int) override { return -1; }
    int FillPlayout() override { return 0; }
    int Register() override { return 0; }
    int Connect() override { return 0; }
    int ConnectOff() override { return 0; }
    int KeepAlive(int) override { return 0; }
    int CallOff() override { return 0; }
    int CallDecline() override { return 0; }
    int TakeCall() override { return 0; }
    int GetStatus(const char **, char *) override { return -1; }
    void SetSubscriptionNames(const char **, const char *) override {}
    int getPresence(presence **) override { return 0; }
    void setPresence(PresenceStatus) override {}
    void SetInputGain(double, double) override {}
    void SetProcessing(InputEQ, double, double, OutputProcessing) override {}
    void SetCUELevel(double) override {}
    void SetReturnLevel(double, double) override {}
    void GetMicLevel(int *, int *, int) override {}
    void GetNetLevel(int *, int *) override {}
    void GetConnectionQuality(ConnectionQuality *, ConnectionQuality *) override {}
    int PlayInit(initplay) override { return 0; }
    playstatus *PlayStatus() override { return nullptr; }
    void PlayRun(bool) override {}
    int PlayCheck() override { return 0; }
};

void BM_ControllerAudioEntriesStereoBlock(benchmark::State &state) {
    constexpr int kFrames = 256;
    CLiveLib controller(nullptr, [] { return std::make_unique<NoOpEngine>(); });
    controller.Startlivelib(0);
    controller.micOn = true;
    controller.callState = 10;
    std::vector<int32_t> input(kFrames * 2, 12345);
    std::vector<int32_t> output(kFrames * 2);
    AudioIsOn = true;
    for (auto _ : state) {
        controller.AudioInputBuffer(input.data(), kFrames * 8, 0);
        controller.AudioOutputBuffer(output.data(), kFrames * 8);
        benchmark::ClobberMemory();
    }
    AudioIsOn = false;
}
BENCHMARK(BM_ControllerAudioEntriesStereoBlock);

} // namespace

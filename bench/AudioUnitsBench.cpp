// The channel mapping of both audio callbacks for one 256-frame block of a
// six-channel device, with a sink that does nothing. The mapping must stay
// far below the block's duration (5.33 ms at 48 kHz); the budget is 1 %.
#include "controller/AudioUnits.h"

#include "platform/audio/VirtualAudioBackend.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class NoOpSink : public AudioBlockSink {
  public:
    int AudioInputBuffer(int *block, int bytes, qlonglong) override {
        benchmark::DoNotOptimize(block);
        return bytes;
    }
    int AudioOutputBuffer(int *block, int bytes) override {
        benchmark::DoNotOptimize(block);
        return bytes;
    }
};

OrviAudioDevice Choice(std::vector<int> indexes) {
    OrviAudioDevice device(false);
    device.name = QStringLiteral("Six");
    for (int index : indexes) {
        device.channels.append(AudioChannel{index, QString()});
    }
    return device;
}

void BM_AudioCallbacksSixChannelBlock(benchmark::State &state) {
    constexpr int kFrames = 256;
    constexpr int kChannels = 6;
    orviaudio::VirtualAudioBackend backend;
    orviaudio::VirtualDeviceSetup six;
    six.name = "Six";
    six.inputBuffers = {kChannels};
    six.outputBuffers = {kChannels};
    backend.addDevice(six);
    NoOpSink sink;
    AudioUnits units(&sink, &backend);
    initlive config{};
    config.audiorate = 48000;
    config.outrate = 48000;
    int inputChannels = 0;
    // The last channel chosen makes both units six channels wide.
    if (units.AudioOn(Choice({0, 5}), Choice({4, 5}), &config, &inputChannels) != 0) {
        state.SkipWithError(units.lastError().c_str());
        return;
    }
    std::vector<int32_t> input(kFrames * kChannels, 12345);
    std::vector<int32_t> output(kFrames * kChannels);
    for (auto _ : state) {
        units.inputUnit()->InputCallback(input.data(), kFrames);
        units.outputUnit()->OutputCallback(output.data(), kFrames);
        benchmark::ClobberMemory();
    }
    units.AudioOff();
}
BENCHMARK(BM_AudioCallbacksSixChannelBlock);

} // namespace

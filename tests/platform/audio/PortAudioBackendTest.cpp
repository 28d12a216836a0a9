// PortAudio over ALSA PCMs that need no sound card.
#include "platform/audio/PortAudioBackend.h"

#include "tests/platform/audio/AlsaLeakSuppressions.h"
#include "tests/platform/audio/AsoundrcHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <sys/stat.h>
#include <thread>

namespace {

using orviaudio::Direction;

const orviaudio::DeviceInfo *Find(const std::vector<orviaudio::DeviceInfo> &list,
                                  const std::string &name) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto &d) { return d.name == name; });
    return it == list.end() ? nullptr : &*it;
}

class CountingHandler : public orviaudio::StreamHandler {
  public:
    void onInput(const int32_t *, int frames) override {
        lastFrames = frames;
        ++calls;
    }
    void onOutput(int32_t *samples, int frames) override {
        samples[0] = 1;
        lastFrames = frames;
        ++calls;
    }
    std::atomic<int> calls{0};
    std::atomic<int> lastFrames{0};
};

TEST(PortAudioBackend, ListsAndOpensNullAndFilePcms) {
    testsupport::AsoundrcHome home;
    orviaudio::PortAudioBackend backend;
    const auto inputs = backend.devices(Direction::Input);
    const auto outputs = backend.devices(Direction::Output);
    if (!Find(outputs, "orvinull") || !Find(outputs, "orvifile")) {
        GTEST_SKIP() << "PortAudio lists no ALSA device of the generated .asoundrc (found "
                     << outputs.size() << " output devices); nothing to open on this machine";
    }
    EXPECT_EQ(backend.driverName(), "ALSA");
    for (const char *name : {"orvinull", "orvifile"}) {
        SCOPED_TRACE(name);
        const auto *output = Find(outputs, name);
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->bufferChannels, std::vector<int>{128});
        EXPECT_TRUE(output->labels.empty()) << "PortAudio names no channels";
#if !defined(__SANITIZE_ADDRESS__)
        // Each probe lets ALSA size the null PCM's buffer without bound:
        // milliseconds here, many seconds of heap poisoning under ASan.
        const auto rates = backend.supportedRates(name, Direction::Output);
        EXPECT_NE(std::find(rates.begin(), rates.end(), 48000), rates.end());
#endif
    }
    ASSERT_NE(Find(inputs, "orvinull"), nullptr);
    EXPECT_EQ(Find(inputs, "orvinull")->channelCount(), 128);

    for (Direction direction : {Direction::Input, Direction::Output}) {
        SCOPED_TRACE(direction == Direction::Input ? "input" : "output");
        CountingHandler handler;
        orviaudio::StreamRequest request;
        request.direction = direction;
        request.deviceName = direction == Direction::Input ? "orvinull" : "orvifile";
        request.channelsPerFrame = 2;
        request.rateHz = 48000;
        std::string error;
        auto stream = backend.open(request, &handler, &error);
        ASSERT_TRUE(stream) << error;
        EXPECT_EQ(stream->rateHz(), 48000);
        EXPECT_EQ(stream->blockFrames(), 256);
        EXPECT_EQ(stream->deviceChannels(), 2);
        ASSERT_TRUE(stream->start(&error)) << error;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (handler.calls < 4 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        stream->stop();
        const int calls = handler.calls;
        EXPECT_GE(calls, 4);
        EXPECT_EQ(handler.lastFrames, 256);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(handler.calls, calls) << "a callback ran after stop returned";
    }
}

TEST(PortAudioBackend, UnknownDeviceFailsWithAReason) {
    testsupport::AsoundrcHome home;
    orviaudio::PortAudioBackend backend;
    CountingHandler handler;
    orviaudio::StreamRequest request;
    request.deviceName = "no such device";
    std::string error;
    EXPECT_FALSE(backend.open(request, &handler, &error));
    EXPECT_FALSE(error.empty());
}

// A settled change of the watched folder re-reads the list and then tells
// the listeners; while a stream is open both wait until it closes, because
// re-reading restarts PortAudio under the streams on air.
TEST(PortAudioBackend, ADeviceChangeWaitsForTheLastStreamToClose) {
    testsupport::AsoundrcHome home;
    const std::string snd = home.dir().File("snd");
    ASSERT_EQ(mkdir(snd.c_str(), 0755), 0);
    orviaudio::PortAudioBackend backend(snd, std::chrono::milliseconds(20));
    if (backend.devices(Direction::Output).empty()) {
        GTEST_SKIP() << "PortAudio lists no ALSA device of the generated .asoundrc";
    }
    std::atomic<int> changes{0};
    const int id = backend.addChangeListener([&] { ++changes; });
    auto waitFor = [&](int wanted) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (changes < wanted && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return changes >= wanted;
    };

    testsupport::WriteFile(snd + "/controlC1", ""); // a card arrives
    ASSERT_TRUE(waitFor(1));
    EXPECT_FALSE(backend.devices(Direction::Output).empty()) << "listed again after the re-scan";

    CountingHandler handler;
    orviaudio::StreamRequest request;
    request.direction = Direction::Output;
    request.deviceName = "orvinull";
    std::string error;
    auto stream = backend.open(request, &handler, &error);
    ASSERT_TRUE(stream) << error;
    ASSERT_TRUE(stream->start(&error)) << error;
    std::remove((snd + "/controlC1").c_str());                   // and leaves while on air
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // five debounce periods
    EXPECT_EQ(changes, 1) << "nothing happens while a stream is open";
    const int callsBefore = handler.calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(handler.calls, callsBefore) << "the stream kept running";
    stream.reset();
    EXPECT_EQ(changes, 2) << "the waiting change is told when the last stream closes";
    backend.removeChangeListener(id);
}

} // namespace

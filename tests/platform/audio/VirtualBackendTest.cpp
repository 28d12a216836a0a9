// The virtual device: what tests of the audio units rely on.
#include "platform/audio/VirtualAudioBackend.h"

#include "platform/audio/WavFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

using orviaudio::Direction;
using orviaudio::SignalKind;
using orviaudio::SignalSetup;
using orviaudio::VirtualAudioBackend;
using orviaudio::VirtualClock;
using orviaudio::VirtualDeviceSetup;

VirtualDeviceSetup Device(std::string name, std::vector<int> in, std::vector<int> out) {
    VirtualDeviceSetup setup;
    setup.name = std::move(name);
    setup.inputBuffers = std::move(in);
    setup.outputBuffers = std::move(out);
    return setup;
}

// Keeps what it receives (tests only: it allocates) and plays a counter.
class KeepingHandler : public orviaudio::StreamHandler {
  public:
    void onInput(const int32_t *samples, int frames) override {
        received.insert(received.end(), samples, samples + frames * channels);
        blocks.push_back(frames);
        order.push_back('i');
    }
    void onOutput(int32_t *samples, int frames) override {
        for (int i = 0; i < frames * channels; ++i) {
            samples[i] = ++counter;
        }
        blocks.push_back(frames);
        order.push_back('o');
    }
    int channels = 2;
    int32_t counter = 0;
    std::vector<int32_t> received;
    std::vector<int> blocks;
    std::string order;
};

std::unique_ptr<orviaudio::AudioStream> Open(VirtualAudioBackend &backend, Direction direction,
                                             const std::string &device, int channels,
                                             orviaudio::StreamHandler *handler) {
    orviaudio::StreamRequest request;
    request.direction = direction;
    request.deviceName = device;
    request.channelsPerFrame = channels;
    request.rateHz = 48000;
    std::string error;
    auto stream = backend.open(request, handler, &error);
    EXPECT_TRUE(stream) << error;
    if (stream) {
        EXPECT_TRUE(stream->start(&error)) << error;
    }
    return stream;
}

TEST(VirtualAudioBackend, ListsDevicesPerDirectionInTheirOrder) {
    VirtualAudioBackend backend;
    auto interface = Device("Interface", {3, 2}, {4});
    interface.inputLabels = {{true, "Mic"}, {false, ""}};
    interface.ratesHz = {44100, 48000, 96000};
    backend.addDevice(interface);
    backend.addDevice(Device("Speaker", {}, {2}));
    backend.setDefaultDevice(Direction::Output, "Speaker");

    const auto inputs = backend.devices(Direction::Input);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].name, "Interface");
    EXPECT_EQ(inputs[0].bufferChannels, (std::vector<int>{3, 2}));
    EXPECT_EQ(inputs[0].channelCount(), 5);
    EXPECT_EQ(inputs[0].label(0).name, "Mic");
    EXPECT_FALSE(inputs[0].label(1).readable);
    EXPECT_TRUE(inputs[0].label(4).readable) << "a channel without a label has an empty name";
    const auto outputs = backend.devices(Direction::Output);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[1].name, "Speaker");
    EXPECT_EQ(backend.defaultDevice(Direction::Output), "Speaker");
    EXPECT_EQ(backend.defaultDevice(Direction::Input), "");
    EXPECT_EQ(backend.supportedRates("Interface", Direction::Input),
              (std::vector<int>{44100, 48000, 96000}));
    EXPECT_TRUE(backend.supportedRates("Speaker", Direction::Input).empty());
}

TEST(VirtualAudioBackend, NamesComeWholeAndAnUnreadableListSaysSo) {
    VirtualAudioBackend backend;
    const std::string longName(100, 'x');
    backend.addDevice(Device(longName, {2}, {}));
    backend.addDevice(Device("Speaker", {}, {2}));
    std::vector<std::string> names;
    ASSERT_TRUE(backend.deviceNames(Direction::Input, &names));
    EXPECT_EQ(names, std::vector<std::string>{longName});
    ASSERT_TRUE(backend.deviceNames(Direction::Output, &names));
    EXPECT_EQ(names, std::vector<std::string>{"Speaker"});

    backend.setDeviceListReadable(false);
    EXPECT_FALSE(backend.deviceNames(Direction::Output, &names));
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(backend.devices(Direction::Input).empty());
    backend.setDeviceListReadable(true);
    EXPECT_EQ(backend.devices(Direction::Input).size(), 1u);
}

TEST(VirtualAudioBackend, OpenFailsWithAReason) {
    VirtualAudioBackend backend;
    backend.addDevice(Device("Speaker", {}, {2}));
    auto broken = Device("Broken", {2}, {2});
    broken.failOpen = true;
    backend.addDevice(broken);
    struct Case {
        const char *what;
        Direction direction;
        const char *device;
        int rateHz;
    } cases[] = {
        {"unknown device", Direction::Output, "Nothing", 48000},
        {"no channels in that direction", Direction::Input, "Speaker", 48000},
        {"device refuses", Direction::Output, "Broken", 48000},
        {"unsupported rate", Direction::Output, "Speaker", 32000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        KeepingHandler handler;
        orviaudio::StreamRequest request;
        request.direction = c.direction;
        request.deviceName = c.device;
        request.rateHz = c.rateHz;
        std::string error;
        EXPECT_FALSE(backend.open(request, &handler, &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(backend.openStreamCount(), 0);
}

TEST(VirtualAudioBackend, ManualClockRunsInputsThenOutputsInWholeDeviceBlocks) {
    VirtualAudioBackend backend(VirtualClock::Manual);
    auto big = Device("Big", {2}, {2});
    big.blockFrames = 1024;
    backend.addDevice(big);
    KeepingHandler handler;
    auto output = Open(backend, Direction::Output, "Big", 2, &handler);
    auto input = Open(backend, Direction::Input, "Big", 2, &handler);
    EXPECT_EQ(input->blockFrames(), 1024) << "the device demands more than the 256 asked for";

    backend.pump(1000);
    EXPECT_TRUE(handler.blocks.empty()) << "less than a block: nothing yet";
    backend.pump(24 + 2048);
    EXPECT_EQ(handler.order, "iiiooo");
    EXPECT_EQ(handler.blocks, (std::vector<int>(6, 1024)));

    input->stop();
    output->stop();
    backend.pump(4096);
    EXPECT_EQ(handler.order.size(), 6u) << "stopped streams do not run";
}

TEST(VirtualAudioBackend, GeneratesEachInputSignal) {
    constexpr int kFrames = 256 * 188; // whole blocks, about a second
    auto counted = [](const std::vector<int32_t> &left, auto predicate) {
        int n = 0;
        for (size_t i = 0; i < left.size(); ++i) {
            n += predicate(i, left[i]) ? 1 : 0;
        }
        return n;
    };
    struct Run {
        std::vector<int32_t> left; // channel 0 of every frame
        std::vector<int32_t> all;
    };
    auto run = [&](const SignalSetup &signal) {
        VirtualAudioBackend backend;
        backend.addDevice(Device("In", {2}, {}));
        backend.setInputSignal("In", signal);
        KeepingHandler handler;
        auto stream = Open(backend, Direction::Input, "In", 2, &handler);
        backend.pump(kFrames);
        Run r;
        r.all = handler.received;
        for (size_t i = 0; i < r.all.size(); i += 2) {
            r.left.push_back(r.all[i]);
        }
        return r;
    };

    SignalSetup silence;
    EXPECT_EQ(counted(run(silence).all, [](size_t, int32_t v) { return v != 0; }), 0);

    SignalSetup sine;
    sine.kind = SignalKind::Sine;
    sine.frequencyHz = 1000;
    sine.amplitude = 0.5;
    const Run s = run(sine);
    const int rising =
        counted(s.left, [&](size_t i, int32_t v) { return i > 0 && s.left[i - 1] < 0 && v >= 0; });
    ASSERT_EQ(s.left.size(), size_t(kFrames));
    EXPECT_NEAR(rising, (kFrames - 1) / 48, 1) << "one rising zero crossing per 48 frames";
    int32_t peak = 0;
    for (int32_t v : s.left) {
        peak = std::max(peak, std::abs(v));
    }
    EXPECT_NEAR(peak / 2147483647.0, 0.5, 0.001);
    EXPECT_EQ(s.all[0 + 2 * 12], s.all[1 + 2 * 12]) << "the same sine on every channel";

    SignalSetup impulses;
    impulses.kind = SignalKind::Impulses;
    impulses.periodFrames = 4800;
    const Run imp = run(impulses);
    EXPECT_EQ(counted(imp.left, [](size_t, int32_t v) { return v != 0; }),
              (kFrames - 1) / 4800 + 1);
    EXPECT_NE(imp.left[4800], 0);

    SignalSetup noise;
    noise.kind = SignalKind::Noise;
    noise.seed = 7;
    const Run n1 = run(noise);
    EXPECT_EQ(n1.all, run(noise).all) << "the same seed gives the same noise";
    noise.seed = 8;
    EXPECT_NE(n1.all, run(noise).all);
    EXPECT_GT(counted(n1.left, [](size_t, int32_t v) { return v < 0; }), kFrames / 3);
}

TEST(VirtualAudioBackend, PlaysAWavFileInALoopAndCapturesOutputToWav) {
    testsupport::TempDir dir;
    orviaudio::WavAudio ramp;
    ramp.channels = 1;
    ramp.rateHz = 48000;
    for (int i = 0; i < 100; ++i) {
        ramp.samples.push_back((i + 1) << 16);
    }
    std::string error;
    ASSERT_TRUE(orviaudio::WriteWavFile(dir.File("ramp.wav"), ramp, &error)) << error;

    VirtualAudioBackend backend;
    backend.addDevice(Device("Box", {2}, {3}));
    SignalSetup wav;
    wav.kind = SignalKind::WavFile;
    wav.wavPath = dir.File("ramp.wav");
    backend.setInputSignal("Box", wav);
    KeepingHandler in;
    auto input = Open(backend, Direction::Input, "Box", 2, &in);
    KeepingHandler out;
    out.channels = 3;
    auto output = Open(backend, Direction::Output, "Box", 3, &out);
    backend.pump(256);

    ASSERT_EQ(in.received.size(), 512u);
    for (int f : {0, 99, 100, 255}) {
        EXPECT_EQ(in.received[2 * f], ((f % 100) + 1) << 16) << "frame " << f;
        EXPECT_EQ(in.received[2 * f + 1], in.received[2 * f]) << "a mono file feeds every channel";
    }

    ASSERT_TRUE(backend.writeCapturedWav("Box", dir.File("out.wav"), 48000, &error)) << error;
    orviaudio::WavAudio back;
    ASSERT_TRUE(orviaudio::ReadWavFile(dir.File("out.wav"), &back, &error)) << error;
    EXPECT_EQ(back.channels, 3);
    ASSERT_EQ(back.samples.size(), 3u * 256u);
    EXPECT_EQ(back.samples.front(), 1);
    EXPECT_EQ(back.samples.back(), 3 * 256);

    SignalSetup missing;
    missing.kind = SignalKind::WavFile;
    missing.wavPath = dir.File("missing.wav");
    backend.setInputSignal("Box", missing);
    orviaudio::StreamRequest request;
    request.deviceName = "Box";
    EXPECT_FALSE(backend.open(request, &in, &error)) << "an unreadable file fails the open";
}

TEST(VirtualAudioBackend, AdaptsChannelsBetweenDeviceAndClient) {
    VirtualAudioBackend backend;
    backend.addDevice(Device("Mono", {1}, {1}));
    backend.addDevice(Device("Six", {6}, {6}));
    SignalSetup ones;
    ones.kind = SignalKind::Custom;
    ones.custom = [](int32_t *samples, int frames, int channels, int64_t) {
        for (int i = 0; i < frames * channels; ++i) {
            samples[i] = (i % channels) + 1; // channel c carries c + 1
        }
    };
    backend.setInputSignal("Mono", ones);
    backend.setInputSignal("Six", ones);

    KeepingHandler monoIn;
    auto a = Open(backend, Direction::Input, "Mono", 2, &monoIn);
    EXPECT_EQ(a->deviceChannels(), 1);
    KeepingHandler sixIn;
    sixIn.channels = 4;
    auto b = Open(backend, Direction::Input, "Six", 4, &sixIn);
    KeepingHandler monoOut;
    auto c = Open(backend, Direction::Output, "Mono", 2, &monoOut);
    backend.pump(256);

    EXPECT_EQ(monoIn.received[0], 1);
    EXPECT_EQ(monoIn.received[1], 0) << "a channel the device lacks arrives silent";
    EXPECT_EQ(sixIn.received.size(), 4u * 256u);
    EXPECT_EQ((std::vector<int32_t>(sixIn.received.begin(), sixIn.received.begin() + 4)),
              (std::vector<int32_t>{1, 2, 3, 4}))
        << "the first four of six channels";
    int channels = 0;
    const auto captured = backend.captured("Mono", &channels);
    EXPECT_EQ(channels, 1);
    ASSERT_EQ(captured.size(), 256u);
    EXPECT_EQ(captured[0], 1);
    EXPECT_EQ(captured[1], 3) << "the client's second channel is dropped";
}

// Real time: stop waits for the running callback, and a vanished device
// lets stop return at once.
class SlowHandler : public orviaudio::StreamHandler {
  public:
    void onOutput(int32_t *, int) override {
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++calls;
        inside = false;
        if (stopped) {
            ++callsAfterStop;
        }
    }
    std::atomic<bool> inside{false};
    std::atomic<bool> stopped{false};
    std::atomic<int> calls{0};
    std::atomic<int> callsAfterStop{0};
};

TEST(VirtualAudioBackend, RealTimeStopWaitsForTheLastCallback) {
    VirtualAudioBackend backend(VirtualClock::RealTime);
    backend.addDevice(Device("Out", {}, {2}));
    SlowHandler handler;
    auto stream = Open(backend, Direction::Output, "Out", 2, &handler);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (handler.calls < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stream->stop();
    handler.stopped = true;
    EXPECT_FALSE(handler.inside);
    EXPECT_GE(handler.calls, 3);
    stream.reset();
    EXPECT_EQ(handler.callsAfterStop, 0);
}

TEST(VirtualAudioBackend, VanishedDeviceStopsCallingBackAndStopsAtOnce) {
    VirtualAudioBackend backend(VirtualClock::RealTime);
    backend.addDevice(Device("Usb", {}, {2}));
    SlowHandler handler;
    auto stream = Open(backend, Direction::Output, "Usb", 2, &handler);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (handler.calls < 1 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(handler.calls, 1) << "the stream never called back";
    backend.setVanished("Usb", true);
    const auto begin = std::chrono::steady_clock::now();
    stream->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
}

// Notes when each callback ran (storage kept up front).
class TimingHandler : public orviaudio::StreamHandler {
  public:
    TimingHandler() { times.reserve(1000); }
    void onInput(const int32_t *, int) override { Note(); }
    void onOutput(int32_t *samples, int frames) override {
        std::fill_n(samples, frames * 2, 0);
        Note();
    }
    void Note() {
        if (times.size() < times.capacity()) {
            times.push_back(std::chrono::steady_clock::now());
        }
        ++calls;
    }
    std::vector<std::chrono::steady_clock::time_point> times;
    std::atomic<int> calls{0};
};

// On the device's one clock the input's callbacks come the given lag after
// the output's: at the same moment, or half a block later.
TEST(VirtualAudioBackend, InputAndOutputRunInTheChosenPhase) {
    for (const int lagFrames : {0, 128}) {
        VirtualAudioBackend backend(VirtualClock::RealTime);
        VirtualDeviceSetup setup = Device("Desk", {2}, {2});
        setup.inputLagFrames = lagFrames;
        backend.addDevice(setup);
        TimingHandler in, out;
        auto output = Open(backend, Direction::Output, "Desk", 2, &out);
        std::this_thread::sleep_for(std::chrono::milliseconds(7)); // a start out of phase
        auto input = Open(backend, Direction::Input, "Desk", 2, &in);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while ((in.calls < 40 || out.calls < 40) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        input->stop();
        output->stop();
        ASSERT_GE(in.calls, 40);
        // For each input callback, how far it came from the lag after the
        // nearest output callback. Both threads aim at the same deadlines,
        // so on time they meet the lag within a fraction of a millisecond;
        // on a loaded machine many wake late, so the closest of them tells.
        const double lagMs = lagFrames * 1000.0 / 48000;
        double closestMs = 1e9;
        for (const auto &t : in.times) {
            for (const auto &u : out.times) {
                const double afterMs = std::chrono::duration<double, std::milli>(t - u).count();
                closestMs = std::min(closestMs, std::abs(afterMs - lagMs));
            }
        }
        EXPECT_LT(closestMs, 0.3) << lagFrames;
        EXPECT_EQ(backend.blocksRun("Desk", Direction::Input), in.calls.load());
        EXPECT_EQ(backend.blocksRun("Desk", Direction::Output), out.calls.load());
    }
}

TEST(VirtualAudioBackend, ListenersHearEachChangeOnAnotherThreadUntilRemoved) {
    VirtualAudioBackend backend;
    std::atomic<int> calls{0};
    std::thread::id where;
    const int id = backend.addChangeListener([&] {
        where = std::this_thread::get_id();
        ++calls;
    });
    backend.addDevice(Device("Usb", {2}, {2}));
    EXPECT_EQ(calls, 1);
    EXPECT_NE(where, std::this_thread::get_id());
    backend.removeDevice("Usb");
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(backend.devices(Direction::Input).empty());
    backend.removeChangeListener(id);
    backend.addDevice(Device("Usb", {2}, {2}));
    EXPECT_EQ(calls, 2);
}

} // namespace

// The audio units on the virtual device.
#include "controller/AudioUnits.h"

#include "platform/audio/VirtualAudioBackend.h"
#include "tests/controller/RecordingSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using orviaudio::Direction;
using orviaudio::VirtualAudioBackend;
using orviaudio::VirtualClock;
using orviaudio::VirtualDeviceSetup;
using testsupport::RecordingSink;
using namespace std::chrono_literals;

VirtualDeviceSetup Device(std::string name, int inputs, int outputs, int blockFrames = 256) {
    VirtualDeviceSetup setup;
    setup.name = std::move(name);
    if (inputs > 0) {
        setup.inputBuffers = {inputs};
    }
    if (outputs > 0) {
        setup.outputBuffers = {outputs};
    }
    setup.blockFrames = blockFrames;
    return setup;
}

OrviAudioDevice Choice(const std::string &name, std::vector<int> indexes) {
    OrviAudioDevice device(false);
    device.name = QString::fromStdString(name);
    for (int index : indexes) {
        device.channels.append(AudioChannel{index, QString()});
    }
    return device;
}

// Input sample of channel c at frame f: the channel in the top byte, the
// frame below, so every sample tells where it came from.
int32_t Tagged(int channel, int64_t frame) {
    return int32_t((channel + 1) << 24 | (frame & 0xffffff));
}

orviaudio::SignalSetup TaggedSignal() {
    orviaudio::SignalSetup signal;
    signal.kind = orviaudio::SignalKind::Custom;
    signal.custom = [](int32_t *samples, int frames, int channels, int64_t first) {
        for (int f = 0; f < frames; ++f) {
            for (int c = 0; c < channels; ++c) {
                samples[f * channels + c] = Tagged(c, first + f);
            }
        }
    };
    return signal;
}

class AudioUnitsTest : public ::testing::Test {
  protected:
    explicit AudioUnitsTest(VirtualClock clock = VirtualClock::Manual) : backend(clock) {
        AudioIsOn = false;
        config.audiorate = 48000;
        config.outrate = 48000;
        backend.addDevice(Device("Default", 2, 2));
        backend.setDefaultDevice(Direction::Input, "Default");
        backend.setDefaultDevice(Direction::Output, "Default");
    }
    ~AudioUnitsTest() override { units.AudioOff(); }

    void AddDevice(const VirtualDeviceSetup &setup) {
        backend.addDevice(setup);
        backend.setInputSignal(setup.name, TaggedSignal());
    }

    int On(const OrviAudioDevice &input, const OrviAudioDevice &output) {
        return units.AudioOn(input, output, &config, &inputChannels);
    }

    VirtualAudioBackend backend;
    RecordingSink sink;
    AudioUnits units{&sink, &backend};
    initlive config{};
    int inputChannels = -1;
};

TEST_F(AudioUnitsTest, HandsTheChosenInputChannelsOver) {
    AddDevice(Device("Six", 6, 0));
    AddDevice(Device("Four", 4, 0));
    AddDevice(Device("Two", 2, 0));
    AddDevice(Device("Mono", 1, 0));
    backend.setDefaultDevice(Direction::Input, "Mono");
    struct Case {
        const char *what;
        OrviAudioDevice input;
        int channelsPerFrame;
        std::vector<int> expected; // source channel of each handed-over sample; -1 silent
    } cases[] = {
        {"first and fourth of six", Choice("Six", {0, 3}), 4, {0, 3}},
        {"third of four, mono", Choice("Four", {2}), 3, {2}},
        {"a stereo pair", Choice("Two", {0, 1}), 2, {0, 1}},
        {"a pair chosen the other way round", Choice("Two", {1, 0}), 2, {1, 0}},
        {"system default on a mono device", OrviAudioDevice(true), 2, {0, -1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        sink.input.clear();
        ASSERT_EQ(On(c.input, Choice("Default", {0, 1})), 0) << units.lastError();
        EXPECT_EQ(units.inputUnit()->channelsPerFrame(), c.channelsPerFrame);
        EXPECT_EQ(inputChannels, c.input.channels.size());
        backend.pump(512);
        units.AudioOff();

        const size_t perFrame = c.expected.size();
        ASSERT_EQ(sink.input.size(), 512 * perFrame);
        for (int frame : {0, 255, 256, 511}) {
            for (size_t k = 0; k < perFrame; ++k) {
                const int32_t want = c.expected[k] < 0 ? 0 : Tagged(c.expected[k], frame);
                EXPECT_EQ(sink.input[frame * perFrame + k], want) << "frame " << frame;
            }
        }
    }
    EXPECT_EQ(sink.timestamps, 0) << "the input callback passes no time stamp";
}

TEST_F(AudioUnitsTest, PlaysToTheChosenOutputChannelsOnly) {
    AddDevice(Device("Four", 0, 4));
    AddDevice(Device("Two", 0, 2));
    AddDevice(Device("Mono", 0, 1));
    backend.setDefaultDevice(Direction::Output, "Mono");
    struct Case {
        const char *what;
        OrviAudioDevice output;
        const char *device;
        int channelsPerFrame;
        // Per device channel: 0 silent, 1 the left (or mono) stream, 2 the right one.
        std::vector<int> carries;
    } cases[] = {
        {"third of four, mono", Choice("Four", {2}), "Four", 3, {0, 0, 1, 0}},
        {"fourth and second of four", Choice("Four", {3, 1}), "Four", 4, {0, 2, 0, 1}},
        {"a stereo pair", Choice("Two", {0, 1}), "Two", 2, {1, 2}},
        {"system default on a mono device", OrviAudioDevice(true), "Mono", 2, {1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        backend.setCaptureCapacity(1024);
        sink.counter = 0;
        ASSERT_EQ(On(Choice("Default", {0, 1}), c.output), 0) << units.lastError();
        EXPECT_EQ(units.outputUnit()->channelsPerFrame(), c.channelsPerFrame);
        EXPECT_EQ(config.outchannels, c.output.channels.size());
        backend.pump(256);
        units.AudioOff();

        int channels = 0;
        const auto played = backend.captured(c.device, &channels);
        ASSERT_EQ(channels, int(c.carries.size()));
        ASSERT_GE(played.size(), 256u * channels);
        const size_t start = played.size() - 256u * channels; // this case's block
        const int streams = c.output.channels.size() == 1 ? 1 : 2;
        for (int frame : {0, 1, 255}) {
            for (int ch = 0; ch < channels; ++ch) {
                const int carried = c.carries[ch];
                // The counter runs over the interleaved stream(s) the sink wrote.
                const int32_t want = carried == 0 ? 0 : frame * streams + carried;
                EXPECT_EQ(played[start + frame * channels + ch], want)
                    << "frame " << frame << " channel " << ch;
            }
        }
    }
}

TEST_F(AudioUnitsTest, AudioOnWhileOnChangesNothing) {
    ASSERT_EQ(On(OrviAudioDevice(true), OrviAudioDevice(true)), 0) << units.lastError();
    EXPECT_TRUE(AudioIsOn);
    AudioUnit *input = units.inputUnit();
    AudioUnit *output = units.outputUnit();
    EXPECT_EQ(On(Choice("Default", {1}), Choice("Default", {0})), 0);
    EXPECT_EQ(units.inputUnit(), input);
    EXPECT_EQ(units.outputUnit(), output);
    EXPECT_EQ(inputChannels, 2) << "still the running choice";
    EXPECT_EQ(backend.openStreamCount(), 2);
}

TEST_F(AudioUnitsTest, AudioOffStopsOnceAndReportsItOnlyWhenAudioRan) {
    EXPECT_FALSE(units.AudioOff()) << "audio was off: nothing to report";
    ASSERT_EQ(On(OrviAudioDevice(true), OrviAudioDevice(true)), 0) << units.lastError();
    EXPECT_EQ(backend.startedStreamCount(), 2);
    EXPECT_TRUE(units.AudioOff());
    EXPECT_FALSE(AudioIsOn);
    EXPECT_EQ(backend.openStreamCount(), 0);
    EXPECT_EQ(units.inputUnit(), nullptr);
    EXPECT_FALSE(units.AudioOff());
}

TEST_F(AudioUnitsTest, FindsALongNameByItsFullTextAndFallsBackToTheDefault) {
    // 100 bytes of UTF-8; a second device shares its first 64 bytes.
    std::string common = "Studio-Interface Größe Ü ";
    while (common.size() < 64) {
        common += 'x';
    }
    const std::string longName = common + std::string(100 - common.size(), 'A');
    const std::string twin = common + std::string(100 - common.size(), 'B');
    ASSERT_EQ(longName.size(), 100u);
    AddDevice(Device(twin, 2, 2));
    AddDevice(Device(longName, 2, 2));

    ASSERT_EQ(On(Choice(longName, {0, 1}), Choice(longName, {0, 1})), 0) << units.lastError();
    EXPECT_EQ(units.inputUnit()->deviceName(), longName);
    EXPECT_EQ(units.outputUnit()->deviceName(), longName);
    units.AudioOff();

    ASSERT_EQ(On(Choice("Gone USB Mic", {0, 1}), Choice(longName.substr(0, 64), {0, 1})), 0);
    EXPECT_EQ(units.inputUnit()->deviceName(), "Default");
    EXPECT_EQ(units.outputUnit()->deviceName(), "Default") << "a cut name is no match";
}

TEST_F(AudioUnitsTest, FailureReturnsOneAndLeavesAudioOff) {
    auto fortyFour = Device("Only44k", 2, 2);
    fortyFour.ratesHz = {44100};
    AddDevice(fortyFour);
    auto broken = Device("Broken", 2, 2);
    broken.failOpen = true;
    AddDevice(broken);
    struct Case {
        const char *what;
        OrviAudioDevice input;
        OrviAudioDevice output;
        int audiorate;
        const char *defaultDevice; // for both directions
    } cases[] = {
        {"input cannot run the rate", Choice("Only44k", {0, 1}), OrviAudioDevice(true), 48000,
         "Default"},
        {"output cannot run the rate", OrviAudioDevice(true), Choice("Only44k", {0, 1}), 48000,
         "Default"},
        {"output refuses to open", OrviAudioDevice(true), Choice("Broken", {0, 1}), 48000,
         "Default"},
        {"no default device", OrviAudioDevice(true), OrviAudioDevice(true), 48000, ""},
        {"no channel chosen", OrviAudioDevice(false), OrviAudioDevice(true), 48000, "Default"},
        {"no rate", OrviAudioDevice(true), OrviAudioDevice(true), 0, "Default"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        backend.setDefaultDevice(Direction::Input, c.defaultDevice);
        backend.setDefaultDevice(Direction::Output, c.defaultDevice);
        config.audiorate = c.audiorate;
        EXPECT_EQ(On(c.input, c.output), 1);
        EXPECT_FALSE(AudioIsOn);
        EXPECT_FALSE(units.lastError().empty());
        EXPECT_EQ(units.inputUnit(), nullptr);
        EXPECT_EQ(backend.openStreamCount(), 0) << "nothing left open";
    }
}

TEST_F(AudioUnitsTest, ALongDeviceBlockGoesOverIn256FramePiecesAndIsFullyWritten) {
    AddDevice(Device("Demanding", 2, 2, 8192));
    ASSERT_EQ(On(Choice("Demanding", {0, 1}), Choice("Demanding", {0, 1})), 0) << units.lastError();
    backend.pump(8192);

    EXPECT_EQ(sink.inputCalls, 8192 / 256);
    EXPECT_EQ(sink.maxInputBytes, 256 * 8);
    EXPECT_EQ(sink.minInputBytes, 256 * 8);
    ASSERT_EQ(sink.input.size(), 2u * 8192u);
    EXPECT_EQ(sink.input[2 * 8191], Tagged(0, 8191));
    EXPECT_EQ(sink.outputCalls, 8192 / 256);
    EXPECT_EQ(sink.maxOutputBytes, 256 * 8);
    const auto played = backend.captured("Demanding");
    ASSERT_EQ(played.size(), 2u * 8192u);
    for (size_t i = 0; i < played.size(); ++i) {
        ASSERT_EQ(played[i], int32_t(i + 1)) << "sample " << i;
    }
}

TEST_F(AudioUnitsTest, WhatTheControllerDidNotProduceIsSilence) {
    sink.producedPercent = 50;
    ASSERT_EQ(On(OrviAudioDevice(true), OrviAudioDevice(true)), 0) << units.lastError();
    backend.pump(256);
    const auto played = backend.captured("Default");
    ASSERT_EQ(played.size(), 512u);
    for (size_t i = 0; i < played.size(); ++i) {
        ASSERT_EQ(played[i], i < 256 ? int32_t(i + 1) : 0) << "sample " << i;
    }
}

class AudioUnitsRealTimeTest : public AudioUnitsTest {
  protected:
    AudioUnitsRealTimeTest() : AudioUnitsTest(VirtualClock::RealTime) {}

    bool WaitForCalls(int calls) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while ((sink.inputCalls < calls || sink.outputCalls < calls) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        return sink.inputCalls >= calls && sink.outputCalls >= calls;
    }
};

TEST_F(AudioUnitsRealTimeTest, NoCallbackRunsAfterAudioOffReturns) {
    ASSERT_EQ(On(OrviAudioDevice(true), OrviAudioDevice(true)), 0) << units.lastError();
    ASSERT_TRUE(WaitForCalls(3));
    units.AudioOff();
    sink.offReturned = true;
    EXPECT_EQ(sink.inside, 0);
    std::this_thread::sleep_for(20ms); // four block periods
    EXPECT_EQ(sink.callsAfterOff, 0);
}

TEST_F(AudioUnitsRealTimeTest, AVanishedDeviceLetsAudioOffReturnAtOnce) {
    AddDevice(Device("USB Headset", 1, 2));
    ASSERT_EQ(On(Choice("USB Headset", {0}), Choice("USB Headset", {0, 1})), 0)
        << units.lastError();
    ASSERT_TRUE(WaitForCalls(2));
    backend.removeDevice("USB Headset"); // unplugged while on air
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_TRUE(units.AudioOff());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
}

} // namespace

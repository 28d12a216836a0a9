// The controller's audio hand-over and meters: blocks from the virtual
// device (manual clock) through the controller into a scripted engine and
// back, recording hand-over, play position, levels and the status text.
#include "controller/CLiveLib.h"

#include "engine/base/EngineTypes.h"
#include "platform/audio/VirtualAudioBackend.h"
#include "tests/controller/ControllerSignalLog.h"
#include "tests/controller/FakeEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using orviaudio::Direction;
using orviaudio::VirtualAudioBackend;
using orviaudio::VirtualDeviceSetup;
using testsupport::ControllerSignalLog;
using testsupport::FakeEngineFactory;
using testsupport::FakeEngineScript;
using testsupport::FakeRecordWriter;

// Input sample of channel c at frame f: tells where it came from.
int32_t Tagged(int channel, int64_t frame) {
    // Channel number plus one goes into the top byte and the frame number into the lower 24 bits:
    // channel 1, frame 5 gives 0x02000005. Because of the plus one, channel 0 at frame 0 is
    // 0x01000000 and not zero, so a tagged sample can't be taken for silence. Frame numbers repeat
    // after 0xffffff.
    return int32_t((channel + 1) << 24 | (frame & 0xffffff));
}

// The indexes count from zero, so {1} picks just the second channel of a device, which is how the
// mono case is made. Channel names stay empty.
OrviAudioDevice Choice(const std::string &name, std::vector<int> indexes) {
    OrviAudioDevice device(false);
    device.name = QString::fromStdString(name);
    for (int index : indexes) {
        device.channels.append(AudioChannel{index, QString()});
    }
    return device;
}

// Each test gets its own virtual backend with one stereo device, "Desk", as default in both
// directions. Time moves only when a test calls pump(), so block sizes and counts are exact.
class ControllerAudio : public ::testing::Test {
  protected:
    ControllerAudio() : backend(std::make_shared<VirtualAudioBackend>()) {
        AddDevice("Desk");
        backend->setDefaultDevice(Direction::Input, "Desk");
        backend->setDefaultDevice(Direction::Output, "Desk");
        orviaudio::SetProcessAudioBackend(backend);
        // Choosing the device emits signals of its own. They are cleared here so that a test can
        // compare the whole log with what it caused itself.
        controller.NewAudioIO("Virtual", Choice("Desk", {0, 1}), Choice("Desk", {0, 1}), 0, 0, 0);
        log.Clear();
    }
    // The body runs while the members still exist: audio is switched off first, and only then is
    // the process-wide backend withdrawn, so the controller doesn't lose a backend it is still
    // using.
    ~ControllerAudio() override {
        controller.AudioOff();
        orviaudio::SetProcessAudioBackend(nullptr);
    }

    void AddDevice(const std::string &name) {
        VirtualDeviceSetup setup;
        setup.name = name;
        setup.inputBuffers = {2};
        setup.outputBuffers = {2};
        backend->addDevice(setup);
        orviaudio::SignalSetup signal;
        signal.kind = orviaudio::SignalKind::Custom;
        signal.custom = [](int32_t *samples, int frames, int channels, int64_t first) {
            for (int f = 0; f < frames; ++f) {
                for (int c = 0; c < channels; ++c) {
                    // Samples are interleaved. Adding first to f lets the tags run on from one
                    // block to the next, so a lost or repeated block shows up as a wrong frame
                    // number.
                    samples[f * channels + c] = Tagged(c, first + f);
                }
            }
        };
        backend->setInputSignal(name, signal);
    }

    void StartAudio() {
        // The engine is started before the device, so the first pumped block already finds one.
        // The assertion below leaves only this helper when it fails; the calling test goes on.
        controller.Startlivelib(0);
        ASSERT_EQ(controller.AudioOn(0, 0), 0) << controller.audioError().toStdString();
    }

    std::shared_ptr<VirtualAudioBackend> backend;
    // The order of these members matters: the controller's factory holds a pointer to script and
    // the log a pointer to the controller. Members are destroyed in reverse, so each outlives the
    // one that points to it.
    FakeEngineScript script;
    CLiveLib controller{nullptr, FakeEngineFactory(&script)};
    ControllerSignalLog log{&controller};
};

TEST_F(ControllerAudio, MonoInputReachesTheEngineAsIdenticalStereoFrames) {
    controller.inputDevice = Choice("Desk", {1});
    controller.micOn = true;
    StartAudio();
    ASSERT_EQ(controller.inputChannels, 1);
    backend->pump(256); // one 1024-byte mono block

    ASSERT_EQ(script.input.size(), 512u);
    EXPECT_EQ(script.maxInputFrames, 256);
    for (int f = 0; f < 256; ++f) {
        // Both halves of the frame must carry the tag of device channel 1. A tag of channel 0
        // would mean that the selection was ignored and the first channel taken.
        ASSERT_EQ(script.input[2 * f], Tagged(1, f)) << f;
        ASSERT_EQ(script.input[2 * f + 1], Tagged(1, f)) << f;
    }
}

TEST_F(ControllerAudio, MicrophoneOffFeedsSilenceAndRecordsWhatTheEngineReturns) {
    FakeRecordWriter writer(48000, 2);
    controller.recordWriter = &writer;
    controller.recording = true;
    controller.callState = CallStreaming;
    StartAudio();
    backend->pump(512);

    // 512 frames times two channels. The engine is still fed with the microphone off, and as no
    // tagged device sample is zero, the zeros must come from the controller.
    ASSERT_EQ(script.input.size(), 1024u);
    for (int32_t s : script.input) {
        ASSERT_EQ(s, 0);
    }
    EXPECT_FALSE(script.lastSend); // streaming, but nothing switched on
    ASSERT_EQ(writer.samples.size(), 1024u);
    for (int32_t s : writer.samples) {
        ASSERT_EQ(s, script.recordValue);
    }
    // Counted in frames, while the stereo writer above holds two values for each of them: 512
    // against 1024.
    EXPECT_EQ(controller.recordedSamples, 512);

    // The switch is thrown while audio runs and has to take effect with the next block, without a
    // restart.
    controller.micOn = true;
    backend->pump(256);
    EXPECT_TRUE(script.lastSend);
}

TEST_F(ControllerAudio, AMonoWriterGetsTheLeftChannelAndTheRecordTimeCounts) {
    FakeRecordWriter writer(8000, 1);
    controller.recordWriter = &writer;
    controller.recording = true;
    controller.micOn = true;
    // The engine now returns what it was fed instead of one constant value, so each written sample
    // can be traced to its channel and frame.
    script.recordEchoesInput = true;
    StartAudio();
    // 48128 frames at the writer's 8000 Hz: 6 s; the hand-over runs every
    // eight blocks, as its timer would.
    for (int frames = 256; frames <= 48128; frames += 256) {
        // 2048 frames are 0.256 s at the writer's rate, so no hand-over can jump over a whole
        // second and the number of redraws stays exact.
        backend->pump(256);
        if (frames % 2048 == 0) {
            controller.PostAudioEvents();
        }
    }
    // 48128 frames are 188 blocks, which is 23 groups of eight and four more. The last hand-over
    // in the loop came at 47104 frames, or 5.888 s, and showed 5; this one brings the sixth
    // second.
    controller.PostAudioEvents();

    ASSERT_EQ(writer.framesWritten, 48128);
    ASSERT_EQ(writer.samples.size(), 48128u);
    for (int f = 0; f < 48128; ++f) {
        ASSERT_EQ(writer.samples[f], Tagged(0, f)) << f;
    }
    // One redraw per change of the second.
    EXPECT_EQ(controller.recordSeconds, 6);
    EXPECT_EQ(log.Count("redrawRecord"), 6);
}

TEST_F(ControllerAudio, MonoOutputSilencesTheOtherChannel) {
    // The -1 matches neither channel, so in that row both must carry the engine's value.
    const int rows[][2] = {{0, -1}, {1, 1}, {2, 0}}; // monoOutput, the silent channel
    for (const auto &row : rows) {
        SCOPED_TRACE(row[0]);
        // A new device for each row keeps the captures apart; the size check below counts on
        // exactly 256 stereo frames. Audio goes off before the choice changes, and StartAudio then
        // opens the new device.
        const std::string name = "Out" + std::to_string(row[0]);
        AddDevice(name);
        controller.AudioOff();
        controller.outputDevice = Choice(name, {0, 1});
        controller.monoOutput = row[0];
        StartAudio();
        backend->pump(256);
        int channels = 0;
        const std::vector<int32_t> out = backend->captured(name, &channels);
        ASSERT_EQ(channels, 2);
        ASSERT_EQ(out.size(), 512u);
        for (int f = 0; f < 256; ++f) {
            for (int c = 0; c < 2; ++c) {
                ASSERT_EQ(out[2 * f + c], c == row[1] ? 0 : script.outputValue) << f << "/" << c;
            }
        }
    }
}

TEST_F(ControllerAudio, PlayTimeCountsThePartialSecondAndStopsAtTheEnd) {
    controller.playing = true;
    controller.playRateHz = 48000;
    controller.remainingSamples = 1000;
    StartAudio();

    backend->pump(256);
    controller.PostAudioEvents();
    // File and device both run at 48000 Hz, so a block of 256 frames takes 256 samples off: 1000 -
    // 256 = 744.
    EXPECT_EQ(controller.remainingSamples, 744);
    EXPECT_EQ(controller.playMinutes, 0);
    EXPECT_EQ(controller.playSeconds, 1); // 0:01 for the last partial second
    EXPECT_EQ(log.Count("redrawPlay"), 1);

    backend->pump(512);
    EXPECT_EQ(controller.remainingSamples, 232);
    // Only 232 samples are left for this block of 256. The count must stop at 256 + 512 + 232 =
    // 1000, and the rest must not go below zero.
    backend->pump(256);
    EXPECT_EQ(controller.playedSamples, 1000); // the block counts only to the end of the file
    EXPECT_EQ(controller.remainingSamples, 0);
    EXPECT_EQ(controller.playSeconds, 1);
}

TEST_F(ControllerAudio, TheCursorWaitsTwentyMsAfterThePlayStart) {
    controller.playing = true;
    controller.playRateHz = 48000;
    controller.playedSamples = 4800; // playing from 100 ms into the file
    // The wait is measured from this sample and not from the start of the file; otherwise the 100
    // ms already passed would let the cursor move at once.
    controller.playStartSample = 4800;
    controller.remainingSamples = 48000;
    StartAudio();

    backend->pump(768); // 16 ms
    controller.PostAudioEvents();
    EXPECT_EQ(log.Count("newPlayingSample"), 0);
    // Position 4800 + 1024 = 5824 samples is 121 ms into the file. The cursor is shown 20 ms
    // behind that, which gives 101.
    backend->pump(256); // 21 ms: the cursor shows 100 + 1 ms
    controller.PostAudioEvents();
    EXPECT_EQ(log.Lines().back(), "newPlayingSample 101");
}

TEST_F(ControllerAudio, TheCursorMovesAtMostTwentyFiveTimesASecond) {
    controller.playing = true;
    controller.playRateHz = 44100;
    // 10.5 seconds of the file. The shown time is rounded up, so it reads 11 at first and 10 after
    // one second of playing, which makes the two redraws expected at the end.
    controller.remainingSamples = 10 * 44100 + 44100 / 2;
    StartAudio();

    backend->pump(1024);
    controller.PostAudioEvents();
    EXPECT_EQ(log.Count("newPlayingSample"), 1);
    const std::vector<std::string> lines = log.Lines();
    // 1024 frames at 48 kHz are 940 samples of the 44.1 kHz file: 21 ms, shown as 1.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "newPlayingSample 1"), lines.end());

    // The rest of the second, with the hand-over every 40 ms as its timer
    // runs it; it shows the latest position each time.
    for (int done = 1024; done < 48000;) {
        // 1920 frames are 40 ms. The 46976 frames left need 24 full steps and a last one of 896,
        // so 25 hand-overs in all, which is also the upper limit for cursor moves checked below.
        const int frames = std::min(1920, 48000 - done);
        backend->pump(frames);
        controller.PostAudioEvents();
        done += frames;
    }
    const int perSecond = log.Count("newPlayingSample") - 1; // after the first one
    EXPECT_GE(perSecond, 20);
    EXPECT_LE(perSecond, 25);
    // The shown time counts down whole seconds: one redraw per change.
    EXPECT_EQ(log.Count("redrawPlay"), 2);
    EXPECT_EQ(controller.playSeconds, 10);
}

TEST_F(ControllerAudio, LevelsShowTheBottomWithoutAnEngineOrASipCall) {
    int left[4];
    int right[4];
    // No engine has been started yet, so all eight values must be written by the controller
    // itself; the arrays hold nothing before the call.
    controller.GetLevels(left, right);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(left[i], 79);
        EXPECT_EQ(right[i], 79);
    }

    controller.Startlivelib(0);
    controller.micOn = true;
    struct Row {
        int protocol;
        int callState;
        bool network;
    };
    // Entries 0 and 2 follow the call, entries 1 and 3 the microphone. With protocol 34 state 9 is
    // still not enough and 10 is needed, while 37 shows its levels at 9 and 32 even at 0.
    const Row rows[] = {{34, 0, false}, {34, 3, false}, {34, 9, false},
                        {34, 10, true}, {32, 0, true},  {37, 9, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.protocol) + "/" + std::to_string(row.callState));
        controller.config.protocol = row.protocol;
        controller.callState = row.callState;
        controller.GetLevels(left, right);
        EXPECT_EQ(left[0], row.network ? 12 : 79);
        EXPECT_EQ(right[0], row.network ? 13 : 79);
        EXPECT_EQ(left[2], row.network ? 10 : 79);
        EXPECT_EQ(right[2], row.network ? 11 : 79);
        // The microphone moves all the while, its overload flag carried along.
        EXPECT_EQ(left[1], 22);
        EXPECT_EQ(right[1], 23);
        // The level 20 stays in the lower 16 bits and the flag is bit 16 above it. Code that reads
        // this entry as a plain level has to mask the flag off first.
        EXPECT_EQ(left[3], 20 + 0x10000);
        EXPECT_EQ(right[3], 21);
    }

    controller.micOn = false;
    controller.GetLevels(left, right);
    EXPECT_EQ(left[1], 79);
    EXPECT_EQ(left[3], 79);
    // Playing a file brings the microphone entries back although the microphone is still off:
    // either of the two is enough.
    controller.playing = true;
    controller.GetLevels(left, right);
    EXPECT_EQ(left[1], 22);
}

TEST_F(ControllerAudio, StatusTextChangesOnlyWithAMode) {
    ConnectionQuality far{};
    ConnectionQuality local{};
    controller.GetConnectionQuality(&far, &local); // no engine
    // The structures were zeroed above, so -1 proves that the call wrote to them even without an
    // engine.
    EXPECT_EQ(far.jitterratio, -1);
    EXPECT_EQ(local.jitterratio, -1);

    controller.showQuality = true;
    controller.Startlivelib(0);
    {
        // The receive thread reads the configuration: changed under its
        // lock, as the controller changes it.
        std::unique_lock<std::recursive_timed_mutex> hold;
        // Without a receive thread there is nothing to lock and hold stays empty. The lock ends
        // with this block, before the quality is asked for.
        if (controller.receiveThread != nullptr) {
            hold = std::unique_lock<std::recursive_timed_mutex>(*controller.receiveThread->lock);
        }
        controller.config.protocol = 34;
        controller.config.channels = 2;
        controller.config.reqchannels = 2;
    }
    controller.callState = 9;
    // A left-over value from the caller. The next call must reset it to 0 and not merely set the
    // ratio to -1.
    local.duplicates = 5;
    controller.GetConnectionQuality(&far, &local); // SIP without a call
    EXPECT_EQ(local.jitterratio, -1);
    EXPECT_EQ(local.duplicates, 0);

    log.Clear();
    controller.callState = 10;
    script.far.jitterratio = 7;
    // Ten calls with equal data may give just one label update: the text is sent when it differs
    // from the last one, not on each poll.
    for (int i = 0; i < 10; ++i) {
        controller.GetConnectionQuality(&far, &local);
    }
    EXPECT_EQ(far.jitterratio, 7);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"UpdateStatusLabel S|  |S"}));

    // The duplicates turn the blank middle part into SC; one requested channel then turns the last
    // part from S into M. Each change adds one line to the log.
    script.local.duplicates = 2;
    controller.GetConnectionQuality(&far, &local);
    controller.config.reqchannels = 1;
    controller.GetConnectionQuality(&far, &local);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"UpdateStatusLabel S|  |S", "UpdateStatusLabel S|SC|S",
                                        "UpdateStatusLabel S|SC|M"}));
}

TEST_F(ControllerAudio, EntryPointResultsWithoutEngineAndWithAudioOff) {
    std::vector<int32_t> block(512, 0x33);
    AudioIsOn = false;
    // The two entries differ without an engine: input reports the whole block as taken, output
    // reports nothing and leaves the buffer alone.
    EXPECT_EQ(controller.AudioInputBuffer(block.data(), 2048), 2048); // no engine
    EXPECT_EQ(controller.AudioOutputBuffer(block.data(), 2048), 0);
    EXPECT_EQ(block[0], 0x33); // left untouched

    controller.Startlivelib(0);
    EXPECT_EQ(controller.AudioInputBuffer(block.data(), 2048), 0); // audio off
    EXPECT_EQ(controller.AudioOutputBuffer(block.data(), 2048), 0);
    EXPECT_EQ(script.inputCalls, 0);
    EXPECT_EQ(script.outputCalls, 0);

    // The block limit: at most 20 ms of stereo at 48 kHz (7680 bytes).
    AudioIsOn = true;
    std::vector<int32_t> large(4096, 0x33);
    // 16384 bytes are offered and 7680 filled, which is 1920 samples. Index 1919 is therefore the
    // last one written and 1920 still has its old value.
    EXPECT_EQ(controller.AudioOutputBuffer(large.data(), 16384), 7680);
    EXPECT_EQ(large[1919], script.outputValue);
    EXPECT_EQ(large[1920], 0x33);
    EXPECT_EQ(controller.AudioOutputBuffer(large.data(), 0), 0);
    AudioIsOn = false;
}

// A block longer than the staging buffer goes over in pieces; every sample
// arrives, none is written past the buffer.
TEST_F(ControllerAudio, ABlockLargerThanTheStagingBufferReachesTheEngineWhole) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        FakeEngineScript s(1 << 16);
        CLiveLib c(nullptr, FakeEngineFactory(&s));
        c.inputChannels = channels;
        c.micOn = true;
        c.Startlivelib(0);
        // With at most 8192 frames to a call, this takes three calls or more, for example 8192 +
        // 8192 + 3616.
        constexpr int kFrames = 20000;
        std::vector<int32_t> block(static_cast<size_t>(kFrames) * channels);
        for (int f = 0; f < kFrames; ++f) {
            for (int ch = 0; ch < channels; ++ch) {
                block[f * channels + ch] = Tagged(ch, f);
            }
        }
        AudioIsOn = true;
        const int bytes = static_cast<int>(block.size() * 4);
        // The result covers the whole block and not the last piece: 80000 bytes for mono, 160000
        // for stereo.
        EXPECT_EQ(c.AudioInputBuffer(block.data(), bytes, 0), bytes);
        AudioIsOn = false;

        EXPECT_LE(s.maxInputFrames, 8192);
        ASSERT_EQ(s.input.size(), static_cast<size_t>(kFrames) * 2);
        for (int f = 0; f < kFrames; ++f) {
            ASSERT_EQ(s.input[2 * f], Tagged(0, f)) << f;
            // For mono, channels - 1 is 0, so the right side repeats the left; for stereo it is 1,
            // the block's own second channel.
            ASSERT_EQ(s.input[2 * f + 1], Tagged(channels - 1, f)) << f;
        }
    }
}

TEST_F(ControllerAudio, AfterStoplivelibTheOutputIsExactlyZero) {
    StartAudio();
    backend->pump(1024);
    const size_t before = backend->captured("Desk").size();
    ASSERT_EQ(before, 2048u);
    // Only the engine is stopped. The device goes on asking for blocks, and those must be filled
    // with zeros and not with what the last block left in the buffer.
    controller.Stoplivelib();
    backend->pump(4096);

    const std::vector<int32_t> out = backend->captured("Desk");
    ASSERT_EQ(out.size(), before + 8192);
    // The sample just before the stop still has the engine's value, so the silence begins exactly
    // at the boundary.
    EXPECT_EQ(out[before - 1], script.outputValue);
    for (size_t i = before; i < out.size(); ++i) {
        ASSERT_EQ(out[i], 0) << i;
    }
}

TEST_F(ControllerAudio, AnOutputDeviceWithAHundredByteNameReceivesTheAudio) {
    const std::string name = "USB Audio Interface " + std::string(80, 'x');
    ASSERT_EQ(name.size(), 100u);
    AddDevice(name);
    // The first 63 characters of the long name form a second device. If the name were cut on its
    // way, the audio would end up there without an error, so its capture must stay empty.
    const std::string sibling = name.substr(0, 63);
    AddDevice(sibling); // what a cut name would have found
    controller.NewAudioIO("Virtual", Choice("Desk", {0, 1}), Choice(name, {0, 1}), 0, 0, 0);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"SendToRemote -2"}));
    StartAudio();
    backend->pump(256);

    const std::vector<int32_t> out = backend->captured(name);
    ASSERT_EQ(out.size(), 512u);
    for (int32_t s : out) {
        ASSERT_EQ(s, script.outputValue);
    }
    EXPECT_TRUE(backend->captured(sibling).empty());
}

} // namespace

// The engine gate: audio callbacks run in real time while the GUI thread
// keeps re-creating, re-initialising, restarting and deleting the engine.
// The scripted engine stays inside every reconfiguration for a while, so an
// audio call that gets past the gate is caught.
#include "controller/CLiveLib.h"

#include "platform/audio/VirtualAudioBackend.h"
#include "tests/controller/ControllerSignalLog.h"
#include "tests/controller/FakeEngine.h"
#include "tests/controller/VirtualDesk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::FakeEngineFactory;
using testsupport::FakeEngineScript;
using testsupport::FakeRecordWriter;

TEST(ControllerGate, AudioNeverEntersTheEngineDuringAReconfiguration) {
    auto backend =
        std::make_shared<orviaudio::VirtualAudioBackend>(orviaudio::VirtualClock::RealTime);
    orviaudio::SignalSetup sine;
    sine.kind = orviaudio::SignalKind::Sine;
    testsupport::InstallVirtualDesk(backend, sine);

    FakeEngineScript script(1 << 22);
    script.reconfigureTime = 100us;
    FakeRecordWriter writer(48000, 2, 1 << 22);
    {
        CLiveLib controller(nullptr, FakeEngineFactory(&script));
        controller.inputDevice = OrviAudioDevice(true);
        controller.outputDevice = OrviAudioDevice(true);
        controller.micOn = true;
        controller.recordWriter = &writer;
        controller.recording = true;
        controller.callState = 10;
        StationProfile station;
        std::memset(&station, 0, sizeof(station));
        station.protocol = 32;
        station.sampleRate = 48000;
        station.channels = 2;
        controller.NewProfile(&station);
        controller.Startlivelib(0);
        ASSERT_EQ(controller.AudioOn(0, 0), 0) << controller.audioError().toStdString();

        const auto start = std::chrono::steady_clock::now();
        int rounds = 0;
        while (std::chrono::steady_clock::now() - start < 2s) {
            controller.NewProfile(&station);
            controller.Startlivelib(2);
            controller.Startlivelib(1);
            controller.Stoplivelib();
            controller.Startlivelib(0);
            ++rounds;
            // The GUI thread does other work between two changes; without
            // this pause the audio threads would find the gate busy nearly
            // every time and the test would prove little.
            std::this_thread::sleep_for(2ms);
        }
        controller.AudioOff();
        // Sanitizer builds run far slower: the bounds only show that both
        // sides really ran.
        EXPECT_GT(rounds, 20);
    }
    orviaudio::SetProcessAudioBackend(nullptr);

    EXPECT_EQ(script.audioDuringReconfigure, 0);
    EXPECT_GT(script.inputCalls, 20);
    EXPECT_GT(script.outputCalls, 20);
    EXPECT_GT(writer.framesWritten, 0);
    EXPECT_EQ(script.created, script.deleted);
}

// The two audio threads use the engine at the same time: neither drops or
// silences a block because the other is inside.
TEST(ControllerGate, TheAudioThreadsPassItTogether) {
    FakeEngineScript script;
    CLiveLib controller(nullptr, FakeEngineFactory(&script));
    controller.micOn = true;
    controller.Startlivelib(0);
    AudioIsOn = true;
    std::vector<int32_t> input(512, 0x11111111);
    std::vector<int32_t> output(512, 0x22222222);
    // Each entry, once inside the engine, stays until the other one came in
    // too (at most 2 s).
    std::atomic<bool> inputInside{false};
    std::atomic<bool> outputInside{false};
    auto awaitOther = [](std::atomic<bool> &mine, const std::atomic<bool> &other) {
        mine = true;
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        while (!other && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
    };
    script.insideInput = [&] { awaitOther(inputInside, outputInside); };
    script.insideOutput = [&] { awaitOther(outputInside, inputInside); };
    std::thread inputThread([&] { controller.AudioInputBuffer(input.data(), 2048, 0); });
    std::thread outputThread([&] { controller.AudioOutputBuffer(output.data(), 2048); });
    inputThread.join();
    outputThread.join();
    AudioIsOn = false;

    EXPECT_TRUE(inputInside && outputInside) << "one entry was kept out by the other";
    EXPECT_EQ(script.inputCalls, 1);
    EXPECT_EQ(script.outputCalls, 1);
    EXPECT_EQ(output, std::vector<int32_t>(512, script.outputValue));
    EXPECT_EQ(controller.inputBlocksKeptOut, 0);
    EXPECT_EQ(controller.outputBlocksKeptOut, 0);
}

// A device whose input and output threads run in one phase (their callbacks
// coincide) or half a block apart, on the real-time clock, with an engine
// that takes a while per block: every device block reaches the engine.
TEST(ControllerGate, ADeviceInOnePhaseLosesNoBlock) {
    for (const int lagFrames : {0, 128}) {
        auto backend =
            std::make_shared<orviaudio::VirtualAudioBackend>(orviaudio::VirtualClock::RealTime);
        testsupport::InstallVirtualDesk(backend, {}, lagFrames);
        FakeEngineScript script(1 << 22);
        // 0.3 ms inside the engine per block: the two overlap on every block
        // in one phase.
        auto busy = [] {
            const auto until = std::chrono::steady_clock::now() + 300us;
            while (std::chrono::steady_clock::now() < until) {
            }
        };
        script.insideInput = busy;
        script.insideOutput = busy;
        long inputBlocks = 0;
        long outputBlocks = 0;
        {
            CLiveLib controller(nullptr, FakeEngineFactory(&script));
            controller.inputDevice = OrviAudioDevice(true);
            controller.outputDevice = OrviAudioDevice(true);
            controller.micOn = true;
            controller.Startlivelib(0);
            ASSERT_EQ(controller.AudioOn(0, 0), 0) << controller.audioError().toStdString();
            // Blocks before AudioOn has started both streams, and once
            // AudioOff has begun, skip the engine: the audio is not on (and
            // starting and stopping the streams takes a while under a
            // sanitizer). Counted between the two, less the one in flight.
            const long inputBefore = backend->blocksRun("Desk", orviaudio::Direction::Input);
            const long outputBefore = backend->blocksRun("Desk", orviaudio::Direction::Output);
            std::this_thread::sleep_for(1s);
            inputBlocks = backend->blocksRun("Desk", orviaudio::Direction::Input) - inputBefore;
            outputBlocks = backend->blocksRun("Desk", orviaudio::Direction::Output) - outputBefore;
            controller.AudioOff();
            EXPECT_EQ(controller.inputBlocksKeptOut, 0) << lagFrames;
            EXPECT_EQ(controller.outputBlocksKeptOut, 0) << lagFrames;
        }
        orviaudio::SetProcessAudioBackend(nullptr);
        EXPECT_GT(script.inputCalls, 100) << lagFrames;
        EXPECT_GE(script.inputCalls, inputBlocks - 1) << lagFrames << " of " << inputBlocks;
        EXPECT_GE(script.outputCalls, outputBlocks - 1) << lagFrames << " of " << outputBlocks;
    }
}

// While the engine is being changed, an input block skips it and a running
// recording gets silence of the same length; an output block is silence that
// counts as produced.
TEST(ControllerGate, ABusyEngineGivesSilenceAndKeepsTheRecordingInTime) {
    FakeEngineScript script;
    FakeRecordWriter writer(48000, 1);
    CLiveLib controller(nullptr, FakeEngineFactory(&script));
    controller.micOn = true;
    controller.recordWriter = &writer;
    controller.recording = true;
    controller.Startlivelib(0);

    std::vector<int32_t> input(512, 0x11111111);
    std::vector<int32_t> output(512, 0x22222222);
    int inputResult = -1;
    int outputResult = -1;
    script.whileReconfiguring = [&] {
        // Another thread, as the audio callbacks are: the gate is held here.
        std::thread audio([&] {
            inputResult = controller.AudioInputBuffer(input.data(), 2048, 0);
            outputResult = controller.AudioOutputBuffer(output.data(), 2048);
        });
        audio.join();
    };
    AudioIsOn = true;
    controller.Startlivelib(2); // RestartEncoder
    AudioIsOn = false;
    script.whileReconfiguring = nullptr;

    EXPECT_EQ(inputResult, 2048);
    EXPECT_EQ(outputResult, 2048);
    EXPECT_EQ(script.inputCalls, 0);
    EXPECT_EQ(script.outputCalls, 0);
    EXPECT_EQ(writer.framesWritten, 256);
    EXPECT_EQ(writer.samples, std::vector<int32_t>(256, 0));
    EXPECT_EQ(output, std::vector<int32_t>(512, 0));
    EXPECT_EQ(controller.recordedSamples, 256);
}

} // namespace

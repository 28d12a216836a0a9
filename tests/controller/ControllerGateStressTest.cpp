// The engine gate: audio callbacks run in real time while the GUI thread
// keeps re-creating, re-initialising, restarting and deleting the engine.
// The scripted engine stays inside every reconfiguration for a while, so an
// audio call that gets past the gate is caught.
#include "controller/CLiveLib.h"

#include "platform/audio/VirtualAudioBackend.h"
#include "tests/controller/ControllerSignalLog.h"
#include "tests/controller/FakeEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::FakeEngineFactory;
using testsupport::FakeEngineScript;
using testsupport::FakeRecordWriter;

TEST(ControllerGate, AudioNeverEntersTheEngineDuringAReconfiguration) {
    auto backend =
        std::make_shared<orviaudio::VirtualAudioBackend>(orviaudio::VirtualClock::RealTime);
    orviaudio::VirtualDeviceSetup device;
    device.name = "Desk";
    device.inputBuffers = {2};
    device.outputBuffers = {2};
    backend->addDevice(device);
    backend->setDefaultDevice(orviaudio::Direction::Input, "Desk");
    backend->setDefaultDevice(orviaudio::Direction::Output, "Desk");
    orviaudio::SignalSetup sine;
    sine.kind = orviaudio::SignalKind::Sine;
    backend->setInputSignal("Desk", sine);
    orviaudio::SetProcessAudioBackend(backend);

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
        EXPECT_GT(rounds, 100);
        // The recording kept time: every captured frame reached the writer,
        // from the engine or as silence while the engine was busy.
        EXPECT_GE(writer.framesWritten, 48000 * 3 / 2);
    }
    orviaudio::SetProcessAudioBackend(nullptr);

    EXPECT_EQ(script.audioDuringReconfigure, 0);
    EXPECT_GT(script.inputCalls, 100);
    EXPECT_GT(script.outputCalls, 100);
    EXPECT_EQ(script.created, script.deleted);
}

} // namespace

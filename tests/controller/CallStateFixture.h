// The controller on a scripted engine and the virtual device, for the call
// state machine and the microphone switch: engine statuses are queued per
// tick, and what reaches the live view (call codes, LED, presence, remote
// codes) and the platform (incoming-call display, call forwarding) is kept
// in one ordered list of lines.
//
// Threads: everything on the test's thread; the virtual device runs on the
// manual clock, so no audio thread calls in.
#pragma once

#include "controller/CLiveLib.h"
#include "engine/base/EngineTypes.h"
#include "engine/base/initlive.h"
#include "platform/audio/VirtualAudioBackend.h"
#include "tests/controller/FakeEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The engine's status word for a SIP event.
constexpr int SipStatus(int code, int event) {
    return static_cast<int>((static_cast<unsigned>(code) << 16) | (event & 0xFFFF));
}

class CallStateFixture : public ::testing::Test {
  protected:
    static constexpr const char *kDevice = "Desk";

    CallStateFixture() : backend(std::make_shared<orviaudio::VirtualAudioBackend>()) {
        // The program starts once per test.
        CLiveLib::timerRun = CLiveLib::ConnectionTimerRun();

        orviaudio::VirtualDeviceSetup device;
        device.name = kDevice;
        device.inputBuffers = {2};
        device.outputBuffers = {2};
        backend->addDevice(device);
        orviaudio::SetProcessAudioBackend(backend);
        controller.NewAudioIO("Virtual", Device(kDevice), Device(kDevice), 0, 0, 0);

        script.onGetStatus = [this](const char **text, char *) {
            ++statusPolls;
            if (statuses.empty()) {
                if (!idleText.empty()) {
                    *text = idleText.c_str();
                }
                return idleStatus;
            }
            current = statuses.front();
            statuses.pop_front();
            if (!current.second.empty()) {
                *text = current.second.c_str();
            }
            return current.first;
        };
        script.onGetPresence = [this](presence **records) {
            *records = nullptr;
            return presenceCount;
        };
        auto &c = controller;
        QObject::connect(&c, &CLiveLib::UpdateCall, [this](const QString &text, int code) {
            Add("call " + std::to_string(code) + " " + text.toStdString());
        });
        QObject::connect(&c, &CLiveLib::DrawLED,
                         [this](int v) { Add("led " + std::to_string(v)); });
        QObject::connect(&c, &CLiveLib::displayPresence,
                         [this](presence *, int n) { Add("presence " + std::to_string(n)); });
        QObject::connect(&c, &CLiveLib::SendToRemote,
                         [this](int v) { Add("remote " + std::to_string(v)); });
        QObject::connect(&c, &CLiveLib::LiveActive,
                         [this](bool on) { Add(on ? "active on" : "active off"); });
        c.hooks.callStatus = [this](int state, const QString &text, int protocol) {
            Add("ring " + std::to_string(state) + " " + text.toStdString() + " " +
                std::to_string(protocol));
        };
        c.hooks.callForward = [this](const QString &n) { Add("forward " + n.toStdString()); };
        c.hooks.videoInOn = [this] {
            Add("video on");
            return videoResult;
        };
        c.hooks.videoInOff = [this] { Add("video off"); };
    }
    ~CallStateFixture() override {
        controller.AudioOff();
        orviaudio::SetProcessAudioBackend(nullptr);
    }

    static OrviAudioDevice Device(const char *name) {
        OrviAudioDevice device(false);
        device.name = QString::fromLatin1(name);
        device.channels = {AudioChannel{0, "L"}, AudioChannel{1, "R"}};
        return device;
    }

    // Chooses a station and copies it into the configuration as the
    // engine's initialisation would.
    // The receive thread reads the configuration: it is changed under the
    // receive lock, as the controller changes it.
    void CopyConfigUnderReceiveLock() {
        std::unique_lock<std::recursive_timed_mutex> hold;
        if (controller.receiveThread != nullptr) {
            hold = std::unique_lock<std::recursive_timed_mutex>(*controller.receiveThread->lock);
        }
        CopyStationIntoConfig(&controller.config);
    }

    void UseStation(int protocol, const char *server = "callee@sip.example.org",
                    int encoder = EncoderL16) {
        std::memset(&station, 0, sizeof(station));
        std::strcpy(station.name, "Studio");
        std::strcpy(station.server, server);
        std::strcpy(station.user, "reporter");
        std::strcpy(station.password, "secret");
        station.protocol = protocol;
        station.encoder = static_cast<uint8_t>(encoder);
        station.channels = 2;
        station.sampleRate = 48000;
        station.bitrate = 128000;
        station.reqCodec = 255;
        controller.NewProfile(&station);
        CopyConfigUnderReceiveLock();
        controller.serverText = QString::fromLatin1(server);
        controller.serverParts = controller.serverText.split('@');
    }

    // A connection in the given call state, engine made, timer started.
    void Connected(int protocol, int state, const char *server = "callee@sip.example.org") {
        UseStation(protocol, server);
        controller.Startlivelib(0);
        ASSERT_NE(controller.engine, nullptr);
        CopyConfigUnderReceiveLock(); // the real engine's Init does this
        controller.InitTimer(100);
        controller.registerFailures = 0; // as a REGISTER sets it
        controller.callState = state;
        // Where an answered call streams: a far end on loopback, and any
        // free local port for the call's socket.
        controller.config.sendaddress = "127.0.0.1";
        controller.config.sendport = 9; // nothing listens; sends are not looked at
        controller.currentPort = 0;
        statuses.clear();
        Clear();
    }

    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            controller.ConnectionTimer();
        }
    }
    // Queues the status that the next poll hands out.
    void Status(int word, const std::string &text = std::string()) {
        statuses.emplace_back(word, text);
    }

    void Add(std::string line) { lines.push_back(std::move(line)); }
    void Clear() {
        lines.clear();
        script.calls.clear();
    }
    int Count(const std::string &line) const {
        int n = 0;
        for (const auto &l : lines) {
            n += l == line ? 1 : 0;
        }
        return n;
    }
    int Calls(const std::string &call) const {
        int n = 0;
        for (const auto &c : script.calls) {
            n += c == call ? 1 : 0;
        }
        return n;
    }
    // Ticks (1-based, from now) on which `line` appears, over n ticks.
    std::vector<int> TicksWith(const std::string &line, int n) {
        return TicksWhere([&] { return Count(line); }, n);
    }
    // Ticks on which the engine gets `call`, over n ticks.
    std::vector<int> TicksWithCall(const std::string &call, int n) {
        return TicksWhere([&] { return Calls(call); }, n);
    }
    // Ticks on which `count` grows, over n ticks.
    std::vector<int> TicksWhere(const std::function<int()> &count, int n) {
        std::vector<int> ticks;
        for (int i = 1; i <= n; ++i) {
            const int before = count();
            Tick();
            if (count() > before) {
                ticks.push_back(i);
            }
        }
        return ticks;
    }

    std::shared_ptr<orviaudio::VirtualAudioBackend> backend;
    FakeEngineScript script;
    CLiveLib controller{nullptr, FakeEngineFactory(&script)};
    StationProfile station{};

    std::vector<std::string> lines;
    std::deque<std::pair<int, std::string>> statuses;
    std::pair<int, std::string> current;
    int idleStatus = -1;  // what a poll with nothing queued returns
    std::string idleText; // and the far end's name it hands out
    int statusPolls = 0;
    int presenceCount = 0;
    int videoResult = 0;
};

} // namespace testsupport

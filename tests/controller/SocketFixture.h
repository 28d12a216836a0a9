// The controller with a scripted engine on the virtual device (manual
// clock, so audio starts but nothing runs), the one controller the send
// callback reaches, and a record of every datagram the engine was handed.
//
// Threads: the test's thread is the GUI thread; the engine's ReceiveUDP
// runs on the controller's receive thread and writes under seenMutex.
#pragma once

#include "controller/CLiveLib.h"
#include "engine/base/EngineTypes.h"
#include "engine/base/initlive.h"
#include "platform/audio/VirtualAudioBackend.h"
#include "tests/controller/ControllerSignalLog.h"
#include "tests/controller/FakeEngine.h"
#include "tests/controller/VirtualDesk.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class SocketFixture : public ::testing::Test {
  protected:
    SocketFixture() : backend(std::make_shared<orviaudio::VirtualAudioBackend>()) {
        OpenVirtualDesk(backend, controller);
        ControlLiveLib = &controller;
        script.onReceiveUDP = [this](const uint8_t *data, int length) {
            std::lock_guard<std::mutex> hold(seenMutex);
            seen.emplace_back(data, data + length);
            return receiveResult ? receiveResult(data, length) : 0;
        };
        log.Clear();
    }
    ~SocketFixture() override {
        controller.AudioOff();
        ControlLiveLib = nullptr;
        orviaudio::SetProcessAudioBackend(nullptr);
    }

    // The station as the phone book gives it, with an engine made for it
    // (unless makeEngine is false) and copied into the configuration as the
    // engine's Init does.
    void UseStation(int protocol, const std::string &server, int qos = 0,
                    const char *user = "someone", const char *password = "secret",
                    bool makeEngine = true) {
        StationProfile s;
        std::memset(&s, 0, sizeof(s));
        s.protocol = protocol;
        std::snprintf(s.server, sizeof(s.server), "%s", server.c_str());
        std::snprintf(s.user, sizeof(s.user), "%s", user);
        std::snprintf(s.password, sizeof(s.password), "%s", password);
        s.encoder = EncoderG711A;
        s.sampleRate = 48000;
        s.channels = 1;
        s.bitrate = 64000;
        s.jitter = 100;
        s.qos = static_cast<uint8_t>(qos);
        s.reqCodec = 255;
        station = s;
        controller.NewProfile(&station);
        if (makeEngine) {
            controller.Startlivelib(0);
        }
        CopyStationIntoConfig(&controller.config);
        log.Clear();
    }

    // Runs queued events and waits until ready() holds or the time is up.
    static bool WaitUntil(const std::function<bool()> &ready,
                          std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!ready()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        return true;
    }

    std::vector<std::vector<uint8_t>> Seen() {
        std::lock_guard<std::mutex> hold(seenMutex);
        return seen;
    }
    size_t SeenCount() {
        std::lock_guard<std::mutex> hold(seenMutex);
        return seen.size();
    }
    // The engine calls so far; the receive thread adds its own under the
    // receive lock, so they are read under it.
    std::vector<std::string> Calls() {
        std::lock_guard<std::recursive_timed_mutex> hold(*controller.receiveThread->lock);
        return script.calls;
    }
    bool Called(const std::string &call) {
        for (const std::string &c : Calls()) {
            if (c == call) {
                return true;
            }
        }
        return false;
    }
    int LocalPortOf(size_t entry) {
        std::lock_guard<std::recursive_timed_mutex> hold(*controller.receiveThread->lock);
        return entry < controller.audioSockets.size()
                   ? controller.audioSockets[entry].socket->LocalPort()
                   : -1;
    }
    // One datagram through the engine's send callback.
    void Send(const std::vector<uint8_t> &bytes) {
        controller.config.sendfunc(bytes.data(), static_cast<int>(bytes.size()));
    }

    std::shared_ptr<orviaudio::VirtualAudioBackend> backend;
    std::mutex seenMutex;
    std::vector<std::vector<uint8_t>> seen;
    // What ReceiveUDP answers (receive thread); 0 when not set.
    std::function<int(const uint8_t *data, int length)> receiveResult;
    StationProfile station{};
    FakeEngineScript script;
    CLiveLib controller{nullptr, FakeEngineFactory(&script)};
    ControllerSignalLog log{&controller};
};

} // namespace testsupport

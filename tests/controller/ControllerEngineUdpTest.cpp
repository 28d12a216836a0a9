// The controller's sockets with the real engine behind them, driven by the
// virtual device's manual clock: what the engine sends leaves through the
// sockets, raw UDP without an RTP header, and a disconnect's stop packet
// before the sockets close.
#include "controller/CLiveLib.h"
#include "controller/LivelibEngine.h"
#include "engine/base/EngineTypes.h"
#include "platform/audio/VirtualAudioBackend.h"
#include "tests/controller/UdpTestPeer.h"
#include "tests/controller/VirtualDesk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::ReceivedDatagram;
using testsupport::UdpTestPeer;
using namespace std::chrono_literals;

constexpr int kDeviceRateHz = 48000;
constexpr int kG711BytesPer20Ms = 160;

class ControllerEngineUdp : public ::testing::Test {
  protected:
    ControllerEngineUdp() : backend(std::make_shared<orviaudio::VirtualAudioBackend>()) {
        orviaudio::SignalSetup tone;
        tone.kind = orviaudio::SignalKind::Sine;
        tone.frequencyHz = 1000;
        tone.amplitude = 0.25;
        testsupport::OpenVirtualDesk(backend, controller, tone);
        ControlLiveLib = &controller;
    }
    ~ControllerEngineUdp() override {
        controller.Connect(false);
        controller.AudioOff();
        ControlLiveLib = nullptr;
        orviaudio::SetProcessAudioBackend(nullptr);
    }

    void UseStation(int protocol, int port) {
        StationProfile s;
        std::memset(&s, 0, sizeof(s));
        s.protocol = protocol;
        std::snprintf(s.server, sizeof(s.server), "127.0.0.1:%d", port);
        std::strcpy(s.user, "someone");
        std::strcpy(s.password, "secret");
        s.encoder = EncoderG711A;
        s.sampleRate = 48000; // as the capability table offers G.711
        s.channels = 1;
        s.bitrate = 64000;
        s.jitter = 100;
        s.reqCodec = 255;
        controller.NewProfile(&s);
    }

    std::shared_ptr<orviaudio::VirtualAudioBackend> backend;
    CLiveLib controller{nullptr, LivelibEngineFactory()};
};

TEST_F(ControllerEngineUdp, RawUdpCarriesThePayloadAloneWhereRtpAddsItsHeader) {
    struct Case {
        int protocol;
        bool rtpHeader;
    };
    for (const Case c : {Case{ProtocolRTP, true}, Case{ProtocolRawUDP, false}}) {
        UdpTestPeer farEnd("127.0.0.1", 0);
        UseStation(c.protocol, farEnd.Port());
        ASSERT_EQ(controller.Connect(true).toStdString(), "");
        ASSERT_EQ(controller.AudioOn(0, 0), 0) << controller.audioError().toStdString();
        controller.micOn = true;
        backend->pump(kDeviceRateHz / 2); // 500 ms of the tone

        const std::vector<ReceivedDatagram> got = farEnd.Drain(200ms);
        ASSERT_GE(got.size(), 20u) << c.protocol;
        for (const ReceivedDatagram &d : got) {
            if (c.rtpHeader) {
                EXPECT_GT(d.bytes.size(), static_cast<size_t>(kG711BytesPer20Ms)) << c.protocol;
                EXPECT_EQ(d.bytes[0] & 0xC0, 0x80) << "RTP version 2";
                EXPECT_EQ(d.bytes[1] & 0x7F, 8) << "PCMA";
            } else {
                EXPECT_EQ(d.bytes.size(), static_cast<size_t>(kG711BytesPer20Ms)) << c.protocol;
            }
        }
        controller.micOn = false;
        controller.AudioOff();
        controller.Connect(false);
    }
}

TEST_F(ControllerEngineUdp, DisconnectSendsTheStopPacketBeforeTheSocketCloses) {
    UdpTestPeer farEnd("127.0.0.1", 0);
    UseStation(ProtocolRTP, farEnd.Port());
    ASSERT_EQ(controller.Connect(true).toStdString(), "");
    ReceivedDatagram d;
    EXPECT_FALSE(farEnd.Receive(&d, 50ms)) << "nothing is sent while the microphone is off";
    controller.Connect(false);
    ASSERT_TRUE(farEnd.Receive(&d, 2s)) << "the stop packet went out through the open socket";
    ASSERT_GE(d.bytes.size(), 12u);
    EXPECT_EQ(d.bytes[0] & 0xC0, 0x80);
    EXPECT_TRUE(controller.audioSockets.empty());
    EXPECT_EQ(controller.engine, nullptr);
}

} // namespace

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
#include "tests/support/FreePort.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::ReceivedDatagram;
using testsupport::UdpTestPeer;
using namespace std::chrono_literals;

// Audio from a virtual desk is encoded by the real engine and caught as datagrams on loopback, so
// the bytes on the wire can be checked without sound hardware. The fixture opens the desk with a
// tone; a test then sets a station and connects, and where it needs outgoing audio it also
// switches audio and microphone on and pumps the clock. Device time moves by pumped frames, while
// waits on the sockets use real time.
constexpr int kDeviceRateHz = 48000;
// G.711 carries one byte per sample at 8000 samples a second: 8000 * 0.020 = 160 bytes, whatever
// rate the device runs at.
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
        // Connection and audio are shut down while the backend is still installed and the global
        // still points at the controller; the members are destroyed after this body has run.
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

    // Declared before the controller, so destroyed after it: members go in reverse order.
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
        // 24000 frames at 48 kHz hold 25 packets of 20 ms; the check for at least 20 leaves room
        // for a few that are late.
        backend->pump(kDeviceRateHz / 2); // 500 ms of the tone

        const std::vector<ReceivedDatagram> got = farEnd.Drain(200ms);
        ASSERT_GE(got.size(), 20u) << c.protocol;
        for (const ReceivedDatagram &d : got) {
            if (c.rtpHeader) {
                EXPECT_GT(d.bytes.size(), static_cast<size_t>(kG711BytesPer20Ms)) << c.protocol;
                // The version is in the top two bits: 2 << 6 = 0x80. In the second byte the mask
                // drops the marker bit and leaves the payload type.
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
    // An empty socket here means that the datagram received after the disconnect was caused by it.
    EXPECT_FALSE(farEnd.Receive(&d, 50ms)) << "nothing is sent while the microphone is off";
    controller.Connect(false);
    ASSERT_TRUE(farEnd.Receive(&d, 2s)) << "the stop packet went out through the open socket";
    ASSERT_GE(d.bytes.size(), 12u);
    EXPECT_EQ(d.bytes[0] & 0xC0, 0x80);
    EXPECT_TRUE(controller.audioSockets.empty());
    EXPECT_EQ(controller.engine, nullptr);
}

// A STUN request or any other datagram that is not RTP, arriving from the
// far end of a listening connection, is dropped by the engine: the return
// stream goes on to the same sender, as it does for the far end's audio.
TEST_F(ControllerEngineUdp, AStrayDatagramDoesNotEndAListeningConnectionsReturnStream) {
    UdpTestPeer farEnd("127.0.0.1", 0);
    const int port = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
    UseStation(ProtocolRTP, 0);
    StationProfile s = controller.profile;
    // A port without a host makes the connection listen there; it has to learn where to send from
    // the datagrams that arrive.
    std::snprintf(s.server, sizeof(s.server), ":%d", port);
    controller.NewProfile(&s);
    // With the microphone off every sender the connection learns is
    // announced (code 19), also one learnt again after the stream ended.
    std::atomic<int> sendersLearnt{0};
    QObject::connect(&controller, &CLiveLib::UpdateCall,
                     [&](const QString &, int code) { sendersLearnt += code == 19 ? 1 : 0; });
    ASSERT_EQ(controller.Connect(true).toStdString(), "");
    uint16_t sequence = 0;
    // The sequence number is captured by reference, so a later burst goes on where the last one
    // ended. Events are processed between packets so that work queued for this thread gets done.
    auto streamingFor = [&](std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            EXPECT_TRUE(farEnd.SendTo("127.0.0.1", port,
                                      testsupport::RtpDatagram(172, 0x1234, ++sequence)));
            std::this_thread::sleep_for(20ms);
            QCoreApplication::processEvents();
        }
    };
    streamingFor(200ms);
    ASSERT_EQ(controller.callState.load(), CallStreaming) << "the sender was not learnt";

    // A binding request: 20 bytes with the cookie 0x2112A442. Its top two bits are 00, so it
    // cannot pass for RTP version 2.
    const std::vector<uint8_t> stun = {0x00, 0x01, 0x00, 0x00, 0x21, 0x12, 0xA4, 0x42, 1,  2,
                                       3,    4,    5,    6,    7,    8,    9,    10,   11, 12};
    std::vector<uint8_t> notVersion2 = testsupport::RtpDatagram(12, 0x1234, 0);
    // 0x40 & 0xC0 is 0x40, which makes the header version 1.
    notVersion2[0] = 0x40;
    for (const std::vector<uint8_t> &stray : {stun, notVersion2}) {
        ASSERT_TRUE(farEnd.SendTo("127.0.0.1", port, stray));
        streamingFor(100ms);
        EXPECT_EQ(controller.callState.load(), CallStreaming) << stray.size();
        ASSERT_EQ(controller.audioSockets.size(), 1u);
        EXPECT_EQ(controller.audioSockets.front().destinations.size(), 1u) << stray.size();
    }
    // The state alone would not show a stop followed by relearning, since it ends as streaming
    // again; a second code 19 would.
    EXPECT_EQ(sendersLearnt.load(), 1) << "the return stream was stopped and started again";
}

} // namespace

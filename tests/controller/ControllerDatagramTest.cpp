// Datagrams through the controller's sockets against a scripted engine: what
// the receive pass hands on, the listening connection's first sender and its
// stop replies, the send path's bounded wait, and the DSCP marking.
#include "tests/controller/SocketFixture.h"
#include "tests/controller/UdpTestPeer.h"
#include "tests/support/FreePort.h"
#include "tests/support/TempDir.h"

#include "engine/base/EngineOptions.h"
#include "engine/base/Trace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::ReceivedDatagram;
using testsupport::SocketFixture;
using testsupport::UdpTestPeer;
using namespace std::chrono_literals;

const std::vector<uint8_t> kAudio(160, 0x2A);
const std::vector<uint8_t> kStop = {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

class ControllerDatagrams : public SocketFixture {
  protected:
    // An RTP connection to the far end; the far end's datagrams reach our
    // socket on `ourPort`.
    void ConnectRtp() {
        UseStation(ProtocolRTP, "127.0.0.1:" + std::to_string(farEnd.Port()));
        ASSERT_EQ(controller.Connect(true).toStdString(), "");
        ourPort = LocalPortOf(0);
        ASSERT_GT(ourPort, 0);
    }
    // Waits until the engine was handed these bytes.
    void AwaitSeen(const std::vector<uint8_t> &bytes) {
        ASSERT_TRUE(WaitUntil([&] {
            for (const auto &s : Seen()) {
                if (s == bytes) {
                    return true;
                }
            }
            return false;
        })) << bytes.size()
            << " bytes never reached the engine";
    }
    // Sends from the far end, then a short marker, and waits until the
    // engine has the marker: everything sent before it has been read.
    void SendAndSettle(UdpTestPeer &from, const std::vector<std::vector<uint8_t>> &datagrams) {
        for (const auto &d : datagrams) {
            ASSERT_TRUE(from.SendTo("127.0.0.1", ourPort, d));
        }
        const std::vector<uint8_t> marker = {0x80, 0x7F, 0x5A, static_cast<uint8_t>(++markers_)};
        ASSERT_TRUE(from.SendTo("127.0.0.1", ourPort, marker));
        AwaitSeen(marker);
    }
    // Lengths the engine got, markers left out.
    std::vector<size_t> SeenLengths() {
        std::vector<size_t> lengths;
        for (const auto &s : Seen()) {
            if (!(s.size() == 4 && s[1] == 0x7F && s[2] == 0x5A)) {
                lengths.push_back(s.size());
            }
        }
        return lengths;
    }

    UdpTestPeer farEnd{"127.0.0.1", 0};
    int ourPort = 0;
    int markers_ = 0;
};

TEST_F(ControllerDatagrams, WithTheMicrophoneOffOnlyControlPacketsReachTheEngine) {
    ConnectRtp();
    SendAndSettle(farEnd,
                  {std::vector<uint8_t>(23, 0x80), std::vector<uint8_t>(24, 0x80), kStop, kAudio});
    EXPECT_EQ(SeenLengths(), (std::vector<size_t>{23, 12}));

    controller.micOn = true;
    {
        std::lock_guard<std::mutex> hold(seenMutex);
        seen.clear();
    }
    testsupport::TempDir dir;
    SetTraceFileName(dir.File("libtrace.txt").c_str());
    TraceLevel = 1;
    // The receive buffer takes the engine's longest datagram, 2047 bytes
    // (standard L16 at 44.1 kHz in 20 ms packets is 1776): one byte more and
    // the datagram is dropped whole and counted, and the next one still
    // arrives.
    SendAndSettle(farEnd,
                  {kAudio, std::vector<uint8_t>(1776, 0x80), std::vector<uint8_t>(2048, 0x80),
                   std::vector<uint8_t>(2047, 0x80), std::vector<uint8_t>(4000, 0x80)});
    EXPECT_EQ(SeenLengths(), (std::vector<size_t>{160, 1776, 2047}));
    EXPECT_EQ(controller.oversizeDatagrams.load(), 2);
    TraceLevel = 0;
    const std::string trace = testsupport::ReadFile(dir.File("libtrace.txt"));
    const size_t first = trace.find("datagram over 2047 bytes dropped");
    EXPECT_NE(first, std::string::npos) << trace;
    EXPECT_EQ(trace.find("datagram over", first + 1), std::string::npos) << "traced once only";
}

TEST_F(ControllerDatagrams, OnlyAStreamingConnectionSends) {
    ConnectRtp();
    ReceivedDatagram d;
    controller.callState = CallListening;
    Send(kAudio);
    EXPECT_FALSE(farEnd.Receive(&d, 100ms));
    controller.callState = CallStreaming;
    Send(kAudio);
    ASSERT_TRUE(farEnd.Receive(&d, 2s));
    EXPECT_EQ(d.bytes, kAudio);
}

TEST_F(ControllerDatagrams, TheSendPathDropsRatherThanWaitForTheReceiveLock) {
    ConnectRtp();
    std::atomic<bool> held{false};
    std::thread holder([&] {
        std::lock_guard<std::recursive_timed_mutex> hold(*controller.receiveThread->lock);
        held = true;
        std::this_thread::sleep_for(200ms);
    });
    while (!held) {
        std::this_thread::yield();
    }
    const auto start = std::chrono::steady_clock::now();
    Send(kAudio);
    const auto took = std::chrono::steady_clock::now() - start;
    holder.join();
    // The wait is 2 ms; the rest is room for a loaded machine.
    EXPECT_LT(took, 20ms);
    ReceivedDatagram d;
    EXPECT_FALSE(farEnd.Receive(&d, 50ms)) << "the datagram was dropped, not sent late";
    Send(kAudio);
    EXPECT_TRUE(farEnd.Receive(&d, 2s));
}

// A listening connection with two senders: a at first, then b.
class ControllerListening : public ControllerDatagrams, public ::testing::WithParamInterface<bool> {
  protected:
    void Listen() {
        receiveResult = [](const uint8_t *, int length) {
            return length == 12 ? 1 : 0; // a stop packet has no payload
        };
        ourPort = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
        UseStation(ProtocolRTP, ":" + std::to_string(ourPort));
        controller.micOn = GetParam();
        ASSERT_EQ(controller.Connect(true).toStdString(), "");
        log.Clear();
    }
    // Sends and waits until the engine has it (so whatever was sent to the
    // socket before has been dealt with).
    void Through(UdpTestPeer &from, const std::vector<uint8_t> &datagram) {
        ASSERT_TRUE(from.SendTo("127.0.0.1", ourPort, datagram));
        AwaitSeen(datagram);
    }
    void Send(UdpTestPeer &from, const std::vector<uint8_t> &datagram) {
        ASSERT_TRUE(from.SendTo("127.0.0.1", ourPort, datagram));
    }
    using SocketFixture::Send;
    // The engine's datagrams from one sender (by SSRC).
    int SeenFrom(uint8_t ssrc) {
        int n = 0;
        for (const auto &s : Seen()) {
            n += s.size() == 100 && s[11] == ssrc ? 1 : 0;
        }
        return n;
    }
    bool WaitForState(int state) {
        return WaitUntil([&] { return controller.callState == state; });
    }
    std::vector<uint8_t> FromA() { return testsupport::RtpDatagram(100, 1, ++sequence); }
    std::vector<uint8_t> FromB() { return testsupport::RtpDatagram(100, 2, ++sequence); }

    UdpTestPeer a{"127.0.0.1", 0};
    UdpTestPeer b{"127.0.0.1", 0};
    uint16_t sequence = 0;
};

TEST_P(ControllerListening, TheFirstSenderIsTheOnlyDestination) {
    const bool micOn = GetParam();
    Listen();
    Through(a, FromA());
    ASSERT_TRUE(WaitForState(CallStreaming));

    // b's first datagram gets one stop datagram (a's next one shows that
    // b's was read).
    ReceivedDatagram d;
    Send(b, FromB());
    Through(a, FromA());
    ASSERT_TRUE(b.Receive(&d, 2s));
    EXPECT_EQ(d.bytes, kStop);
    EXPECT_EQ(d.fromPort, ourPort);

    // Then nothing for b until six of a's datagrams got through since the
    // stop: after five of them still none...
    Send(b, FromB());
    Send(b, FromB());
    Through(a, FromA());
    Through(a, FromA());
    Through(a, FromA());
    Send(b, FromB());
    Through(a, FromA());
    Send(b, FromB());
    Through(a, FromA());
    EXPECT_FALSE(b.Receive(&d, 50ms));
    // ... and after the sixth the next one is answered again, once.
    Send(b, FromB());
    Through(a, FromA());
    ASSERT_TRUE(b.Receive(&d, 2s));
    EXPECT_EQ(d.bytes, kStop);
    EXPECT_FALSE(b.Receive(&d, 50ms));

    // The return audio goes to a alone; b's datagrams never reached the
    // engine and b never became a destination.
    Send(kAudio);
    do {
        ASSERT_TRUE(a.Receive(&d, 2s));
    } while (d.bytes != kAudio);
    EXPECT_FALSE(b.Receive(&d, 50ms));
    EXPECT_EQ(SeenFrom(2), 0);
    EXPECT_EQ(SeenFrom(1), 8);
    EXPECT_EQ(controller.audioSockets.front().destinations.size(), 1u);
    EXPECT_TRUE(Called("setOption 14 1")) << "the SSRC filter goes on";
    EXPECT_EQ(log.Count("UpdateCall 127.0.0.1 19"), micOn ? 0 : 1);
}

TEST_P(ControllerListening, WhenTheSenderStopsTheNextOneIsTaken) {
    const bool micOn = GetParam();
    Listen();
    Through(a, FromA());
    ASSERT_TRUE(WaitForState(CallStreaming));
    // a's stop packet: the engine finds no payload in it.
    Through(a, kStop);
    ASSERT_TRUE(WaitForState(CallListening));
    EXPECT_TRUE(Called("RestartDecoder"));
    ReceivedDatagram d;
    Send(kAudio);
    EXPECT_FALSE(a.Receive(&d, 50ms)) << "no destination while listening again";

    // The slot is free: b (or a with a new NAT mapping) is taken now.
    Through(b, FromB());
    ASSERT_TRUE(WaitForState(CallStreaming));
    Send(kAudio);
    ASSERT_TRUE(b.Receive(&d, 2s));
    EXPECT_EQ(d.bytes, kAudio) << "b gets audio, no stop datagram";
    // With the microphone on the live view is told the return stream ended;
    // with it off each new sender is announced.
    EXPECT_EQ(log.Count("UpdateCall  0"), micOn ? 1 : 0);
    EXPECT_EQ(log.Count("UpdateCall 127.0.0.1 19"), micOn ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(Microphone, ControllerListening, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "MicOn" : "MicOff";
                         });

TEST(ControllerQos, StationClassesBecomeTheDscpByteOnBothFamilies) {
    CLiveLib controller;
    struct Case {
        int qosClass;
        int tos;
    };
    const Case cases[] = {{128, 184}, {46, 184}, {64, 160}, {10, 40}, {0, 0}};
    for (const char *loopback : {"127.0.0.1", "::1"}) {
        UdpTestPeer receiver(loopback, 0);
        if (!receiver.Ok()) {
            ADD_FAILURE() << "cannot bind " << loopback;
            continue;
        }
        const QHostAddress address{QString::fromLatin1(loopback)};
        for (const Case &c : cases) {
            controller.config.qos = static_cast<uint8_t>(c.qosClass);
            UdpSocket socket;
            ASSERT_TRUE(socket.Bind(address, 0, UdpSocket::BindMode::Exclusive));
            controller.SetQOS(&socket, address);
            static const unsigned char payload[] = {0x80, 0};
            socket.SendTo(payload, 2, UdpEndpoint::From(address, receiver.Port()));
            ReceivedDatagram d;
            ASSERT_TRUE(receiver.Receive(&d, 2s)) << loopback;
            EXPECT_EQ(d.tos, c.tos) << loopback << " class " << c.qosClass;
        }
    }
}

TEST(ControllerUdpSocket, BindModesAndFamilies) {
    UdpSocket first;
    ASSERT_TRUE(first.Bind(QHostAddress(QHostAddress::AnyIPv4), 0, UdpSocket::BindMode::Shared));
    const int port = first.LocalPort();
    UdpSocket exclusive;
    EXPECT_FALSE(
        exclusive.Bind(QHostAddress(QHostAddress::AnyIPv4), port, UdpSocket::BindMode::Exclusive));
    EXPECT_FALSE(exclusive.IsOpen());
    UdpSocket shared;
    EXPECT_TRUE(shared.Bind(QHostAddress(QHostAddress::AnyIPv4), port, UdpSocket::BindMode::Shared))
        << "two shared sockets on one port, as a multicast receiver needs";
    UdpSocket v6;
    if (v6.Bind(QHostAddress(QHostAddress::AnyIPv6), port, UdpSocket::BindMode::Exclusive)) {
        EXPECT_EQ(v6.LocalPort(), port) << "IPv6 sockets are IPv6 only";
    }
    EXPECT_FALSE(UdpSocket().Bind(QHostAddress(), 0, UdpSocket::BindMode::Exclusive));
    // Nothing pending: a read returns at once.
    unsigned char buffer[16];
    UdpEndpoint from;
    EXPECT_EQ(first.Read(buffer, sizeof buffer, &from), UdpSocket::kNothingPending);
}

} // namespace

// Connect and disconnect against a scripted engine on loopback: address
// resolution, the sockets each protocol builds, the user texts, the states
// after connect and disconnect, and the socket of an answered SIP call.
#include "tests/controller/SocketFixture.h"
#include "tests/controller/UdpTestPeer.h"
#include "tests/support/FreePort.h"
#include "tests/support/TempDir.h"

#include "engine/base/EngineOptions.h"
#include "engine/base/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testsupport::ReceivedDatagram;
using testsupport::SocketFixture;
using testsupport::UdpTestPeer;
using namespace std::chrono_literals;

// A free loopback port whose neighbours up to +8 are free as well, so a
// test that holds it can watch the controller step over it.
int FreePortWithRoom() {
    // Up to 50 candidates are tried, and -1 comes back if none has room. The nine ports are only
    // probed, not reserved: each probe closes at the end of its round, so a test should take its
    // port soon.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int port = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
        // The highest port looked at is port + 8, which has to stay within 65535.
        if (port + 8 > 65535) {
            continue;
        }
        bool free = true;
        for (int p = port; p <= port + 8 && free; ++p) {
            UdpTestPeer probe("0.0.0.0", p);
            free = probe.Ok();
        }
        if (free) {
            return port;
        }
    }
    return -1;
}

const std::vector<uint8_t> kAudio(160, 0x2A);

TEST(ControllerAddresses, ServerTextsResolveToAddressesAndPorts) {
    CLiveLib controller;
    struct Case {
        const char *text;
        std::vector<std::string> addresses; // the first ones, in order; empty: none
        int port;                           // after the call, from -7
    };
    const Case cases[] = {
        {"127.0.0.1", {"127.0.0.1"}, -7},
        {"127.0.0.1:6000", {"127.0.0.1"}, 6000},
        {"127.0.0.1:6000abc", {"127.0.0.1"}, 6000},
        {"127.0.0.1:abc", {"127.0.0.1"}, 0},
        {"127.0.0.1:6000:7", {"127.0.0.1"}, -7}, // three parts: the port stays
        {"[::1]", {"::1"}, -7},
        {"[::1]:6000", {"::1"}, 6000},
        {"[not an address]:6000", {""}, 6000}, // kept as a null address
        {"SRV:", {}, -7},                      // an empty name resolves to nothing
        {"::1", {}, -7},                       // unbracketed: split at its first colon
        {"localhost:5004", {"127.0.0.1"}, 5004},
    };
    for (const Case &c : cases) {
        int port = -7;
        const QList<QHostAddress> got = controller.GetIPAndPort(QString::fromLatin1(c.text), &port);
        EXPECT_EQ(port, c.port) << c.text;
        if (c.addresses.empty()) {
            EXPECT_TRUE(got.isEmpty()) << c.text;
            continue;
        }
        ASSERT_FALSE(got.isEmpty()) << c.text;
        // The system may give localhost an IPv6 address as well, in an order that differs between
        // machines. So it is enough that the IPv4 one is in the list.
        if (std::string(c.text).rfind("localhost", 0) == 0) {
            EXPECT_TRUE(got.contains(QHostAddress(QStringLiteral("127.0.0.1")))) << c.text;
        } else {
            // A null QHostAddress prints as an empty text. That is how {""}, one address that is
            // null, differs from {}, no address at all.
            EXPECT_EQ(got.first().toString().toStdString(), c.addresses.front()) << c.text;
        }
    }
    // Without a pointer the port is simply not wanted.
    EXPECT_EQ(controller.GetIPAndPort(QStringLiteral("127.0.0.1:6000"), nullptr).size(), 1);
}

TEST(ControllerTexts, EngineCodesBecomeTheUserTexts) {
    CLiveLib controller;
    struct Case {
        int protocol;
        int code;
        const char *text;
    };
    const Case cases[] = {
        {0, -19, "Unsupported settings."},
        {2, -16, "Error in metadata."},
        {0, -15, "Not enough memory."},
        {0, -14, "Can not logon to: srv\nError nr:-14"},
        {2, -13, "Can not logon to: srv\nError nr:-13"},
        {0, -11, "Wrong parameter in server settings."},
        {0, -8, "Connect error: -8"},
        {34, -8, "Codec busy."},
        {32, -7, "Codec refused."},
        {34, -6, "No response from server: srv\nMay be shut down ?"},
        {34, -5, "Can not Register to SIP server.\nUsername or password wrong ?"},
        {37, -4, "No answer."},
        {34, -19, "Connect error: -19"},
        {34, -1, "Connect error: -1"},
        {0, 3, "Connect error: 3"},
    };
    for (const Case &c : cases) {
        // The protocol decides how a code is read: -8 is a plain connect error for protocol 0 but
        // "Codec busy." for 34, and with -19 it is the other way round. Codes without a text of
        // their own end in "Connect error:" and the number.
        controller.config.protocol = c.protocol;
        EXPECT_EQ(controller.GetLibConnectError(c.code, QStringLiteral("srv")).toStdString(),
                  c.text)
            << c.protocol << " " << c.code;
    }
}

using ControllerConnect = SocketFixture;

TEST_F(ControllerConnect, SrtIsRefusedBeforeAnythingChanges) {
    for (int protocol : {ProtocolSRTSend, ProtocolSRTReceive}) {
        // The station is complete, with server, port, user and password, so that nothing but the
        // protocol can be the reason for the refusal.
        UseStation(protocol, "127.0.0.1:9000", 0, "someone", "secret", false);
        controller.callState = CallIdle;
        EXPECT_EQ(controller.Connect(true).toStdString(), "SRT connections are not supported.");
        EXPECT_EQ(controller.callState, CallIdle);
        EXPECT_EQ(script.created, 0) << "no engine is made for a refused connection";
        EXPECT_TRUE(controller.audioSockets.empty());
        EXPECT_EQ(log.Count("SendToRemote"), 0);
    }
}

TEST_F(ControllerConnect, WithoutStationOrDefaultDestinationTheServerIsMissing) {
    // No station was set up and no default destination given. The error must come before a server
    // name is stored or a socket opened.
    EXPECT_EQ(controller.Connect(true).toStdString(),
              "No server address filled in.\nPlease fill in the URL or ip-address at the "
              "server field.");
    EXPECT_STREQ(controller.config.server, "");
    EXPECT_TRUE(controller.audioSockets.empty());
}

TEST_F(ControllerConnect, RelayWithoutRelayUserDoesNothing) {
    UseStation(ProtocolVemla, "ignored");
    controller.relayServer = "127.0.0.1";
    controller.callState = CallIdle;
    // An empty text means no error to show, not that a connection was made. That is why the state,
    // the sockets and the log are checked as well.
    EXPECT_EQ(controller.Connect(true).toStdString(), "");
    EXPECT_EQ(controller.callState, CallIdle);
    EXPECT_TRUE(controller.audioSockets.empty());
    EXPECT_EQ(log.Count("SendToRemote"), 0);
}

TEST_F(ControllerConnect, RtpStepsOverBusyPortsAndKeepsTheFarPort) {
    const int port = FreePortWithRoom();
    ASSERT_GT(port, 0);
    UdpTestPeer farEnd("127.0.0.1", port); // holds the port we would take first
    ASSERT_TRUE(farEnd.Ok());
    UseStation(ProtocolRTP, "127.0.0.1:" + std::to_string(port));

    EXPECT_EQ(controller.Connect(true).toStdString(), "");
    EXPECT_EQ(controller.callState, CallStreaming);
    // Only the first port is taken, and yet the controller ends up four higher: the RTP search
    // moves in steps of four and doesn't try the free ports between.
    EXPECT_EQ(controller.currentPort, port + 4);
    // Moving the local port must not move the destination, which stays as typed. Otherwise the
    // datagram below would not reach the far end.
    EXPECT_EQ(controller.destPort, port);
    EXPECT_EQ(LocalPortOf(0), port + 4);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"UpdateCall  2", "SendToRemote 0"}));

    Send(kAudio);
    ReceivedDatagram d;
    ASSERT_TRUE(farEnd.Receive(&d, 2s));
    EXPECT_EQ(d.bytes, kAudio);
    EXPECT_EQ(d.fromPort, port + 4);
    EXPECT_EQ(d.tos, 0) << "QoS class 0 leaves the socket unmarked";
}

TEST_F(ControllerConnect, PortSearchesEndAt65535WithoutASocket) {
    UdpTestPeer last("0.0.0.0", 65535); // or someone else has it: busy either way
    struct Case {
        int protocol;
        const char *server;
    };
    // The two cases get their first port in different ways: RTP from the server text, SIP from
    // localPort. Both start at the last valid port, so the next step would leave the range and the
    // search has to end with an error.
    for (const Case c : {Case{ProtocolRTP, "127.0.0.1:65535"}, Case{ProtocolSIP, "a@127.0.0.1"}}) {
        controller.localPort = 65535;
        UseStation(c.protocol, c.server);
        EXPECT_EQ(controller.Connect(true).toStdString(), "Can not open port 65535 for listening")
            << c.protocol;
        EXPECT_TRUE(controller.audioSockets.empty());
        // A failed connect is ended like a successful one, so the next case starts from the idle
        // state.
        controller.Connect(false);
    }
}

TEST_F(ControllerConnect, ComrexStationWithTheMicrophoneOffAsksForIt) {
    const int port = FreePortWithRoom();
    UseStation(ProtocolRTP, "127.0.0.1:" + std::to_string(port));
    // This setting, with the microphone left off, is what adds "UpdateCall  22" between the two
    // lines a plain RTP connect gives.
    controller.config.compmode = 3;
    EXPECT_EQ(controller.Connect(true).toStdString(), "");
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"UpdateCall  2", "UpdateCall  22", "SendToRemote 0"}));
}

TEST_F(ControllerConnect, ListeningTakesTheIPv4PortOrSaysItIsBusy) {
    const int port = FreePortWithRoom();
    {
        // Holds the port for this block only. It closes at the brace, and the same listening text
        // must then succeed.
        UdpTestPeer other("127.0.0.1", port);
        // A server text with no host before the colon means listening on that port instead of
        // calling out.
        UseStation(ProtocolRTP, ":" + std::to_string(port));
        EXPECT_EQ(controller.Connect(true).toStdString(),
                  "Can not open port " + std::to_string(port) + " for listening");
        controller.Connect(false);
    }
    // Drops the calls of the failed attempt, so that the checks below can be met only by the
    // second one.
    script.calls.clear();
    UseStation(ProtocolRTP, ":" + std::to_string(port));
    EXPECT_EQ(controller.Connect(true).toStdString(), "");
    EXPECT_EQ(controller.callState, CallListening);
    EXPECT_TRUE(controller.listening);
    EXPECT_TRUE(Called("setOption 3 1")) << "a listening RTP connection ends when quiet";
    EXPECT_TRUE(Called("Connect"));
    // IPv4 only: an IPv6 socket still gets the port.
    UdpTestPeer v6("::", port);
    EXPECT_TRUE(v6.Ok());
    EXPECT_FALSE(UdpTestPeer("0.0.0.0", port).Ok()) << "the port is refused to others";
}

TEST_F(ControllerConnect, SipListeningDoesNotTimeOut) {
    const int port = FreePortWithRoom();
    UseStation(ProtocolSIP, ":" + std::to_string(port));
    EXPECT_EQ(controller.Connect(true).toStdString(), "");
    EXPECT_EQ(controller.callState, CallListening);
    // RTP listening sets this option to end a quiet connection. A SIP listener has to wait for
    // calls for as long as it takes, so the option must be absent.
    EXPECT_FALSE(Called("setOption 3 1"));
}

TEST_F(ControllerConnect, SipRegistersAtTheHostAfterTheAtSign) {
    const int port = FreePortWithRoom();
    // Occupies the first port of the search, so the result shows both the step and the start value
    // taken from localPort.
    UdpTestPeer busy("0.0.0.0", port);
    controller.localPort = port;
    UseStation(ProtocolSIP, "studio@127.0.0.1");

    EXPECT_EQ(controller.Connect(true).toStdString(), "");
    EXPECT_EQ(controller.serverText.toStdString(), "127.0.0.1");
    EXPECT_EQ(controller.serverParts, (QStringList{"studio", "127.0.0.1"}));
    EXPECT_EQ(controller.destAddress, QHostAddress(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(controller.callState, CallRegistering);
    EXPECT_EQ(controller.sipCountdown, 10000);
    // The probe stepped over the busy port and is closed again.
    EXPECT_EQ(controller.currentPort, port + 2);
    EXPECT_EQ(controller.config.sendport, port + 2);
    EXPECT_EQ(controller.destPort, port + 2);
    EXPECT_TRUE(controller.audioSockets.empty());
    // Binding succeeds only if the controller has let go of its probe socket. A SIP call gets its
    // own socket later, in StartSendingUDP, so none is kept while registering.
    EXPECT_TRUE(UdpTestPeer("0.0.0.0", port + 2).Ok());
    EXPECT_TRUE(Called("setOption 1 0")) << "an IPv4 server turns the engine's IPv6 off";
    EXPECT_TRUE(Called("Register"));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"UpdateCall  201", "SendToRemote 0"}));
}

TEST_F(ControllerConnect, SipWithoutHostRegistersAtTheDefaultServer) {
    // The station text has no at sign and so names no host; this default server takes its place,
    // in the shown server text too.
    controller.sipServer = "127.0.0.1";
    UseStation(ProtocolSIP, "studio");
    EXPECT_EQ(controller.Connect(true).toStdString(), "");
    EXPECT_EQ(controller.serverText.toStdString(), "127.0.0.1");
    EXPECT_TRUE(Called("Register"));
}

TEST_F(ControllerConnect, SipRegistrationRefusedGivesItsText) {
    // The scripted engine returns this code from Register. Connect must turn it into the user text
    // for protocol SIP and -5, the same one GetLibConnectError gives.
    script.results["Register"] = -5;
    UseStation(ProtocolSIP, "studio@127.0.0.1");
    EXPECT_EQ(controller.Connect(true).toStdString(),
              "Can not Register to SIP server.\nUsername or password wrong ?");
    // The refusal is reported through the text alone; the state stays at registering until
    // Connect(false) ends it.
    EXPECT_EQ(controller.callState, CallRegistering);
}

TEST_F(ControllerConnect, SipWithoutCredentialsIsReadyAtOnce) {
    for (const bool micOn : {false, true}) {
        UseStation(ProtocolSIP, "studio@127.0.0.1", 0, "", "");
        controller.micOn = micOn;
        log.Clear();
        EXPECT_EQ(controller.Connect(true).toStdString(), "");
        EXPECT_FALSE(Called("Register"));
        EXPECT_EQ(controller.sipCountdown, 10000);
        // Ready: announced with the microphone off; with it on the call is
        // placed at once instead (the call itself is the call path's).
        const std::vector<std::string> lines = log.Lines();
        // Whole lines are compared, so "UpdateCall  201", the registering state, is not counted as
        // "UpdateCall  2".
        const auto readyLines = std::count(lines.begin(), lines.end(), "UpdateCall  2");
        EXPECT_EQ(readyLines, micOn ? 0 : 1) << "microphone " << micOn;
        if (!micOn) {
            EXPECT_EQ(controller.callState, CallReady);
        }
        // The microphone has to be off before the disconnect, because an engine that the
        // microphone still needs survives it and would carry over into the next round.
        controller.micOn = false;
        controller.Connect(false);
    }
}

TEST_F(ControllerConnect, AnUnknownSipHostIsNamed) {
    UseStation(ProtocolSIP, "studio@[bad]");
    // The message names only the host after the at sign, brackets included, and not the whole
    // station text.
    EXPECT_EQ(controller.Connect(true).toStdString(),
              "Can not find server: [bad]\nTyping error maybe ?");
}

TEST_F(ControllerConnect, AUnicastAddressIsNoMulticastGroup) {
    const int port = FreePortWithRoom();
    UseStation(ProtocolMulticastReceive, "127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(controller.Connect(true).toStdString(), "Can not join multicast group ");
    EXPECT_TRUE(controller.audioSockets.empty());
}

TEST_F(ControllerConnect, RtpWithVideoAddsAVideoSocketTwoPortsUp) {
    const int port = FreePortWithRoom();
    // Opened before connecting, on the port where the video is expected: two above the one in the
    // server text.
    UdpTestPeer video("127.0.0.1", port + 2);
    UseStation(ProtocolRTPVideo, "127.0.0.1:" + std::to_string(port), 46);
    EXPECT_EQ(controller.Connect(true).toStdString(), "");
    ASSERT_EQ(controller.videoSockets.size(), 1u);
    const UDPSocketEntry &entry = controller.videoSockets.front();
    ASSERT_EQ(entry.destinations.size(), 1u);
    EXPECT_EQ(entry.destinations.front().port, port + 2);
    static const unsigned char picture[] = {1, 2, 3};
    entry.socket->SendTo(picture, 3, entry.destinations.front().endpoint);
    ReceivedDatagram d;
    ASSERT_TRUE(video.Receive(&d, 2s));
    // The QoS class fills the upper six bits of the TOS byte, so class 46 is seen as 46 * 4 = 184.
    EXPECT_EQ(d.tos, 184) << "the video socket is marked too";
}

TEST_F(ControllerConnect, DisconnectEndsEveryProtocolInItsOrder) {
    struct Case {
        int protocol;
        int stateBefore;
        bool micOn;
        // Two rules show in the table: ConnectOff is left out while still connecting, and the
        // engine is destroyed unless the microphone is on, as in the registering row.
        std::vector<std::string> engineCalls; // after the connection was made
        int callStatusZero;                   // how often the ringing display was ended
    };
    const Case cases[] = {
        {ProtocolRTP, CallStreaming, false, {"ConnectOff", "~engine"}, 0},
        {ProtocolRTP, CallConnecting, false, {"~engine"}, 0},
        {ProtocolSIP, CallReady, false, {"ConnectOff", "~engine"}, 1},
        // While still registering the engine is told too, so an engine the
        // microphone keeps does not go on registering.
        {ProtocolSIP, CallRegistering, true, {"ConnectOff"}, 1},
        {ProtocolSIP, CallConnecting, false, {"~engine"}, 1},
        {ProtocolVemla, CallReady, false, {"ConnectOff", "~engine"}, 1},
        {ProtocolVemla, CallConnecting, false, {"~engine"}, 0},
        {ProtocolIcecast, CallStreaming, false, {"ConnectOff", "~engine"}, 0},
    };
    for (const Case &c : cases) {
        int callStatusZero = 0;
        // Counts only reports of state 0 made for SIP. The ready Vemla row expects one as well, so
        // for it the controller passes ProtocolSIP and not the station's own protocol. The hook is
        // set anew in each round because it refers to that round's counter.
        controller.hooks.callStatus = [&](int state, const QString &, int protocol) {
            callStatusZero += state == 0 && protocol == ProtocolSIP ? 1 : 0;
        };
        UseStation(c.protocol, "127.0.0.1:9");
        controller.Startlivelib(0);
        // The state is set by hand and no connection is made, so each row tests the disconnect
        // alone. The logs are cleared after this setup for the same reason.
        controller.callState = c.stateBefore;
        controller.micOn = c.micOn;
        script.calls.clear();
        log.Clear();
        EXPECT_EQ(controller.Connect(false).toStdString(), "");
        std::vector<std::string> engineCalls;
        // Other engine calls may come in between; only the order of these two matters here.
        for (const std::string &call : script.calls) {
            if (call == "ConnectOff" || call == "~engine") {
                engineCalls.push_back(call);
            }
        }
        EXPECT_EQ(engineCalls, c.engineCalls) << c.protocol << " in state " << c.stateBefore;
        EXPECT_EQ(callStatusZero, c.callStatusZero) << c.protocol;
        EXPECT_EQ(controller.callState, CallIdle);
        EXPECT_EQ(log.Count("SendToRemote -1"), 1);
        // The engine must still exist exactly when the microphone is on, since the microphone's
        // audio goes on passing through it.
        EXPECT_EQ(controller.engine != nullptr, c.micOn);
        controller.micOn = false;
        // With the microphone off, this second disconnect also removes an engine that was kept, so
        // the next row starts without one.
        controller.Connect(false);
    }
}

TEST_F(ControllerConnect, CallForwardNumbersGoToThePlatform) {
    std::vector<std::string> forwarded;
    // Keeps the numbers in the order they arrive: the first must come from the connect, the second
    // from the disconnect.
    controller.hooks.callForward = [&](const QString &n) { forwarded.push_back(n.toStdString()); };
    controller.callForwardOn = true;
    controller.callForwardNumber = "100";
    controller.callForwardOffNumber = "200";
    UseStation(ProtocolRTP, "127.0.0.1:" + std::to_string(FreePortWithRoom()));
    controller.Connect(true);
    controller.Connect(false);
    EXPECT_EQ(forwarded, (std::vector<std::string>{"100", "200"}));
}

// The socket of an answered SIP call: where the engine says the far end is.
class ControllerCallSocket : public SocketFixture {
  protected:
    // Stands in for the engine's report of where the far end is, followed by the step that opens
    // the call's socket. The address is copied to a member first because the configuration is
    // given its characters, which must stay valid after this method returns.
    void AnswerTowards(const std::string &address, int port) {
        farAddress = address;
        controller.config.sendaddress = farAddress.c_str();
        controller.config.sendport = port;
        controller.StartSendingUDP();
    }
    std::string farAddress;
};

TEST_F(ControllerCallSocket, TheCallStreamsFromTheOfferedPort) {
    UseStation(ProtocolSIP, "studio@127.0.0.1", 46);
    const int local = FreePortWithRoom();
    // This is the port the far end was told about. The socket has to be bound to it and not to
    // another free one, which the sender's port in the datagram proves.
    controller.currentPort = local;
    // Port 0 lets the system choose a free one; Port() then tells which.
    UdpTestPeer farEnd("127.0.0.1", 0);
    AnswerTowards("127.0.0.1", farEnd.Port());

    EXPECT_EQ(controller.callState, CallStreaming);
    EXPECT_EQ(controller.destPort, farEnd.Port());
    Send(kAudio);
    ReceivedDatagram d;
    ASSERT_TRUE(farEnd.Receive(&d, 2s));
    EXPECT_EQ(d.fromPort, local);
    EXPECT_EQ(d.tos, 184);
}

TEST_F(ControllerCallSocket, AFailedBindEndsTheCall) {
    UseStation(ProtocolSIP, "studio@127.0.0.1");
    // An engine is needed here, since the failed bind must reach it as CallOff.
    controller.Startlivelib(0);
    const int local = FreePortWithRoom();
    UdpTestPeer squatter("0.0.0.0", local);
    controller.currentPort = local;
    int callStatusZero = 0;
    controller.hooks.callStatus = [&](int state, const QString &, int) {
        callStatusZero += state == 0 ? 1 : 0;
    };
    log.Clear();
    // The trace says why the call ended.
    testsupport::TempDir dir;
    const std::string trace = dir.File("trace.txt");
    // Copied before the name is replaced below. Name and level are global, so both are put back
    // right after the call, ahead of the checks.
    const std::string traceBefore = TraceFileName;
    const int levelBefore = TraceLevel;
    SetTraceFileName(trace.c_str());
    TraceLevel = 1;
    AnswerTowards("127.0.0.1", 9);
    TraceLevel = levelBefore;
    SetTraceFileName(traceBefore.c_str());

    EXPECT_TRUE(Called("CallOff"));
    EXPECT_TRUE(controller.audioSockets.empty());
    // Only the call is over. The controller goes back to ready and not to idle, so another call
    // can follow without connecting again.
    EXPECT_EQ(controller.callState, CallReady);
    EXPECT_EQ(log.Count("UpdateCall  0"), 1);
    EXPECT_EQ(callStatusZero, 1);
    EXPECT_NE(testsupport::ReadFile(trace).find("call socket: can not bind port " +
                                                std::to_string(local)),
              std::string::npos)
        << testsupport::ReadFile(trace);
}

TEST_F(ControllerCallSocket, ANewFarAddressIsReachedFromTheSamePort) {
    // A bind to ::1 on a throwaway peer shows whether the machine has IPv6 loopback; without it
    // the second move could not be tested.
    if (!UdpTestPeer("::1", 0).Ok()) {
        GTEST_SKIP() << "no IPv6 loopback on this machine";
    }
    UseStation(ProtocolSIP, "studio@127.0.0.1", 10);
    const int local = FreePortWithRoom();
    controller.currentPort = local;
    UdpTestPeer first("127.0.0.1", 0);
    AnswerTowards("127.0.0.1", first.Port());

    struct Move {
        const char *address;
    };
    // The moves cover a new port on the same address, a change to IPv6 and the way back. An IPv4
    // socket can't send to ::1, so the change needs another kind of socket, which has to take over
    // the local port.
    for (const Move &move : {Move{"127.0.0.1"}, Move{"::1"}, Move{"127.0.0.1"}}) {
        UdpTestPeer next(move.address, 0);
        controller.destAddress = QHostAddress(QString::fromLatin1(move.address));
        controller.destPort = next.Port();
        controller.RetargetCallSocket();

        Send(kAudio);
        ReceivedDatagram d;
        ASSERT_TRUE(next.Receive(&d, 2s)) << move.address;
        EXPECT_EQ(d.fromPort, local) << move.address;
        // Class 10 times four. The mark belongs to a socket, so it must be set again whenever the
        // socket is replaced.
        EXPECT_EQ(d.tos, 40) << move.address;
        // The old socket has to be gone, not just unused: one left open would still hold the local
        // port that the new one needs.
        EXPECT_EQ(controller.audioSockets.size(), 1u);
    }
    ReceivedDatagram stale;
    // Nothing was sent before the first move, so a datagram arriving here could only come from a
    // send that still used the old destination.
    EXPECT_FALSE(first.Receive(&stale, 50ms)) << "the old far end gets nothing more";
    EXPECT_EQ(controller.callState, CallStreaming);
}

} // namespace

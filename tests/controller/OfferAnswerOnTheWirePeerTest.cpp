// Offers a studio (SIPp) makes to the headless driver, registered at
// kamailio, in auto-answer and in ringing mode: the answer's bytes (its m=
// lines in the offer's order, ports, payload types, direction, the status of
// a refusal and its headers) and, through tshark, the RTP that follows: the
// payload type on the wire is the answer's, and media goes only to the
// stream the answer took. Then six calls in one driver run, alternating
// directions and codecs, each sending under its own payload type.
// Each test runs in a network namespace of its own, where tshark may
// capture on the loopback interface.
#include "tests/controller/RealCallsPeerSupport.h"
#include "tests/support/NetworkNamespace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace realcalls;
using testsupport::PeerProcess;

constexpr const char *kOurUser = "orvi";
constexpr const char *kOurPassword = "orvi-secret";
// 20 ms packets for about a second and a half: well over this many arrive.
constexpr int kMinPacketsOfACall = 25;

// tshark on the loopback interface, printing the destination port and the
// RTP payload type of every datagram sent from our RTP port.
class WireCapture {
  public:
    explicit WireCapture(int ourRtpPort)
        : tshark_("tshark", {"-i", "lo", "-l", "-f", "udp src port " + std::to_string(ourRtpPort),
                             "-d", "udp.port==" + std::to_string(ourRtpPort) + ",rtp", "-T",
                             "fields", "-e", "udp.dstport", "-e", "rtp.p_type"}) {}

    // False with the reason when tshark cannot capture here.
    bool Start(std::string *why) {
        if (!tshark_.Start(why)) {
            return false;
        }
        const bool capturing = tshark_.WaitUntil(
            [this] {
                const std::string log = tshark_.Log();
                return log.find("Capture started") != std::string::npos ||
                       log.find("Capturing on") != std::string::npos;
            },
            30s); // tshark loads its dissectors first: slow on a busy machine
        if (!capturing) {
            *why = "tshark cannot capture on lo here: " + tshark_.Log();
        }
        return capturing;
    }

    struct Packet {
        int port;
        int payloadType;
    };

    // Stops the capture (after the last packets reached tshark) and returns
    // what it saw.
    std::vector<Packet> Stop() {
        std::this_thread::sleep_for(500ms);
        tshark_.Stop();
        std::vector<Packet> packets;
        std::istringstream in(tshark_.Log());
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            Packet p{};
            if (line.find('\t') != std::string::npos && fields >> p.port >> p.payloadType) {
                packets.push_back(p);
            }
        }
        return packets;
    }

  private:
    PeerProcess tshark_;
};

// The lines of an SDP body from its first m= on.
std::vector<std::string> MediaLines(const std::string &sdp) {
    std::vector<std::string> lines;
    std::istringstream in(sdp.substr(std::min(sdp.find("m="), sdp.size())));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The m= lines and the direction of an SDP body.
std::vector<std::string> Shape(const std::string &sdp) {
    std::vector<std::string> shape;
    for (const std::string &line : MediaLines(sdp)) {
        if (line.rfind("m=", 0) == 0 || line == "a=sendrecv" || line == "a=sendonly" ||
            line == "a=recvonly" || line == "a=inactive") {
            shape.push_back(line);
        }
    }
    return shape;
}

// The final answer SIPp received to its INVITE, and whether a 180 came.
struct Answer {
    SippMessage final;
    bool rang = false;
};

Answer AnswerToInvite(const SippPeer &sipp) {
    Answer a;
    for (const SippMessage &m : sipp.Messages()) {
        if (m.sent || m.Header("CSeq").find("INVITE") == std::string::npos) {
            continue;
        }
        a.rang = a.rang || m.Status() == 180;
        if (m.Status() >= 200 && a.final.Status() == 0) {
            a.final = m;
        }
    }
    return a;
}

// The port our user's registration names, as kamailio keeps it.
int RegisteredSipPort(const KamailioRegistrar &kamailio) {
    const std::string dump = kamailio.LocationDump();
    std::smatch m;
    const std::regex contact(std::string("sip:") + kOurUser + "@[0-9.]+:([0-9]+)");
    return std::regex_search(dump, m, contact) ? std::stoi(m[1]) : 0;
}

// The driver as a SIP station registered at kamailio with our account; its
// station address is where it calls.
std::vector<std::string> StationArgs(const KamailioRegistrar &kamailio, int ourRtpPort,
                                     const std::string &server, const std::string &gates,
                                     const std::string &script) {
    return {"--protocol",     "34",
            "--encoder",      "9",
            "--rate",         "48000",
            "--channels",     "1",
            "--answer-mode",  "255",
            "--user",         "Default user",
            "--server",       server,
            "--sip-user",     kOurUser,
            "--sip-password", kOurPassword,
            "--sip-server",   "127.0.0.1:" + std::to_string(kamailio.UdpPort()),
            "--local-port",   std::to_string(ourRtpPort),
            "--input",        "sine:1000:-12",
            "--gate-dir",     gates,
            "--script",       script};
}

void OpenGate(const testsupport::TempDir &gates, const std::string &name) {
    testsupport::WriteFile(gates.File(name), "open");
}

// Runs the current test again in a network namespace, where tshark may
// capture: true in that copy; false here, with *skip the reason when no
// namespace could run it.
bool InItsOwnNamespace(std::string *skip) {
    if (testsupport::InNetworkNamespace()) {
        return true;
    }
    if (testsupport::RunCurrentTestInNamespace(testsupport::LoopbackOnly(), skip) ==
        testsupport::NamespaceOutcome::Ran) {
        skip->clear();
    }
    return false;
}

// kamailio, where the driver registers, and tshark on our RTP port.
class DriverOnTheWire : public ::testing::Test {
  protected:
    // Starts both; skips the test when tshark cannot capture here.
    void StartPeers() {
        std::string error;
        ASSERT_TRUE(kamailio_.Start(&error)) << error;
        if (!wire_.Start(&error)) {
            GTEST_SKIP() << error;
        }
    }

    // Starts the driver and waits for its registration; the SIP port it
    // registered, where the studio calls it.
    int RegisteredDriver(DriverRun &driver) {
        EXPECT_TRUE(driver.Start()) << driver.Output();
        EXPECT_TRUE(driver.WaitForLine("call 2 ", 5s)) << driver.Output() << kamailio_.Log();
        const int sipPort = RegisteredSipPort(kamailio_);
        EXPECT_GT(sipPort, 0) << kamailio_.LocationDump();
        return sipPort;
    }

    KamailioRegistrar kamailio_{std::map<std::string, std::string>{{kOurUser, kOurPassword}}};
    const int ourRtp_ = testsupport::FreeRtpPortPair();
    WireCapture wire_{ourRtp_};
    testsupport::TempDir gates_;
};

// One offer and what must come of it.
struct OfferCase {
    const char *name;
    const char *scenario;
    std::vector<std::string> streams;        // keys of the scenario's media ports
    std::map<std::string, std::string> keys; // further keys
    int status;
    // With 200: the answer's m= lines and direction; "OURS" stands for our
    // RTP port.
    std::vector<std::string> shape;
    const char *sentTo; // the stream our RTP goes to; null: none
    int payloadType;    // on the wire
    const char *header; // a header the refusal carries ("Name: value"); null: none
};

const std::vector<OfferCase> &OfferCases() {
    static const std::vector<OfferCase> cases = {
        {"four streams",
         "caller_offers_four_streams.xml",
         {"rtp_v", "rtp_a", "rtp_b", "rtp_x"},
         {},
         200,
         {"m=video 0 RTP/AVP 96", "m=audio OURS RTP/AVP 8", "a=sendrecv", "m=audio 0 RTP/AVP 0",
          "m=application 0 UDP/BFCP *"},
         "rtp_a",
         8,
         nullptr},
        {"port 0 first",
         "caller_offers_port_zero_first.xml",
         {"rtp_a"},
         {},
         200,
         {"m=audio 0 RTP/AVP 9", "m=audio OURS RTP/AVP 0", "a=sendrecv"},
         "rtp_a",
         0,
         nullptr},
        {"twelve payload types",
         "caller_offers_twelve_payloads.xml",
         {"rtp_a"},
         {},
         200,
         {"m=audio OURS RTP/AVP 112", "a=sendrecv"},
         "rtp_a",
         112,
         nullptr},
        {"sendonly",
         "caller_offers_one_direction.xml",
         {"rtp_a"},
         {{"direction", "sendonly"}},
         200,
         {"m=audio OURS RTP/AVP 8", "a=recvonly"},
         nullptr,
         -1,
         nullptr},
        {"recvonly",
         "caller_offers_one_direction.xml",
         {"rtp_a"},
         {{"direction", "recvonly"}},
         200,
         {"m=audio OURS RTP/AVP 8", "a=sendonly"},
         "rtp_a",
         8,
         nullptr},
        {"inactive",
         "caller_offers_one_direction.xml",
         {"rtp_a"},
         {{"direction", "inactive"}},
         200,
         {"m=audio OURS RTP/AVP 8", "a=inactive"},
         nullptr,
         -1,
         nullptr},
        {"multipart",
         "caller_offers_multipart.xml",
         {"rtp_a"},
         {},
         200,
         {"m=audio OURS RTP/AVP 8", "a=sendrecv"},
         "rtp_a",
         8,
         nullptr},
        {"nothing usable",
         "caller_offers_nothing_usable.xml",
         {"rtp_a"},
         {},
         488,
         {},
         nullptr,
         -1,
         "Warning: 305 127.0.0.1 \"Incompatible media format\""},
        {"short body", "caller_sends_short_body.xml", {"rtp_a"}, {}, 400, {}, nullptr, -1, nullptr},
        {"another body type",
         "caller_offers_other_type.xml",
         {},
         {},
         415,
         {},
         nullptr,
         -1,
         "Accept: application/sdp"},
    };
    return cases;
}

class OffersToTheDriver : public DriverOnTheWire, public ::testing::WithParamInterface<bool> {};

TEST_P(OffersToTheDriver, TheAnswerAndTheRtpFollowRfc3264) {
    if (std::string skip; !InItsOwnNamespace(&skip)) {
        if (!skip.empty()) {
            GTEST_SKIP() << skip;
        }
        return;
    }
    const bool autoAnswer = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartPeers());
    if (IsSkipped()) {
        return;
    }
    std::vector<std::string> args =
        StationArgs(kamailio_, ourRtp_, "waitforcall", gates_.path(),
                    "profile,press-connect,gate:done,release-connect,wait:300");
    args.insert(args.end(), {"--auto-answer", autoAnswer ? "1" : "0"});
    if (!autoAnswer) {
        args.insert(args.end(), {"--answer-after", "300"}); // the reporter takes the call
    }
    DriverRun driver(args);
    const int sipPort = RegisteredDriver(driver);
    ASSERT_FALSE(HasFailure());
    std::string error;

    struct Outcome {
        std::map<std::string, int> ports; // stream key -> its port
        Answer answer;
        int sippExit = -1;
        std::string log;
    };
    std::vector<Outcome> outcomes;
    std::vector<std::unique_ptr<UdpCounter>> media; // the studio's ports, open throughout
    for (const OfferCase &c : OfferCases()) {
        Outcome o;
        std::map<std::string, std::string> keys = c.keys;
        keys["service"] = kOurUser;
        for (const std::string &stream : c.streams) {
            media.push_back(std::make_unique<UdpCounter>());
            o.ports[stream] = media.back()->Port();
            keys[stream] = std::to_string(media.back()->Port());
        }
        SippPeer caller(ControllerScenario(c.scenario), "127.0.0.1:" + std::to_string(sipPort),
                        keys);
        ASSERT_TRUE(caller.Start(&error)) << error;
        o.sippExit = caller.Wait(20s);
        o.answer = AnswerToInvite(caller);
        o.log = caller.Log();
        outcomes.push_back(o);
    }
    OpenGate(gates_, "done");
    EXPECT_EQ(driver.Finish(15s), 0) << driver.Output();
    const std::vector<WireCapture::Packet> packets = wire_.Stop();

    std::map<int, std::vector<int>> byPort;
    for (const WireCapture::Packet &p : packets) {
        byPort[p.port].push_back(p.payloadType);
    }
    std::set<int> expectedPorts;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const OfferCase &c = OfferCases()[i];
        const Outcome &o = outcomes[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(o.sippExit, 0) << o.log << driver.Output();
        EXPECT_EQ(o.answer.final.Status(), c.status) << o.log;
        if (c.status == 200) {
            EXPECT_TRUE(o.answer.rang);
            std::vector<std::string> shape = c.shape;
            for (std::string &line : shape) {
                const size_t at = line.find("OURS");
                if (at != std::string::npos) {
                    line.replace(at, 4, std::to_string(ourRtp_));
                }
            }
            EXPECT_EQ(Shape(o.answer.final.body), shape) << o.answer.final.body;
        } else {
            EXPECT_FALSE(o.answer.rang) << "a refused offer rang first";
        }
        if (c.header != nullptr) {
            const std::string header = c.header;
            const size_t colon = header.find(": ");
            EXPECT_EQ(o.answer.final.Header(header.substr(0, colon)), header.substr(colon + 2));
        }
        // Media only to the stream taken, under the answer's payload type.
        for (const auto &[stream, port] : o.ports) {
            const auto found = byPort.find(port);
            const std::vector<int> sent =
                found != byPort.end() ? found->second : std::vector<int>{};
            if (c.sentTo != nullptr && stream == c.sentTo) {
                expectedPorts.insert(port);
                EXPECT_GE(int(sent.size()), kMinPacketsOfACall) << stream;
                EXPECT_EQ(std::set<int>(sent.begin(), sent.end()), std::set<int>{c.payloadType})
                    << stream;
            } else {
                EXPECT_TRUE(sent.empty()) << sent.size() << " packets to " << stream;
            }
        }
    }
    for (const auto &[port, sent] : byPort) {
        EXPECT_TRUE(expectedPorts.count(port) != 0) << sent.size() << " packets to port " << port;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, OffersToTheDriver, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "AutoAnswer" : "Ringing";
                         });

// One call of the sequence: who calls, with which codec, and the payload
// type its offer or answer names.
struct SequenceCall {
    const char *name;
    bool theyCall;
    // theyCall: the offer's payload type, rtpmap and fmtp line; we call: the
    // station fields of the driver's "station:" action.
    int payloadType;
    const char *rtpmap;
    const char *fmtp;
    const char *station;
};

using CallSequence = DriverOnTheWire;

TEST_F(CallSequence, EachCallSendsUnderThePayloadTypeItsOwnSdpNamed) {
    if (std::string skip; !InItsOwnNamespace(&skip)) {
        if (!skip.empty()) {
            GTEST_SKIP() << skip;
        }
        return;
    }
    const SequenceCall calls[] = {
        {"Opus, they call", true, 111, "opus/48000/2", "a=fmtp:111 sprop-stereo=1", nullptr},
        {"PCMA, we call", false, 8, nullptr, nullptr, "encoder=7+rate=48000+channels=1"},
        {"AAC-LD, they call", true, 100, "mpeg4-generic/48000/2",
         "a=fmtp:100 streamtype=5; profile-level-id=25; mode=AAC-hbr; config=B99500; "
         "sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=480",
         nullptr},
        {"G.722, we call", false, 9, nullptr, nullptr, "encoder=9+rate=48000+channels=1"},
        {"L16 on their own number, they call", true, 120, "L16/48000/2", "a=sendrecv", nullptr},
        {"PCMU, we call", false, 0, nullptr, nullptr, "encoder=8+rate=48000+channels=1"},
    };

    ASSERT_NO_FATAL_FAILURE(StartPeers());
    if (IsSkipped()) {
        return;
    }
    // The studio we call answers at one address, one SIPp after the other.
    const int studioPort = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
    std::string script = "profile,press-connect";
    for (size_t i = 0; i < std::size(calls); ++i) {
        const std::string n = std::to_string(i);
        script += ",gate:begin" + n;
        if (!calls[i].theyCall) {
            script += std::string(",station:") + calls[i].station + ",press-mic,gate:end" + n +
                      ",release-mic";
        }
    }
    script += ",release-connect,wait:300";
    // A station change while registered keeps the called host and port:
    // the studio's address is the station's from the start.
    const std::string studio = "studio@127.0.0.1:" + std::to_string(studioPort);
    std::vector<std::string> args = StationArgs(kamailio_, ourRtp_, studio, gates_.path(), script);
    args.insert(args.end(), {"--auto-answer", "1"});
    DriverRun driver(args);
    const int sipPort = RegisteredDriver(driver);
    ASSERT_FALSE(HasFailure());
    std::string error;

    std::vector<std::unique_ptr<UdpCounter>> media; // one port per call, open throughout
    for (size_t i = 0; i < std::size(calls); ++i) {
        const SequenceCall &c = calls[i];
        SCOPED_TRACE(c.name);
        // The peer may be done with the last call a tick before the driver
        // is: the next call begins only once the driver has ended it too.
        const auto ended = std::chrono::steady_clock::now() + 10s;
        while (driver.Count("call 0 Mic off") < static_cast<int>(i) &&
               std::chrono::steady_clock::now() < ended) {
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_GE(driver.Count("call 0 Mic off"), static_cast<int>(i)) << driver.Output();
        media.push_back(std::make_unique<UdpCounter>());
        const int mediaPort = media.back()->Port();
        const std::string n = std::to_string(i);
        if (c.theyCall) {
            SippPeer caller(ControllerScenario("caller_offers_codec.xml"),
                            "127.0.0.1:" + std::to_string(sipPort),
                            {{"service", kOurUser},
                             {"rtp_a", std::to_string(mediaPort)},
                             {"pt", std::to_string(c.payloadType)},
                             {"rtpmap", c.rtpmap},
                             {"fmtp", c.fmtp}});
            ASSERT_TRUE(caller.Start(&error)) << error;
            ASSERT_EQ(caller.Wait(20s), 0) << caller.Log() << driver.Output();
            const Answer a = AnswerToInvite(caller);
            ASSERT_EQ(a.final.Status(), 200) << caller.Log();
            EXPECT_EQ(Shape(a.final.body)[0], "m=audio " + std::to_string(ourRtp_) + " RTP/AVP " +
                                                  std::to_string(c.payloadType));
            OpenGate(gates_, "begin" + n);
        } else {
            SippPeer studio(ControllerScenario("studio_answers_in_kind.xml"), "",
                            {{"rtp_a", std::to_string(mediaPort)}});
            studio.SetPort(studioPort);
            ASSERT_TRUE(studio.Start(&error)) << error;
            OpenGate(gates_, "begin" + n);
            // About a second and a half of our audio, then the microphone off.
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (media.back()->Count() < 75 && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(20ms);
            }
            OpenGate(gates_, "end" + n);
            // Its BYE wait is 15 s; a loaded machine can need most of it.
            ASSERT_EQ(studio.Wait(20s), 0) << studio.Log() << driver.Output();
            std::string offered;
            for (const SippMessage &m : studio.Received("INVITE")) {
                offered = m.body;
            }
            EXPECT_EQ(Shape(offered)[0], "m=audio " + std::to_string(ourRtp_) + " RTP/AVP " +
                                             std::to_string(c.payloadType))
                << offered;
        }
    }
    EXPECT_EQ(driver.Finish(15s), 0) << driver.Output();
    const std::vector<WireCapture::Packet> packets = wire_.Stop();

    // Every packet of a call carries the payload type its own SDP named.
    for (size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(calls[i].name);
        std::map<int, int> seen; // payload type -> packets
        for (const WireCapture::Packet &p : packets) {
            if (p.port == media[i]->Port()) {
                ++seen[p.payloadType];
            }
        }
        EXPECT_GE(seen[calls[i].payloadType], kMinPacketsOfACall);
        EXPECT_EQ(seen.size(), 1u) << "payload types " << [&seen] {
            std::string s;
            for (const auto &[pt, count] : seen) {
                s += std::to_string(pt) + " x" + std::to_string(count) + " ";
            }
            return s;
        }();
    }
}

} // namespace

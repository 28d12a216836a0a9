// Calls between the whole engine, made by the product factory as the
// controller makes it, and baresip, one per codec and direction. The test
// plays the controller: it owns the call's UDP socket, sends what the
// engine's send callback hands it to the far address the call negotiated,
// feeds what baresip sends into the engine's receiver, drives the audio
// entries at the pace of a 48 kHz device and polls the status as the
// connection timer does. Each call carries audio both ways for about a
// second and a half: our receiver must detect the codec, count packets and
// play the far tone; baresip must run the codec and count what we sent.
#include "tests/support/BaresipPeer.h"
#include "tests/engine/core/EngineCoreTestKit.h"
#include "tests/support/FreePort.h"
#include "tests/support/TempDir.h"

#include "codecs/bindings/ReceiverCodecBindings.h"
#include "codecs/bindings/SenderCodecBindings.h"
#include "engine/base/EngineTypes.h"
#include "engine/sip/NacipEndpoint.h"
#include "engine/sip/SipEventTypes.h"
#include "engine/base/Trace.h"
#include "engine/core/live2lib.h"
#include "engine/core/livelib.h"
#include "engine/receive/liveudp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace coretest;

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

constexpr int kDeviceRateHz = 48000;
constexpr int kBlockFrames = 960;   // 20 ms device blocks
constexpr int kMediaBlocks = 75;    // 1.5 s of audio each way
constexpr int kPollEveryBlocks = 5; // the connection timer's 100 ms
constexpr auto kHangUpLimit = milliseconds(2000);
// baresip sends 20 ms packets: at least half of them arrive in 1.5 s.
constexpr int kMinReceivedPackets = 35;
// The far tone played at -40 dBFS or louder counts as heard.
constexpr int32_t kAudibleSample = INT32_MAX / 100;
// Our packets hold at most 24 ms (Layer II): at least 35 reach baresip too.
constexpr int kMinSentPackets = 35;

struct CodecCase {
    const char *name;
    int encoder; // our own codec when we call
    int channels;
    int bitrate;
    const char *baresipCodec; // as baresip names it in its accounts
    const char *baresipShows; // the codec as baresip's audio stream report shows it
    int decoder;              // what our receiver detects from baresip's packets
};

const CodecCase kCodecs[] = {
    {"PCMA", EncoderG711A, 1, 64000, "PCMA/8000/1", "PCMA 8000Hz/1ch", EncoderG711A},
    {"PCMU", EncoderG711U, 1, 64000, "PCMU/8000/1", "PCMU 8000Hz/1ch", EncoderG711U},
    {"G722", EncoderG722, 1, 64000, "G722/16000/1", "G722 16000Hz/1ch", EncoderG722},
    {"Opus", EncoderOpusAudio, 2, 96000, "opus/48000/2", "opus 48000Hz/2ch", EncoderOpusAudio},
    {"L16", EncoderL16, 2, 0, "L16/48000/2", "L16 48000Hz/2ch", EncoderL16},
    {"MPA", EncoderMP2, 2, 192000, "MPA/48000/2", "MPA 48000Hz/2ch", EncoderMP2},
};

enum class Caller { Us, Baresip };

struct CallCase {
    CodecCase codec;
    Caller caller;
};

// How the test runner names a case.
void PrintTo(const CallCase &c, std::ostream *os) {
    *os << c.codec.name << (c.caller == Caller::Us ? ", we call" : ", baresip calls");
}

// The call's socket, as the controller binds it at the RTP port we announce.
// The engine's send callback is a plain function, so the socket is global;
// the destination is set once the call is up, before the first block is
// sent, and read on the encoding thread.
int rtpSocket = -1;
std::atomic<uint32_t> farAddressBe{0};
std::atomic<int> farPort{0};
std::atomic<int> sentDatagrams{0};

int SendToFar(const unsigned char *data, int length) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(farPort.load()));
    to.sin_addr.s_addr = farAddressBe.load();
    if (to.sin_port == 0) {
        return -1;
    }
    sentDatagrams.fetch_add(1);
    return static_cast<int>(::sendto(rtpSocket, data, static_cast<size_t>(length), 0,
                                     reinterpret_cast<const sockaddr *>(&to), sizeof to));
}

void RegisterCodecsOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterSenderCodecs();
        RegisterReceiverCodecs();
    });
}

class BaresipEngineCall : public ::testing::TestWithParam<CallCase> {
  protected:
    void SetUp() override {
        RegisterCodecsOnce();
        SetTraceFileName(dir_.File("libtrace.txt").c_str());
        TraceLevel = 1;
        std::string error;
        ASSERT_TRUE(baresip_.Start(&error)) << error;

        const int rtpPort = testsupport::FreeRtpPortPair();
        rtpSocket = testsupport::BoundLoopbackSocket(testsupport::PortKind::Udp, rtpPort);
        ASSERT_GE(rtpSocket, 0);
        farAddressBe = 0;
        farPort = 0;
        sentDatagrams = 0;

        const CodecCase &c = GetParam().codec;
        server_ =
            std::string(BaresipPeer::kUser) + "@127.0.0.1:" + std::to_string(baresip_.SipPort());
        config_ = HeadlessConfig(ProtocolSIP);
        config_.server = server_.c_str();
        config_.user = ""; // direct calls, no registrar
        config_.password = "";
        config_.localaddress = "127.0.0.1";
        config_.displayname = "Reporter One";
        config_.sendport = rtpPort; // the RTP port we announce
        config_.sendfunc = SendToFar;
        config_.reqcodec = -1;
        if (GetParam().caller == Caller::Us) {
            config_.encoder = c.encoder;
            config_.channels = c.channels;
            config_.bitrate = c.bitrate;
        } else {
            // The station's own codec; the call follows the caller's.
            config_.encoder = EncoderG722;
            config_.channels = 1;
            config_.bitrate = 64000;
        }
        config_.netrate = kDeviceRateHz;
        engine_ = std::make_unique<livelib>(); // the product's sub-objects
        ASSERT_EQ(engine_->Init(&config_), 0);
        engine_->SetProcessing(ChainOnly(), 0, 0, 0);
    }

    void TearDown() override {
        if (engine_) {
            engine_->ConnectOff();
            engine_.reset();
        }
        if (rtpSocket >= 0) {
            ::close(rtpSocket);
            rtpSocket = -1;
        }
        TraceLevel = 0;
    }

    NacipEndpoint &Endpoint() {
        return *dynamic_cast<NacipEndpoint *>(engine_->Core()->SipEndpoint());
    }

    // Polls the engine's status every 10 ms until `event` comes or the time
    // runs out; true when it came.
    bool PollFor(int event, milliseconds timeout = seconds(5)) {
        return PollStatusFor(*engine_, event, timeout);
    }

    // Where the engine put the far end (events 3 and 7, or TakeCall).
    void AimAtFarEnd() {
        ASSERT_NE(config_.sendaddress, nullptr);
        EXPECT_STREQ(config_.sendaddress, "127.0.0.1");
        EXPECT_GT(config_.sendport, 0);
        in_addr a{};
        ASSERT_EQ(inet_pton(AF_INET, config_.sendaddress, &a), 1);
        farAddressBe = a.s_addr;
        farPort = config_.sendport;
    }

    void PlaceCall() {
        ASSERT_EQ(engine_->Connect(), 0);
        ASSERT_TRUE(PollFor(SipCallAnswered)) << baresip_.Log();
        ASSERT_TRUE(baresip_.WaitForEvent("CALL_ESTABLISHED", seconds(2))) << baresip_.Log();
    }

    void TakeCall() {
        // Stack up, nothing registered: the endpoint waits for calls.
        ASSERT_EQ(engine_->Register(), 0);
        const std::string us =
            "sip:orvi@127.0.0.1:" + std::to_string(Endpoint().Endpoint().BoundSipPort());
        ASSERT_TRUE(baresip_.DialWithCodec(us, GetParam().codec.baresipCodec));
        ASSERT_TRUE(PollFor(SipCallInvite)) << baresip_.Log();
        // Our codec now follows the caller's; the controller restarts the
        // encoder before it answers.
        EXPECT_EQ(config_.encoder, GetParam().codec.encoder);
        ASSERT_EQ(engine_->RestartEncoder(), 0);
        ASSERT_EQ(engine_->TakeCall(), 0);
        ASSERT_TRUE(PollFor(SipCallAck)) << baresip_.Log();
        ASSERT_TRUE(baresip_.WaitForEvent("CALL_ESTABLISHED", seconds(2))) << baresip_.Log();
    }

    struct MediaResult {
        int accepted = 0;       // datagrams our receiver took
        int32_t peakOutput = 0; // the loudest sample the output entry played
    };

    // Runs the audio entries and the receive pass at the device's pace.
    MediaResult RunMedia() {
        const int channels = config_.channels == 2 ? 2 : 1;
        std::vector<int32_t> input(static_cast<size_t>(kBlockFrames) * channels);
        std::vector<int32_t> output(static_cast<size_t>(kBlockFrames) * 2);
        std::vector<uint8_t> datagram(2048);
        MediaResult result;
        long frame = 0;
        auto next = Clock::now();
        for (int block = 0; block < kMediaBlocks; ++block) {
            for (int i = 0; i < kBlockFrames; ++i, ++frame) {
                for (int ch = 0; ch < channels; ++ch) {
                    input[static_cast<size_t>(i * channels + ch)] =
                        Sine(0.5, 1000, kDeviceRateHz, frame);
                }
            }
            engine_->ASIOAudioIn(input.data(), kBlockFrames, true);
            for (;;) {
                const ssize_t n = ::recv(rtpSocket, datagram.data(), datagram.size(), MSG_DONTWAIT);
                if (n <= 0) {
                    break;
                }
                if (engine_->ReceiveUDP(datagram.data(), static_cast<int>(n)) == 0) {
                    ++result.accepted;
                }
            }
            engine_->FillPlayout();
            engine_->ASIOAudioOut(output.data(), kBlockFrames);
            for (const int32_t sample : output) {
                result.peakOutput =
                    std::max(result.peakOutput, sample == INT32_MIN ? INT32_MAX : std::abs(sample));
            }
            if (block % kPollEveryBlocks == 0) {
                const char *text = nullptr;
                engine_->GetStatus(&text, nullptr);
            }
            next += milliseconds(20);
            std::this_thread::sleep_until(next);
        }
        return result;
    }

    testsupport::TempDir dir_;
    BaresipPeer baresip_;
    std::string server_;
    initlive config_{};
    std::unique_ptr<livelib> engine_;
};

TEST_P(BaresipEngineCall, AudioFlowsBothWaysInTheNegotiatedCodec) {
    const CodecCase &c = GetParam().codec;
    if (GetParam().caller == Caller::Us) {
        PlaceCall();
    } else {
        TakeCall();
    }
    if (HasFatalFailure()) {
        return;
    }
    AimAtFarEnd();
    const MediaResult media = RunMedia();

    // Ours: the receiver took baresip's packets, found the codec through
    // what the call negotiated, and played the far tone.
    EXPECT_GE(media.accepted, kMinReceivedPackets) << baresip_.Log();
    EXPECT_EQ(engine_->Core()->Receiver()->ReceivedCodec(), c.decoder);
    const ReceiverQuality q = engine_->Core()->Receiver()->Quality();
    EXPECT_GT(media.peakOutput, kAudibleSample)
        << "nothing of the far tone was played; underruns " << q.underruns << ", buffered "
        << q.totalBuffered << ", output underruns " << engine_->Core()->OutputUnderruns();
    EXPECT_GT(sentDatagrams.load(), 0);

    // baresip's: the call runs the codec both ways and its receiver counted
    // our packets.
    BaresipAudioStream far;
    ASSERT_TRUE(baresip_.AudioStream(&far)) << baresip_.Log();
    EXPECT_EQ(far.encoder.rfind(c.baresipShows, 0), 0u) << far.text;
    EXPECT_EQ(far.decoder.rfind(c.baresipShows, 0), 0u) << far.text;
    EXPECT_GE(far.packetsReceived, kMinSentPackets) << far.text;

    // Whoever placed the call ends it; the other side sees the end in time.
    const auto start = Clock::now();
    if (GetParam().caller == Caller::Us) {
        engine_->CallOff();
        EXPECT_TRUE(baresip_.WaitForEvent("CALL_CLOSED", kHangUpLimit)) << baresip_.Log();
    } else {
        ASSERT_TRUE(baresip_.Command("hangup"));
        EXPECT_TRUE(PollFor(SipCallClosed, kHangUpLimit));
    }
    EXPECT_LT(Clock::now() - start, kHangUpLimit);
}

std::vector<CallCase> AllCalls() {
    std::vector<CallCase> calls;
    for (const CodecCase &c : kCodecs) {
        calls.push_back({c, Caller::Us});
        calls.push_back({c, Caller::Baresip});
    }
    return calls;
}

INSTANTIATE_TEST_SUITE_P(Codecs, BaresipEngineCall, ::testing::ValuesIn(AllCalls()),
                         [](const ::testing::TestParamInfo<CallCase> &info) {
                             return std::string(info.param.codec.name) +
                                    (info.param.caller == Caller::Us ? "_WeCall" : "_TheyCall");
                         });

} // namespace

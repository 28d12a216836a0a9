// The far end's jitter-buffer wish ("a=ebuacip:jbdef") belongs to its call:
// the whole engine, made by the product factory, takes it into the call's
// receiver at once and gives the station's setting back when the call ends,
// for the next call and in the configuration. SIPp places the calls.
#include "tests/engine/core/EngineCoreTestKit.h"
#include "tests/support/FreePort.h"
#include "tests/support/SippPeer.h"
#include "tests/support/TempDir.h"

#include "engine/base/EngineTypes.h"
#include "engine/base/Trace.h"
#include "engine/core/live2lib.h"
#include "engine/core/livelib.h"
#include "engine/receive/liveudp.h"
#include "engine/sip/NacipEndpoint.h"
#include "engine/sip/SipEventTypes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using namespace coretest;

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kStationJitterMs = 100;

class CallJitter : public ::testing::Test {
  protected:
    void SetUp() override {
        SetTraceFileName(dir_.File("libtrace.txt").c_str());
        TraceLevel = 2;
        config_ = HeadlessConfig(ProtocolSIP);
        config_.server = "studio@127.0.0.1";
        config_.user = ""; // no registrar: the endpoint waits for calls
        config_.password = "";
        config_.localaddress = "127.0.0.1";
        config_.sendport = testsupport::FreeRtpPortPair();
        config_.encoder = EncoderG711A;
        config_.jitter = kStationJitterMs;
        engine_ = std::make_unique<livelib>();
        ASSERT_EQ(engine_->Init(&config_), 0);
        ASSERT_EQ(engine_->Register(), 0); // the stack listens
    }
    void TearDown() override {
        engine_->ConnectOff();
        engine_.reset();
        TraceLevel = 0;
    }

    int JitterMinMs() { return engine_->Core()->Receiver()->JitterMinMs(); }
    int JitterMaxMs() { return engine_->Core()->Receiver()->JitterMaxMs(); }
    int SipPort() {
        auto *sip = dynamic_cast<NacipEndpoint *>(engine_->Core()->SipEndpoint());
        return sip != nullptr ? sip->Endpoint().BoundSipPort() : 0;
    }

    bool PollFor(int event, milliseconds timeout = seconds(5)) {
        return PollStatusFor(*engine_, event, timeout);
    }

    // One call from SIPp whose audio description carries `attribute`;
    // the receiver's jitter bounds while it rings and while it is up.
    void Call(const std::string &attribute, int expectedMinMs, int expectedMaxMs) {
        SippPeer caller("caller_waits_for_hang_up.xml", "127.0.0.1:" + std::to_string(SipPort()),
                        {{"session_c", "c=IN IP4 127.0.0.2"}, {"media_c", attribute}});
        std::string error;
        ASSERT_TRUE(caller.Start(&error)) << error;
        ASSERT_TRUE(PollFor(SipCallInvite)) << caller.Log();
        EXPECT_EQ(JitterMinMs(), expectedMinMs) << "ringing";
        EXPECT_EQ(JitterMaxMs(), expectedMaxMs) << "ringing";
        ASSERT_EQ(engine_->TakeCall(), 0);
        ASSERT_TRUE(PollFor(SipCallAck)) << caller.Log();
        EXPECT_EQ(JitterMinMs(), expectedMinMs) << "up";
        // The decoder restart the controller makes after its first packet
        // keeps the call's setting too.
        engine_->RestartDecoder();
        EXPECT_EQ(JitterMinMs(), expectedMinMs) << "after a decoder restart";
        engine_->CallOff();
        EXPECT_EQ(caller.Wait(seconds(5)), 0) << caller.Log();
        // Over: the station's setting, also for what the controller restarts.
        EXPECT_EQ(JitterMinMs(), kStationJitterMs) << "after the call";
        EXPECT_EQ(JitterMaxMs(), 0) << "after the call";
        engine_->RestartDecoder();
        EXPECT_EQ(JitterMinMs(), kStationJitterMs) << "after the call's decoder restart";
        EXPECT_EQ(config_.jitter, uint32_t(kStationJitterMs));
    }

    testsupport::TempDir dir_;
    initlive config_{};
    std::unique_ptr<livelib> engine_;
};

TEST_F(CallJitter, TheFarEndsJbdefHoldsForItsCallOnly) {
    ASSERT_EQ(JitterMinMs(), kStationJitterMs);
    Call("a=ebuacip:jbdef 0 fixed 500", 500, 0);
    Call("a=sendrecv", kStationJitterMs, 0);
    // An auto profile: the minimum, and the span up to its maximum.
    Call("a=ebuacip:jbdef 0 auto 240-400", 240, 160);
}

} // namespace

// Call control of the endpoint where no far end is involved: what it refuses
// before anything goes out.
#include "engine/sip/NACIP.h"
#include "engine/base/Trace.h"
#include "tests/engine/sip/SipEndpointFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class CallControl : public ::testing::Test {
  protected:
    void SetUp() override {
        // Tracing goes to a file in the test's own directory. Traced rereads that whole file at
        // each call and matches a fragment anywhere in it.
        SetTraceFileName(dir_.File("libtrace.txt").c_str());
        TraceLevel = 2;
        config_.localAddress = "127.0.0.1";
    }
    void TearDown() override { TraceLevel = 0; }
    bool Traced(const std::string &line) const {
        return testsupport::ReadFile(dir_.File("libtrace.txt")).find(line) != std::string::npos;
    }

    testsupport::TempDir dir_;
    EndpointConfig config_;
};

TEST_F(CallControl, NothingToAnswerOrEndWithoutACall) {
    config_.server = "studio@127.0.0.1";
    // Record hands out pointers into config_, so each field has to be set before this call and
    // left alone afterwards.
    NACIP endpoint(config_.Record());
    const char *address = nullptr;
    // The stack is not running yet.
    EXPECT_EQ(endpoint.Invite(), -1);
    EXPECT_EQ(endpoint.TakeCall(&address), -1);
    EXPECT_EQ(endpoint.CallDecline(), -1);
    endpoint.CallOff();
    EXPECT_FALSE(endpoint.InCall());

    ASSERT_EQ(endpoint.Init(), 0);
    // The refusal still writes the output pointer: it goes in null and must come back as an empty
    // string.
    EXPECT_EQ(endpoint.TakeCall(&address), -1);
    ASSERT_NE(address, nullptr);
    EXPECT_STREQ(address, "");
    EXPECT_TRUE(Traced("Taking call, error1= -1"));
    // CallOff gives no result to check, so the trace line with all three values at -1 is the
    // evidence.
    endpoint.CallOff();
    EXPECT_TRUE(Traced("call terminate error: -1,cid=-1,did=-1"));
    EXPECT_FALSE(endpoint.InCall());
    EXPECT_EQ(endpoint.ConnectOff(), 0);
}

TEST_F(CallControl, CalledAddressTheStackCannotTakeIsRefusedAtOnce) {
    // The space in the user part makes the invite fail while it is being built, which leaves no
    // call id behind.
    config_.server = "stu dio@127.0.0.1";
    NACIP endpoint(config_.Record());
    ASSERT_EQ(endpoint.Init(), 0);
    EXPECT_EQ(endpoint.Connect(), -1); // no user: Connect calls at once
    EXPECT_TRUE(Traced("invite to:sip:stu dio@127.0.0.1 from:"));
    EXPECT_TRUE(Traced("nacip build invite failed,error: -1"));
    EXPECT_FALSE(endpoint.InCall());
    EXPECT_EQ(endpoint.CallId(), -1);
    endpoint.ConnectOff();
}

} // namespace

// Direct calls between the endpoint and baresip in both directions, one per
// codec we offer or answer: the call comes up, baresip runs the codec, and
// either side's hang-up ends it within 2 s. The audio itself needs the
// engine's sender and receiver and is not part of these calls.
#include "engine/sip/NACIP.h"
#include "engine/sip/SipEventTypes.h"
#include "engine/base/Trace.h"
#include "engine/base/initlive.h"
#include "tests/support/BaresipPeer.h"
#include "tests/engine/sip/SipEndpointFixture.h"
#include "tests/support/FreePort.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

// Used both for the wait on the other side's close and for the elapsed-time check after it, so a
// close seen right at the limit still fails the check.
constexpr auto kHangUpLimit = milliseconds(2000);

// Our offers read the four numbers through UseCodec. For baresip's offers just the encoder number
// and the two strings are used.
struct CodecCase {
    int encoder;
    int channels;
    int bitrate;
    int frameSamples;
    const char *baresipCodec; // as baresip names it in its accounts
    const char *baresipRuns;  // what baresip logs when it sets the codec up
};

// The tests alternate who hangs up and start on opposite sides, so over both tests each codec is
// ended once by us and once by baresip. PCMA, for example, is hung up by us when we called and by
// baresip when it called.
const CodecCase kCodecs[] = {
    {7, 1, 64000, 960, "PCMA/8000/1", "PCMA 8000Hz 1ch"},
    {8, 1, 64000, 960, "PCMU/8000/1", "PCMU 8000Hz 1ch"},
    {9, 1, 64000, 960, "G722/16000/1", "G722 16000Hz 1ch"},
    {20, 2, 96000, 960, "opus/48000/2", "opus 48000Hz 2ch"},
    {10, 2, 0, 960, "L16/48000/2", "L16 48000Hz 2ch"},
    {0, 2, 192000, 1152, "MPA/48000/2", "MPA 48000Hz 2ch"},
};

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// Members are destroyed in reverse order, so the endpoint goes before the configuration it was
// built from, before baresip and before the directory that holds its trace file.
class BaresipCalls : public ::testing::Test {
  protected:
    // Baresip starts first because the server address needs its SIP port. A failed ASSERT here
    // leaves endpoint_ null.
    void SetUp() override {
        SetTraceFileName(dir_.File("libtrace.txt").c_str());
        TraceLevel = 2;
        std::string error;
        ASSERT_TRUE(baresip_.Start(&error)) << error;
        config_.server =
            std::string(BaresipPeer::kUser) + "@127.0.0.1:" + std::to_string(baresip_.SipPort());
        config_.localAddress = "127.0.0.1";
        config_.displayName = "Reporter One";
        config_.sendPort = testsupport::FreeRtpPortPair();
        record_ = config_.Record();
        endpoint_ = std::make_unique<NACIP>(record_);
        ASSERT_EQ(endpoint_->Init(), 0);
    }
    // Runs even when SetUp failed fatally, hence the null check.
    void TearDown() override {
        if (endpoint_) {
            endpoint_->ConnectOff();
        }
        TraceLevel = 0;
    }

    // Writes into the record the endpoint was built with, so it has to run before the Connect
    // whose offer it shapes. The network rate stays 48000 for every codec, including those that
    // run at 8000 or 16000 Hz.
    void UseCodec(const CodecCase &c) {
        record_->encoder = c.encoder;
        record_->netrate = 48000;
        record_->channels = c.channels;
        record_->bitrate = c.bitrate;
        record_->framesize = c.frameSamples;
    }

    // Also returns when the time runs out without the event, so callers pass the result through
    // Has.
    std::vector<PolledEvent> PollUntil(int event, milliseconds timeout = seconds(5)) {
        return PollEvents(
            *endpoint_, [event](const PolledEvent &e) { return e.event == event; }, timeout);
    }

    static bool Has(const std::vector<PolledEvent> &events, int event) {
        for (const PolledEvent &e : events) {
            if (e.event == event) {
                return true;
            }
        }
        return false;
    }

    // Ends the call from our side or baresip's, and checks both sides saw it
    // end in time.
    void HangUp(bool ours) {
        // The clock starts before the hang-up is issued, so time spent inside CallOff or the
        // baresip command counts towards the limit.
        const auto start = Clock::now();
        if (ours) {
            endpoint_->CallOff();
            EXPECT_TRUE(baresip_.WaitForEvent("CALL_CLOSED", kHangUpLimit)) << baresip_.Log();
        } else {
            ASSERT_TRUE(baresip_.Command("hangup"));
            EXPECT_TRUE(Has(PollUntil(SipCallClosed, kHangUpLimit), SipCallClosed));
        }
        EXPECT_LT(Clock::now() - start, kHangUpLimit);
        EXPECT_FALSE(endpoint_->InCall());
        // The release follows; after it the next call starts clean.
        PollEvents(
            *endpoint_, [](const PolledEvent &) { return false; }, milliseconds(100));
        // Without this, the next round's wait for CALL_ESTABLISHED or CALL_CLOSED could be met by
        // an event of this call.
        baresip_.ClearEvents();
    }

    testsupport::TempDir dir_;
    BaresipPeer baresip_;
    EndpointConfig config_;
    initlive *record_ = nullptr;
    std::unique_ptr<NACIP> endpoint_;
};

TEST_F(BaresipCalls, OurOfferOfEachCodecIsAnsweredAndHungUp) {
    bool ours = true;
    for (const CodecCase &c : kCodecs) {
        SCOPED_TRACE(c.baresipCodec);
        UseCodec(c);
        // Baresip's log keeps growing over the loop, so the check is for one line more than before
        // the call and not for a fixed total.
        const int runs = Count(baresip_.Log(), "Set audio encoder: " + std::string(c.baresipRuns));
        ASSERT_EQ(endpoint_->Connect(), 0);
        const auto events = PollUntil(SipCallAnswered);
        ASSERT_TRUE(Has(events, SipCallAnswered)) << baresip_.Log();
        EXPECT_STREQ(endpoint_->FarAddress(), "127.0.0.1");
        EXPECT_GT(endpoint_->FarPort(), 0);
        // Our answered event comes with baresip's 200, but baresip counts the call as established
        // once it has our ACK. Its log and call status are therefore read after this wait.
        ASSERT_TRUE(baresip_.WaitForEvent("CALL_ESTABLISHED", seconds(2)));
        EXPECT_EQ(Count(baresip_.Log(), "Set audio encoder: " + std::string(c.baresipRuns)),
                  runs + 1)
            << baresip_.Log();
        std::string status;
        ASSERT_TRUE(baresip_.Command("callstat", "", &status));
        EXPECT_NE(status.find("ESTABLISHED"), std::string::npos) << status;
        HangUp(ours);
        ours = !ours;
    }
}

TEST_F(BaresipCalls, TheirOfferOfEachCodecIsTakenAndHungUp) {
    const std::string us = "sip:orvi@127.0.0.1:" + std::to_string(endpoint_->BoundSipPort());
    bool ours = false;
    for (const CodecCase &c : kCodecs) {
        SCOPED_TRACE(c.baresipCodec);
        // Clears the number left by the previous round, so the comparison below can pass only if
        // the new offer wrote it.
        record_->encoder = -1;
        const int runs = Count(baresip_.Log(), "Set audio decoder: " + std::string(c.baresipRuns));
        ASSERT_TRUE(baresip_.DialWithCodec(us, c.baresipCodec));
        ASSERT_TRUE(Has(PollUntil(SipCallInvite), SipCallInvite)) << baresip_.Log();
        // Our answer follows the caller's codec.
        EXPECT_EQ(record_->encoder, c.encoder);
        const char *address = nullptr;
        EXPECT_GT(endpoint_->TakeCall(&address), 0);
        EXPECT_STREQ(address, "127.0.0.1");
        ASSERT_TRUE(Has(PollUntil(SipCallAck), SipCallAck));
        ASSERT_TRUE(baresip_.WaitForEvent("CALL_ESTABLISHED", seconds(2))) << baresip_.Log();
        EXPECT_EQ(Count(baresip_.Log(), "Set audio decoder: " + std::string(c.baresipRuns)),
                  runs + 1)
            << baresip_.Log();
        HangUp(ours);
        ours = !ours;
    }
}

} // namespace

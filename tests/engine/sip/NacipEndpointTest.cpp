// The SIP endpoint as the engine sees it: what a far end's description
// negotiates reaches the sender's payload type and the receiver's media
// record, the payload type the receiver learns in direction mode 1 survives
// later polls, and the receiver never reads half of an old record and half
// of a new one.
#include "engine/sip/NacipEndpoint.h"
#include "engine/base/EngineOptions.h"
#include "engine/sip/SdpReader.h"
#include "tests/engine/sip/SipEndpointFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

SdpSessionDescription Offer(const std::string &fixture) {
    const char *root = std::getenv("ORVI_SOURCE_DIR");
    const std::string text = testsupport::ReadFile(std::string(root != nullptr ? root : ".") +
                                                   "/tests/engine/sip/fixtures/sdp/" + fixture);
    SdpSessionDescription sdp;
    std::string error;
    EXPECT_TRUE(ParseSdp(text, &sdp, &error)) << fixture << ": " << error;
    return sdp;
}

class NacipEndpointLinks : public ::testing::Test {
  protected:
    void SetUp() override {
        config_.server = "studio@192.0.2.2";
        endpoint_ = std::make_unique<NacipEndpoint>(config_.Record());
    }

    // A far end's offer arrives: NACIP reads it inside a poll, as it does
    // for an incoming INVITE, and the poll hands the result on.
    void OfferArrives(const std::string &fixture) {
        ASSERT_EQ(endpoint_->Endpoint().ReadRemoteOffer(Offer(fixture)), SdpOfferVerdict::Accepted);
        const char *text = nullptr;
        endpoint_->GetStatus(&text, nullptr);
    }

    ReceiveMedia Media() {
        ReceiveMedia m;
        endpoint_->ReceiveMedia()->GetReceiveMedia(&m);
        return m;
    }

    EndpointConfig config_;
    std::unique_ptr<NacipEndpoint> endpoint_;
};

TEST_F(NacipEndpointLinks, NothingIsNegotiatedBeforeACall) {
    EXPECT_EQ(endpoint_->SenderLink()->SendPayloadType(), -1);
    EXPECT_EQ(Media().payloadType, -1);
    EXPECT_STREQ(Media().encodingName, "");
    EXPECT_FALSE(endpoint_->ReceiveMedia()->ClearMode());
}

TEST_F(NacipEndpointLinks, OfferSetsSendPayloadAndReceiveMediaPerMode) {
    struct Row {
        const char *fixture;
        int directionMode;
        bool clearMode;
        int sendPayload;
        ReceiveMedia media;
    };
    const Row rows[] = {
        // Our codec follows the caller's dynamic type.
        {"baresip_opus_fixed.sdp", 2, false, 96, {96, 48000, 2, "opus", "", "", "96000"}},
        {"sipp_aac_lc_stereo.sdp",
         2,
         false,
         97,
         {97, 48000, 2, "mpeg4-generic", "1024", "1190", "128000"}},
        // Mode 0 keeps our own codec (G.722), under the offer's number.
        {"baresip_all_codecs_auto.sdp", 0, false, 9, {9, 8000, 1, "G722", "", "", "64000"}},
        // Mode 1 the same; the first packet will tell the number we receive.
        {"baresip_all_codecs_auto.sdp", 1, false, 9, {-2, 8000, 1, "G722", "", "", "64000"}},
        // Clear mode sends with the number of the far end's clear mode.
        {"sipp_clearmode.sdp", 2, true, 100, {100, 8000, 1, "clearmode", "", "", ""}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.fixture) + " mode " + std::to_string(row.directionMode));
        SetUp();
        endpoint_->setOption(OptionAnswerMode, row.directionMode);
        endpoint_->setOption(OptionClearMode, row.clearMode ? 1 : 0);
        OfferArrives(row.fixture);
        EXPECT_EQ(endpoint_->SenderLink()->SendPayloadType(), row.sendPayload);
        EXPECT_EQ(endpoint_->ReceiveMedia()->ClearMode(), row.clearMode);
        const ReceiveMedia m = Media();
        EXPECT_EQ(m.payloadType, row.media.payloadType);
        EXPECT_EQ(m.rateHz, row.media.rateHz);
        EXPECT_EQ(m.channels, row.media.channels);
        EXPECT_STREQ(m.encodingName, row.media.encodingName);
        EXPECT_STREQ(m.frameLength, row.media.frameLength);
        EXPECT_STREQ(m.config, row.media.config);
        EXPECT_STREQ(m.bitrate, row.media.bitrate);
    }
}

TEST_F(NacipEndpointLinks, PayloadLearnedFromTheFirstPacketStaysUntilANewDescription) {
    endpoint_->setOption(OptionAnswerMode, 1);
    OfferArrives("baresip_all_codecs_auto.sdp");
    ASSERT_EQ(Media().payloadType, -2);
    endpoint_->ReceiveMedia()->SetReceivePayloadType(111);
    const char *text = nullptr;
    endpoint_->GetStatus(&text, nullptr); // a poll with nothing new
    EXPECT_EQ(Media().payloadType, 111);

    // Another far end in mode 2: its own number.
    endpoint_->setOption(OptionAnswerMode, 2);
    OfferArrives("baresip_pcma_auto.sdp");
    EXPECT_EQ(Media().payloadType, 8);
    EXPECT_STREQ(Media().encodingName, "PCMA");
}

TEST_F(NacipEndpointLinks, ReceiverNeverReadsAMixOfTwoRecords) {
    // The GUI thread takes turns between two far ends while the receive
    // thread reads; every read must be the one or the other whole.
    const SdpSessionDescription offers[] = {Offer("baresip_opus_fixed.sdp"),
                                            Offer("sipp_aac_lc_stereo.sdp")};
    ASSERT_EQ(endpoint_->Endpoint().ReadRemoteOffer(offers[0]), SdpOfferVerdict::Accepted);
    const char *text = nullptr;
    endpoint_->GetStatus(&text, nullptr);
    std::atomic<bool> done{false};
    std::atomic<long> reads{0};
    std::atomic<long> mixed{0};
    std::thread receiver([&] {
        while (!done.load()) {
            const ReceiveMedia m = Media();
            const bool opus = m.payloadType == 96 && m.rateHz == 48000 && m.channels == 2 &&
                              std::strcmp(m.encodingName, "opus") == 0 &&
                              std::strcmp(m.bitrate, "96000") == 0;
            const bool aac = m.payloadType == 97 && m.rateHz == 48000 && m.channels == 2 &&
                             std::strcmp(m.encodingName, "mpeg4-generic") == 0 &&
                             std::strcmp(m.config, "1190") == 0;
            if (!opus && !aac) {
                mixed.fetch_add(1);
            }
            reads.fetch_add(1);
        }
    });
    for (int i = 1; i < 2000 || reads.load() < 2000; ++i) {
        ASSERT_EQ(endpoint_->Endpoint().ReadRemoteOffer(offers[i % 2]), SdpOfferVerdict::Accepted);
        endpoint_->GetStatus(&text, nullptr);
    }
    done = true;
    receiver.join();
    EXPECT_EQ(mixed.load(), 0) << "of " << reads.load() << " reads";
}

} // namespace

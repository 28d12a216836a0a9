// Far-end offers and answers, captured from baresip and written as SIPp
// would send them: what they set as received codec, own codec ("Follow
// caller") and jitter buffer.
#include "engine/base/EngineTypes.h"
#include "engine/base/SenderLinks.h"
#include "engine/base/initlive.h"
#include "engine/sip/SdpNegotiation.h"
#include "engine/sip/SdpReader.h"
#include "tests/engine/sip/SdpTestRecords.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The fixtures are looked up below ORVI_SOURCE_DIR or, if that is not set, below the working
// directory. The null check is needed because a std::string must not be built from a null pointer.
std::string Fixture(const std::string &name) {
    const char *root = std::getenv("ORVI_SOURCE_DIR");
    return testsupport::ReadFile(std::string(root != nullptr ? root : ".") +
                                 "/tests/engine/sip/fixtures/sdp/" + name);
}

// Packs a jitter range into one number: the minimum in the low 16 bits, the width of the range
// above it. Auto(20, 160) is (140 << 16) | 20 = 9175060. A fixed wish has width 0 and is therefore
// the plain number, such as 20. The maximum must not be below the minimum, and both parts have to
// fit into 16 bits.
constexpr uint32_t Auto(uint32_t minimum, uint32_t maximum) {
    return ((maximum - minimum) << 16) | minimum;
}

// The first row of numbers is what we expect to receive, the second what we encode ourselves. The
// two can differ: the HE-AAC v2 fixture gives 3 for receiving and 4 for sending.
struct Expect {
    // -1 with three zeros means that the offer left the received side unset, as in the sendonly
    // and recvonly rows.
    int reqcodec, reqrate, reqchannels, reqbitrate;
    int encoder, netrate, channels, bitrate;
    // Signed and 64 bits wide so that -1 cannot be mistaken for a packed 32-bit range.
    int64_t callJitter; // the far end's wish for the call; -1 none
    // An RTP number, not one of our codec numbers. The two are easily confused: PCMU is codec 8
    // with payload 0, while PCMA is codec 7 with payload 8.
    int sendPayload;
};

struct Row {
    const char *fixture;
    int directionMode;
    Expect e;
};

TEST(SdpOffer, FixturesSetReceivedCodecOwnCodecAndJitter) {
    constexpr uint32_t kBaresipAuto = Auto(20, 160);
    // For G.711 and G.722 the received rate follows the codec, 8000 or 16000, while our own
    // netrate stays at 48000. The sendonly row shows the values of an untouched record: codec 9,
    // 48000, one channel, 64000.
    const Row rows[] = {
        {"baresip_pcmu_fixed.sdp", 2, {8, 8000, 1, 64000, 8, 48000, 1, 64000, 20, 0}},
        {"baresip_pcma_auto.sdp", 2, {7, 8000, 1, 64000, 7, 48000, 1, 64000, kBaresipAuto, 8}},
        {"baresip_g722_fixed.sdp", 2, {9, 16000, 1, 64000, 9, 48000, 1, 64000, 20, 9}},
        {"baresip_l16_stereo_auto.sdp",
         2,
         {10, 48000, 2, 0, 10, 48000, 2, 64000, kBaresipAuto, 96}},
        {"baresip_opus_fixed.sdp", 2, {20, 48000, 2, 96000, 20, 48000, 2, 96000, 20, 96}},
        // MPA's 90 kHz RTP clock is no sampling rate: both rates stay.
        {"baresip_mpa_auto.sdp", 2, {0, 0, 1, 0, 0, 48000, 1, 64000, kBaresipAuto, 14}},
        {"baresip_all_codecs_auto.sdp",
         2,
         {20, 48000, 2, 64000, 20, 48000, 2, 64000, kBaresipAuto, 96}},
        {"sipp_aac_lc_stereo.sdp", 2, {22, 48000, 2, 128000, 22, 48000, 2, 128000, 80, 97}},
        {"sipp_aac_he_mono.sdp", 2, {3, 44100, 1, 48000, 3, 44100, 1, 48000, -1, 98}},
        {"sipp_aac_hev2.sdp", 2, {3, 48000, 2, 32000, 4, 48000, 2, 32000, -1, 99}},
        {"sipp_aac_ld.sdp", 2, {23, 48000, 2, 96000, 23, 48000, 2, 96000, -1, 97}},
        {"sipp_aac_eld.sdp", 2, {24, 48000, 1, 64000, 24, 48000, 1, 64000, -1, 97}},
        {"sipp_opus_before_pcma.sdp",
         2,
         {20, 48000, 1, 48000, 20, 48000, 1, 48000, Auto(40, 200), 111}},
        // The tenth payload type is read like the first.
        {"sipp_ten_payloads.sdp", 2, {7, 8000, 1, 64000, 7, 48000, 1, 64000, -1, 8}},
        {"sipp_long_encoding_name.sdp", 2, {8, 8000, 1, 64000, 8, 48000, 1, 64000, -1, 0}},
        {"sipp_jitter_profiles.sdp", 2, {10, 44100, 2, 0, 10, 44100, 2, 64000, 120, 10}},
        {"sipp_mpa_samplerate.sdp", 2, {0, 32000, 2, 192000, 0, 32000, 2, 192000, -1, 14}},
        // The far end only sends: we only receive, send nothing, and nothing
        // of ours changes.
        {"sipp_sendonly.sdp", 2, {-1, 0, 0, 0, 9, 48000, 1, 64000, -1, kSendNoMedia}},
        // The far end only receives: we send what it wants, under its number.
        {"sipp_recvonly.sdp", 2, {-1, 0, 0, 0, 21, 48000, 2, 64000, -1, 96}},
        // Direction mode 0 keeps our own codec (G.722) where the offer has
        // it, both ways; mode 1 the same, the receive number learnt later.
        {"baresip_all_codecs_auto.sdp",
         0,
         {9, 16000, 1, 64000, 9, 48000, 1, 64000, kBaresipAuto, 9}},
        {"baresip_all_codecs_auto.sdp",
         1,
         {9, 16000, 1, 64000, 9, 48000, 1, 64000, kBaresipAuto, 9}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.fixture) + " mode " + std::to_string(r.directionMode));
        SdpSessionDescription offer;
        std::string error;
        ASSERT_TRUE(ParseSdp(Fixture(r.fixture), &offer, &error)) << error;
        initlive c = StartRecord();
        SdpNegotiation sdp(&c);
        // A refused fixture ends the whole test, not just its row; the scoped trace tells which
        // one it was.
        ASSERT_EQ(sdp.ReadOffer(offer, r.directionMode, false), SdpOfferVerdict::Accepted);
        EXPECT_EQ(c.reqcodec, r.e.reqcodec);
        EXPECT_EQ(c.reqrate, r.e.reqrate);
        EXPECT_EQ(c.reqchannels, r.e.reqchannels);
        EXPECT_EQ(c.reqbitrate, r.e.reqbitrate);
        EXPECT_EQ(c.encoder, r.e.encoder);
        EXPECT_EQ(c.netrate, r.e.netrate);
        EXPECT_EQ(c.channels, r.e.channels);
        EXPECT_EQ(c.bitrate, r.e.bitrate);
        EXPECT_EQ(sdp.CallJitter(), r.e.callJitter)
            << "min " << (sdp.CallJitter() & 0xFFFF) << " max " << (sdp.CallJitter() >> 16);
        EXPECT_EQ(c.jitter, 100u); // the station's setting stays for later calls
        EXPECT_EQ(sdp.SendPayload(), r.e.sendPayload);
    }
}

TEST(SdpOffer, DetailsOfSomeOffers) {
    // An ASSERT in here leaves the lambda, not the test, so the caller's checks still run after a
    // failure. The parsed offer ends with the call, and what is checked afterwards has to be held
    // by the negotiation or the record.
    auto read = [](const char *fixture, initlive *c, SdpNegotiation *sdp) {
        SdpSessionDescription offer;
        std::string error;
        ASSERT_TRUE(ParseSdp(Fixture(fixture), &offer, &error)) << error;
        ASSERT_EQ(sdp->ReadOffer(offer, 2, false), SdpOfferVerdict::Accepted);
        (void)c;
    };
    {
        initlive c = StartRecord();
        SdpNegotiation sdp(&c);
        read("sipp_opus_before_pcma.sdp", &c, &sdp);
        EXPECT_EQ(c.opuscbr, 1);
        // Unlike an answer, an offer does set the packet time in the record.
        EXPECT_EQ(c.ptime, 10);
        EXPECT_EQ(sdp.ReceiveMedia().encoding, "OPUS");
    }
    {
        initlive c = StartRecord();
        SdpNegotiation sdp(&c);
        read("sipp_aac_ld.sdp", &c, &sdp);
        // The frame size and the config text are stored in the record itself. The config stays
        // text as it was offered.
        EXPECT_EQ(c.framesize, 480);
        ASSERT_NE(c.aacconfig, nullptr);
        EXPECT_STREQ(c.aacconfig, "B99500");
    }
    {
        initlive c = StartRecord();
        SdpNegotiation sdp(&c);
        read("sipp_jitter_profiles.sdp", &c, &sdp);
        // Profile numbers above the range end up in the last slot, 31. A slot that the offer did
        // not fill has type -1.
        EXPECT_EQ(sdp.JitterProfile(31).type, 0); // profile 40 counts as 31
        EXPECT_EQ(sdp.JitterProfile(31).first, 500);
        EXPECT_EQ(sdp.JitterProfile(3).type, 1);
        EXPECT_EQ(sdp.JitterProfile(3).second, 100);
        EXPECT_EQ(sdp.JitterProfile(1).first, 120); // from "proaudio"
        EXPECT_EQ(sdp.JitterProfile(0).type, -1);   // the negative profile is ignored
    }
    {
        initlive c = StartRecord();
        SdpNegotiation sdp(&c);
        read("sipp_ten_payloads.sdp", &c, &sdp);
        // Stops the test before index 9 is used if fewer entries were stored. The index counts
        // from 0, so 9 is the tenth payload type.
        ASSERT_EQ(sdp.OfferedCount(), 10);
        EXPECT_EQ(sdp.Offered(8).encoding, "x-i");
        EXPECT_EQ(sdp.Offered(9).encoding, "PCMA");
    }
    {
        initlive c = StartRecord();
        SdpNegotiation sdp(&c);
        read("sipp_long_encoding_name.sdp", &c, &sdp);
        // A name that is too long is stored empty, but its entry keeps its place and number. It
        // then matches no codec, which is why the table above expects payload 0 for this fixture.
        EXPECT_EQ(sdp.Offered(0).payload, 96);
        EXPECT_EQ(sdp.Offered(0).encoding, "");
    }
    {
        initlive c = StartRecord();
        SdpNegotiation sdp(&c);
        read("sipp_sendonly.sdp", &c, &sdp);
        // The direction is seen from the far end: it sends and we receive. ReceiveMedia knows
        // G.722 here although the record's reqcodec stays at -1.
        EXPECT_EQ(sdp.FarDirection(), SdpSendOnly);
        EXPECT_EQ(sdp.ReceiveMedia().encoding, "G722");
    }
}

TEST(SdpOffer, OverlongParameterValuesAreStoredEmpty) {
    // Tests both sides of the limit: the config has 32 characters and is dropped whole rather than
    // cut, while the bitrate has 31 and is kept. The bitrate is held as text, so its size does not
    // matter here.
    const std::string offer = "v=0\r\nc=IN IP4 192.0.2.1\r\nm=audio 5004 RTP/AVP 97\r\n"
                              "a=rtpmap:97 mpeg4-generic/48000/2\r\n"
                              "a=fmtp:97 config=" +
                              std::string(32, 'A') +
                              "; constantDuration=1024; bitrate=" + std::string(31, '9') + "\r\n";
    SdpSessionDescription sdp;
    std::string error;
    ASSERT_TRUE(ParseSdp(offer, &sdp, &error)) << error;
    initlive c = StartRecord();
    SdpNegotiation n(&c);
    ASSERT_EQ(n.ReadOffer(sdp, 2, false), SdpOfferVerdict::Accepted);
    EXPECT_EQ(n.SendMedia().config, "");
    EXPECT_EQ(n.SendMedia().bitrate.size(), 31u);
}

// An answer tells us what we will receive; our own encoder stays at G.722 in each case.
TEST(SdpAnswer, ChoiceBecomesTheReceivedCodecOnly) {
    struct Case {
        const char *what;
        std::string answer;
        int reqcodec;
        // Text, and empty where the format has no frame length. With sbr=1 it is 2048, twice the
        // 1024 samples of a plain AAC frame.
        const char *frameLength;
    };
    // In the last case both streams use the number 97, so the rtpmap has to be looked up within
    // the audio description; a search over the whole body would find H264. The opus case carries a
    // packet time of 40, which must not reach the record.
    const Case cases[] = {
        {"opus",
         "v=0\r\nc=IN IP4 192.0.2.1\r\nm=audio 5004 RTP/AVP 96\r\n"
         "a=rtpmap:96 opus/48000/2\r\na=fmtp:96 sprop-stereo=1\r\na=ptime:40\r\n",
         EncoderOpusAudio, ""},
        {"sbr marks HE-AAC",
         "v=0\r\nc=IN IP4 192.0.2.1\r\nm=audio 5004 RTP/AVP 97\r\n"
         "a=rtpmap:97 mpeg4-generic/48000/2\r\na=fmtp:97 sbr=1\r\n",
         EncoderAACHE, "2048"},
        // The audio description's attributes count even when video comes first.
        {"video first",
         "v=0\r\nc=IN IP4 192.0.2.1\r\nm=video 5006 RTP/AVP 97\r\n"
         "a=rtpmap:97 H264/90000\r\nm=audio 5004 RTP/AVP 97\r\n"
         "a=rtpmap:97 L24/48000/2\r\n",
         EncoderL24, ""},
    };
    for (const Case &c : cases) {
        SdpSessionDescription sdp;
        std::string error;
        ASSERT_TRUE(ParseSdp(c.answer, &sdp, &error)) << error;
        // A new record per case, so that a codec left by the previous answer cannot satisfy the
        // check.
        initlive rec = StartRecord();
        SdpNegotiation n(&rec);
        ASSERT_TRUE(n.ReadAnswer(sdp)) << c.what;
        EXPECT_EQ(rec.reqcodec, c.reqcodec) << c.what;
        EXPECT_EQ(n.ReceiveMedia().frameLength, c.frameLength) << c.what;
        EXPECT_EQ(rec.encoder, EncoderG722) << c.what; // our own codec stays
        EXPECT_EQ(rec.ptime, 0) << c.what;             // answers set no packet time
    }
}

} // namespace

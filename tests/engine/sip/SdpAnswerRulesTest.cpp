// Our answers to offers by RFC 3264 section 6: one m= line per offered line
// in the same order, refused streams with port 0 and the offer's formats,
// only payload types the offer listed under the offer's numbers, the
// complementary direction, and the offers we cannot answer at all.
#include "engine/base/EngineTypes.h"
#include "engine/base/SenderLinks.h"
#include "engine/base/initlive.h"
#include "engine/sip/SdpNegotiation.h"
#include "engine/sip/SdpReader.h"
#include "tests/engine/sip/SdpTestRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The media text follows the session lines directly, so an a= line at its start, before any m=,
// becomes a session-level attribute. Each line in it has to bring its own CRLF. The far end's
// answers are built with this too.
std::string Offer(const std::string &media) {
    return "v=0\r\no=studio 1 1 IN IP4 192.0.2.9\r\ns=-\r\nc=IN IP4 192.0.2.9\r\nt=0 0\r\n" + media;
}

// The lines of our answer after the session lines (from the first m=).
std::vector<std::string> MediaLines(const std::string &answer) {
    std::vector<std::string> lines;
    // Finds the first "m=" anywhere in the text, so the session lines must not contain these two
    // characters. Without an m= line the result is empty.
    size_t pos = answer.find("m=");
    while (pos != std::string::npos && pos < answer.size()) {
        const size_t end = answer.find("\r\n", pos);
        // If the last line has no CRLF, end is npos; substr then takes the rest of the text and
        // the next step ends the loop.
        lines.push_back(answer.substr(pos, end - pos));
        // Skipping both characters of the CRLF puts pos at the text's size after the last line, so
        // no empty line is added at the end.
        pos = end == std::string::npos ? end : end + 2;
    }
    return lines;
}

struct AnswerCase {
    const char *what;
    std::string media; // the offer's media descriptions
    // 2 takes the first format of the caller's that we have; 0 insists on the codec already set in
    // our record.
    int directionMode;
    // Compared as a whole, so the order of the lines counts and a refused stream must show no
    // attributes.
    std::vector<std::string> answer; // our media lines
    // The RTP number we send under, or kSendNoMedia where the agreed direction leaves us nothing
    // to send.
    int sendPayload;
};

TEST(SdpAnswerRules, OneLinePerOfferedStreamWithTheOffersNumbersAndDirections) {
    // In the first row the video keeps its place with port 0, the PCMA stream is taken on our port
    // 5004, and the second audio is refused because one stream is already in use. Where we send,
    // the codec lines are ours: PCMA offered without an rtpmap still gets one. Where we do not
    // send, the offer's own lines are repeated, so G.722 offered without an rtpmap is answered
    // without one.
    const AnswerCase cases[] = {
        {"video before, a second audio and an unknown stream after",
         "m=video 5010 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
         "m=audio 5000 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\n"
         "m=audio 5002 RTP/AVP 0\r\n"
         "m=application 5004 UDP/BFCP *\r\n",
         2,
         {"m=video 0 RTP/AVP 96", "m=audio 5004 RTP/AVP 8", "a=rtpmap:8 PCMA/8000", "a=sendrecv",
          "m=audio 0 RTP/AVP 0", "m=application 0 UDP/BFCP *"},
         8},
        {"a stream offered with port 0 stays refused; the next one is taken",
         "m=audio 0 RTP/AVP 9\r\nm=audio 5002 RTP/AVP 0\r\n",
         2,
         {"m=audio 0 RTP/AVP 9", "m=audio 5004 RTP/AVP 0", "a=rtpmap:0 PCMU/8000", "a=sendrecv"},
         0},
        {"secure RTP is not ours",
         "m=audio 5000 RTP/SAVP 9\r\nm=audio 5002 RTP/AVP 8\r\n",
         2,
         {"m=audio 0 RTP/SAVP 9", "m=audio 5004 RTP/AVP 8", "a=rtpmap:8 PCMA/8000", "a=sendrecv"},
         8},
        {"L16 on a number the caller chose, as the twelfth payload type",
         "m=audio 5000 RTP/AVP 100 101 102 103 104 105 106 107 108 109 110 112\r\n"
         "a=rtpmap:112 L16/48000/2\r\n",
         2,
         {"m=audio 5004 RTP/AVP 112", "a=rtpmap:112 L16/48000/2", "a=sendrecv"},
         112},
        {"PCMA on a dynamic number",
         "m=audio 5000 RTP/AVP 101\r\na=rtpmap:101 PCMA/8000\r\n",
         2,
         {"m=audio 5004 RTP/AVP 101", "a=rtpmap:101 PCMA/8000", "a=sendrecv"},
         101},
        {"the caller only sends: we only receive, and say so with its own lines",
         "m=audio 5000 RTP/AVP 96\r\na=rtpmap:96 opus/48000/2\r\na=fmtp:96 stereo=1\r\n"
         "a=sendonly\r\n",
         2,
         {"m=audio 5004 RTP/AVP 96", "a=rtpmap:96 opus/48000/2", "a=fmtp:96 stereo=1",
          "a=recvonly"},
         kSendNoMedia},
        {"a session-level sendonly counts for the stream",
         "a=sendonly\r\nm=audio 5000 RTP/AVP 9\r\n",
         2,
         {"m=audio 5004 RTP/AVP 9", "a=recvonly"},
         kSendNoMedia},
        {"the caller only receives: we only send",
         "m=audio 5000 RTP/AVP 8\r\na=recvonly\r\n",
         2,
         {"m=audio 5004 RTP/AVP 8", "a=rtpmap:8 PCMA/8000", "a=sendonly"},
         8},
        {"inactive stays inactive",
         "m=audio 5000 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\na=inactive\r\n",
         2,
         {"m=audio 5004 RTP/AVP 0", "a=rtpmap:0 PCMU/8000", "a=inactive"},
         kSendNoMedia},
        {"forced format: our G.722 where the offer has it, not its first choice",
         "m=audio 5000 RTP/AVP 8 9\r\n",
         0,
         {"m=audio 5004 RTP/AVP 9", "a=rtpmap:9 G722/8000", "a=sendrecv"},
         9},
    };
    for (const AnswerCase &c : cases) {
        SCOPED_TRACE(c.what);
        SdpSessionDescription offer;
        std::string error;
        ASSERT_TRUE(ParseSdp(Offer(c.media), &offer, &error)) << error;
        // ReadOffer writes the agreed codec into this record through the pointer, so each case
        // starts from a new one. It is declared before the negotiation and so outlives it.
        initlive record = StartRecord();
        SdpNegotiation n(&record);
        // The answer is built from what ReadOffer has stored, so a refused offer ends the test
        // here.
        ASSERT_EQ(n.ReadOffer(offer, c.directionMode, false), SdpOfferVerdict::Accepted);
        const std::string answer = n.GetAnswerSDP(Local());
        EXPECT_EQ(MediaLines(answer), c.answer) << answer;
        // The session lines do not depend on the offer: the same text is expected for every row.
        EXPECT_EQ(answer.substr(0, answer.find("m=")), kHead);
        EXPECT_EQ(n.SendPayload(), c.sendPayload);
        // Our own reader must accept the answer. The line counts must match because the two sides
        // pair their streams by position.
        SdpSessionDescription again;
        ASSERT_TRUE(ParseSdp(answer, &again, &error)) << error;
        EXPECT_EQ(again.media.size(), offer.media.size());
    }
}

// The number 111 is the caller's, while the name and the parameters are written our way: "opus"
// comes back as "OPUS".
TEST(SdpAnswerRules, AnswerCarriesOurCodecLinesAndTheStationsAttributes) {
    SdpSessionDescription offer;
    std::string error;
    ASSERT_TRUE(ParseSdp(Offer("m=audio 5000 RTP/AVP 111\r\na=rtpmap:111 opus/48000/2\r\n"
                               "m=video 5010 RTP/AVP 96\r\n"),
                         &offer, &error));
    initlive record = StartRecord();
    // This text brings its own CRLF. It has to land inside the audio description, before the
    // refused video line, or it would apply to the video stream.
    record.sdpextra = "a=ebuacip:jbdef 0 fixed 60\r\n";
    SdpNegotiation n(&record);
    ASSERT_EQ(n.ReadOffer(offer, 2, false), SdpOfferVerdict::Accepted);
    EXPECT_EQ(record.encoder, EncoderOpusAudio); // answer mode 2 takes the caller's codec
    // The /2 in the rtpmap says nothing about stereo, because Opus is always announced as 48000/2
    // in SDP. The channels come from the fmtp parameters, hence stereo=0 beside it.
    EXPECT_EQ(
        MediaLines(n.GetAnswerSDP(Local())),
        (std::vector<std::string>{"m=audio 5004 RTP/AVP 111", "a=rtpmap:111 OPUS/48000/2",
                                  // an offered Opus counts as mono without sprop-stereo=1
                                  "a=fmtp:111 cbr=0; useinbandfec=0; stereo=0; sprop-stereo=0; "
                                  "maxaveragebitrate=64000",
                                  "a=ptime:10", "a=sendrecv", "a=ebuacip:jbdef 0 fixed 60",
                                  "m=video 0 RTP/AVP 96"}));
}

TEST(SdpAnswerRules, ClearModeAnswersWithTheOffersClearModeNumber) {
    SdpSessionDescription offer;
    std::string error;
    // G.722 comes first and would be taken in an ordinary call with mode 2. The clear mode flag
    // makes 100 the choice, and the upper-case name in the offer still matches.
    ASSERT_TRUE(ParseSdp(Offer("m=audio 5000 RTP/AVP 9 100\r\na=rtpmap:100 CLEARMODE/8000\r\n"),
                         &offer, &error));
    initlive record = StartRecord();
    SdpNegotiation n(&record);
    ASSERT_EQ(n.ReadOffer(offer, 2, true), SdpOfferVerdict::Accepted);
    EXPECT_EQ(MediaLines(n.GetAnswerSDP(Local())),
              (std::vector<std::string>{"m=audio 5004 RTP/AVP 100", "a=rtpmap:100 clearmode/8000",
                                        "a=sendrecv"}));
    EXPECT_EQ(n.SendPayload(), 100);
    EXPECT_EQ(record.reqcodec, EncoderG722); // clear mode carries our own codec both ways
}

TEST(SdpAnswerRules, OffersWeCannotAnswerChangeNothing) {
    struct Refusal {
        const char *what;
        std::string media;
        int directionMode;
        bool clearMode;
        // NoAudioStream means that no audio line could be taken, because of its port or its
        // protocol. NoCommonFormat means that a line could be taken but none of its formats fits
        // the mode and the clear mode flag.
        SdpOfferVerdict verdict;
    };
    // The iLBC row also brings a packet time of 30 and a jitter wish of 500. These would show up
    // in ptime or CallJitter if they were stored before a codec had been found.
    const Refusal refusals[] = {
        {"video only", "m=video 5010 RTP/AVP 96\r\n", 2, false, SdpOfferVerdict::NoAudioStream},
        {"audio only with port 0", "m=audio 0 RTP/AVP 9\r\n", 2, false,
         SdpOfferVerdict::NoAudioStream},
        {"secure RTP only", "m=audio 5000 RTP/SAVP 9\r\n", 2, false,
         SdpOfferVerdict::NoAudioStream},
        {"codecs we do not have",
         "m=audio 5000 RTP/AVP 18 3 102\r\na=rtpmap:102 iLBC/8000\r\na=ptime:30\r\n"
         "a=ebuacip:jbdef 0 fixed 500\r\n",
         2, false, SdpOfferVerdict::NoCommonFormat},
        {"forced format the offer lacks", "m=audio 5000 RTP/AVP 8 0\r\n", 0, false,
         SdpOfferVerdict::NoCommonFormat},
        {"clear mode the offer lacks", "m=audio 5000 RTP/AVP 9\r\n", 2, true,
         SdpOfferVerdict::NoCommonFormat},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.what);
        SdpSessionDescription offer;
        std::string error;
        ASSERT_TRUE(ParseSdp(Offer(r.media), &offer, &error)) << error;
        initlive record = StartRecord();
        // A copy from before the call, to compare the record with after the refusal.
        const initlive before = record;
        SdpNegotiation n(&record);
        EXPECT_EQ(n.ReadOffer(offer, r.directionMode, r.clearMode), r.verdict);
        EXPECT_EQ(record.reqcodec, before.reqcodec);
        EXPECT_EQ(record.encoder, before.encoder);
        EXPECT_EQ(record.ptime, before.ptime);
        // -1 is the value before any offer was accepted; a refused offer must not leave half of
        // its data behind.
        EXPECT_EQ(n.CallJitter(), -1);
        EXPECT_EQ(n.SendPayload(), -1);
        EXPECT_EQ(n.TakenLine(), -1);
    }
}

TEST(SdpAnswerRules, EveryPayloadTypeOfTheLineIsReadUpToOneHundredAndTwentyEight) {
    std::string formats;
    // The list runs from 96 to 127, then from 0 to 95, and ends with twelve more 8s, which makes
    // 140 entries. The first 32 are dynamic numbers without an rtpmap and so name no codec. PCMU's
    // 0 follows at index 32, ahead of PCMA's 8.
    for (int i = 0; i < 140; ++i) {
        // Each number brings its own leading blank because the list is joined directly to
        // "RTP/AVP".
        formats += " " + std::to_string(i < 128 ? (i + 96) % 128 : 8);
    }
    SdpSessionDescription offer;
    std::string error;
    ASSERT_TRUE(ParseSdp(Offer("m=audio 5000 RTP/AVP" + formats + "\r\n"), &offer, &error));
    initlive record = StartRecord();
    SdpNegotiation n(&record);
    ASSERT_EQ(n.ReadOffer(offer, 2, false), SdpOfferVerdict::Accepted);
    // The entries past the limit are dropped, and the offer is still accepted.
    EXPECT_EQ(n.OfferedCount(), SdpNegotiation::kMaxOfferedFormats);
    // 0 is the 33rd entry: far beyond the first nine.
    EXPECT_EQ(n.SendPayload(), 0);
}

// One negotiation object goes through all the steps, as each re-offer is judged by what the
// earlier ones left in it.
TEST(SdpAnswerRules, ReinviteKeepsTheCallsFormatAndFollowsItsDirection) {
    SdpSessionDescription offer;
    std::string error;
    ASSERT_TRUE(ParseSdp(Offer("m=audio 5000 RTP/AVP 8 9\r\n"), &offer, &error));
    initlive record = StartRecord();
    SdpNegotiation n(&record);
    ASSERT_EQ(n.ReadOffer(offer, 2, false), SdpOfferVerdict::Accepted);
    ASSERT_EQ(n.SendPayload(), 8);

    // On hold: nothing flows either way.
    SdpSessionDescription hold;
    ASSERT_TRUE(ParseSdp(Offer("m=audio 6000 RTP/AVP 8\r\na=inactive\r\n"), &hold, &error));
    // ReadReoffer takes no mode and no clear mode flag: the format was settled by ReadOffer, which
    // has to have accepted an offer first.
    ASSERT_EQ(n.ReadReoffer(hold), SdpOfferVerdict::Accepted);
    // Only the sending stops. The call still remembers PCMA, which is how 8 can return after the
    // hold.
    EXPECT_EQ(n.SendPayload(), kSendNoMedia);
    EXPECT_EQ(MediaLines(n.GetAnswerSDP(Local())),
              (std::vector<std::string>{"m=audio 5004 RTP/AVP 8", "a=inactive"}));

    // Back, with a video line before: the audio is the second line now.
    SdpSessionDescription back;
    // No direction attribute means sendrecv in SDP, so this offer ends the hold without saying so.
    ASSERT_TRUE(
        ParseSdp(Offer("m=video 6010 RTP/AVP 96\r\nm=audio 6002 RTP/AVP 8\r\n"), &back, &error));
    ASSERT_EQ(n.ReadReoffer(back), SdpOfferVerdict::Accepted);
    // Counted from 0 over the offer's m= lines. The answer needs it to put our audio in the same
    // place as the offer's.
    EXPECT_EQ(n.TakenLine(), 1);
    EXPECT_EQ(n.SendPayload(), 8);

    // A format the call does not use: refused, the call stays as it was.
    SdpSessionDescription other;
    ASSERT_TRUE(ParseSdp(Offer("m=audio 6000 RTP/AVP 0\r\n"), &other, &error));
    // PCMU would do in a first offer with mode 2; it is refused here because the call runs on
    // PCMA. The line and the number of the last accepted offer stay in force.
    EXPECT_EQ(n.ReadReoffer(other), SdpOfferVerdict::NoCommonFormat);
    EXPECT_EQ(n.TakenLine(), 1);
    EXPECT_EQ(n.SendPayload(), 8);
}

TEST(SdpAnswerRules, AnswersToOurOfferDecideWhetherWeSend) {
    struct Case {
        const char *what;
        std::string media;
        // What ReadAnswer returns: whether the far end took our stream.
        bool usable;
        int sendPayload;
    };
    const Case cases[] = {
        {"taken", "m=audio 6000 RTP/AVP 9\r\na=sendrecv\r\n", true, 9},
        {"the far end only sends", "m=audio 6000 RTP/AVP 9\r\na=sendonly\r\n", true, kSendNoMedia},
        {"the far end only receives", "m=audio 6000 RTP/AVP 9\r\na=recvonly\r\n", true, 9},
        {"our stream refused", "m=audio 0 RTP/AVP 9\r\n", false, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        initlive record = StartRecord();
        SdpNegotiation n(&record);
        // Making our offer already sets the send number to G.722's 9, so the checks below show
        // what the answer changes.
        n.GetSDP(Local(), true);
        ASSERT_EQ(n.SendPayload(), 9);
        SdpSessionDescription answer;
        std::string error;
        ASSERT_TRUE(ParseSdp(Offer(c.media), &answer, &error)) << error;
        // The directions are the far end's: its sendonly leaves us nothing to send, while with its
        // recvonly we go on sending. A refused stream gives false but leaves the number at 9, so
        // callers have to go by the return value.
        EXPECT_EQ(n.ReadAnswer(answer), c.usable);
        EXPECT_EQ(n.SendPayload(), c.sendPayload);
    }
}

} // namespace

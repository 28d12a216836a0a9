// Our bounded SDP reader: what it keeps of a well-formed body and what it
// refuses.
#include "engine/sip/SdpReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SdpReader, KeepsConnectionsMediaAndAttributes) {
    // Two values carry a suffix that must go: the port count in 49170/2 and the /127 after the
    // multicast address.
    const std::string text = "v=0\r\no=- 1 1 IN IP4 192.0.2.1\r\ns=-\r\nc=IN IP4 192.0.2.1\r\n"
                             "t=0 0\r\na=tool:x\r\nm=audio 49170/2 RTP/AVP 0 96\r\n"
                             "a=rtpmap:96 opus/48000/2\r\na=sendonly\r\n"
                             "m=video 49172 RTP/AVP 97\r\nc=IN IP4 224.2.1.1/127\r\n"
                             "a=rtpmap:97 H264/90000\r\n";
    SdpSessionDescription sdp;
    std::string error;
    ASSERT_TRUE(ParseSdp(text, &sdp, &error)) << error;
    EXPECT_EQ(sdp.connectionAddress, "192.0.2.1");
    // Attributes are kept without "a=", and those before the first m= belong to the session.
    EXPECT_EQ(sdp.attributes, std::vector<std::string>{"tool:x"});
    ASSERT_EQ(sdp.media.size(), 2u);
    const SdpMediaDescription *audio = sdp.FirstMedia("audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->port, 49170);
    EXPECT_EQ(audio->protocol, "RTP/AVP");
    EXPECT_EQ(audio->formats, (std::vector<std::string>{"0", "96"}));
    EXPECT_EQ(audio->attributes, (std::vector<std::string>{"rtpmap:96 opus/48000/2", "sendonly"}));
    // The audio has no c= line and falls back to the session's; the video's own line takes
    // precedence.
    EXPECT_EQ(sdp.ConnectionFor(*audio), "192.0.2.1");
    const SdpMediaDescription *video = sdp.FirstMedia("video");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(sdp.ConnectionFor(*video), "224.2.1.1");
    EXPECT_EQ(sdp.FirstMedia("application"), nullptr);
}

TEST(SdpReader, AcceptsBareLineFeedsAndTrailingBlankLines) {
    SdpSessionDescription sdp;
    std::string error;
    // Port 0 and an empty format list are no errors for the reader. What a refused stream means is
    // decided later, in the negotiation.
    ASSERT_TRUE(ParseSdp("v=0\nc=IN IP6 2001:db8::1\nm=audio 0 RTP/AVP\n\n", &sdp, &error))
        << error;
    EXPECT_EQ(sdp.connectionAddress, "2001:db8::1");
    ASSERT_EQ(sdp.media.size(), 1u);
    EXPECT_EQ(sdp.media[0].port, 0);
    EXPECT_TRUE(sdp.media[0].formats.empty());
}

TEST(SdpReader, RefusesMalformedBodies) {
    std::string manyMedia = "v=0\r\n";
    // Each line is well formed by itself, so the reason for refusing is their number. The same
    // goes for the 513 attributes below.
    for (int i = 0; i < 65; ++i) {
        manyMedia += "m=audio 1 RTP/AVP 0\r\n";
    }
    std::string manyAttributes = "v=0\r\nm=audio 1 RTP/AVP 0\r\n";
    for (int i = 0; i < 513; ++i) {
        manyAttributes += "a=x\r\n";
    }
    // The text with the NUL byte needs its length of 12 given, 5 for the first line and 7 for the
    // second; without it the string would end at the NUL. The body that is too long exceeds the
    // limit by the 5 bytes of its first line.
    const struct {
        const char *what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"only blank lines", "\r\n\r\n"},
        {"no v= first", "o=- 1 1 IN IP4 1.2.3.4\r\nv=0\r\n"},
        {"line without '='", "v=0\r\nm audio 1 RTP/AVP 0\r\n"},
        {"upper-case type", "v=0\r\nM=audio 1 RTP/AVP 0\r\n"},
        {"NUL byte", std::string("v=0\r\na=x\0y\r\n", 12)},
        {"port not a number", "v=0\r\nm=audio abc RTP/AVP 0\r\n"},
        {"port too big", "v=0\r\nm=audio 70000 RTP/AVP 0\r\n"},
        {"m= without protocol", "v=0\r\nm=audio 5004\r\n"},
        {"c= without address", "v=0\r\nc=IN IP4\r\n"},
        {"c= of another network", "v=0\r\nc=ATM NSAP 1\r\n"},
        {"too long", "v=0\r\n" + std::string(kSdpMaxBytes, 'a')},
        {"too many media", manyMedia},
        {"too many attributes", manyAttributes},
    };
    for (const auto &c : cases) {
        SdpSessionDescription sdp;
        // Empty at the start of each case, so a text found afterwards comes from this refusal.
        std::string error;
        EXPECT_FALSE(ParseSdp(c.text, &sdp, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

} // namespace

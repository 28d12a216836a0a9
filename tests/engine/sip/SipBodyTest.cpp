// Which SDP a SIP message's body gives, by its Content-Length and
// Content-Type, and the SDP part of a multipart/mixed body.
#include "engine/sip/SipBody.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Hands FindSdpBody a content type, a boundary, a declared length and a body, and checks both the
// verdict and the SDP it returns. A single table covers plain bodies, length mismatches and
// multipart bodies, with this text as the SDP that must come back unchanged. Multipart() wraps
// prepared parts for the cases that need a full envelope.
constexpr const char *kSdp = "v=0\r\nc=IN IP4 192.0.2.9\r\nm=audio 5000 RTP/AVP 8\r\n";

// The parts must end in a line break, since the closing delimiter has to start a line. The text
// before and after must be ignored.
std::string Multipart(const std::string &boundary, const std::string &parts) {
    return "preamble to skip\r\n" + parts + "--" + boundary + "--\r\nepilogue\r\n";
}

TEST(SipBody, ContentLengthAndTypeDecide) {
    struct Case {
        const char *what;
        std::string type;
        std::string boundary;
        // -1 stands for a message that declared no length, so truncation cannot be judged.
        long declared;
        std::string body;
        SipBodyVerdict verdict;
        std::string sdp;
    };
    const std::string sdp = kSdp;
    // The text part comes first, so the search must go on past it. The line break added after the
    // SDP belongs to the next delimiter and must not be returned, while the SDP's own last one
    // must.
    const std::string twoParts = "--b1\r\nContent-Type: text/plain\r\n\r\nhello\r\n"
                                 "--b1\r\nContent-Type: application/SDP; charset=us-ascii\r\n\r\n" +
                                 sdp + "\r\n";
    // A missing type means SDP for a whole body, but plain text for a part within a multipart. One
    // byte more declared than present is enough for Truncated. A multipart that closes properly
    // without an SDP part is UnsupportedType; one with no usable boundary or no closing delimiter
    // is BadMultipart.
    const Case cases[] = {
        {"plain SDP", "application/sdp", "", long(sdp.size()), sdp, SipBodyVerdict::Sdp, sdp},
        {"type in capitals", "Application/SDP", "", -1, sdp, SipBodyVerdict::Sdp, sdp},
        {"no Content-Type", "", "", -1, sdp, SipBodyVerdict::Sdp, sdp},
        {"nothing", "application/sdp", "", 0, "", SipBodyVerdict::NoBody, ""},
        {"shorter than announced", "application/sdp", "", long(sdp.size()) + 1, sdp,
         SipBodyVerdict::Truncated, ""},
        {"empty but announced", "", "", 10, "", SipBodyVerdict::Truncated, ""},
        {"another type", "application/isup", "", -1, sdp, SipBodyVerdict::UnsupportedType, ""},
        {"the SDP part of two", "multipart/mixed", "b1", -1, Multipart("b1", twoParts),
         SipBodyVerdict::Sdp, sdp},
        {"LF line ends", "multipart/mixed", "b1", -1,
         "--b1\nContent-Type: application/sdp\n\n" + sdp + "\n--b1--\n", SipBodyVerdict::Sdp, sdp},
        {"no SDP part", "multipart/mixed", "b1", -1,
         Multipart("b1", "--b1\r\nContent-Type: text/plain\r\n\r\nhello\r\n"),
         SipBodyVerdict::UnsupportedType, ""},
        {"a part without headers is text", "multipart/mixed", "b1", -1,
         Multipart("b1", "--b1\r\n\r\n" + sdp + "\r\n"), SipBodyVerdict::UnsupportedType, ""},
        // "--b1x" is preamble: the only delimiter is the closing one.
        {"a longer boundary is not ours", "multipart/mixed", "b1", -1,
         "--b1x\r\nContent-Type: application/sdp\r\n\r\n" + sdp + "\r\n--b1--\r\n",
         SipBodyVerdict::UnsupportedType, ""},
        {"no boundary parameter", "multipart/mixed", "", -1, sdp, SipBodyVerdict::BadMultipart, ""},
        {"an unfinished part", "multipart/mixed", "b1", -1,
         "--b1\r\nContent-Type: application/sdp\r\n\r\n" + sdp, SipBodyVerdict::BadMultipart, ""},
        {"boundary never found", "multipart/mixed", "b2", -1, Multipart("b1", twoParts),
         SipBodyVerdict::BadMultipart, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const SipSdpBody found = FindSdpBody(c.type, c.boundary, c.declared, c.body);
        EXPECT_EQ(found.verdict, c.verdict);
        // Also checks that the text stays empty for verdicts other than Sdp.
        EXPECT_EQ(found.sdp, c.sdp);
    }
}

} // namespace

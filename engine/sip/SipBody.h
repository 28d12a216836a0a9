// The SDP a SIP message carries: its body judged by Content-Length and
// Content-Type (RFC 3261 sections 20.14 and 20.15), and the application/sdp
// part of a multipart/mixed body (RFC 5621, RFC 2046 section 5.1).
// Plain text work, no SIP stack: the endpoint hands in the header values.
#pragma once

#include <string>
#include <string_view>

enum class SipBodyVerdict {
    Sdp,             // sdp holds the SDP text
    NoBody,          // nothing to read
    Truncated,       // fewer bytes than Content-Length announced
    UnsupportedType, // no application/sdp anywhere in it
    BadMultipart,    // a multipart body without its boundary or its parts
};

struct SipSdpBody {
    SipBodyVerdict verdict = SipBodyVerdict::NoBody;
    std::string sdp;
};

// contentType: the media type without parameters, empty when the message has
// no Content-Type; boundary: its boundary parameter (quotes removed), empty
// when none; declaredLength: Content-Length, -1 when none; body: the bytes
// that came. A body without Content-Type is taken as SDP.
SipSdpBody FindSdpBody(std::string_view contentType, std::string_view boundary, long declaredLength,
                       std::string_view body);

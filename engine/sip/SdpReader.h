// Our reader of the far end's SDP (RFC 4566): the lines the SIP endpoint
// needs, kept as text, with hard limits so a hostile body costs little.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A SIP body over UDP stays far below this; anything bigger is refused.
constexpr size_t kSdpMaxBytes = 65536;
// More media descriptions than any real call offers (audio, video, data).
constexpr size_t kSdpMaxMediaDescriptions = 64;
// Attribute lines per session or media description.
constexpr size_t kSdpMaxAttributes = 512;

struct SdpMediaDescription {
    std::string media; // "audio", "video", ...
    int port = 0;
    std::string protocol;                // "RTP/AVP", ...
    std::vector<std::string> formats;    // payload types as text, in offer order
    std::string connectionAddress;       // this description's c= address; empty when none
    std::vector<std::string> attributes; // a= values without "a="
};

struct SdpSessionDescription {
    std::string connectionAddress; // the session-level c= address; empty when none
    std::vector<std::string> attributes;
    std::vector<SdpMediaDescription> media;

    // The first description of the kind, or null.
    const SdpMediaDescription *FirstMedia(const std::string &kind) const;
    // The c= address that applies to a description: its own, else the session's.
    std::string ConnectionFor(const SdpMediaDescription &m) const;
};

// Reads an SDP text. Lines end in CRLF or LF; each must be one lower-case
// letter, '=' and a value; the first must be "v=". c= needs network type,
// address type and address (a "/ttl" suffix is dropped); m= needs media, a
// port from 0 to 65535 (a "/count" suffix is dropped) and a protocol. Other
// line types are skipped. False, with the reason in *error, for anything
// malformed, a NUL byte, a carriage return inside a line, or a text beyond
// the limits above.
bool ParseSdp(std::string_view text, SdpSessionDescription *out, std::string *error);

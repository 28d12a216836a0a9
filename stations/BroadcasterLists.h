// The two documents of a broadcaster's discovery service: the profile list
// (codec profiles and the user agents, the far ends, that use them), from
// which the program makes SIP stations, and the filter list, whose filters
// and options the discovery uses to ask for narrower lists.
//
// The readers scan the text for fixed markers; they do not parse XML in
// general, decode character references or check nesting, and never read
// outside the data; the data ends at its length or at its first zero byte,
// whichever comes first. A missing "&lt;", "&gt;", closing quote, "/>" or
// "</sdp>" ends that element without a result.
//
// Plain functions without state; call them from one thread at a time per
// text (the program uses the GUI thread).
#pragma once

#include "stations/StationProfile.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The attribute lines of one profile: at most this many bytes, with the zero.
constexpr size_t kQzenAttributeBytes = 1024;

// One codec profile of the profile list.
struct QzenProfile {
    std::string name; // held whole, so references match it exactly
    // "a=ebuacip" lines, then the "a=proaudio" lines after the last of them,
    // each ended by a line feed; only whole lines, at most 1023 bytes.
    std::string sdpAttributes;
    int encoder = 0;    // EncoderType
    int bitrate = 0;    // [bit/s]
    int sampleRate = 0; // [Hz]
    int channels = 0;
    int ptime = 0; // [ms]
    int opusCbr = 0;
};

// One filter of the filter list, with its option values in document order.
struct QzenFilter {
    std::string name;
    std::vector<std::string> options;
};

// Makes the SIP stations of a profile list; the data is left as it was.
//
// Profiles follow "<profiles", each "<profile name=" with its SDP between
// "<sdp>" and "</sdp>"; a profile whose SDP names a format the program cannot
// receive is dropped. User agents follow "<user-agents": each
// "<user-agent sip-id=" holds "display name&lt;SIP address&gt;", its
// "connected-to=" value (before the next user agent) and, up to the next
// "</profile-rec>", references "profile-ref name=". A user agent gives one
// station from the first reference that names a kept profile: user
// "Default user", protocol 34, jitter 100 ms, no codec asked back, `locked`
// = lockedDefault, the display name (cut to 255 bytes at a UTF-8 character
// boundary) as `name`, the address as `server`, the connected-to value (cut
// likewise) as `mount`, and the profile's codec and the attribute lines that
// fit whole into 255 bytes. An address over 255 bytes gives no station. At
// most 4096 stations.
std::vector<StationProfile> QzenParseStationList(const char *data, size_t length,
                                                 int lockedDefault);

// Fills the codec fields and attribute lines of a profile from its SDP text.
// Returns 0 when the profile can be used, -1 when its format is not one of
// G.711 A-law, G.722, L16, MPEG audio (payload types 8, 9, 10, 11, 14),
// Opus or L24 (dynamic types). An SDP without "rtpmap:" leaves the codec
// fields zero and is usable.
int FillProfileFromSDP(QzenProfile *profile, std::string_view sdp);

// Reads a filter list: each "<filter name=" and the "<option name=" elements
// that follow it up to the next filter. The data is left as it was.
std::vector<QzenFilter> ParseQzenFilters(const char *data, size_t length);

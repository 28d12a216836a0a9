// Station links: "orvi:" URLs that describe one station completely, made by
// web pages and other programs and opened in ours.
//
//   orvi:[//][user[:password]@]host[:port][path][?key=value&...]
//
// The scheme in any case; the path is ignored; query keys are compared
// exactly, the first occurrence of a key counts and an empty value counts as
// absent. Host, user name and password are taken fully decoded (the host in
// lower case); query keys and values with every percent escape decoded but
// "%26", "%3D" and "%23", and "+" kept as a plus sign.
//
// Plain functions on Qt Core; any thread.
#pragma once

#include "stations/StationProfile.h"

#include <QString>

#include <optional>

// The station a link describes, or nothing when the text is no station link
// (another scheme) or names no server. `sipServer` is the configured default
// SIP server ("host[:port]"): a link may ask for the default SIP identity
// ("Default user") only towards that server; towards any other host its user
// is left empty, so a web page cannot send our account to a host of its
// choosing.
std::optional<StationProfile> StationFromLink(const QString &link, const QString &sipServer);

// The host a server text names: after its last "@", without brackets and
// port. "user@[::1]:5060" gives "::1", "sip.example.org:5060" gives
// "sip.example.org".
QString HostOfServer(const QString &server);

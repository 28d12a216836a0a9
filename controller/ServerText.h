// What a station's server text names before any look-up: "host",
// "host:port", "[IPv6]", "[IPv6]:port", ":port" (listening). Server texts
// come from phone books, so the split never trusts their form.
#pragma once

#include <QString>

constexpr int kHighestPort = 65535;

struct ServerText {
    QString host;           // the host part; a literal address or a name; may be empty
    bool bracketed = false; // "[...]": the host is an address as it stands, never resolved
    bool hasPort = false;   // the text split into exactly two parts: `port` applies
    int port = 0;           // the second part's leading digits; 0 when none
};

// Splits at ":" (or after a bracket at "]:"), keeping empty parts. A text of
// three or more parts ("a:b:c", an unbracketed IPv6 literal) names no port.
ServerText SplitServerText(const QString &text);

// The decimal number at the start of text; 0 when it starts otherwise.
// Numbers above any port read as 65536, so a long run of digits cannot
// overflow.
int LeadingNumber(const QString &text);

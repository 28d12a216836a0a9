/*
 * Derives the endpoint's addresses, identities and display texts from configuration strings.
 * ParseSipStationAddress decides which setting supplies the user, the host and the domain, and
 * leaves the splitting of host and port to ParseSipHostPort, which in turn uses ValidPort and
 * IsSipIPv4Literal. No function keeps state or reports an error: input that does not fit yields a
 * default, an empty text or the text unchanged.
 */
#include "engine/sip/SipAddressing.h"

#include "engine/base/Capabilities.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kMaxUserAgentChars = 255;

// The built-in User-Agent per edition class, with the build date.
const char *UserAgentName(int editionClass) {
    switch (editionClass) {
    case 1:
        return "KESTAVO";
    case 2:
        return "Marwend";
    case 3:
        return "TOLVANE";
    case 4:
        return "DRUMVELT";
    default:
        return "OrviLive";
    }
}

// Writes *port only on success, so callers keep the default of 5060 otherwise. The limit of five
// digits keeps atoi within int; 0 and 70000 fail the range check.
bool ValidPort(const std::string &text, int *port) {
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const int p = std::atoi(text.c_str());
    if (p < 1 || p > 65535) {
        return false;
    }
    *port = p;
    return true;
}

} // namespace

bool IsSipIPv4Literal(const char *text) {
    if (text == nullptr) {
        return false;
    }
    int dots = 0;
    // Reset at each dot, so "1.2.3." fails for want of a last group.
    bool digitAfterLastDot = false;
    for (const char *p = text; *p != '\0'; ++p) {
        if (*p == '.') {
            ++dots;
            digitAfterLastDot = false;
        } else if (*p >= '0' && *p <= '9') {
            digitAfterLastDot = true;
        } else {
            return false;
        }
    }
    return dots == 3 && digitAfterLastDot;
}

SipHostPort ParseSipHostPort(const std::string &text) {
    SipHostPort r;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close != std::string::npos) {
            r.family = kSipFamilyIPv6;
            r.host = text.substr(1, close - 1);
            // For "[::1]:5070" the bracket is at 4, so the host is "::1" and the port text starts
            // at 6. After a bad port the host is still "::1", with port 5060 and portGiven false.
            if (text.compare(close, 2, "]:") == 0 && ValidPort(text.substr(close + 2), &r.port)) {
                r.portGiven = true;
            }
            return r;
        }
    }
    r.host = text;
    const size_t colon = text.rfind(':');
    // First and last colon differ, so there are several, as in fe80::1.
    if (colon != std::string::npos && text.find(':') != colon) {
        r.family = kSipFamilyIPv6; // an IPv6 literal without brackets carries no port
        return r;
    }
    // The host is cut only once the port is accepted: "host:99999" stays whole.
    if (colon != std::string::npos && ValidPort(text.substr(colon + 1), &r.port)) {
        r.portGiven = true;
        r.host = text.substr(0, colon);
    }
    if (IsSipIPv4Literal(r.host.c_str())) {
        r.family = kSipFamilyIPv4;
    }
    return r;
}

std::string SipUriHost(const std::string &host) {
    // A host that already starts with a bracket is left alone, so a second call adds nothing.
    if (host.find(':') != std::string::npos && (host.empty() || host[0] != '[')) {
        return "[" + host + "]";
    }
    return host;
}

SipStationAddress ParseSipStationAddress(const std::string &server, const std::string &sipServer) {
    SipStationAddress r;
    std::string hostText;
    const size_t at = server.find('@');
    if (at != std::string::npos) {
        r.calledUser = server.substr(0, at);
        hostText = server.substr(at + 1);
        // The SIP server setting may name a port ("host:5070"): the domain
        // is its host, the port goes with it separately.
        const SipHostPort domain = ParseSipHostPort(sipServer);
        r.sipDomain = domain.host;
        r.sipDomainPort = domain.port;
        r.sipDomainPortGiven = domain.portGiven;
    } else if (!sipServer.empty()) {
        // Here the server's port ends up in r.host; sipDomainPort keeps its default.
        r.calledUser = server;
        hostText = sipServer;
    } else {
        r.calledUser = "anonymous";
        hostText = server;
    }
    r.host = ParseSipHostPort(hostText);
    // Reached with an empty domain when no SIP server is set or there was no '@'; the called host
    // then stands in.
    if (r.sipDomain.empty()) {
        r.sipDomain = r.host.host;
    }
    return r;
}

// Repeats the user rules of ParseSipStationAddress, so a change to one must go into both.
std::string SipCalledUser(const std::string &server, const std::string &sipServer) {
    const size_t at = server.find('@');
    if (at != std::string::npos) {
        return server.substr(0, at);
    }
    return sipServer.empty() ? "anonymous" : server;
}

SipExtraIdentityText ParseSipExtraIdentity(const std::string &text) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        fields.push_back(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    // Makes the indexes below valid for any input: missing fields become empty and those past the
    // fifth are dropped.
    fields.resize(5);
    SipExtraIdentityText r;
    r.registrar = fields[1];
    r.user = fields[3];
    r.password = fields[4];
    return r;
}

std::string BuildSipUserAgent(int oemCode, const char *overrideText) {
    std::string ua = std::string(UserAgentName(OEMType(oemCode))) + "/" + __DATE__;
    // An override that is too long is ignored as a whole, not cut, and the built-in name stays.
    if (overrideText != nullptr && *overrideText != '\0' &&
        std::strlen(overrideText) <= kMaxUserAgentChars) {
        ua = overrideText;
    }
    for (char &c : ua) {
        if (c == ',') {
            c = '.';
        }
    }
    return ua;
}

std::string QuoteSipDisplayName(const std::string &name) {
    if (name.empty()) {
        return "";
    }
    std::string q = "\"";
    for (char c : name) {
        // The backslash must be escaped too, or it would escape the character after it. Studio "A"
        // becomes "Studio \"A\"".
        if (c == '"' || c == '\\') {
            q += '\\';
        }
        q += c;
    }
    return q + "\"";
}

std::string PlainSipDisplayName(const std::string &name) {
    std::string plain;
    for (char c : name) {
        if (c != '"' && c != '\\') {
            plain += c;
        }
    }
    return plain;
}

std::string CutText(const char *text, size_t maxChars) {
    if (text == nullptr) {
        return "";
    }
    // strnlen reads at most maxChars characters, so a full field without a terminator is fine.
    return std::string(text, strnlen(text, maxChars));
}

std::string TextIfShorter(const char *text, size_t limitChars) {
    // Reaching the limit already counts as too long: with a limit of 5, "abcd" is returned and
    // "abcde" gives an empty text. Below the limit a terminator was found, so the plain copy that
    // follows is bounded.
    if (text == nullptr || strnlen(text, limitChars) >= limitChars) {
        return "";
    }
    return text;
}

#include "engine/sip/SipBody.h"

#include <strings.h>

namespace {

constexpr std::string_view kSdpType = "application/sdp";
constexpr std::string_view kMultipartMixed = "multipart/mixed";
// RFC 2046: a boundary has 1 to 70 characters.
constexpr size_t kMaxBoundaryChars = 70;

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// The media type of one part's headers (without parameters); text/plain when
// the part names none (RFC 2046 section 5.1).
std::string_view PartType(std::string_view headers) {
    constexpr std::string_view kName = "content-type:";
    while (!headers.empty()) {
        const size_t end = headers.find('\n');
        const std::string_view line = headers.substr(0, end);
        if (line.size() >= kName.size() && SameText(line.substr(0, kName.size()), kName)) {
            const std::string_view value = line.substr(kName.size());
            return Trimmed(value.substr(0, value.find(';')));
        }
        if (end == std::string_view::npos) {
            break;
        }
        headers.remove_prefix(end + 1);
    }
    return "text/plain";
}

// The position of the next delimiter line "--boundary" at or after from: at
// the very start of the body or right after a line feed; npos when none.
size_t NextDelimiter(std::string_view body, std::string_view delimiter, size_t from) {
    for (size_t at = body.find(delimiter, from); at != std::string_view::npos;
         at = body.find(delimiter, at + 1)) {
        const size_t after = at + delimiter.size();
        const bool wholeLine = after >= body.size() || body[after] == '-' || body[after] == ' ' ||
                               body[after] == '\t' || body[after] == '\r' || body[after] == '\n';
        if ((at == 0 || body[at - 1] == '\n') && wholeLine) {
            return at;
        }
    }
    return std::string_view::npos;
}

SipSdpBody FromMultipart(std::string_view boundary, std::string_view body) {
    SipSdpBody result;
    if (boundary.empty() || boundary.size() > kMaxBoundaryChars) {
        result.verdict = SipBodyVerdict::BadMultipart;
        return result;
    }
    const std::string delimiter = "--" + std::string(boundary);
    size_t at = NextDelimiter(body, delimiter, 0);
    if (at == std::string_view::npos) {
        result.verdict = SipBodyVerdict::BadMultipart;
        return result;
    }
    for (;;) {
        size_t start = at + delimiter.size();
        if (body.substr(start, 2) == "--") {
            break; // the close delimiter: no SDP part
        }
        // The rest of the delimiter line (transport padding) and its end.
        const size_t lineEnd = body.find('\n', start);
        const size_t next = NextDelimiter(body, delimiter, start);
        if (lineEnd == std::string_view::npos || next == std::string_view::npos) {
            result.verdict = SipBodyVerdict::BadMultipart; // a part without its end
            return result;
        }
        start = lineEnd + 1;
        // The part ends with the line break before the next delimiter.
        size_t end = next;
        if (end > start && body[end - 1] == '\n') {
            --end;
        }
        if (end > start && body[end - 1] == '\r') {
            --end;
        }
        const std::string_view part = end > start ? body.substr(start, end - start) : "";
        // Headers, an empty line, the content; no headers when it starts
        // with the empty line.
        std::string_view headers;
        std::string_view content = part;
        size_t blank = std::string_view::npos;
        if (part.substr(0, 2) == "\r\n") {
            content = part.substr(2);
        } else if (part.substr(0, 1) == "\n") {
            content = part.substr(1);
        } else if ((blank = part.find("\r\n\r\n")) != std::string_view::npos) {
            headers = part.substr(0, blank);
            content = part.substr(blank + 4);
        } else if ((blank = part.find("\n\n")) != std::string_view::npos) {
            headers = part.substr(0, blank);
            content = part.substr(blank + 2);
        } else {
            headers = part;
            content = "";
        }
        if (SameText(PartType(headers), kSdpType)) {
            result.verdict = content.empty() ? SipBodyVerdict::NoBody : SipBodyVerdict::Sdp;
            result.sdp = std::string(content);
            return result;
        }
        at = next;
    }
    result.verdict = SipBodyVerdict::UnsupportedType;
    return result;
}

} // namespace

SipSdpBody FindSdpBody(std::string_view contentType, std::string_view boundary, long declaredLength,
                       std::string_view body) {
    SipSdpBody result;
    if (declaredLength >= 0 && body.size() < static_cast<unsigned long>(declaredLength)) {
        result.verdict = SipBodyVerdict::Truncated;
        return result;
    }
    if (body.empty()) {
        return result;
    }
    if (contentType.empty() || SameText(contentType, kSdpType)) {
        result.verdict = SipBodyVerdict::Sdp;
        result.sdp = std::string(body);
        return result;
    }
    if (SameText(contentType, kMultipartMixed)) {
        return FromMultipart(boundary, body);
    }
    result.verdict = SipBodyVerdict::UnsupportedType;
    return result;
}

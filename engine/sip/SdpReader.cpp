/*
 * Turns an SDP text into a session description in one pass over its lines. ParseSdp clears the
 * result, checks the text as a whole, then cuts it into lines and hands c= and m= values to
 * helpers that split them into words. The last entry of the media list is the parser's state:
 * until the first m= line, c= and a= lines go to the session, afterwards to the newest
 * description. The first bad line ends the pass, so after a failure the result can hold what was
 * read before it.
 */
#include "engine/sip/SdpReader.h"

#include <cstdlib>

namespace {

// A run of spaces and tabs counts as one separator, so no word is empty and a blank value gives an
// empty list. The views point into the caller's text and must not outlive it.
std::vector<std::string_view> Words(std::string_view value) {
    std::vector<std::string_view> words;
    size_t pos = 0;
    while (pos < value.size()) {
        while (pos < value.size() && (value[pos] == ' ' || value[pos] == '\t')) {
            ++pos;
        }
        const size_t start = pos;
        while (pos < value.size() && value[pos] != ' ' && value[pos] != '\t') {
            ++pos;
        }
        if (pos > start) {
            words.push_back(value.substr(start, pos - start));
        }
    }
    return words;
}

bool ReadConnection(std::string_view value, std::string *address) {
    const auto w = Words(value);
    if (w.size() < 3 || w[0] != "IN") {
        return false;
    }
    std::string_view a = w[2];
    a = a.substr(0, a.find('/'));
    if (a.empty()) {
        return false;
    }
    *address = std::string(a);
    return true;
}

// Fills *m step by step, so a failed call can leave it half set; ParseSdp therefore reads into a
// local and stores that only on success. "audio 49170/2 RTP/AVP 0 8" gives port 49170 and the
// formats 0 and 8.
bool ReadMedia(std::string_view value, SdpMediaDescription *m) {
    const auto w = Words(value);
    if (w.size() < 3) {
        return false;
    }
    m->media = std::string(w[0]);
    const std::string_view port = w[1].substr(0, w[1].find('/'));
    // At most five characters, all digits, keep atoi within int; 70000 passes here and falls to
    // the range check below.
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    m->port = std::atoi(std::string(port).c_str());
    if (m->port > 65535) {
        return false;
    }
    m->protocol = std::string(w[2]);
    for (size_t i = 3; i < w.size(); ++i) {
        m->formats.emplace_back(w[i]);
    }
    return true;
}

} // namespace

const SdpMediaDescription *SdpSessionDescription::FirstMedia(const std::string &kind) const {
    for (const auto &m : media) {
        if (m.media == kind) {
            // Points into the media list, so it is valid only while that list is unchanged.
            return &m;
        }
    }
    return nullptr;
}

std::string SdpSessionDescription::ConnectionFor(const SdpMediaDescription &m) const {
    return m.connectionAddress.empty() ? connectionAddress : m.connectionAddress;
}

bool ParseSdp(std::string_view text, SdpSessionDescription *out, std::string *error) {
    *out = SdpSessionDescription{};
    if (text.size() > kSdpMaxBytes) {
        *error = "SDP of " + std::to_string(text.size()) + " bytes is too long";
        return false;
    }
    if (text.find('\0') != std::string_view::npos) {
        *error = "SDP holds a NUL byte";
        return false;
    }
    size_t pos = 0;
    int lineNumber = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        // Without a final newline this becomes size + 1, which also ends the loop.
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.find('\r') != std::string_view::npos) {
            *error = "line " + std::to_string(lineNumber) + " holds a carriage return";
            return false;
        }
        if (line.empty()) {
            continue;
        }
        if (line.size() < 2 || line[1] != '=' || line[0] < 'a' || line[0] > 'z') {
            *error = "line " + std::to_string(lineNumber) + " is not <type>=<value>";
            return false;
        }
        const char type = line[0];
        const std::string_view value = line.substr(2);
        if (first && type != 'v') {
            *error = "SDP does not start with v=";
            return false;
        }
        first = false;
        // Looked up afresh for each line, because push_back may move the descriptions.
        SdpMediaDescription *current = out->media.empty() ? nullptr : &out->media.back();
        switch (type) {
        case 'c': {
            std::string address;
            if (!ReadConnection(value, &address)) {
                *error = "line " + std::to_string(lineNumber) + ": malformed c=";
                return false;
            }
            (current != nullptr ? current->connectionAddress : out->connectionAddress) = address;
            break;
        }
        case 'm': {
            if (out->media.size() >= kSdpMaxMediaDescriptions) {
                *error =
                    "more than " + std::to_string(kSdpMaxMediaDescriptions) + " media descriptions";
                return false;
            }
            SdpMediaDescription m;
            if (!ReadMedia(value, &m)) {
                *error = "line " + std::to_string(lineNumber) + ": malformed m=";
                return false;
            }
            out->media.push_back(std::move(m));
            break;
        }
        case 'a': {
            auto &list = current != nullptr ? current->attributes : out->attributes;
            if (list.size() >= kSdpMaxAttributes) {
                *error = "more than " + std::to_string(kSdpMaxAttributes) + " attributes";
                return false;
            }
            list.emplace_back(value);
            break;
        }
        default:
            break;
        }
    }
    // Still set when the text was empty or held only blank lines.
    if (first) {
        *error = "empty SDP";
        return false;
    }
    return true;
}

/*
 * Turns the text of a login answer into a flat list of name and value strings that callers then
 * look up by name. A parse first empties the parser, then takes the status line, the header lines
 * and the caller's uri in that order, so one parser can serve several answers. The inner steps
 * report failure as a fixed message and success as null; the outer call turns that into 0 or 1 and
 * leaves either a complete list or an empty one with a message.
 */
#include "engine/stream/ShoutHttpResponse.h"

#include <new>
#include <string>
#include <string_view>
#include <strings.h>
#include <utility>
#include <vector>

namespace {

// A login answer holds a handful of headers; more is not a server we know.
constexpr size_t kMaxHeaders = 64;

bool IsTokenChar(unsigned char c) {
    // RFC 7230 tchar: visible characters except delimiters.
    if (c <= 0x20 || c >= 0x7f) {
        return false;
    }
    // Printable characters that delimit; a space is already refused by the range test above.
    switch (c) {
    case '(':
    case ')':
    case ',':
    case '/':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '{':
    case '}':
    case '"':
        return false;
    default:
        return true;
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// Entries keep the order of parsing, with the three from the status line first. `error` points at
// string literals only, so it needs no freeing and can be set even when memory has run out.
struct http_parser_t {
    std::vector<std::pair<std::string, std::string>> vars;
    const char *error = "";
};

// Returns null when memory is short instead of throwing.
http_parser_t *httpp_create_parser() { return new (std::nothrow) http_parser_t; }

void httpp_initialize(http_parser_t *parser) {
    if (parser != nullptr) {
        parser->vars.clear();
        parser->error = "";
    }
}

void httpp_destroy(http_parser_t *parser) { delete parser; }

const char *httpp_error(const http_parser_t *parser) {
    return parser != nullptr ? parser->error : "no parser";
}

const char *httpp_getvar(const http_parser_t *parser, const char *name) {
    if (parser == nullptr || name == nullptr) {
        return nullptr;
    }
    // The first match wins, so a server header named "__errorcode" can't hide the real code stored
    // before it. The returned pointer is good until the next parse, initialise or destroy.
    for (const auto &var : parser->vars) {
        if (strcasecmp(var.first.c_str(), name) == 0) {
            return var.second.c_str();
        }
    }
    return nullptr;
}

namespace {

// One line of [pos, length) without its LF and a CR before it. Returns false
// at the end of the text; a last line without LF still counts.
bool NextLine(const char *text, size_t length, size_t *pos, std::string_view *line) {
    if (*pos >= length) {
        return false;
    }
    size_t end = *pos;
    while (end < length && text[end] != '\n') {
        ++end;
    }
    // Only one CR is cut. For "OK\r\n" end is 3, the line is "OK" and the next position is 4, just
    // past the LF.
    size_t lineEnd = end;
    if (lineEnd > *pos && text[lineEnd - 1] == '\r') {
        --lineEnd;
    }
    *line = std::string_view(text + *pos, lineEnd - *pos);
    *pos = end < length ? end + 1 : length;
    return true;
}

const char *ParseStatusLine(std::string_view line, http_parser_t *parser) {
    const size_t firstSpace = line.find(' ');
    if (firstSpace == std::string_view::npos || firstSpace == 0) {
        return "status line without version and code";
    }
    const std::string_view version = line.substr(0, firstSpace);
    // A slash is no token character but "HTTP/1.0" needs it.
    for (char c : version) {
        if (!IsTokenChar(static_cast<unsigned char>(c)) && c != '/') {
            return "bad character in the protocol version";
        }
    }
    const std::string_view rest = line.substr(firstSpace + 1);
    // The size test comes first and keeps the digit tests inside the line. In "HTTP/1.0 200 OK"
    // rest is "200 OK": code "200", reason from index 4. "2000" is refused because a space must
    // follow the third digit.
    if (rest.size() < 3 || !IsDigit(rest[0]) || !IsDigit(rest[1]) || !IsDigit(rest[2]) ||
        (rest.size() > 3 && rest[3] != ' ')) {
        return "status code is not three digits";
    }
    const std::string_view reason = rest.size() > 4 ? rest.substr(4) : std::string_view();
    for (char c : reason) {
        // Unsigned, so that bytes from 0x80 up don't count as negative and pass.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\t') {
            return "control character in the reason";
        }
    }
    parser->vars.emplace_back("__protocol", std::string(version));
    parser->vars.emplace_back("__errorcode", std::string(rest.substr(0, 3)));
    parser->vars.emplace_back("__errormsg", std::string(reason));
    return nullptr;
}

const char *ParseHeaderLine(std::string_view line, http_parser_t *parser) {
    // The first colon splits, so a value may itself hold colons, as an address with a port does.
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return "header line without a name and a colon";
    }
    const std::string_view name = line.substr(0, colon);
    // This also refuses a space before the colon and a folded line that starts with a blank.
    for (char c : name) {
        if (!IsTokenChar(static_cast<unsigned char>(c))) {
            return "bad character in a header name";
        }
    }
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
        value.remove_prefix(1);
    }
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
        value.remove_suffix(1);
    }
    // Refusing zero bytes here lets httpp_getvar hand out the value as a C string without cutting
    // it short.
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7f) {
            return "control character in a header value";
        }
    }
    if (parser->vars.size() >= kMaxHeaders + 4) {
        return "too many header lines";
    }
    parser->vars.emplace_back(std::string(name), std::string(value));
    return nullptr;
}

const char *Parse(http_parser_t *parser, const char *text, size_t length, const char *uri) {
    if (text == nullptr || length == 0) {
        return "empty answer";
    }
    size_t pos = 0;
    std::string_view line;
    // The result needs no test: length is above zero, so there is a first line, though it may be
    // empty and then fails as a status line.
    NextLine(text, length, &pos, &line);
    if (const char *error = ParseStatusLine(line, parser)) {
        return error;
    }
    while (NextLine(text, length, &pos, &line)) {
        if (line.empty()) {
            break;
        }
        if (const char *error = ParseHeaderLine(line, parser)) {
            return error;
        }
    }
    if (uri != nullptr) {
        parser->vars.emplace_back("__uri", uri);
    }
    return nullptr;
}

} // namespace

int httpp_parse_response(http_parser_t *parser, const char *text, size_t length, const char *uri) {
    if (parser == nullptr) {
        return 0;
    }
    httpp_initialize(parser);
    const char *error = nullptr;
    // Storing strings can throw; callers get a plain 0 instead of an exception.
    try {
        error = Parse(parser, text, length, uri);
    } catch (const std::bad_alloc &) {
        error = "out of memory";
    }
    if (error != nullptr) {
        // Drops entries stored before the failing line, so a lookup after a failure finds nothing.
        parser->vars.clear();
        parser->error = error;
        return 0;
    }
    return 1;
}

// Text services, settings and error texts of the stream connection, and the
// parser of the server's login answer.
#include "engine/stream/ShoutConnection.h"
#include "engine/stream/ShoutConnectionInternal.h"
#include "engine/stream/ShoutHttpResponse.h"
#include "engine/stream/ShoutText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Copies the text before releasing it, so a test can pass a fresh result straight in. The release
// is free(), so only text from malloc may come here. A null pointer turns into "(null)", which
// keeps it apart from an empty string in the comparisons.
std::string Take(char *text) {
    std::string out = text != nullptr ? text : "(null)";
    std::free(text);
    return out;
}

TEST(StreamText, Base64MatchesRfc4648Vectors) {
    // The lengths 0 to 6 cover each remainder of a division by three: one byte left over ends in
    // "==", two in "=", none without padding. The bytes ff fe split into the 6-bit values 63, 63
    // and 56, giving "//4"; a sign-extended char would spoil them.
    const std::pair<const char *, const char *> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe", "//4="},
        {"source:hackme", "c291cmNlOmhhY2ttZQ=="},
    };
    for (const auto &[in, out] : vectors) {
        EXPECT_EQ(Take(shout_util_base64_encode(in)), out) << in;
    }
    // Null in gives null out, whereas the empty string above gives an empty text.
    EXPECT_EQ(shout_util_base64_encode(nullptr), nullptr);
}

TEST(StreamText, DictionaryEncodesLowerCaseAndKeepsOrder) {
    shout_util_dict *d = shout_util_dict_new();
    // "(null)" is what Take makes of a null pointer, so an empty dictionary yields no text at all
    // rather than an empty one.
    EXPECT_EQ(Take(shout_util_dict_urlencode(d, "&")), "(null)") << "empty dictionary";
    ASSERT_EQ(shout_util_dict_set(d, "song", "old"), 0);
    // Only letters and digits pass unescaped here: even . - _ ~ and / become %xx, the two UTF-8
    // bytes of one character are escaped separately, and the space in the name is encoded as well.
    ASSERT_EQ(shout_util_dict_set(d, "a b", "x.y-z_~/\xc3\xbc\x7f"), 0);
    ASSERT_EQ(shout_util_dict_set(d, "song", "Orvi Live"), 0); // replaces, keeps its place
    EXPECT_STREQ(shout_util_dict_get(d, "song"), "Orvi Live");
    EXPECT_EQ(Take(shout_util_dict_urlencode(d, ";")),
              "song=Orvi%20Live;a%20b=x%2ey%2dz%5f%7e%2f%c3%bc%7f");
    EXPECT_EQ(shout_util_dict_set(d, nullptr, "v"), ShoutErrInsane);
    EXPECT_EQ(shout_util_dict_set(d, "n", nullptr), ShoutErrInsane);
    shout_util_dict_free(d);
}

TEST(StreamText, QueryValuesKeepPlainMountsAndEncodeTheRest) {
    // Unlike the dictionary encoder, this one leaves / - . _ and ~ alone, so a mount stays
    // readable. A literal % must become %25, or "%x" would look like an escape.
    EXPECT_EQ(Take(ShoutEscapeQueryValue("p&w#d %x")), "p%26w%23d%20%25x");
    EXPECT_EQ(Take(ShoutEscapeQueryValue("/live-1.mp3_~Ab9")), "/live-1.mp3_~Ab9");
    EXPECT_EQ(Take(ShoutEscapeQueryValue("a+b=c?\r\n")), "a%2bb%3dc%3f%0d%0a");
    // CR and LF are dropped, not replaced, so the pieces around them join up.
    EXPECT_EQ(Take(ShoutCopyWithoutLineBreaks("a\r\nb\rc\n")), "abc");
}

TEST(StreamText, ErrorTexts) {
    shout_t *s = shout_new();
    ASSERT_NE(s, nullptr);
    // The gaps count too: -6 lies inside the range of known codes, -11 just below it and 5 above
    // zero, and all three must fall back to "Unknown error".
    const std::pair<int, const char *> texts[] = {
        {0, "No error"},          {-1, "Nonsensical arguments"},
        {-2, "Couldn't connect"}, {-3, "Login failed"},
        {-4, "Socket error"},     {-5, "Out of memory"},
        {-6, "Unknown error"},    {-7, "Cannot set parameter while connected"},
        {-8, "Not connected"},    {-9, "This libshout doesn't support the requested option"},
        {-10, "Socket is busy"},  {-11, "Unknown error"},
        {5, "Unknown error"},
    };
    for (const auto &[code, text] : texts) {
        s->error = code;
        EXPECT_STREQ(shout_get_error(s), text) << code;
    }
    EXPECT_STREQ(shout_get_error(nullptr), "Invalid shout_t");
    shout_free(s);
}

TEST(StreamText, SettingsAndTheirChecks) {
    shout_t *s = shout_new();
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->host, "localhost");
    EXPECT_EQ(s->port, 8000);
    EXPECT_STREQ(s->user, "source");
    EXPECT_STREQ(s->useragent, "libshout/");
    EXPECT_EQ(s->format, ShoutFormatMp3);

    // A missing leading slash is added, an existing one is not doubled, and an empty mount becomes
    // "/". Null is refused.
    EXPECT_EQ(shout_set_mount(s, "live"), 0);
    EXPECT_STREQ(s->mount, "/live");
    EXPECT_EQ(shout_set_mount(s, "/x.mp3"), 0);
    EXPECT_STREQ(s->mount, "/x.mp3");
    EXPECT_EQ(shout_set_mount(s, ""), 0);
    EXPECT_STREQ(s->mount, "/");
    EXPECT_EQ(shout_set_mount(s, nullptr), ShoutErrInsane);

    // Only the low 16 bits of the port are kept: 0x12345 (74565) is accepted and stored as 0x2345
    // (9029).
    EXPECT_EQ(shout_set_port(s, 0x12345), 0);
    EXPECT_EQ(s->port, 0x2345);
    EXPECT_EQ(shout_set_protocol(s, 3), ShoutErrUnsupported);
    EXPECT_EQ(shout_get_errno(s), ShoutErrUnsupported) << "the code is kept";
    EXPECT_EQ(shout_set_protocol(s, 2), 0);
    EXPECT_EQ(shout_set_nonblocking(s, 2), ShoutErrInsane);
    // A null password reports the out-of-memory code, not ShoutErrInsane as a null mount does. The
    // handle still has no password afterwards, which the last shout_open below relies on.
    EXPECT_EQ(shout_set_password(s, nullptr), ShoutErrMalloc);
    EXPECT_EQ(shout_set_host(nullptr, "x"), ShoutErrInsane);

    // No settings while a login runs; the audio info stays settable.
    s->state = ShoutStateConnectPending;
    EXPECT_EQ(shout_set_host(s, "example.org"), ShoutErrConnected);
    EXPECT_EQ(shout_set_port(s, 1), ShoutErrConnected);
    // This handle has no password either, yet the answer is ShoutErrConnected: the state is
    // checked before the settings.
    EXPECT_EQ(shout_open(s), ShoutErrConnected);
    EXPECT_EQ(shout_set_audio_info(s, "bitrate", "64"), 0);
    // Back to unconnected, so that the calls below are judged by that state and shout_open gets as
    // far as the password check.
    s->state = ShoutStateUnconnected;

    EXPECT_EQ(shout_close(s), ShoutErrUnconnected);
    EXPECT_EQ(shout_send(s, reinterpret_cast<const unsigned char *>("x"), 1), ShoutErrUnconnected);
    EXPECT_EQ(shout_get_connected(s), ShoutErrUnconnected);
    EXPECT_EQ(shout_open(s), ShoutErrInsane) << "no password";
    shout_free(s);
}

TEST(StreamHttpResponse, AcceptsWellFormedAnswersOnly) {
    struct Case {
        const char *name;
        // A std::string rather than a char pointer, because the last case holds a zero byte; its
        // length of 20 is given explicitly, as the text would otherwise end after "200 O".
        std::string text;
        bool ok;
        const char *code;
    };
    const Case cases[] = {
        {"icecast", "HTTP/1.0 200 OK\r\n\r\n", true, "200"},
        {"headers",
         "HTTP/1.1 401 Authentication Required\r\nServer: Icecast 2.4.4\r\n"
         "WWW-Authenticate: Basic realm=\"Icecast2 Server\"\r\n\r\n",
         true, "401"},
        {"bare LF", "HTTP/1.0 200 OK\n\n", true, "200"},
        {"no reason", "HTTP/1.0 204\r\n\r\n", true, "204"},
        {"body ignored", "HTTP/1.0 200 OK\r\n\r\n\x01\x02 garbage", true, "200"},
        {"empty", "", false, nullptr},
        {"no code", "HTTP/1.0\r\n\r\n", false, nullptr},
        {"short code", "HTTP/1.0 20 OK\r\n\r\n", false, nullptr},
        {"letters", "HTTP/1.0 2x0 OK\r\n\r\n", false, nullptr},
        {"long code", "HTTP/1.0 2000 OK\r\n\r\n", false, nullptr},
        {"icy line", "OK2\r\nicy-caps:11\r\n\r\n", false, nullptr},
        {"header without colon", "HTTP/1.0 200 OK\r\nServer Icecast\r\n\r\n", false, nullptr},
        {"space in name", "HTTP/1.0 200 OK\r\nBad Name: x\r\n\r\n", false, nullptr},
        {"zero byte", std::string("HTTP/1.0 200 O\0K\r\n\r\n", 20), false, nullptr},
    };
    // One parser serves all cases, so results left over from an earlier answer would show up in a
    // later one.
    http_parser_t *p = httpp_create_parser();
    ASSERT_NE(p, nullptr);
    for (const auto &c : cases) {
        const int ok = httpp_parse_response(p, c.text.data(), c.text.size(), "/live");
        EXPECT_EQ(ok == 1, c.ok) << c.name << ": " << httpp_error(p);
        if (c.ok) {
            EXPECT_STREQ(httpp_getvar(p, "__errorcode"), c.code) << c.name;
        } else {
            // A refused answer must also clear the code of the one before: "empty" follows a case
            // that stored "200".
            EXPECT_EQ(httpp_getvar(p, "__errorcode"), nullptr) << c.name;
            EXPECT_STRNE(httpp_error(p), "") << c.name;
        }
    }
    // The header is looked up by its lower-case name, and the blanks on both sides of its value
    // are gone.
    const std::string answer = "HTTP/1.0 200 OK\r\nContent-Type:  audio/mpeg \r\n\r\n";
    ASSERT_EQ(httpp_parse_response(p, answer.data(), answer.size(), "/m"), 1);
    EXPECT_STREQ(httpp_getvar(p, "content-type"), "audio/mpeg");
    EXPECT_STREQ(httpp_getvar(p, "__errormsg"), "OK");
    httpp_destroy(p);
}

TEST(StreamHttpResponse, NeverReadsPastTheGivenLength) {
    // The text continues in memory after the length: none of it may count.
    const std::string text = "HTTP/1.0 200 OK\r\nServer: x\r\n\r\n";
    http_parser_t *p = httpp_create_parser();
    for (size_t n = 0; n < text.size(); ++n) {
        // The block is exactly n bytes long, so a memory checker can notice a read beyond it; for
        // n = 0 it still has one byte.
        auto copy = std::make_unique<char[]>(n == 0 ? 1 : n);
        std::memcpy(copy.get(), text.data(), n);
        const int ok = httpp_parse_response(p, copy.get(), n, nullptr);
        // "HTTP/1.0 200" is 12 bytes long. Lengths from 13 up to the last but one are parsed
        // without an expectation, since a cut may fall inside a header name, before its colon.
        if (n < 12 || n == 12 || n == text.size() - 1) {
            // Up to the whole code: refused; code alone or all lines: accepted.
            EXPECT_EQ(ok == 1, n >= 12) << n;
        }
    }
    httpp_destroy(p);
}

} // namespace

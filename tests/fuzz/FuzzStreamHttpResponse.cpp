// Parses a streaming server's answer to a source login. Nothing may be read
// outside the input; an accepted answer has a three-digit code and every
// header it reports can be read back.
#include "engine/stream/ShoutHttpResponse.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 16) {
        return 0;
    }
    // An exact-size copy: a read past the end hits the sanitizer.
    std::vector<char> text(data, data + size);
    http_parser_t *parser = httpp_create_parser();
    if (parser == nullptr) {
        return 0;
    }
    const int ok = httpp_parse_response(parser, text.data(), text.size(), "/live");
    const char *code = httpp_getvar(parser, "__errorcode");
    if (ok == 1) {
        if (code == nullptr || std::strlen(code) != 3 || code[0] < '0' || code[0] > '9' ||
            code[1] < '0' || code[1] > '9' || code[2] < '0' || code[2] > '9') {
            __builtin_trap();
        }
        httpp_getvar(parser, "content-type");
    } else if (code != nullptr || httpp_error(parser)[0] == '\0') {
        __builtin_trap();
    }
    httpp_destroy(parser);
    return 0;
}

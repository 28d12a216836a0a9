// The parser of a streaming server's answer to an HTTP source login: a status
// line and header lines, up to the empty line that ends them.
#pragma once

#include <cstddef>

struct http_parser_t;

http_parser_t *httpp_create_parser();
// Forgets anything a previous parse stored.
void httpp_initialize(http_parser_t *parser);
// Parses length bytes of text (no terminating zero needed; nothing past length
// is read). Accepted: a status line "version code reason" (version a token,
// code three digits, reason optional), then "name: value" header lines, each
// ending in LF or CR LF, up to an empty line or the end of the text. Anything
// after the empty line is ignored. Returns 1 when the answer is well-formed,
// 0 otherwise; httpp_error then says why. `uri` is stored as "__uri".
int httpp_parse_response(http_parser_t *parser, const char *text, size_t length, const char *uri);
// A header value (name compared without regard to case), or the status code
// as text for "__errorcode", the reason for "__errormsg", the version for
// "__protocol"; null when absent. The text stays owned by the parser.
const char *httpp_getvar(const http_parser_t *parser, const char *name);
// Why the last parse failed, or "" after a success.
const char *httpp_error(const http_parser_t *parser);
void httpp_destroy(http_parser_t *parser);

#pragma once

#include <string>

namespace testsupport {

// How much of an HTTP answer to read: all of it, or only the header lines
// (a listener's stream never ends).
enum class HttpRead { Whole, Headers };

// Sends "GET path HTTP/1.0" to 127.0.0.1:port and returns what came back:
// the whole answer until the server closes, or the header lines without the
// blank line after them. Empty when nothing answered; each read waits at
// most 2 s, so a silent server cannot hang the test.
std::string LoopbackHttpGet(int port, const std::string &path, HttpRead read = HttpRead::Whole);

} // namespace testsupport

#pragma once

#include "tests/support/PeerProcess.h"

#include <memory>
#include <string>

namespace testsupport {

// python3's http.server serving one folder on 127.0.0.1 at a port free when
// it starts; its request log ("GET /book.csv HTTP/1.1" 200) is the process
// log. Stopped when it goes.
class PythonHttpServer {
  public:
    explicit PythonHttpServer(std::string folder) : folder_(std::move(folder)) {}

    // Starts the server and waits (at most 10 s) until it serves.
    bool Start(std::string *error);
    int port() const { return port_; }
    // "http://127.0.0.1:<port>/" + path.
    std::string Url(const std::string &path) const;
    std::string Log() const { return process_ ? process_->Log() : std::string(); }

  private:
    std::string folder_;
    int port_ = 0;
    std::unique_ptr<PeerProcess> process_;
};

} // namespace testsupport

#include "tests/support/PythonHttpServer.h"

#include "tests/support/FreePort.h"

namespace testsupport {

bool PythonHttpServer::Start(std::string *error) {
    port_ = FreeLoopbackPort(PortKind::Tcp);
    if (port_ <= 0) {
        *error = "no free loopback port";
        return false;
    }
    process_ = std::make_unique<PeerProcess>(
        "python3", std::vector<std::string>{"-u", "-m", "http.server", std::to_string(port_),
                                            "--bind", "127.0.0.1", "--directory", folder_});
    if (!process_->Start(error)) {
        return false;
    }
    if (!process_->WaitUntil(
            [this] { return process_->Log().find("Serving HTTP") != std::string::npos; },
            std::chrono::seconds(10))) {
        *error = "python3 http.server did not start: " + process_->Log();
        return false;
    }
    return true;
}

std::string PythonHttpServer::Url(const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
}

} // namespace testsupport

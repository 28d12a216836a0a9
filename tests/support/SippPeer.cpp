#include "tests/support/SippPeer.h"

#include "tests/support/FreePort.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <strings.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::string ScenarioPath(const std::string &name) {
    if (!name.empty() && name[0] == '/') {
        return name;
    }
    const char *root = std::getenv("ORVI_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/tests/engine/sip/sipp/" + name;
}

std::string Trimmed(const std::string &s) {
    const size_t a = s.find_first_not_of(" \t\r");
    const size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// One entry of SIPp's message trace: a dashed line with the time, a line
// saying what happened, an empty line, then the message.
SippMessage ParseEntry(const std::vector<std::string> &lines) {
    SippMessage m;
    size_t i = 0;
    if (i < lines.size()) {
        m.sent = lines[i].find("message sent") != std::string::npos;
        ++i;
    }
    while (i < lines.size() && Trimmed(lines[i]).empty()) {
        ++i;
    }
    if (i < lines.size()) {
        m.startLine = Trimmed(lines[i++]);
    }
    for (; i < lines.size() && !Trimmed(lines[i]).empty(); ++i) {
        const size_t colon = lines[i].find(':');
        if (colon != std::string::npos) {
            m.headers.emplace_back(Trimmed(lines[i].substr(0, colon)),
                                   Trimmed(lines[i].substr(colon + 1)));
        }
    }
    for (++i; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        m.body += line + "\r\n";
    }
    // The trace ends an entry with blank lines of its own.
    while (m.body.size() >= 4 && m.body.compare(m.body.size() - 4, 4, "\r\n\r\n") == 0) {
        m.body.erase(m.body.size() - 2);
    }
    if (m.body == "\r\n") {
        m.body.clear();
    }
    return m;
}

bool UdpPortTaken(int port) {
    const int fd = testsupport::BoundLoopbackSocket(testsupport::PortKind::Udp, port);
    if (fd < 0) {
        return true;
    }
    close(fd);
    return false;
}

} // namespace

bool SippMessage::IsRequest(const std::string &method) const {
    return startLine.compare(0, method.size() + 1, method + " ") == 0;
}

int SippMessage::Status() const {
    if (startLine.compare(0, 8, "SIP/2.0 ") != 0) {
        return 0;
    }
    return std::atoi(startLine.c_str() + 8);
}

std::string SippMessage::Header(const std::string &name) const {
    for (const auto &[n, v] : headers) {
        if (strcasecmp(n.c_str(), name.c_str()) == 0) {
            return v;
        }
    }
    return std::string();
}

int SippMessage::HeaderCount(const std::string &name) const {
    int count = 0;
    for (const auto &h : headers) {
        count += strcasecmp(h.first.c_str(), name.c_str()) == 0 ? 1 : 0;
    }
    return count;
}

SippPeer::SippPeer(const std::string &scenario, const std::string &target,
                   std::map<std::string, std::string> keys, int calls) {
    port_ = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
    // [service]: the user in the scenario's request URIs.
    std::string service = "orvi";
    if (auto s = keys.find("service"); s != keys.end()) {
        service = s->second;
        keys.erase(s);
    }
    args_ = {"-sf",
             ScenarioPath(scenario),
             "-i",
             "127.0.0.1",
             "-p",
             std::to_string(port_),
             "-m",
             std::to_string(calls),
             "-s",
             service,
             "-trace_msg",
             "-message_file",
             dir_.File("messages.log"),
             "-trace_err",
             "-error_file",
             dir_.File("errors.log"),
             "-nostdin",
             "-timeout",
             "20s",
             "-timeout_error"};
    for (const auto &[key, value] : keys) {
        args_.insert(args_.end(), {"-key", key, value});
    }
    if (!target.empty()) {
        args_.push_back(target);
    }
}

void SippPeer::SetTimeout(std::chrono::seconds timeout) {
    const auto at = std::find(args_.begin(), args_.end(), "-timeout");
    if (at != args_.end() && at + 1 != args_.end()) {
        *(at + 1) = std::to_string(timeout.count()) + "s";
    }
}

void SippPeer::SetPort(int port) {
    const auto at = std::find(args_.begin(), args_.end(), "-p");
    if (at != args_.end() && at + 1 != args_.end()) {
        port_ = port;
        *(at + 1) = std::to_string(port);
    }
}

bool SippPeer::Start(std::string *error) {
    process_ = std::make_unique<testsupport::PeerProcess>("sipp", args_);
    if (!process_->Start(error)) {
        return false;
    }
    // SIPp takes a moment to bind; a request sent before would be lost (and
    // the sender told so by ICMP).
    // A loaded two-core machine can take seconds to start it.
    const bool bound =
        process_->WaitUntil([this] { return UdpPortTaken(port_); }, std::chrono::seconds(20));
    if (!bound) {
        const bool running = process_->Running();
        *error = "sipp did not bind port " + std::to_string(port_) + " (" +
                 (running ? std::string("still running") : std::string("exited")) +
                 "):\n" + Log();
    }
    return bound;
}

int SippPeer::Wait(std::chrono::milliseconds timeout) {
    return process_ ? process_->Wait(timeout) : -1;
}

std::vector<SippMessage> SippPeer::Messages() const {
    std::istringstream in(testsupport::ReadFile(dir_.File("messages.log")));
    std::vector<SippMessage> messages;
    std::vector<std::string> entry;
    bool inEntry = false;
    std::string line;
    auto flush = [&] {
        if (inEntry) {
            messages.push_back(ParseEntry(entry));
        }
        entry.clear();
    };
    while (std::getline(in, line)) {
        if (line.compare(0, 10, "----------") == 0) {
            flush();
            inEntry = true;
            continue;
        }
        if (inEntry) {
            entry.push_back(line);
        }
    }
    flush();
    return messages;
}

std::vector<SippMessage> SippPeer::Received(const std::string &method) const {
    std::vector<SippMessage> out;
    for (const SippMessage &m : Messages()) {
        if (!m.sent && m.IsRequest(method)) {
            out.push_back(m);
        }
    }
    return out;
}

std::string SippPeer::Log() const {
    std::string text = process_ ? process_->Log() : std::string();
    text += testsupport::ReadFile(dir_.File("errors.log"));
    return text;
}

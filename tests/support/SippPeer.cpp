#include "tests/support/SippPeer.h"

#include "tests/support/FreePort.h"

#include <algorithm>
#include <fstream>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <strings.h>

#include <arpa/inet.h>
#include <dirent.h>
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

// The inodes of the IPv4 UDP sockets bound to the port, from the kernel's
// table ("sl local_address rem_address st ... inode", addresses in hex).
std::vector<std::string> UdpSocketInodes(int port) {
    std::ifstream table("/proc/net/udp");
    std::vector<std::string> inodes;
    std::string line;
    std::getline(table, line); // the column names
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
              timeout >> inode)) {
            continue;
        }
        const size_t colon = local.find(':');
        if (colon != std::string::npos &&
            std::strtol(local.c_str() + colon + 1, nullptr, 16) == port) {
            inodes.push_back(inode);
        }
    }
    return inodes;
}

// Whether SIPp itself holds the port: a port that is merely taken may be
// held by another test while SIPp failed to bind it. Until the child has
// become SIPp it still holds every socket of the test.
bool SippHoldsPort(int pid, int port) {
    const std::string process = "/proc/" + std::to_string(pid);
    char program[256];
    const ssize_t length = readlink((process + "/exe").c_str(), program, sizeof program - 1);
    if (length <= 0) {
        return false;
    }
    program[length] = '\0';
    const char *slash = std::strrchr(program, '/');
    if (std::strcmp(slash != nullptr ? slash + 1 : program, "sipp") != 0) {
        return false;
    }
    const std::vector<std::string> inodes = UdpSocketInodes(port);
    if (inodes.empty()) {
        return false;
    }
    const std::string folder = process + "/fd";
    DIR *fds = opendir(folder.c_str());
    if (fds == nullptr) {
        return false;
    }
    bool held = false;
    while (dirent *entry = readdir(fds)) {
        char target[64];
        const std::string link = folder + "/" + entry->d_name;
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0) {
            continue;
        }
        target[n] = '\0';
        for (const std::string &inode : inodes) {
            held = held || std::string(target) == "socket:[" + inode + "]";
        }
    }
    closedir(fds);
    return held;
}

// Tries on a port of our own choosing, before another program takes it.
constexpr int kStartAttempts = 3;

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
        portChosenByTest_ = true;
        *(at + 1) = std::to_string(port);
    }
}

bool SippPeer::Start(std::string *error) {
    for (int attempt = 1;; ++attempt) {
        process_ = std::make_unique<testsupport::PeerProcess>("sipp", args_);
        if (!process_->Start(error)) {
            return false;
        }
        // SIPp takes a moment to bind; a request sent before would be lost
        // (and the sender told so by ICMP). A loaded two-core machine can
        // take seconds to start it.
        const bool bound = process_->WaitUntil(
            [this] { return SippHoldsPort(process_->pid(), port_); }, std::chrono::seconds(20));
        if (bound) {
            return true;
        }
        const bool running = process_->Running();
        // A free port we picked can be taken by another test before SIPp
        // binds it: then SIPp tries again on a fresh one.
        const bool taken =
            process_->Log().find("Unable to bind main socket") != std::string::npos;
        if (!running && taken && !portChosenByTest_ && attempt < kStartAttempts) {
            SetPort(testsupport::FreeLoopbackPort(testsupport::PortKind::Udp));
            portChosenByTest_ = false;
            continue;
        }
        *error = "sipp did not bind port " + std::to_string(port_) + " (" +
                 (running ? std::string("still running") : std::string("exited")) + "):\n" +
                 Log();
        return false;
    }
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

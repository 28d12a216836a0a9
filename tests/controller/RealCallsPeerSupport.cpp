/*
 * Runs the driver as a child process and answers questions about it from its log, counts datagrams
 * on a loopback port, and has sox measure a stretch of a recording. The driver queries keep no
 * position: each reads the whole log so far and compares the beginnings of lines. The counter
 * listens on its own thread from construction to destruction and shares its arrival times with the
 * test's thread under a mutex.
 */
#include "tests/controller/RealCallsPeerSupport.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace realcalls {

DriverRun::DriverRun(std::vector<std::string> args)
    : process_(CONTROLLER_DRIVER, std::move(args)) {}

bool DriverRun::Start() { return process_.Start(&startError_); }

// The last entry may be a line the driver is still writing, as getline also returns text without a
// newline at its end.
std::vector<std::string> DriverRun::Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(process_.Log());
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// Looks at the log from its start, so a line printed before this call satisfies it at once. To
// wait for a second such line, compare Count instead.
bool DriverRun::WaitForLine(const std::string &prefix, std::chrono::milliseconds timeout) {
    const auto found = [this, &prefix] { return Count(prefix) > 0; };
    // The driver may have ended already: look once more after waiting.
    return process_.WaitUntil(found, timeout) || found();
}

int DriverRun::Count(const std::string &prefix) const {
    int count = 0;
    for (const std::string &line : Lines()) {
        // The space that ends a prefix matters: "call 2 " does not match "call 25 ", while "call
        // 2" would.
        count += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    }
    return count;
}

// Other lines may come in between, and one line meets at most one prefix, so naming a prefix twice
// asks for two lines. An empty list is true.
bool DriverRun::InOrder(const std::vector<std::string> &prefixes) const {
    size_t next = 0;
    for (const std::string &line : Lines()) {
        if (next < prefixes.size() && line.compare(0, prefixes[next].size(), prefixes[next]) == 0) {
            ++next;
        }
    }
    return next == prefixes.size();
}

int DriverRun::Finish(std::chrono::milliseconds timeout) { return process_.Wait(timeout); }

std::string DriverRun::Output() const { return startError_ + process_.Log(); }

UdpCounter::UdpCounter() {
    // Another program may take the port between the check and the bind.
    for (int attempt = 0; attempt < 5 && fd_ < 0; ++attempt) {
        port_ = testsupport::FreeRtpPortPair();
        fd_ = testsupport::BoundLoopbackSocket(testsupport::PortKind::Udp, port_);
    }
    // Started last, since Run reads fd_. If all five attempts failed, fd_ is still negative, Run
    // returns at once and the counts stay 0.
    thread_ = std::thread(&UdpCounter::Run, this);
}

UdpCounter::~UdpCounter() {
    // Stop, join, then close: closed earlier, the descriptor could be polled by Run after its
    // number had gone to another socket.
    stop_ = true;
    thread_.join();
    if (fd_ >= 0) {
        close(fd_);
    }
}

void UdpCounter::Run() {
    char buffer[2048];
    while (!stop_ && fd_ >= 0) {
        pollfd p{fd_, POLLIN, 0};
        // The 20 ms limit is how long the destructor may have to wait for stop_ to be seen. A
        // timeout and an error both lead back to that check.
        if (poll(&p, 1, 20) <= 0) {
            continue;
        }
        // A datagram longer than the buffer is cut short but still counts once; an empty one is
        // not counted.
        if (recv(fd_, buffer, sizeof buffer, 0) > 0) {
            std::lock_guard<std::mutex> hold(mutex_);
            arrivals_.push_back(Clock::now());
            ++count_;
        }
    }
}

int UdpCounter::CountSince(Clock::time_point since) const {
    std::lock_guard<std::mutex> hold(mutex_);
    int n = 0;
    for (const Clock::time_point t : arrivals_) {
        n += t > since ? 1 : 0;
    }
    return n;
}

UdpCounter::Clock::time_point UdpCounter::FirstArrival() const {
    std::lock_guard<std::mutex> hold(mutex_);
    // With no arrival yet the result is later than any real time, not a zero that would look
    // early.
    return arrivals_.empty() ? Clock::time_point::max() : arrivals_.front();
}

// baresip writes a dump's length into its header only when it lets go of
// the file, which may come after the call ended: sox reads to the end.
bool SoxStatOf(const std::string &file, double skipS, double lengthS, testsupport::SoxStat *out,
               std::string *error, int fileRateHz) {
    std::vector<std::string> args = {"--ignore-length"};
    if (fileRateHz > 0) {
        // Must come before the file name, as sox applies such options to the file that follows. It
        // reinterprets the samples' rate and converts nothing.
        args.insert(args.end(), {"-r", std::to_string(fileRateHz)});
    }
    args.insert(args.end(), {file, "-n", "remix", "1", "trim", std::to_string(skipS),
                             std::to_string(lengthS), "rate", "48000", "stat"});
    std::string output;
    // On failure, error gets what sox printed and out is left as it was.
    if (testsupport::RunProgram("sox", args, &output) != 0) {
        *error = output;
        return false;
    }
    *out = testsupport::ParseSoxStat(output);
    return true;
}

std::string ControllerScenario(const std::string &name) {
    // Without the variable, the path is relative to the working directory, which must then be the
    // source root.
    const char *root = std::getenv("ORVI_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/tests/controller/sipp/" + name;
}

} // namespace realcalls

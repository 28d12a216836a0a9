// Helpers of the real-call tests: the headless driver run beside the test
// with its printed lines watched as they come, a port that counts what
// arrives, and sox's figures of a stretch of a recording.
#pragma once

#include "tests/support/BaresipPeer.h"
#include "tests/support/KamailioRegistrar.h"
#include "tests/support/SippPeer.h"
#include "tests/support/FreePort.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/SoxStat.h"
#include "tests/support/TempDir.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace realcalls {

// The driver running a script; its output is one printed line per event.
class DriverRun {
  public:
    explicit DriverRun(std::vector<std::string> args);

    bool Start();
    // Waits until a line starts with prefix; true when one came.
    bool WaitForLine(const std::string &prefix, std::chrono::milliseconds timeout);
    // Lines starting with prefix so far.
    int Count(const std::string &prefix) const;
    // True when lines starting with each prefix came in this order.
    bool InOrder(const std::vector<std::string> &prefixes) const;
    // Waits for the script to end; the driver's exit code, -1 when killed.
    int Finish(std::chrono::milliseconds timeout);
    std::string Output() const;

  private:
    std::vector<std::string> Lines() const;

    testsupport::PeerProcess process_;
    std::string startError_;
};

// A loopback UDP port that counts what arrives, as the far end's media port.
class UdpCounter {
  public:
    using Clock = std::chrono::steady_clock;

    // Binds an even free port (RTP) and starts counting.
    UdpCounter();
    ~UdpCounter();
    int Port() const { return port_; }
    int Count() const { return count_.load(); }
    // Datagrams that arrived after `since`.
    int CountSince(Clock::time_point since) const;
    Clock::time_point FirstArrival() const;

  private:
    void Run();

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> count_{0};
    mutable std::mutex mutex_;
    std::vector<Clock::time_point> arrivals_;
    std::thread thread_;
};

// sox's figures of the left channel of file from skipS on, lengthS long,
// at 48 kHz (its rough frequency reads low at low rates). fileRateHz, when
// given, is the samples' true rate where the header names another.
bool SoxStatOf(const std::string &file, double skipS, double lengthS, testsupport::SoxStat *out,
               std::string *error, int fileRateHz = 0);

// A full path of a scenario in tests/controller/sipp.
std::string ControllerScenario(const std::string &name);

} // namespace realcalls

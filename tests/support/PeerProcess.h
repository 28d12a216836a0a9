#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A program a test runs beside itself (ffmpeg, kamailio, baresip, icecast2,
// sox, python3, ...). Output goes to a log file that failures print. The
// destructor stops it: SIGTERM, then SIGKILL after a grace period.
class PeerProcess {
  public:
    PeerProcess(std::string program, std::vector<std::string> args);
    ~PeerProcess();
    PeerProcess(const PeerProcess &) = delete;
    PeerProcess &operator=(const PeerProcess &) = delete;

    // Starts the program. A program that is not installed is a test failure
    // (the setup script installs every peer), reported with its name.
    bool Start(std::string *error);

    // Polls ready() every 20 ms until it holds, the process ends or the
    // timeout passes.
    bool WaitUntil(const std::function<bool()> &ready, std::chrono::milliseconds timeout);

    // Waits for the process to end by itself; kills it after the timeout.
    // Returns the exit code, or -1 when it was killed or died of a signal.
    int Wait(std::chrono::milliseconds timeout);

    void Stop();
    // Ends the process at once with SIGKILL, as a crash would, and reaps it.
    void Kill();
    bool Running();
    int pid() const { return pid_; }
    std::string Log() const;
    const std::string &LogPath() const { return logPath_; }

  private:
    std::string program_;
    std::vector<std::string> args_;
    std::string logPath_;
    int pid_ = -1;
    int exitCode_ = -1;
};

// Runs a program to its end and returns its exit code (-1 on time-out or
// signal); stdout and stderr are captured into *output.
int RunProgram(const std::string &program, const std::vector<std::string> &args,
               std::string *output, std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Runs a program to its end; a program that is missing, fails or runs over
// a minute fails the assertion with its command line and output. Its output
// (stdout and stderr together) goes to *output when given.
::testing::AssertionResult RunTool(const std::string &program, const std::vector<std::string> &args,
                                   std::string *output = nullptr);

// The full path of an installed program, or empty.
std::string FindProgram(const std::string &program);

} // namespace testsupport

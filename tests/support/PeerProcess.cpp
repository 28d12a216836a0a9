#include "tests/support/PeerProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {
namespace {

std::string NewLogPath(const std::string &program) {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/orvi-peer-" +
                          program.substr(program.find_last_of('/') + 1) + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd >= 0) {
        close(fd);
    }
    return std::string(buf.data());
}

int Spawn(const std::string &path, const std::vector<std::string> &args, const std::string &log) {
    pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    // Child: its own process group so Stop() reaches its children too.
    setpgid(0, 0);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    if (in >= 0) {
        dup2(in, 0);
    }
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(path.c_str()));
    for (const auto &a : args) {
        argv.push_back(const_cast<char *>(a.c_str()));
    }
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
}

int DecodeStatus(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return -1;
}

} // namespace

std::string FindProgram(const std::string &program) {
    if (program.find('/') != std::string::npos) {
        return access(program.c_str(), X_OK) == 0 ? program : std::string();
    }
    const char *path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    dirs += ":/usr/sbin:/sbin:/usr/local/sbin";
    std::stringstream ss(dirs);
    std::string dir;
    while (std::getline(ss, dir, ':')) {
        std::string candidate = dir + "/" + program;
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

PeerProcess::PeerProcess(std::string program, std::vector<std::string> args)
    : program_(std::move(program)), args_(std::move(args)), logPath_(NewLogPath(program_)) {}

PeerProcess::~PeerProcess() {
    Stop();
    unlink(logPath_.c_str());
}

bool PeerProcess::Start(std::string *error) {
    std::string path = FindProgram(program_);
    if (path.empty()) {
        *error = "test peer '" + program_ + "' is not installed; run scripts/setup.sh";
        return false;
    }
    pid_ = Spawn(path, args_, logPath_);
    if (pid_ < 0) {
        *error = "cannot start '" + program_ + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

bool PeerProcess::Running() {
    if (pid_ <= 0) {
        return false;
    }
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        exitCode_ = DecodeStatus(status);
        pid_ = -1;
        return false;
    }
    return true;
}

bool PeerProcess::WaitUntil(const std::function<bool()> &ready, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready()) {
            return true;
        }
        if (!Running()) {
            return ready();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ready();
}

int PeerProcess::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            Stop();
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return exitCode_;
}

void PeerProcess::Stop() {
    if (pid_ <= 0) {
        return;
    }
    kill(-pid_, SIGTERM);
    kill(pid_, SIGTERM);
    for (int i = 0; i < 200 && Running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (pid_ > 0) {
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
}

void PeerProcess::Kill() {
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string PeerProcess::Log() const {
    std::ifstream in(logPath_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int RunProgram(const std::string &program, const std::vector<std::string> &args,
               std::string *output, std::chrono::milliseconds timeout) {
    PeerProcess p(program, args);
    std::string error;
    if (!p.Start(&error)) {
        if (output != nullptr) {
            *output = error;
        }
        return -1;
    }
    int code = p.Wait(timeout);
    if (output != nullptr) {
        *output = p.Log();
    }
    return code;
}

::testing::AssertionResult RunTool(const std::string &program, const std::vector<std::string> &args,
                                   std::string *output) {
    std::string text;
    const int code = RunProgram(program, args, &text);
    if (output != nullptr) {
        *output = text;
    }
    if (code != 0) {
        std::string line = program;
        for (const std::string &arg : args) {
            line += " " + arg;
        }
        return ::testing::AssertionFailure()
               << line << " ended with " << code << " (is it installed?): " << text;
    }
    return ::testing::AssertionSuccess();
}

} // namespace testsupport

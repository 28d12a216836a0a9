// The other side of the single-instance hand-over, on plain Unix sockets and
// threads of their own, so the code under test may block meanwhile.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace apptest {

// Listens on a socket path (from listenAfter on) and keeps everything the
// first connection sends until the peer closes it.
class OneShotUnixServer {
  public:
    explicit OneShotUnixServer(
        std::string path, std::chrono::milliseconds listenAfter = std::chrono::milliseconds(0));
    ~OneShotUnixServer();
    OneShotUnixServer(const OneShotUnixServer &) = delete;
    OneShotUnixServer &operator=(const OneShotUnixServer &) = delete;

    // What the first connection sent, once it closed; nothing when no
    // connection closed within the timeout.
    std::optional<std::string> Received(std::chrono::milliseconds timeout);

  private:
    void Run(std::chrono::milliseconds listenAfter);

    std::string path_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable done_;
    std::optional<std::string> received_;
    std::thread thread_;
};

// Leaves a socket file behind with nobody listening on it, as a crashed
// instance does.
void LeaveStaleSocket(const std::string &path);

// Connects to path, sends the pieces with gaps between them, keeps the
// connection open for holdAfter, then closes it; on its own thread.
class UnixSocketClient {
  public:
    UnixSocketClient(std::string path, std::vector<std::string> pieces,
                     std::chrono::milliseconds gap, std::chrono::milliseconds holdAfter);
    ~UnixSocketClient();
    UnixSocketClient(const UnixSocketClient &) = delete;
    UnixSocketClient &operator=(const UnixSocketClient &) = delete;

    bool connected() const { return connected_; }

  private:
    std::atomic<bool> connected_{false};
    std::thread thread_; // last: it reads the members above
};

} // namespace apptest

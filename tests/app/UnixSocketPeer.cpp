/*
 * Plays the far end of a Unix socket connection, as server or as client, with blocking calls on a
 * thread per object. The server thread accepts one connection, gathers its bytes until it closes,
 * and then publishes them under the mutex for Received, which waits on the condition variable. The
 * client thread connects, sends its pieces with pauses between them, and holds the connection
 * before closing. Both destructors join their thread, so no thread outlives the members it uses.
 */
#include "tests/app/UnixSocketPeer.h"

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace apptest {
namespace {

sockaddr_un AddressOf(const std::string &path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds. The zeroed struct supplies the final
    // zero, and a longer path is cut off.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    return address;
}

// Returns a listening socket that the caller must close, or -1. The old file is removed first
// because bind fails on a path that already exists.
int Listening(const std::string &path) {
    ::unlink(path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(path);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 4) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return -1;
    }
    return fd;
}

} // namespace

// The thread starts while the object is still being constructed. This works because thread_ is the
// last member declared, so the flag, mutex and condition variable exist before Run uses them.
OneShotUnixServer::OneShotUnixServer(std::string path, std::chrono::milliseconds listenAfter)
    : path_(std::move(path)), thread_([this, listenAfter] { Run(listenAfter); }) {}

OneShotUnixServer::~OneShotUnixServer() {
    // Run looks at the flag between polls of 20 ms, so the join is short once it is polling. The
    // initial listenAfter sleep is not cut short.
    stop_ = true;
    thread_.join();
    ::unlink(path_.c_str());
}

void OneShotUnixServer::Run(std::chrono::milliseconds listenAfter) {
    std::this_thread::sleep_for(listenAfter);
    const int server = Listening(path_);
    if (server < 0) {
        return;
    }
    int peer = -1;
    while (!stop_ && peer < 0) {
        pollfd wait{server, POLLIN, 0};
        if (::poll(&wait, 1, 20) > 0) {
            peer = ::accept(server, nullptr, nullptr);
        }
    }
    std::string bytes;
    while (!stop_ && peer >= 0) {
        pollfd wait{peer, POLLIN, 0};
        if (::poll(&wait, 1, 20) <= 0) {
            // A timeout leads back to the loop condition, where a stop request is noticed.
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::read(peer, buffer, sizeof(buffer));
        // Zero means that the peer closed, a negative value that reading failed; both publish what
        // has arrived. A peer that sends nothing thus yields an empty string, while a stop before
        // the close leaves received_ without a value.
        if (n <= 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            received_ = bytes;
            done_.notify_all();
            break;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    if (peer >= 0) {
        ::close(peer);
    }
    ::close(server);
}

std::optional<std::string> OneShotUnixServer::Received(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate covers a result that arrived before the call as well as spurious wake-ups.
    done_.wait_for(lock, timeout, [this] { return received_.has_value(); });
    return received_;
}

void LeaveStaleSocket(const std::string &path) {
    const int fd = Listening(path);
    if (fd >= 0) {
        ::close(fd); // the file stays, nobody listens
    }
}

// The lambda copies path and pieces, as the constructor's parameters are gone while the thread
// still runs.
UnixSocketClient::UnixSocketClient(std::string path, std::vector<std::string> pieces,
                                   std::chrono::milliseconds gap,
                                   std::chrono::milliseconds holdAfter)
    : thread_([this, path, pieces, gap, holdAfter] {
          const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
          const sockaddr_un address = AddressOf(path);
          if (fd < 0 ||
              ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
              if (fd >= 0) {
                  ::close(fd);
              }
              return;
          }
          connected_ = true;
          for (size_t i = 0; i < pieces.size(); ++i) {
              // Pauses fall between pieces only: three pieces have two gaps.
              if (i > 0) {
                  std::this_thread::sleep_for(gap);
              }
              // A peer that closed early is a failed check, not a signal.
              if (::send(fd, pieces[i].data(), pieces[i].size(), MSG_NOSIGNAL) < 0) {
                  break;
              }
          }
          std::this_thread::sleep_for(holdAfter);
          ::close(fd);
      }) {}

// Blocks until the remaining pieces are sent and holdAfter has passed.
UnixSocketClient::~UnixSocketClient() { thread_.join(); }

} // namespace apptest

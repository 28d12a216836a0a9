/*
 * Wraps the POSIX socket calls and bounds how long the slow ones may wait. Names are looked up on
 * a detached thread, so the caller can walk away at its time limit; the resulting addresses get
 * their port only when a connect starts. That connect is begun without waiting and its outcome is
 * polled for, and the socket stays non-blocking afterwards, so single sends and receives return at
 * once. Failed socket calls leave their detail in errno, which sock_error reads and
 * sock_recoverable sorts.
 */
#include "engine/stream/ShoutSocket.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>

namespace {

// Addresses of other families are skipped without using up a slot. Entries are copied by value, so
// the addrinfo list can be freed afterwards; -1 means that nothing usable was left.
int CopyAddresses(const addrinfo *list, ShoutAddressList *out) {
    out->count = 0;
    for (const addrinfo *ai = list; ai != nullptr && out->count < kShoutMaxAddresses;
         ai = ai->ai_next) {
        if ((ai->ai_family != AF_INET && ai->ai_family != AF_INET6) ||
            ai->ai_addrlen > sizeof(sockaddr_storage)) {
            continue;
        }
        std::memset(&out->addresses[out->count], 0, sizeof(sockaddr_storage));
        std::memcpy(&out->addresses[out->count], ai->ai_addr, ai->ai_addrlen);
        out->lengths[out->count] = ai->ai_addrlen;
        ++out->count;
    }
    return out->count > 0 ? 0 : -1;
}

addrinfo StreamHints(int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = flags;
    return hints;
}

// One lookup on a helper thread. The waiting side may give up; whoever
// finishes last frees the job.
struct ResolveJob {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int result = EAI_FAIL;
    addrinfo *list = nullptr;
    std::string host;
    ~ResolveJob() {
        if (list != nullptr) {
            freeaddrinfo(list);
        }
    }
};

void SetPort(sockaddr_storage *address, int port) {
    if (address->ss_family == AF_INET) {
        reinterpret_cast<sockaddr_in *>(address)->sin_port = htons(static_cast<uint16_t>(port));
    } else if (address->ss_family == AF_INET6) {
        reinterpret_cast<sockaddr_in6 *>(address)->sin6_port = htons(static_cast<uint16_t>(port));
    }
}

} // namespace

int ShoutResolveHost(const char *host, int timeoutMs, ShoutAddressList *out) {
    out->count = 0;
    if (host == nullptr || host[0] == '\0') {
        return -1;
    }
    // Literal addresses need no lookup and no thread.
    addrinfo hints = StreamHints(AI_NUMERICHOST);
    addrinfo *list = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &list) == 0) {
        const int rc = CopyAddresses(list, out);
        freeaddrinfo(list);
        return rc;
    }

    std::shared_ptr<ResolveJob> job;
    try {
        job = std::make_shared<ResolveJob>();
        job->host = host;
        // The thread holds its own reference to the job and reads the host from there, since the
        // caller and its string may be gone when a slow lookup ends. The lock inside is released
        // before that reference is dropped, so the mutex is not destroyed while held.
        std::thread([job] {
            addrinfo nameHints = StreamHints(0);
            addrinfo *found = nullptr;
            const int rc = getaddrinfo(job->host.c_str(), nullptr, &nameHints, &found);
            std::lock_guard<std::mutex> lock(job->mutex);
            job->result = rc;
            job->list = found;
            job->finished = true;
            job->done.notify_all();
        }).detach();
    } catch (...) {
        return -1;
    }
    std::unique_lock<std::mutex> lock(job->mutex);
    // The predicate is tested before the first wait as well, so a lookup that has already ended is
    // not missed. After a timeout the thread's reference keeps the job alive and a late result is
    // freed with it.
    if (!job->done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return job->finished; })) {
        return -1;
    }
    if (job->result != 0) {
        return -1;
    }
    return CopyAddresses(job->list, out);
}

void sock_initialize() {}
void sock_shutdown() {}

int sock_connect_non_blocking(const sockaddr_storage &address, socklen_t length, int port) {
    const int fd = socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    // The port goes into a copy, so the caller's address stays as it was and can be used again
    // with another port.
    sockaddr_storage target = address;
    SetPort(&target, port);
    // A failure is read back by sock_connected: the socket is then not
    // connected and reports the error.
    (void)connect(fd, reinterpret_cast<const sockaddr *>(&target), length);
    return fd;
}

int sock_connected(int socket, int timeoutMs) {
    if (socket < 0) {
        return -1;
    }
    // A connecting socket becomes writable when the attempt ends, whether it worked or not, so the
    // checks after the poll have to tell success from failure. An interrupted poll counts as still
    // pending.
    pollfd p{socket, POLLOUT, 0};
    const int ready = poll(&p, 1, timeoutMs);
    if (ready == 0) {
        return 0;
    }
    if (ready < 0) {
        return errno == EINTR ? 0 : -1;
    }
    int error = 0;
    socklen_t errorLength = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &errorLength) != 0 || error != 0) {
        errno = error;
        return -1;
    }
    // A connect refused at once has already consumed its error; only the
    // missing peer tells.
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof peer;
    if (getpeername(socket, reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0) {
        return -1;
    }
    return 1;
}

int sock_connect_wto(const sockaddr_storage &address, socklen_t length, int port, int timeoutMs) {
    const int fd = sock_connect_non_blocking(address, length, port);
    if (fd < 0) {
        return -1;
    }
    if (sock_connected(fd, timeoutMs) != 1) {
        close(fd);
        return -1;
    }
    return fd;
}

long sock_write_bytes(int socket, const void *bytes, size_t length) {
    return send(socket, bytes, length, MSG_NOSIGNAL);
}

long sock_write_two(int socket, const void *first, size_t firstLength, const void *second,
                    size_t secondLength) {
    iovec parts[2];
    parts[0].iov_base = const_cast<void *>(first);
    parts[0].iov_len = firstLength;
    parts[1].iov_base = const_cast<void *>(second);
    parts[1].iov_len = secondLength;
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    // The kernel may take only a part, and the count runs across both pieces: 10 bytes accepted
    // from pieces of 7 and 400 means all of the first and 3 bytes of the second.
    return sendmsg(socket, &message, MSG_NOSIGNAL);
}

long sock_read_bytes(int socket, void *buffer, size_t size) {
    return recv(socket, buffer, size, 0);
}

int sock_error() { return errno; }

bool sock_recoverable(int error) {
    return error == 0 || error == EINTR || error == EAGAIN || error == EWOULDBLOCK ||
           error == EINPROGRESS || error == EALREADY;
}

long sock_write(int socket, int timeoutMs, const char *format, ...) {
    va_list args;
    va_start(args, format);
    char *text = nullptr;
    const int length = vasprintf(&text, format, args);
    va_end(args);
    if (length < 0) {
        return -1;
    }
    // Fixed once for the whole text, so a partial send does not restart the time limit; each wait
    // below gets what is left of it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t sent = 0;
    while (sent < static_cast<size_t>(length)) {
        const long n = send(socket, text + sent, static_cast<size_t>(length) - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && !sock_recoverable(errno)) {
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd p{socket, POLLOUT, 0};
        // The result of poll is not needed: whether the socket is writable, broken or still full,
        // the next send or the deadline check decides what happens.
        poll(&p, 1, static_cast<int>(left.count()));
    }
    std::free(text);
    // A text that went out only in part counts as a failure and gives 0, although the server may
    // have received its beginning.
    return sent == static_cast<size_t>(length) ? static_cast<long>(sent) : 0;
}

void sock_close(int socket) {
    if (socket >= 0) {
        close(socket);
    }
}

// TCP sockets of the stream client: name resolution with a time bound,
// non-blocking connects, single sends and receives, and a bounded blocking
// write for the one-shot metadata request. Every send uses MSG_NOSIGNAL, so a
// server that went away gives an error rather than SIGPIPE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/socket.h>

// A server name may resolve to an IPv6 and an IPv4 address (and more); the
// login tries them in order, so a few are enough.
constexpr int kShoutMaxAddresses = 4;

struct ShoutAddressList {
    int count;
    sockaddr_storage addresses[kShoutMaxAddresses];
    socklen_t lengths[kShoutMaxAddresses];
};

// Resolves a host name, a dotted IPv4 address or an IPv6 address (without
// brackets), any family. A lookup that takes longer than timeoutMs is given
// up (it finishes in the background). Returns 0, or -1 when nothing resolved.
int ShoutResolveHost(const char *host, int timeoutMs, ShoutAddressList *out);

// Process-wide start and stop of the socket layer (nothing to do on POSIX
// beyond what ShoutStart sets up; kept so the start and stop stay paired).
void sock_initialize();
void sock_shutdown();

// Makes a non-blocking TCP socket and starts connecting it to the address and
// port. Returns the socket, negative when no socket could be made. A connect
// that fails at once still returns the socket; sock_connected reports it.
int sock_connect_non_blocking(const sockaddr_storage &address, socklen_t length, int port);

// Whether the connect has finished, waiting at most timeoutMs (0: just look).
// 1 connected, 0 still pending, negative when it failed.
int sock_connected(int socket, int timeoutMs);

// Connects within timeoutMs. Returns the socket (left non-blocking), or -1.
int sock_connect_wto(const sockaddr_storage &address, socklen_t length, int port, int timeoutMs);

// One send: the number of bytes accepted, negative on error (see sock_error).
long sock_write_bytes(int socket, const void *bytes, size_t length);
// One send of two pieces that belong together (first, then second).
long sock_write_two(int socket, const void *first, size_t firstLength, const void *second,
                    size_t secondLength);
// One receive: bytes read, 0 when the server closed, negative on error.
long sock_read_bytes(int socket, void *buffer, size_t size);

// The error number of the last failed call of this thread.
int sock_error();
// True for no error, an interrupted call, would-block, connect in progress
// and already in progress: the call may simply be made again later.
bool sock_recoverable(int error);

// Formats a text of any length and sends all of it within timeoutMs.
// Returns the count sent, 0 or negative when it could not be sent whole.
long sock_write(int socket, int timeoutMs, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

void sock_close(int socket);

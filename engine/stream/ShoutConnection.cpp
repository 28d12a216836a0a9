/*
 * Logs in to a streaming server as a source and then sends it audio, writing to the socket
 * directly and queuing whatever it does not take. shout_open reserves the write queue and starts a
 * state machine, AdvanceLogin, which later shout_get_connected calls push forward: connect, send
 * the request, read the answer, attach the frame scanner. The login request and the audio share
 * one queue, so bytes leave in the order they were added. Settings must be made before shout_open,
 * and a failed login generally needs shout_close before another try. Metadata updates travel on a
 * short-lived connection of their own.
 */
#include "engine/stream/ShoutConnection.h"

#include "engine/stream/ShoutConnectionInternal.h"
#include "engine/stream/ShoutHttpResponse.h"
#include "engine/stream/ShoutText.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <new>
#include <poll.h>

namespace {

constexpr char kDefaultHost[] = "localhost";
constexpr uint16_t kDefaultPort = 8000;
constexpr char kDefaultUserAgent[] = "libshout/";
constexpr char kDefaultUser[] = "source";

// One receive of the login answer.
constexpr size_t kResponseReadBytes = 1024;
// A login answer is a status line and a few headers; a server that sends
// more without ending them is not answering a login.
constexpr size_t kMaxResponseBytes = 16 * 1024;
// Name lookup, metadata connect and metadata write each get this long.
constexpr int kNetworkBoundMs = 2000;
// Blocking mode (unused by the engine) gives up a login after this long.
constexpr int kBlockingLoginMs = 10000;
// The formatting buffer of queued request lines; longer texts go to the heap.
constexpr size_t kFormatBufferBytes = 1024;

std::atomic<bool> g_socketLayerStarted{false};

// Records the code as the handle's last error and passes it on, so a return statement does both.
// It is also called with ShoutOk, which clears an earlier error.
int Fail(shout_t *self, int code) {
    self->error = code;
    return code;
}

// Settings change only before the connection opens: ShoutOk, or the code
// the setter returns.
int CheckUnconnected(shout_t *self) {
    // A null handle has nowhere to record an error, so the code is only returned.
    if (self == nullptr) {
        return ShoutErrInsane;
    }
    if (self->state != ShoutStateUnconnected) {
        return Fail(self, ShoutErrConnected);
    }
    return ShoutOk;
}

// Callers pass a null field along with a null handle; that works because CheckUnconnected returns
// before the field is touched.
int SetText(shout_t *self, char **field, const char *value) {
    if (const int rc = CheckUnconnected(self); rc != ShoutOk) {
        return rc;
    }
    // The copy is made before the old text is freed, so a failed allocation leaves the setting as
    // it was, and value may even point at the text being replaced.
    char *copy = shout_util_strdup(value);
    if (copy == nullptr) {
        return Fail(self, ShoutErrMalloc);
    }
    std::free(*field);
    *field = copy;
    return Fail(self, ShoutOk);
}

void FreeTexts(shout_t *self) {
    for (char *text : {self->host, self->password, self->useragent, self->mount, self->name,
                       self->url, self->genre, self->user}) {
        std::free(text);
    }
}

// Copies of the texts put into requests, without line breaks.
struct CleanText {
    explicit CleanText(const char *text) : value(ShoutCopyWithoutLineBreaks(text)) {}
    ~CleanText() { std::free(value); }
    CleanText(const CleanText &) = delete;
    CleanText &operator=(const CleanText &) = delete;
    // The fallback stands in for a null value, whatever made it null, so callers can hand the
    // result straight to a %s.
    const char *Or(const char *fallback) const { return value != nullptr ? value : fallback; }
    char *value;
};

// Takes ownership of a malloc'ed text and frees it on every return path. It may hold null, since
// free accepts that; copying is disabled because two owners would free the same text twice.
struct MallocText {
    explicit MallocText(char *text) : value(text) {}
    ~MallocText() { std::free(value); }
    MallocText(const MallocText &) = delete;
    MallocText &operator=(const MallocText &) = delete;
    char *value;
};

// The attribute lets the compiler check the arguments against the format: parameter 2 is the
// format and the values start at 3.
int QueueFormat(shout_t *self, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Formats into the stack buffer first and goes to the heap only when the result does not fit, then
// appends it to the write queue as a login chunk. Nothing reaches the socket here; FlushQueue does
// that. Returns 0 on success.
int QueueFormat(shout_t *self, const char *format, ...) {
    char buffer[kFormatBufferBytes];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) {
        return ShoutErrMalloc;
    }
    const char *text = buffer;
    char *heap = nullptr;
    // vsnprintf returns the length without the closing NUL, so 1023 characters still fit the
    // 1024-byte buffer, while 1024 need a heap block of 1025.
    if (static_cast<size_t>(length) >= sizeof buffer) {
        heap = static_cast<char *>(std::malloc(static_cast<size_t>(length) + 1));
        if (heap == nullptr) {
            return ShoutErrMalloc;
        }
        // The first vsnprintf used up the argument list, so it has to be started again for the
        // second pass.
        va_start(args, format);
        std::vsnprintf(heap, static_cast<size_t>(length) + 1, format, args);
        va_end(args);
        text = heap;
    }
    const int rc =
        ShoutQueueAppend(&self->wqueue, reinterpret_cast<const uint8_t *>(text),
                         static_cast<size_t>(length), nullptr, 0, ShoutChunkKind::Login, false);
    std::free(heap);
    return rc;
}

// "Authorization: Basic " + Base64(user ":" password) + CR LF, or null without
// user or password (or memory).
char *BasicAuthHeader(const shout_t *self) {
    if (self->user == nullptr || self->password == nullptr) {
        return nullptr;
    }
    CleanText user(self->user);
    CleanText password(self->password);
    if (user.value == nullptr || password.value == nullptr) {
        return nullptr;
    }
    // For user "source" and a three-letter password this is 6 + 1 + 3 = 10 bytes, which Base64
    // turns into 16 characters; the header is then 21 + 16 + 2 = 39 characters plus its NUL.
    const size_t pairLength = std::strlen(user.value) + 1 + std::strlen(password.value);
    MallocText pair(static_cast<char *>(std::malloc(pairLength + 1)));
    if (pair.value == nullptr) {
        return nullptr;
    }
    std::snprintf(pair.value, pairLength + 1, "%s:%s", user.value, password.value);
    MallocText encoded(shout_util_base64_encode(pair.value));
    if (encoded.value == nullptr) {
        return nullptr;
    }
    static constexpr char kPrefix[] = "Authorization: Basic ";
    const size_t length = sizeof kPrefix - 1 + std::strlen(encoded.value) + 2;
    char *header = static_cast<char *>(std::malloc(length + 1));
    if (header != nullptr) {
        std::snprintf(header, length + 1, "%s%s\r\n", kPrefix, encoded.value);
    }
    return header;
}

// Null for any other format: the HTTP login then leaves the header out and the ICY login sends an
// empty value. The format itself is refused only at the end of AdvanceLogin.
const char *ContentType(int format) {
    if (format == ShoutFormatMp3) {
        return "audio/mpeg";
    }
    if (format == ShoutFormatAac) {
        return "audio/aacp";
    }
    return nullptr;
}

// Queues the request line by line, leaving out optional headers whose setting is null, and closes
// it with an empty line. Each failure comes back as ShoutErrMalloc, and lines queued before it
// stay in the queue until shout_close releases it.
int BuildHttpLogin(shout_t *self) {
    CleanText mount(self->mount);
    if (QueueFormat(self, "SOURCE %s HTTP/1.0\r\n", mount.Or("/")) != 0) {
        return ShoutErrMalloc;
    }
    if (self->password != nullptr) {
        MallocText auth(BasicAuthHeader(self));
        if (auth.value == nullptr || QueueFormat(self, "%s", auth.value) != 0) {
            return ShoutErrMalloc;
        }
    }
    if (self->useragent != nullptr) {
        CleanText agent(self->useragent);
        if (QueueFormat(self, "User-Agent: %s\r\n", agent.Or("")) != 0) {
            return ShoutErrMalloc;
        }
    }
    if (const char *type = ContentType(self->format)) {
        if (QueueFormat(self, "Content-Type: %s\r\n", type) != 0) {
            return ShoutErrMalloc;
        }
    }
    CleanText name(self->name);
    if (QueueFormat(self, "ice-name: %s\r\n", name.Or("no name")) != 0 ||
        QueueFormat(self, "ice-public: %d\r\n", self->ispublic) != 0) {
        return ShoutErrMalloc;
    }
    if (self->url != nullptr) {
        CleanText url(self->url);
        if (QueueFormat(self, "ice-url: %s\r\n", url.Or("")) != 0) {
            return ShoutErrMalloc;
        }
    }
    if (self->genre != nullptr) {
        CleanText genre(self->genre);
        if (QueueFormat(self, "ice-genre: %s\r\n", genre.Or("")) != 0) {
            return ShoutErrMalloc;
        }
    }
    // An empty dictionary would give a header without a value, so its first entry is checked
    // before encoding.
    if (self->audioInfo != nullptr && self->audioInfo->first != nullptr) {
        // URL encoding leaves no CR or LF.
        MallocText info(shout_util_dict_urlencode(self->audioInfo, ";"));
        if (info.value == nullptr || QueueFormat(self, "ice-audio-info: %s\r\n", info.value) != 0) {
            return ShoutErrMalloc;
        }
    }
    return QueueFormat(self, "\r\n");
}

int BuildIcyLogin(shout_t *self) {
    CleanText password(self->password);
    CleanText name(self->name);
    CleanText url(self->url);
    CleanText genre(self->genre);
    CleanText bitrate(shout_util_dict_get(self->audioInfo, "bitrate"));
    const char *type = ContentType(self->format);
    if (QueueFormat(self, "%s\n", password.Or("")) != 0 ||
        QueueFormat(self, "icy-name:%s\n", name.Or("unnamed")) != 0 ||
        QueueFormat(self, "icy-url:%s\n", url.Or("")) != 0 ||
        // 26 bytes exactly so; SHOUTcast servers take the missing LF as is.
        QueueFormat(self, "%s", "icy-irc:\nicy-aim:icy-icq:\n") != 0 ||
        QueueFormat(self, "icy-pub:%i\n", self->ispublic) != 0 ||
        QueueFormat(self, "icy-genre:%s\n", genre.Or("")) != 0 ||
        QueueFormat(self, "icy-br:%s\n", bitrate.Or("0")) != 0 ||
        QueueFormat(self, "content-type:%s\n\n", type != nullptr ? type : "") != 0) {
        return ShoutErrMalloc;
    }
    return ShoutOk;
}

// Only ShoutProtocolIcy selects the ICY form; protocol value 1, which the setter accepts, gets the
// HTTP one.
int BuildLogin(shout_t *self) {
    return self->protocol == ShoutProtocolIcy ? BuildIcyLogin(self) : BuildHttpLogin(self);
}

// Writes queued blocks until the queue is empty (ShoutOk), the socket takes no more (ShoutErrBusy)
// or the connection fails (ShoutErrSocket). Used for the login request and for audio alike.
int FlushQueue(shout_t *self) {
    shout_queue *q = &self->wqueue;
    while (q->head != nullptr) {
        // The head is fetched anew each round, because a write may take only part of a block: with
        // pos 0 and len 1000, a write of 400 must be followed by one that starts at byte 400.
        shout_queue_block *b = q->head;
        const long n = sock_write_bytes(self->socket, b->data + b->pos, b->len - b->pos);
        if (n > 0) {
            self->sentBytes += static_cast<uint64_t>(n);
            ShoutQueueConsume(q, static_cast<size_t>(n));
            continue;
        }
        const int err = sock_error();
        if (n < 0 && !sock_recoverable(err)) {
            return Fail(self, ShoutErrSocket);
        }
        // A signal interrupted the write before any byte went out, so it is simply repeated. Other
        // recoverable errors, and a write of 0 bytes, end the flush as busy.
        if (n < 0 && err == EINTR) {
            continue;
        }
        return Fail(self, ShoutErrBusy);
    }
    return Fail(self, ShoutOk);
}

// With port 8000, an ICY source connects to 8001 while metadata goes to 8000. The sum is an int,
// so 65535 + 1 gives 65536 rather than wrapping to 0, and callers can test for it.
int ServerPort(const shout_t *self, bool sourcePort) {
    // SHOUTcast takes its source on the port after the listeners' one.
    return sourcePort && self->protocol == ShoutProtocolIcy ? self->port + 1 : self->port;
}

int ConnectCurrentAddress(shout_t *self) {
    const int port = ServerPort(self, true);
    if (self->addressIndex >= self->addresses.count || port > 0xffff) {
        return -1; // reported as a failed connect
    }
    return sock_connect_non_blocking(self->addresses.addresses[self->addressIndex],
                                     self->addresses.lengths[self->addressIndex], port);
}

// Looks for two line feeds with nothing but carriage returns between them, going backwards from
// the end, where an empty line normally is. In "OK2\r\nicy-caps:11\r\n\r\n" the last LF counts 1,
// the CR is skipped and the LF before it makes 2. Any other character resets the count.
bool ResponseComplete(const char *text, size_t length) {
    int lineFeeds = 0;
    for (size_t i = length; i-- > 0;) {
        if (text[i] == '\n') {
            if (++lineFeeds == 2) {
                return true;
            }
        } else if (text[i] != '\r') {
            lineFeeds = 0;
        }
    }
    return false;
}

bool ContainsOk(const char *text, size_t length) {
    // Written as i + 1 < length, because length - 1 would wrap around for an empty text.
    for (size_t i = 0; i + 1 < length; ++i) {
        if (text[i] == 'O' && text[i + 1] == 'K') {
            return true;
        }
    }
    return false;
}

void CloseSocket(shout_t *self) {
    sock_close(self->socket);
    // The -1 marks the handle as having no socket, so the old descriptor number is not used again
    // after the system gives it to something else.
    self->socket = -1;
}

// Resetting pointer and length together lets the next login start a fresh answer, and makes a
// second call harmless.
void FreeResponse(shout_t *self) {
    std::free(self->response);
    self->response = nullptr;
    self->responseLength = 0;
}

// Judges a complete answer: ICY needs the letters "OK" anywhere in it, HTTP a status from 200 to
// 299. The answer is freed once judged, whether accepted or not.
int CheckResponse(shout_t *self) {
    if (self->responseLength == 0) {
        return ShoutErrMalloc;
    }
    bool accepted = false;
    if (self->protocol == ShoutProtocolIcy) {
        accepted = ContainsOk(self->response, self->responseLength);
    } else {
        http_parser_t *parser = httpp_create_parser();
        if (parser == nullptr) {
            return ShoutErrMalloc;
        }
        httpp_initialize(parser);
        if (httpp_parse_response(parser, self->response, self->responseLength, self->mount) != 0) {
            const int code = std::atoi(httpp_getvar(parser, "__errorcode"));
            accepted = code >= 200 && code <= 299;
        }
        httpp_destroy(parser);
    }
    FreeResponse(self);
    return accepted ? ShoutOk : ShoutErrNoLogin;
}

// One step of the login, falling through while the steps succeed.
int AdvanceLogin(shout_t *self) {
    switch (self->state) {
    case ShoutStateUnconnected:
        if (!self->resolved) {
            // The lookup may hold up the caller for up to kNetworkBoundMs, even in non-blocking
            // mode. Its result stays in the handle, so shout_set_metadata can use it without
            // another lookup.
            ShoutResolveHost(self->host, kNetworkBoundMs, &self->addresses);
            self->resolved = true;
            self->addressIndex = 0;
        }
        self->socket = ConnectCurrentAddress(self);
        // A real address whose connect fails at once leaves the handle unconnected, so shout_open
        // can be called again directly. With no address, or a port above 65535, the handle moves
        // on to ConnectPending with socket -1.
        if (self->socket < 0 && self->addresses.count > 0 && ServerPort(self, true) <= 0xffff) {
            return Fail(self, ShoutErrNoConnect);
        }
        self->state = ShoutStateConnectPending;
        [[fallthrough]];
    case ShoutStateConnectPending: {
        const int connected = sock_connected(self->socket, 0);
        if (connected == 0) {
            return Fail(self, ShoutErrBusy);
        }
        if (connected != 1) {
            // The next address of the name, if any (IPv6 refused, IPv4 open).
            if (self->socket >= 0 && self->addressIndex + 1 < self->addresses.count) {
                CloseSocket(self);
                ++self->addressIndex;
                self->socket = ConnectCurrentAddress(self);
                return Fail(self, ShoutErrBusy);
            }
            return Fail(self, ShoutErrSocket);
        }
        // The request is built only after a connect has succeeded, so trying several addresses
        // cannot queue it twice.
        const int rc = BuildLogin(self);
        if (rc != ShoutOk) {
            return Fail(self, rc);
        }
        self->state = ShoutStateRequestPending;
    }
        [[fallthrough]];
    case ShoutStateRequestPending: {
        const int rc = FlushQueue(self);
        if (rc != ShoutOk) {
            return rc;
        }
        self->state = ShoutStateResponsePending;
    }
        [[fallthrough]];
    case ShoutStateResponsePending: {
        char buffer[kResponseReadBytes];
        const long n = sock_read_bytes(self->socket, buffer, sizeof buffer);
        if (n < 0) {
            return Fail(self, sock_recoverable(sock_error()) ? ShoutErrBusy : ShoutErrSocket);
        }
        // Zero bytes means the server closed the connection before finishing its answer.
        if (n == 0) {
            return Fail(self, ShoutErrSocket);
        }
        // Checked before the buffer grows, so a server that never sends an empty line cannot make
        // it exceed the limit.
        if (self->responseLength + static_cast<size_t>(n) > kMaxResponseBytes) {
            FreeResponse(self);
            return Fail(self, ShoutErrNoLogin);
        }
        // The extra byte holds the NUL written below. If realloc fails, the old block is still
        // valid and still belongs to the handle, so self->response changes only after the null
        // check.
        char *grown = static_cast<char *>(
            std::realloc(self->response, self->responseLength + static_cast<size_t>(n) + 1));
        if (grown == nullptr) {
            return Fail(self, ShoutErrMalloc);
        }
        std::memcpy(grown + self->responseLength, buffer, static_cast<size_t>(n));
        self->response = grown;
        self->responseLength += static_cast<size_t>(n);
        self->response[self->responseLength] = '\0';
        if (!ResponseComplete(self->response, self->responseLength)) {
            return Fail(self, ShoutErrBusy);
        }
        // A refusal leaves the state at ResponsePending with the socket open, so shout_close has
        // to come before the next shout_open.
        const int rc = CheckResponse(self);
        if (rc != ShoutOk) {
            return Fail(self, rc);
        }
        if (self->format != ShoutFormatMp3 && self->format != ShoutFormatAac) {
            CloseSocket(self);
            self->state = ShoutStateUnconnected;
            return Fail(self, ShoutErrInsane);
        }
        // The scanner is attached before the state becomes connected, because shout_send relies on
        // self->send from then on. AAC uses this call too.
        const int attach = shout_open_mp3(self);
        if (attach != ShoutOk) {
            CloseSocket(self);
            self->state = ShoutStateUnconnected;
            return Fail(self, attach);
        }
        self->state = ShoutStateConnected;
        return Fail(self, ShoutOk);
    }
    default:
        return Fail(self, ShoutErrInsane);
    }
}

// Repeats AdvanceLogin while it reports busy. The clock starts after the first step, so the name
// lookup made there is not counted. When time runs out the result is still ShoutErrBusy and the
// login stays pending.
int WaitForLogin(shout_t *self, int rc) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kBlockingLoginMs);
    while (rc == ShoutErrBusy && std::chrono::steady_clock::now() < deadline) {
        // Waiting for writability covers both the connect and the unsent request; only the answer
        // needs POLLIN. The pollfd is rebuilt each round because AdvanceLogin may have switched
        // sockets, and the 50 ms limit keeps the deadline check regular.
        const short events = self->state == ShoutStateResponsePending ? POLLIN : POLLOUT;
        pollfd p{self->socket, events, 0};
        poll(&p, 1, 50);
        rc = AdvanceLogin(self);
    }
    return rc;
}

// A bitrate of "128" passes 128 to the bound; a missing or non-numeric one passes 0. It is read
// when the queue is reserved, so a bitrate set later does not resize the queue of an open
// connection.
size_t QueueBound(const shout_t *self) {
    const char *bitrate = shout_util_dict_get(self->audioInfo, "bitrate");
    return ShoutQueueBoundBytes(bitrate != nullptr ? std::strtol(bitrate, nullptr, 10) : 0);
}

} // namespace

void shout_init() {
    // exchange returns the previous value, so of several calls only the one that flips the flag
    // starts the layer. shout_shutdown flips it back the same way, after which shout_init can
    // start it again.
    if (!g_socketLayerStarted.exchange(true)) {
        sock_initialize();
    }
}

void shout_shutdown() {
    if (g_socketLayerStarted.exchange(false)) {
        sock_shutdown();
    }
}

// Gives defaults for all but the password, which the caller must set, since shout_open refuses a
// null one. If any default cannot be allocated, the partly built handle goes through shout_free
// and null is returned.
shout_t *shout_new() {
    auto *self = new (std::nothrow) shout_t{};
    if (self == nullptr) {
        return nullptr;
    }
    self->socket = -1;
    self->port = kDefaultPort;
    self->protocol = ShoutProtocolHttp;
    self->format = ShoutFormatMp3;
    self->host = shout_util_strdup(kDefaultHost);
    self->useragent = shout_util_strdup(kDefaultUserAgent);
    self->user = shout_util_strdup(kDefaultUser);
    self->audioInfo = shout_util_dict_new();
    if (self->host == nullptr || self->useragent == nullptr || self->user == nullptr ||
        self->audioInfo == nullptr) {
        shout_free(self);
        return nullptr;
    }
    return self;
}

void shout_free(shout_t *self) {
    if (self == nullptr) {
        return;
    }
    // Closing comes first because the format's close hook runs there and may still need
    // formatData, which is freed below.
    if (self->state != ShoutStateUnconnected) {
        shout_close(self);
    }
    FreeTexts(self);
    shout_util_dict_free(self->audioInfo);
    FreeResponse(self);
    ShoutQueueRelease(&self->wqueue);
    std::free(self->formatData);
    delete self;
}

int shout_set_host(shout_t *self, const char *host) {
    return SetText(self, self != nullptr ? &self->host : nullptr, host);
}
int shout_set_user(shout_t *self, const char *user) {
    return SetText(self, self != nullptr ? &self->user : nullptr, user);
}
int shout_set_password(shout_t *self, const char *password) {
    return SetText(self, self != nullptr ? &self->password : nullptr, password);
}
int shout_set_name(shout_t *self, const char *name) {
    return SetText(self, self != nullptr ? &self->name : nullptr, name);
}
int shout_set_url(shout_t *self, const char *url) {
    return SetText(self, self != nullptr ? &self->url : nullptr, url);
}
int shout_set_genre(shout_t *self, const char *genre) {
    return SetText(self, self != nullptr ? &self->genre : nullptr, genre);
}

int shout_set_mount(shout_t *self, const char *mount) {
    if (const int rc = CheckUnconnected(self); rc != ShoutOk) {
        return rc;
    }
    if (mount == nullptr) {
        return Fail(self, ShoutErrInsane);
    }
    const bool slash = mount[0] == '/';
    // "live" is stored as "/live", so one character is added for the slash; "/live" is kept as it
    // is.
    const size_t length = std::strlen(mount) + (slash ? 0 : 1);
    char *copy = static_cast<char *>(std::malloc(length + 1));
    if (copy == nullptr) {
        return Fail(self, ShoutErrMalloc);
    }
    std::snprintf(copy, length + 1, "%s%s", slash ? "" : "/", mount);
    std::free(self->mount);
    self->mount = copy;
    return Fail(self, ShoutOk);
}

int shout_set_port(shout_t *self, unsigned port) {
    if (const int rc = CheckUnconnected(self); rc != ShoutOk) {
        return rc;
    }
    // Larger numbers wrap: 73536 becomes 8000, and 65536 becomes 0, which shout_open rejects.
    self->port = static_cast<uint16_t>(port & 0xffff);
    return Fail(self, ShoutOk);
}

int shout_set_protocol(shout_t *self, unsigned protocol) {
    if (const int rc = CheckUnconnected(self); rc != ShoutOk) {
        return rc;
    }
    if (protocol > ShoutProtocolIcy) {
        return Fail(self, ShoutErrUnsupported);
    }
    self->protocol = static_cast<int>(protocol);
    return Fail(self, ShoutOk);
}

int shout_set_format(shout_t *self, unsigned format) {
    if (const int rc = CheckUnconnected(self); rc != ShoutOk) {
        return rc;
    }
    // Any number is stored. Unknown formats are refused when the login finishes or when a socket
    // is adopted.
    self->format = static_cast<int>(format);
    return Fail(self, ShoutOk);
}

int shout_set_nonblocking(shout_t *self, unsigned nonblocking) {
    if (const int rc = CheckUnconnected(self); rc != ShoutOk) {
        return rc;
    }
    if (nonblocking > 1) {
        return Fail(self, ShoutErrInsane);
    }
    // Decides only whether shout_open waits for the login. The socket is non-blocking either way,
    // so sending queues in both modes.
    self->nonblocking = static_cast<int>(nonblocking);
    return Fail(self, ShoutOk);
}

int shout_set_audio_info(shout_t *self, const char *name, const char *value) {
    if (self == nullptr) {
        return ShoutErrInsane;
    }
    return Fail(self, shout_util_dict_set(self->audioInfo, name, value));
}

// A password is required for both protocols. On ShoutErrBusy, a non-blocking caller goes on with
// shout_get_connected until that returns ShoutErrConnected.
int shout_open(shout_t *self) {
    if (const int rc = CheckUnconnected(self); rc != ShoutOk) {
        return rc;
    }
    if (self->host == nullptr || self->password == nullptr || self->port == 0) {
        return Fail(self, ShoutErrInsane);
    }
    // The pool for the whole connection, made here so sending never allocates.
    if (ShoutQueueReserve(&self->wqueue, QueueBound(self)) != ShoutOk) {
        return Fail(self, ShoutErrMalloc);
    }
    // Forces a new lookup for each connection, so a changed host or address is noticed.
    self->resolved = false;
    self->sentBytes = 0;
    const int rc = AdvanceLogin(self);
    return self->nonblocking != 0 ? rc : Fail(self, WaitForLogin(self, rc));
}

// Success is reported as ShoutErrConnected, never as ShoutOk, so a login that finishes in this
// very call is translated to that code.
int shout_get_connected(shout_t *self) {
    if (self == nullptr) {
        return ShoutErrInsane;
    }
    if (self->state == ShoutStateUnconnected) {
        return Fail(self, ShoutErrUnconnected);
    }
    if (self->state == ShoutStateConnected) {
        return Fail(self, ShoutErrConnected);
    }
    const int rc = AdvanceLogin(self);
    return rc == ShoutOk ? Fail(self, ShoutErrConnected) : rc;
}

// Sends two pieces as one chunk without joining them first. If the queue is empty it writes
// straight to the socket and queues only the rest; otherwise the chunk goes behind the waiting
// bytes. A return equal to the full length means written or queued, not that the server has it.
long ShoutSendRawTwo(shout_t *self, const uint8_t *first, size_t firstLength, const uint8_t *second,
                     size_t secondLength) {
    if (self == nullptr) {
        return ShoutErrInsane;
    }
    if (self->state != ShoutStateConnected) {
        return Fail(self, ShoutErrUnconnected);
    }
    self->error = ShoutOk;
    const size_t length = firstLength + secondLength;
    // While older bytes wait, a direct write would overtake them and break the stream, so new
    // audio has to join the queue. A total length of 0 takes this path too and acts as a flush.
    if (length == 0 || self->wqueue.len > 0) {
        const int rc = ShoutQueueAppend(&self->wqueue, first, firstLength, second, secondLength,
                                        ShoutChunkKind::Audio, false);
        if (rc != ShoutOk) {
            return Fail(self, rc);
        }
        const int flushed = FlushQueue(self);
        // A busy socket still counts as success, as the chunk is safely queued; the last error
        // then reads ShoutErrBusy all the same.
        if ((flushed == ShoutOk || flushed == ShoutErrBusy) && length != 0) {
            return static_cast<long>(length);
        }
        return flushed;
    }

    size_t sent = 0;
    while (sent < length) {
        long n = 0;
        // Both pieces go out in one call until the first is finished; after that, sent -
        // firstLength is the offset into the second.
        if (sent < firstLength) {
            n = sock_write_two(self->socket, first + sent, firstLength - sent, second,
                               secondLength);
        } else {
            n = sock_write_bytes(self->socket, second + (sent - firstLength), length - sent);
        }
        if (n > 0) {
            sent += static_cast<size_t>(n);
            self->sentBytes += static_cast<uint64_t>(n);
            continue;
        }
        const int err = sock_error();
        if (n < 0 && !sock_recoverable(err)) {
            return Fail(self, ShoutErrSocket);
        }
        if (n < 0 && err == EINTR) {
            continue;
        }
        break;
    }
    if (sent < length) {
        // Splits the progress between the pieces. With lengths 10 and 100 and 30 bytes sent,
        // firstSent is 10 and secondSent 20, so 80 bytes of the second remain. The last argument
        // tells the queue that part of this chunk is already on its way.
        const size_t firstSent = sent < firstLength ? sent : firstLength;
        const size_t secondSent = sent - firstSent;
        const int rc = ShoutQueueAppend(&self->wqueue, first + firstSent, firstLength - firstSent,
                                        second + secondSent, secondLength - secondSent,
                                        ShoutChunkKind::Audio, sent > 0);
        self->error = rc;
        if (rc != ShoutOk) {
            return rc;
        }
    }
    return static_cast<long>(length);
}

long shout_send_raw(shout_t *self, const unsigned char *data, size_t length) {
    // The bytes go in as the second piece with an empty first, so the write loop goes directly to
    // its single-buffer branch.
    return ShoutSendRawTwo(self, nullptr, 0, data, length);
}

// Hands audio to the attached scanner through self->send. A call with length 0 needs no data
// pointer and only pushes out queued bytes, which lets a caller drain the queue when it has no new
// audio.
int shout_send(shout_t *self, const unsigned char *data, size_t length) {
    if (self == nullptr) {
        return ShoutErrInsane;
    }
    if (self->state != ShoutStateConnected) {
        return Fail(self, ShoutErrUnconnected);
    }
    if (length == 0) {
        return self->wqueue.len == 0 ? Fail(self, ShoutOk) : FlushQueue(self);
    }
    if (self->send == nullptr || data == nullptr) {
        return Fail(self, ShoutErrInsane);
    }
    return self->send(self, data, length);
}

// Also ends a login that is still pending or has failed; the format's hook runs only if the login
// had finished. Bytes still queued are discarded, so a caller that wants them sent must flush
// first. The settings survive for another shout_open.
int shout_close(shout_t *self) {
    if (self == nullptr) {
        return ShoutErrInsane;
    }
    if (self->state == ShoutStateUnconnected) {
        return Fail(self, ShoutErrUnconnected);
    }
    if (self->state == ShoutStateConnected && self->close != nullptr) {
        self->close(self);
    }
    self->send = nullptr;
    self->close = nullptr;
    CloseSocket(self);
    FreeResponse(self);
    ShoutQueueRelease(&self->wqueue);
    self->state = ShoutStateUnconnected;
    return Fail(self, ShoutOk);
}

// Blocks the caller, within the time limits, and does not check the connection state. The
// dictionary stays the caller's to free. ShoutOk means the request was written, not that the
// server applied it.
int shout_set_metadata(shout_t *self, shout_metadata_t *metadata) {
    if (self == nullptr || metadata == nullptr) {
        return ShoutErrInsane;
    }
    MallocText encoded(shout_util_dict_urlencode(metadata, "&"));
    if (encoded.value == nullptr) {
        return Fail(self, ShoutErrMalloc);
    }
    if (!self->resolved) {
        ShoutResolveHost(self->host, kNetworkBoundMs, &self->addresses);
        self->resolved = true;
        self->addressIndex = 0;
    }
    // Uses the address index the login arrived at, so the update goes to the same address as the
    // stream.
    if (self->addressIndex >= self->addresses.count) {
        return Fail(self, ShoutErrNoConnect);
    }
    // The listeners' port, for SHOUTcast too.
    const int fd = sock_connect_wto(self->addresses.addresses[self->addressIndex],
                                    self->addresses.lengths[self->addressIndex],
                                    ServerPort(self, false), kNetworkBoundMs);
    if (fd < 0) {
        return Fail(self, ShoutErrNoConnect);
    }
    CleanText agent(self->useragent);
    long written = 0;
    if (self->protocol == ShoutProtocolIcy) {
        CleanText password(self->password);
        // The password sits inside the query string, so characters such as "&" must be escaped or
        // they would end the value early.
        MallocText pass(ShoutEscapeQueryValue(password.Or("")));
        if (pass.value == nullptr) {
            sock_close(fd);
            return Fail(self, ShoutErrMalloc);
        }
        written = sock_write(fd, kNetworkBoundMs,
                             "GET /admin.cgi?mode=updinfo&pass=%s&%s HTTP/1.0\r\n"
                             "User-Agent: %s (Mozilla compatible)\r\n\r\n",
                             pass.value, encoded.value, agent.Or(""));
    } else {
        CleanText mount(self->mount);
        MallocText mountQuery(ShoutEscapeQueryValue(mount.Or("/")));
        MallocText auth(BasicAuthHeader(self));
        if (mountQuery.value == nullptr) {
            sock_close(fd);
            return Fail(self, ShoutErrMalloc);
        }
        // The auth text brings its own CR LF, so the one after it forms the empty line that ends
        // the request; without credentials the same CR LF directly follows the User-Agent line.
        written = sock_write(fd, kNetworkBoundMs,
                             "GET /admin/metadata?mode=updinfo&mount=%s&%s HTTP/1.0\r\n"
                             "User-Agent: %s\r\n%s\r\n",
                             mountQuery.value, encoded.value, agent.Or(""),
                             auth.value != nullptr ? auth.value : "");
    }
    sock_close(fd);
    return Fail(self, written <= 0 ? ShoutErrSocket : ShoutOk);
}

shout_metadata_t *shout_metadata_new() { return shout_util_dict_new(); }

void shout_metadata_free(shout_metadata_t *metadata) { shout_util_dict_free(metadata); }

// A null value is passed on to the dictionary; only the dictionary and the name are checked here.
int shout_metadata_add(shout_metadata_t *metadata, const char *name, const char *value) {
    if (metadata == nullptr || name == nullptr) {
        return ShoutErrInsane;
    }
    return shout_util_dict_set(metadata, name, value);
}

const char *shout_get_error(shout_t *self) {
    if (self == nullptr) {
        return "Invalid shout_t";
    }
    switch (self->error) {
    case ShoutOk:
        return "No error";
    case ShoutErrInsane:
        return "Nonsensical arguments";
    case ShoutErrNoConnect:
        return "Couldn't connect";
    case ShoutErrNoLogin:
        return "Login failed";
    case ShoutErrSocket:
        return "Socket error";
    case ShoutErrMalloc:
        return "Out of memory";
    case ShoutErrConnected:
        // The text fits a refused setter, but shout_get_connected leaves the same code behind
        // after a successful login.
        return "Cannot set parameter while connected";
    case ShoutErrUnconnected:
        return "Not connected";
    case ShoutErrUnsupported:
        return "This libshout doesn't support the requested option";
    case ShoutErrBusy:
        return "Socket is busy";
    default:
        return "Unknown error";
    }
}

int shout_get_errno(shout_t *self) { return self != nullptr ? self->error.load() : ShoutErrInsane; }

int shout_get_state(shout_t *self) { return self != nullptr ? self->state : -1; }

size_t shout_queue_bytes(shout_t *self) { return self != nullptr ? self->wqueue.len : 0; }

// Counts the login request as well as audio, because FlushQueue adds to the same total, which
// shout_open sets to 0. Queued bytes count only once the socket takes them.
uint64_t shout_sent_bytes(shout_t *self) { return self != nullptr ? self->sentBytes : 0; }

uint64_t shout_dropped_chunks(shout_t *self) {
    return self != nullptr ? self->wqueue.droppedChunks : 0;
}

// The handle takes over the socket only on success, and shout_close then closes it; after an error
// it still belongs to the caller. No host or password is needed.
int shout_adopt_connected_socket(shout_t *self, int socket) {
    if (self == nullptr || socket < 0) {
        return ShoutErrInsane;
    }
    if (self->state != ShoutStateUnconnected) {
        return Fail(self, ShoutErrConnected);
    }
    if (self->format != ShoutFormatMp3 && self->format != ShoutFormatAac) {
        return Fail(self, ShoutErrInsane);
    }
    if (ShoutQueueReserve(&self->wqueue, QueueBound(self)) != ShoutOk) {
        return Fail(self, ShoutErrMalloc);
    }
    const int rc = shout_open_mp3(self);
    if (rc != ShoutOk) {
        ShoutQueueRelease(&self->wqueue);
        return rc;
    }
    // Keeps the descriptor's other flags and adds non-blocking mode, without which a slow reader
    // would block the send path instead of filling the queue.
    fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
    self->socket = socket;
    self->state = ShoutStateConnected;
    self->sentBytes = 0;
    return Fail(self, ShoutOk);
}

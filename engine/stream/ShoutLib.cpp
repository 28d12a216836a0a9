#include "engine/stream/ShoutLib.h"

#include "engine/base/EngineTypes.h"
#include "engine/base/Trace.h"
#include "engine/base/Utilities.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef ORVI_STREAM_URL
#define ORVI_STREAM_URL "http://localhost/"
#endif

namespace {

constexpr int kDefaultPort = 8000;
// The login gets 40 polls 50 ms apart, about 2 seconds.
constexpr int kLoginPolls = 40;
constexpr int kLoginPollMs = 50;
constexpr char kDefaultUser[] = "source";
constexpr char kDefaultTitle[] = "Orvi Live";
constexpr char kGenre[] = "Live Radio";
constexpr int kBitsPerKbit = 1000;
// A SHOUTcast server (icecast2 in its SHOUTcast mode) registers the source
// only when the first audio after "OK2" arrives; a title sent before that
// finds no source and is lost. The encoder sends its next block within a
// frame of the connected flag, so the title waits this long. The protocol
// offers no signal to wait for instead.
constexpr int kShoutcastTitleDelayMs = 300;

int64_t SteadyClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Copies text into a buffer of shoutlib::kTextBytes: a longer text becomes
// empty, a missing one stays missing (null).
const char *CopyStationText(const char *text, char *buffer) {
    if (text == nullptr) {
        return nullptr;
    }
    if (std::strlen(text) < shoutlib::kTextBytes) {
        std::strcpy(buffer, text);
    } else {
        buffer[0] = '\0';
    }
    return buffer;
}

// The encoder types whose blocks are ADTS AAC. AAC-LC (22) leaves the
// encoder as ADTS outside SIP, so it is announced as AAC as well.
bool IsAdtsEncoder(int encoder) {
    return encoder == EncoderAAC || encoder == EncoderAACHE || encoder == EncoderAACHEv2 ||
           encoder == EncoderAACLC;
}

} // namespace

void ShoutSplitServer(const char *server, char *host, int *port) {
    *port = kDefaultPort;
    host[0] = '\0';
    if (server[0] == '[') {
        const char *close = std::strchr(server, ']');
        if (close == nullptr) {
            std::strcpy(host, server);
            return;
        }
        const size_t length = static_cast<size_t>(close - server - 1);
        std::memcpy(host, server + 1, length);
        host[length] = '\0';
        if (close[1] == ':') {
            *port = std::atoi(close + 2);
        }
        return;
    }
    const char *colon = std::strrchr(server, ':');
    if (colon == nullptr || (colon == server && server[0] != ':')) {
        std::strcpy(host, server);
        return;
    }
    const size_t length = static_cast<size_t>(colon - server);
    std::memcpy(host, server, length);
    host[length] = '\0';
    *port = std::atoi(colon + 1);
}

shoutlib::shoutlib(const initlive *config) : config_(*config), clock_(SteadyClockMs) {
    config_.server = CopyStationText(config->server, server_);
    config_.user = CopyStationText(config->user, user_);
    config_.password = CopyStationText(config->password, password_);
    config_.mount = CopyStationText(config->mount, mount_);
    config_.description = CopyStationText(config->description, name_);
    config_.streamtitle = CopyStationText(config->streamtitle, title_);
}

shoutlib::~shoutlib() { ReleaseConnection(); }

void shoutlib::SetStallDetection(int64_t stallLimitMs, ShoutClockMs clock) {
    std::lock_guard<std::mutex> guard(lock_);
    stallLimitMs_ = stallLimitMs;
    clock_ = clock != nullptr ? clock : SteadyClockMs;
}

void shoutlib::ReleaseConnection() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        connected_ = false;
    }
    if (metadata_ != nullptr) {
        shout_metadata_free(metadata_);
        metadata_ = nullptr;
    }
    if (connection_ != nullptr) {
        shout_close(connection_);
        shout_free(connection_);
        connection_ = nullptr;
    }
}

int shoutlib::Fail(int result) {
    TraceL(1, "OrviError:%d", result);
    ShoutStop();
    return result;
}

int shoutlib::ShoutStart() {
    // Callers stop a running stream first; a handle left over is freed.
    ReleaseConnection();
    lostReport_ = false;
    TraceL(1, "Do shout init\n");
    shout_init();
    TraceL(1, "Ready shout init\n");
    // Writes to a closed connection must fail, not end the process. Every
    // send passes MSG_NOSIGNAL as well.
    std::signal(SIGPIPE, SIG_IGN);

    char server[kTextBytes];
    if (config_.server == nullptr || CopyStationText(config_.server, server)[0] == '\0') {
        TraceL(1, "Please setup\nserver first.");
        return 1;
    }
    char host[kTextBytes];
    int port = kDefaultPort;
    ShoutSplitServer(server, host, &port);

    connection_ = shout_new();
    if (connection_ == nullptr) {
        TraceL(1, "Could not allocate shout_t\n");
        return 1;
    }
    TraceL(1, "Allocated shout");
    shout_t *c = connection_;

    // Each setting in turn; a refused one ends the start with 1 and frees the
    // handle, so a second start finds none.
    auto refused = [this, c](const char *what, bool toStdout) {
        if (toStdout) {
            std::printf("Error setting %s: %s\n", what, shout_get_error(c));
            std::fflush(stdout);
        } else {
            TraceL(1, "Error setting %s: %s\n", what, shout_get_error(c));
        }
        ReleaseConnection();
        return 1;
    };
    if (shout_set_host(c, host) != ShoutOk) {
        return refused("hostname", false);
    }
    TraceL(1, "host ok:%s", host);
    if (shout_set_protocol(c, static_cast<unsigned>(config_.protocol)) != ShoutOk) {
        return refused("protocol", false);
    }
    TraceL(1, "protocol ok");
    if (shout_set_port(c, static_cast<unsigned>(port)) != ShoutOk) {
        return refused("port", true);
    }
    TraceL(1, "port ok:%d", port);
    if (shout_set_password(c, config_.password) != ShoutOk) {
        return refused("password", true);
    }
    TraceL(1, "password ok");
    const char *mount = config_.mount != nullptr ? config_.mount : "";
    if (shout_set_mount(c, mount) != ShoutOk) {
        return refused("mount", false);
    }
    TraceL(1, "mount ok:%s", mount);
    const char *user =
        config_.user != nullptr && config_.user[0] != '\0' ? config_.user : kDefaultUser;
    if (shout_set_user(c, user) != ShoutOk) {
        return refused("user", false);
    }
    TraceL(1, "user ok:%s", user);
    if (config_.description != nullptr) {
        if (shout_set_name(c, config_.description) != ShoutOk) {
            return refused("name", false);
        }
        TraceL(1, "name ok:%s", config_.description);
    }
    const int format = IsAdtsEncoder(config_.encoder) ? ShoutFormatAac : ShoutFormatMp3;
    if (shout_set_format(c, static_cast<unsigned>(format)) != ShoutOk) {
        return refused("format", false);
    }
    TraceL(1, "format ok");
    char bitrate[16];
    std::snprintf(bitrate, sizeof bitrate, "%d", config_.bitrate / kBitsPerKbit);
    if (shout_set_audio_info(c, "bitrate", bitrate) != ShoutOk) {
        return refused("bitrate", false);
    }
    TraceL(1, "setting bitrate ok");
    if (shout_set_nonblocking(c, 1) != ShoutOk) {
        return refused("non-blocking mode", false);
    }
    TraceL(1, "nonblocking ok");
    shout_set_url(c, ORVI_STREAM_URL);
    shout_set_genre(c, kGenre);
    TraceL(1, "set url and genre Ok");

    const int opened = shout_open(c);
    TraceL(1, "shout_open error=%s", shout_get_error(c));
    TraceL(1, "shout_open ok,ret=%d", opened);
    if (opened == ShoutErrNoConnect) {
        return Fail(-3);
    }

    bool loggedIn = false;
    for (int poll = 0; poll < kLoginPolls && !loggedIn; ++poll) {
        const int answer = shout_get_connected(c);
        TraceL(1, "Connection pending. Sleeping...,%d\n", answer);
        if (answer == ShoutErrConnected) {
            loggedIn = true;
        } else if (answer <= ShoutErrInsane && answer >= ShoutErrUnsupported) {
            return Fail(answer - 10);
        } else {
            mysleep(kLoginPollMs);
        }
    }
    if (!loggedIn) {
        return Fail(-1);
    }

    {
        std::lock_guard<std::mutex> guard(lock_);
        connected_ = true;
        lastProgressMs_ = clock_();
        lastSentBytes_ = shout_sent_bytes(c);
    }
    TraceL(1, "Shout connected");
    const char *title = config_.streamtitle != nullptr ? config_.streamtitle : kDefaultTitle;
    metadata_ = shout_metadata_new();
    if (metadata_ != nullptr) {
        shout_metadata_add(metadata_, "song", title);
        if (config_.protocol == ProtocolShoutcast) {
            mysleep(kShoutcastTitleDelayMs);
        }
        // The encoder already sends on the handle: the request uses its own
        // connection and only reads settings that are fixed while connected.
        shout_set_metadata(c, metadata_);
    }
    return 0;
}

void shoutlib::ShoutStop() {
    TraceL(1, "Shout stopping");
    {
        std::lock_guard<std::mutex> guard(lock_);
        connected_ = false;
    }
    if (connection_ == nullptr) {
        return;
    }
    if (metadata_ != nullptr) {
        shout_metadata_free(metadata_);
        metadata_ = nullptr;
    }
    shout_close(connection_);
    shout_shutdown();
    TraceL(1, "Shout stopped");
    shout_free(connection_);
    connection_ = nullptr;
}

bool shoutlib::StalledLocked() {
    const int64_t now = clock_();
    const uint64_t sent = shout_sent_bytes(connection_);
    if (shout_queue_bytes(connection_) == 0 || sent != lastSentBytes_) {
        lastProgressMs_ = now;
        lastSentBytes_ = sent;
        return false;
    }
    return now - lastProgressMs_ >= stallLimitMs_;
}

void shoutlib::ShoutSend(const unsigned char *bytes, int length) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!connected_ || length < 0) {
        return;
    }
    const int rc = shout_send(connection_, bytes, static_cast<size_t>(length));
    if (rc == ShoutErrSocket || StalledLocked()) {
        // Nothing more is sent; the engine's next status poll tells the
        // controller, whose disconnect stops the stream.
        connected_ = false;
        lostReport_ = true;
        TraceL(1, "Shout connection lost");
    }
}

bool shoutlib::TakeConnectionLost() { return lostReport_.exchange(false); }

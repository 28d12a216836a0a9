// The engine's Icecast/SHOUTcast source client: logs in with the station's
// texts, sends the stream title once and forwards the encoder's MPEG audio or
// ADTS AAC blocks. A server lost while streaming is reported once through
// TakeConnectionLost, which the engine's status poll turns into its event.
//
// Threads: construction, ShoutStart, ShoutStop, TakeConnectionLost and the
// destructor run on the engine's control thread; ShoutSend runs on the
// encoder thread. ShoutSend and ShoutStop are serialised by `lock_`: the stop
// clears the connected flag under it before closing, so a send never uses a
// closed or freed handle.
#pragma once

#include "engine/stream/ShoutConnection.h"
#include "engine/base/initlive.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// Splits a station's server text into host and port (8000 when none):
// "host", "host:port" (the last colon after the first character), ":port",
// "[v6]" and "[v6]:port". `host` holds as many bytes as the text.
void ShoutSplitServer(const char *server, char *host, int *port);

// Milliseconds on a monotonic clock; injected by tests.
using ShoutClockMs = int64_t (*)();

class shoutlib {
  public:
    // The six station texts hold at most this many bytes with their end mark.
    static constexpr int kTextBytes = 256;
    // A server that takes no byte this long while audio waits is gone.
    static constexpr int64_t kStallLimitMs = 10000;

    explicit shoutlib(const initlive *config);
    ~shoutlib();
    shoutlib(const shoutlib &) = delete;
    shoutlib &operator=(const shoutlib &) = delete;

    // Logs in; 0 on success, 1 for a missing server text or a refused
    // setting, -1 when the login did not finish in 40 polls, -3 when no
    // socket could be made, the login step's code - 10 otherwise.
    int ShoutStart();
    void ShoutStop();
    // Forwards one encoded block while connected; never reports.
    void ShoutSend(const unsigned char *bytes, int length);

    // True once after the server was lost while streaming (a socket error,
    // or no byte taken for the stall limit while audio was queued).
    bool TakeConnectionLost();

    // Tests shorten the stall limit and drive the clock.
    void SetStallDetection(int64_t stallLimitMs, ShoutClockMs clock);

    // The connection handle, for tests that look at its queue; null when
    // stopped. Only while no other thread sends.
    shout_t *ConnectionForTest() const { return connection_; }

  private:
    void ReleaseConnection();
    int Fail(int result);
    bool StalledLocked();

    std::mutex lock_;
    bool connected_ = false; // guarded by lock_
    shout_t *connection_ = nullptr;
    shout_metadata_t *metadata_ = nullptr;
    initlive config_;
    char server_[kTextBytes];
    char user_[kTextBytes];
    char password_[kTextBytes];
    char mount_[kTextBytes];
    char name_[kTextBytes];
    char title_[kTextBytes];

    std::atomic<bool> lostReport_{false};
    int64_t stallLimitMs_ = kStallLimitMs;
    ShoutClockMs clock_;
    // Encoder thread only (under lock_): when the queue last moved.
    int64_t lastProgressMs_ = 0;
    uint64_t lastSentBytes_ = 0;
};

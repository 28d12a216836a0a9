// Helpers of the stream client tests: a scripted loopback server that plays
// Icecast or SHOUTcast towards the client, a TCP sink, fixtures made with
// sox, twolame and ffmpeg, and a trace file per test.
#pragma once

#include "tests/support/TempDir.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace streamtest {

using std::chrono::milliseconds;

// Bytes one accepted connection received, shared with the test.
struct ConnectionRecord {
    mutable std::mutex mutex;
    std::string bytes;
    bool closed = false;
};

// One accepted connection, handed to the server's script on its own thread.
class ServerConnection {
  public:
    ServerConnection(int fd, std::shared_ptr<ConnectionRecord> record,
                     const std::atomic<bool> *stopping);
    ~ServerConnection();

    // Reads until the bytes received so far contain marker; false on
    // time-out, close or server stop.
    bool ReadUntil(const std::string &marker, milliseconds timeout = milliseconds(3000));
    void Write(const std::string &bytes);
    // Reads everything until the peer closes or the server stops.
    void Sink();
    // Reads nothing more until the server stops (a server that stalls).
    void Stall();
    void Close();
    std::string Received() const;

  private:
    bool ReadSome(int timeoutMs);

    int fd_;
    std::shared_ptr<ConnectionRecord> record_;
    const std::atomic<bool> *stopping_;
};

// Listens on a loopback address; runs the script once per accepted
// connection, each on its own thread.
class ScriptedServer {
  public:
    using Script = std::function<void(ServerConnection &)>;

    explicit ScriptedServer(Script script, const std::string &address = "127.0.0.1", int port = 0);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer &) = delete;
    ScriptedServer &operator=(const ScriptedServer &) = delete;

    bool ok() const { return listenFd_ >= 0; }
    int port() const { return port_; }
    // Bytes of every connection so far, in the order they were accepted.
    std::vector<std::string> Received() const;
    // Waits until some connection's bytes contain marker; returns them.
    std::string WaitForBytes(const std::string &marker, milliseconds timeout = milliseconds(3000));

  private:
    void AcceptLoop();

    Script script_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<ConnectionRecord>> records_;
    std::vector<std::thread> handlers_;
};

// A listener that never accepts: the kernel finishes the handshake and then
// nothing answers.
class SilentListener {
  public:
    SilentListener();
    ~SilentListener();
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// A connected loopback TCP pair; a thread reads everything the client end
// sends until it is closed.
class TcpSink {
  public:
    TcpSink();
    ~TcpSink();
    // The client end; whoever takes it closes it.
    int TakeClientSocket();
    // Waits until the client end was closed and returns all bytes received.
    std::string WaitForAll(milliseconds timeout = milliseconds(10000));

  private:
    int clientFd_ = -1;
    int serverFd_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::string bytes_;
    std::atomic<bool> done_{false};
};

// Answers the script gives: read the HTTP login, answer it; read the ICY
// password line, check it, answer it.
ScriptedServer::Script IcecastScript(const std::string &answer = "HTTP/1.0 200 OK\r\n\r\n",
                                     bool sinkAfterwards = true);
ScriptedServer::Script ShoutcastScript(const std::string &password);

struct Fixture {
    std::string path;
    std::string bytes;
};

// Encoded audio made at test time from a sine: twolame MP2 (rateHz, kbps)
// or ffmpeg's AAC encoder as ADTS. Fails the test when a tool is missing.
Fixture MakeMp2Fixture(const testsupport::TempDir &dir, int rateHz, int kbps, double seconds);
Fixture MakeAdtsFixture(const testsupport::TempDir &dir, double seconds);

// The whole frames of a fixture, cut at its headers.
std::vector<std::string> SplitFrames(const std::string &bytes);

// Points the engine's trace at a file of the test's own at level 1.
class TraceCapture {
  public:
    explicit TraceCapture(const testsupport::TempDir &dir);
    ~TraceCapture();
    std::string Text() const;
    int Count(const std::string &text) const;

  private:
    std::string path_;
    int oldLevel_;
};

// Milliseconds since the epoch of a steady clock the test moves by hand.
struct ManualClock {
    static std::atomic<int64_t> nowMs;
    static int64_t Now() { return nowMs.load(); }
};

} // namespace streamtest

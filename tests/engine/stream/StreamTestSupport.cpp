#include "tests/engine/stream/StreamTestSupport.h"

#include "engine/stream/ShoutFrames.h"
#include "engine/base/Trace.h"
#include "tests/support/PeerProcess.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace streamtest {

std::atomic<int64_t> ManualClock::nowMs{1000000};

namespace {

constexpr int kPollSliceMs = 20;

int ListenOn(const std::string &address, int port, int *boundPort) {
    const bool v6 = address.find(':') != std::string::npos;
    const int fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (v6) {
        auto *a = reinterpret_cast<sockaddr_in6 *>(&storage);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET6, address.c_str(), &a->sin6_addr);
        length = sizeof *a;
    } else {
        auto *a = reinterpret_cast<sockaddr_in *>(&storage);
        a->sin_family = AF_INET;
        a->sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, address.c_str(), &a->sin_addr);
        length = sizeof *a;
    }
    if (bind(fd, reinterpret_cast<sockaddr *>(&storage), length) != 0 || listen(fd, 8) != 0) {
        close(fd);
        return -1;
    }
    getsockname(fd, reinterpret_cast<sockaddr *>(&storage), &length);
    *boundPort = v6 ? ntohs(reinterpret_cast<sockaddr_in6 *>(&storage)->sin6_port)
                    : ntohs(reinterpret_cast<sockaddr_in *>(&storage)->sin_port);
    return fd;
}

} // namespace

ServerConnection::ServerConnection(int fd, std::shared_ptr<ConnectionRecord> record,
                                   const std::atomic<bool> *stopping)
    : fd_(fd), record_(std::move(record)), stopping_(stopping) {}

ServerConnection::~ServerConnection() { Close(); }

bool ServerConnection::ReadSome(int timeoutMs) {
    if (fd_ < 0) {
        return false;
    }
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) {
        return true; // nothing yet, still open
    }
    char buffer[16384];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    std::lock_guard<std::mutex> lock(record_->mutex);
    if (n <= 0) {
        record_->closed = true;
        return false;
    }
    record_->bytes.append(buffer, static_cast<size_t>(n));
    return true;
}

bool ServerConnection::ReadUntil(const std::string &marker, milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline && !stopping_->load()) {
        if (Received().find(marker) != std::string::npos) {
            return true;
        }
        if (!ReadSome(kPollSliceMs)) {
            break;
        }
    }
    return Received().find(marker) != std::string::npos;
}

void ServerConnection::Write(const std::string &bytes) {
    size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

void ServerConnection::Sink() {
    while (!stopping_->load() && ReadSome(kPollSliceMs)) {
    }
}

void ServerConnection::Stall() {
    while (!stopping_->load()) {
        std::this_thread::sleep_for(milliseconds(kPollSliceMs));
    }
}

void ServerConnection::Close() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

std::string ServerConnection::Received() const {
    std::lock_guard<std::mutex> lock(record_->mutex);
    return record_->bytes;
}

ScriptedServer::ScriptedServer(Script script, const std::string &address, int port)
    : script_(std::move(script)) {
    listenFd_ = ListenOn(address, port, &port_);
    if (listenFd_ >= 0) {
        acceptThread_ = std::thread([this] { AcceptLoop(); });
    }
}

ScriptedServer::~ScriptedServer() {
    stopping_ = true;
    if (acceptThread_.joinable()) {
        acceptThread_.join();
    }
    for (auto &t : handlers_) {
        t.join();
    }
    if (listenFd_ >= 0) {
        close(listenFd_);
    }
}

void ScriptedServer::AcceptLoop() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (poll(&p, 1, kPollSliceMs) <= 0) {
            continue;
        }
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        auto record = std::make_shared<ConnectionRecord>();
        std::lock_guard<std::mutex> lock(mutex_);
        records_.push_back(record);
        handlers_.emplace_back([this, fd, record] {
            ServerConnection connection(fd, record, &stopping_);
            script_(connection);
        });
    }
}

std::vector<std::string> ScriptedServer::Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto &r : records_) {
        std::lock_guard<std::mutex> recordLock(r->mutex);
        out.push_back(r->bytes);
    }
    return out;
}

std::string ScriptedServer::WaitForBytes(const std::string &marker, milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        for (const auto &bytes : Received()) {
            if (bytes.find(marker) != std::string::npos) {
                return bytes;
            }
        }
        std::this_thread::sleep_for(milliseconds(kPollSliceMs));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

SilentListener::SilentListener() { fd_ = ListenOn("127.0.0.1", 0, &port_); }

SilentListener::~SilentListener() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

TcpSink::TcpSink() {
    int port = 0;
    const int listener = ListenOn("127.0.0.1", 0, &port);
    if (listener < 0) {
        return;
    }
    clientFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(clientFd_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        close(clientFd_);
        clientFd_ = -1;
    } else {
        serverFd_ = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    close(listener);
    reader_ = std::thread([this] {
        char buffer[16384];
        while (serverFd_ >= 0) {
            const ssize_t n = recv(serverFd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            bytes_.append(buffer, static_cast<size_t>(n));
        }
        done_ = true;
    });
}

TcpSink::~TcpSink() {
    if (clientFd_ >= 0) {
        close(clientFd_);
    }
    if (serverFd_ >= 0) {
        shutdown(serverFd_, SHUT_RDWR);
    }
    reader_.join();
    if (serverFd_ >= 0) {
        close(serverFd_);
    }
}

int TcpSink::TakeClientSocket() {
    const int fd = clientFd_;
    clientFd_ = -1;
    return fd;
}

std::string TcpSink::WaitForAll(milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done_ && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(5));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
}

ScriptedServer::Script IcecastScript(const std::string &answer, bool sinkAfterwards) {
    return [answer, sinkAfterwards](ServerConnection &c) {
        if (!c.ReadUntil("\r\n\r\n")) {
            return;
        }
        if (c.Received().rfind("SOURCE ", 0) != 0) {
            return; // a metadata request: read, never answered
        }
        c.Write(answer);
        if (sinkAfterwards) {
            c.Sink();
        }
    };
}

ScriptedServer::Script ShoutcastScript(const std::string &password) {
    // A SHOUTcast v1 source port: the first line is the password.
    return [password](ServerConnection &c) {
        if (!c.ReadUntil("\n")) {
            return;
        }
        const std::string received = c.Received();
        if (received.rfind("GET ", 0) == 0) {
            c.ReadUntil("\r\n\r\n");
            return;
        }
        if (received.substr(0, received.find('\n')) != password) {
            c.Write("invalid password\r\n");
            return;
        }
        c.Write("OK2\r\nicy-caps:11\r\n\r\n");
        c.Sink();
    };
}

namespace {

void RunTool(const std::string &program, const std::vector<std::string> &args) {
    std::string output;
    const int code = testsupport::RunProgram(program, args, &output, milliseconds(60000));
    ASSERT_EQ(code, 0) << program << " failed: " << output;
}

} // namespace

Fixture MakeMp2Fixture(const testsupport::TempDir &dir, int rateHz, int kbps, double seconds) {
    const std::string stem = "mp2_" + std::to_string(rateHz) + "_" + std::to_string(kbps);
    const std::string wav = dir.File(stem + ".wav");
    Fixture f{dir.File(stem + ".mp2"), {}};
    RunTool("sox", {"-n", "-r", std::to_string(rateHz), "-c", "2", "-b", "16", wav, "synth",
                    std::to_string(seconds), "sine", "440", "sine", "660"});
    // Padding on: at 44.1 kHz frames then alternate between two lengths.
    RunTool("twolame", {"--quiet", "--padding", "-b", std::to_string(kbps), wav, f.path});
    f.bytes = testsupport::ReadFile(f.path);
    return f;
}

Fixture MakeAdtsFixture(const testsupport::TempDir &dir, double seconds) {
    Fixture f{dir.File("aac.adts"), {}};
    RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                       "sine=f=440:r=48000:d=" + std::to_string(seconds), "-ac", "2", "-c:a", "aac",
                       "-b:a", "128k", "-f", "adts", f.path});
    f.bytes = testsupport::ReadFile(f.path);
    return f;
}

std::vector<std::string> SplitFrames(const std::string &bytes) {
    std::vector<std::string> frames;
    size_t pos = 0;
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.data());
    while (pos + 6 <= bytes.size()) {
        size_t length = 0;
        if (ShoutCheckFrameHeader(data + pos, bytes.size() - pos, &length) !=
                ShoutHeaderCheck::Valid ||
            pos + length > bytes.size()) {
            break;
        }
        frames.push_back(bytes.substr(pos, length));
        pos += length;
    }
    return frames;
}

TraceCapture::TraceCapture(const testsupport::TempDir &dir)
    : path_(dir.File("trace.txt")), oldLevel_(TraceLevel.load()) {
    SetTraceFileName(path_.c_str());
    TraceLevel = 1;
}

TraceCapture::~TraceCapture() {
    TraceLevel = oldLevel_;
    SetTraceFileName("libtrace.txt");
}

std::string TraceCapture::Text() const {
    return testsupport::FileExists(path_) ? testsupport::ReadFile(path_) : std::string();
}

int TraceCapture::Count(const std::string &text) const {
    const std::string all = Text();
    int count = 0;
    for (size_t pos = all.find(text); pos != std::string::npos; pos = all.find(text, pos + 1)) {
        ++count;
    }
    return count;
}

} // namespace streamtest

// The encoder thread hands the stream client one MP2 frame at a time; its
// scanner and queue must cost little beside the send itself. Anchor: plain
// send() of the same frames on the same kind of socket, in the same run.
// Target: shout_send at most 1.5 times the anchor.
#include "engine/stream/ShoutConnection.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Two seconds of MPEG-1 Layer II at 48 kHz and 128 kbit/s: 384-byte frames.
constexpr int kFrames = 84;
constexpr size_t kFrameBytes = 384;

std::vector<std::string> Mp2Frames() {
    std::vector<std::string> frames;
    for (int n = 0; n < kFrames; ++n) {
        std::string f(kFrameBytes, '\0');
        f[0] = '\xff';
        f[1] = '\xfd';
        f[2] = '\x84';
        f[3] = '\x04';
        for (size_t i = 4; i < f.size(); ++i) {
            f[i] = static_cast<char>((i * 131 + static_cast<size_t>(n)) & 0xff);
        }
        frames.push_back(f);
    }
    return frames;
}

// A socketpair whose far end a thread reads and throws away.
class DrainedPair {
  public:
    DrainedPair() {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
            return;
        }
        near_ = fds[0];
        far_ = fds[1];
        reader_ = std::thread([this] {
            std::vector<char> buffer(1 << 16);
            while (recv(far_, buffer.data(), buffer.size(), 0) > 0) {
            }
        });
    }
    ~DrainedPair() {
        if (near_ >= 0) {
            shutdown(near_, SHUT_RDWR);
            if (owned_) {
                close(near_);
            }
        }
        if (reader_.joinable()) {
            reader_.join();
        }
        if (far_ >= 0) {
            close(far_);
        }
    }
    // The near end, to be closed by whoever takes it.
    int Take() {
        owned_ = false;
        return near_;
    }
    int near() const { return near_; }

  private:
    int near_ = -1;
    int far_ = -1;
    bool owned_ = true;
    std::thread reader_;
};

void BM_PlainSendAnchor(benchmark::State &state) {
    const auto frames = Mp2Frames();
    DrainedPair pair;
    size_t i = 0;
    for (auto _ : state) {
        const std::string &f = frames[i++ % frames.size()];
        benchmark::DoNotOptimize(send(pair.near(), f.data(), f.size(), MSG_NOSIGNAL));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_PlainSendAnchor);

void BM_ShoutSendMp2Frames(benchmark::State &state) {
    const auto frames = Mp2Frames();
    DrainedPair pair;
    shout_t *s = shout_new();
    shout_set_audio_info(s, "bitrate", "128");
    const int near = pair.Take();
    if (shout_adopt_connected_socket(s, near) != 0) {
        state.SkipWithError("no connection");
        shout_free(s);
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        const std::string &f = frames[i++ % frames.size()];
        benchmark::DoNotOptimize(
            shout_send(s, reinterpret_cast<const unsigned char *>(f.data()), f.size()));
        // Wait for the socket as the blocking anchor does, so no audio is
        // dropped and both move the same bytes.
        while (shout_queue_bytes(s) > 0) {
            pollfd p{near, POLLOUT, 0};
            poll(&p, 1, 100);
            shout_send(s, nullptr, 0);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
    state.counters["dropped"] = static_cast<double>(shout_dropped_chunks(s));
    shout_close(s);
    shout_free(s);
}
BENCHMARK(BM_ShoutSendMp2Frames);

} // namespace

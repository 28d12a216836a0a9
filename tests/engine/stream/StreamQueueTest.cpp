// The write queue while the server reads slowly or not at all: nothing is
// lost or reordered while it keeps up, memory stays bounded when it stops,
// and the oldest whole chunks of audio go first.
#include "engine/stream/ShoutConnection.h"
#include "engine/stream/ShoutQueue.h"
#include "tests/engine/stream/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct HandleDeleter {
    void operator()(shout_t *s) const { shout_free(s); }
};
using Handle = std::unique_ptr<shout_t, HandleDeleter>;

// A socketpair with small buffers: ours is handed to the handle, the other
// end is read by the test when it chooses.
struct SmallPair {
    SmallPair() {
        int fds[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        const int bytes = 4096;
        setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
        setsockopt(fds[1], SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
        fcntl(fds[1], F_SETFL, O_NONBLOCK);
        ours = fds[0];
        peer = fds[1];
    }
    ~SmallPair() { close(peer); }
    // Reads what is there now.
    std::string ReadAvailable() {
        std::string out;
        char buffer[65536];
        for (;;) {
            const ssize_t n = recv(peer, buffer, sizeof buffer, 0);
            if (n <= 0) {
                return out;
            }
            out.append(buffer, static_cast<size_t>(n));
        }
    }
    int ours = -1;
    int peer = -1;
};

Handle Adopt(SmallPair &pair, const char *bitrateKbps) {
    Handle s(shout_new());
    shout_set_audio_info(s.get(), "bitrate", bitrateKbps);
    EXPECT_EQ(shout_adopt_connected_socket(s.get(), pair.ours), 0);
    return s;
}

long SendRaw(shout_t *s, const std::string &bytes) {
    return shout_send_raw(s, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
}

// Reads and flushes until the queue is empty; returns what arrived.
std::string Drain(SmallPair &pair, shout_t *s) {
    std::string received = pair.ReadAvailable();
    for (int i = 0; i < 100000 && shout_queue_bytes(s) > 0; ++i) {
        shout_send(s, nullptr, 0);
        received += pair.ReadAvailable();
    }
    return received + pair.ReadAvailable();
}

std::string Pattern(size_t length, int seed) {
    std::string out(length, '\0');
    for (size_t i = 0; i < length; ++i) {
        out[i] = static_cast<char>((i * 31 + static_cast<size_t>(seed) * 7) & 0xff);
    }
    return out;
}

TEST(StreamQueue, PartialWriteQueuesTheRestAndFlushesFirst) {
    SmallPair pair;
    Handle s = Adopt(pair, "128");
    const std::string a = Pattern(40000, 1);
    ASSERT_EQ(SendRaw(s.get(), a), static_cast<long>(a.size()));
    const uint64_t accepted = shout_sent_bytes(s.get());
    ASSERT_GT(accepted, 0u);
    ASSERT_LT(accepted, a.size()) << "the socket took only part";
    EXPECT_EQ(shout_queue_bytes(s.get()), a.size() - accepted) << "exactly the rest is queued";

    // The next send queues behind the rest; the flush keeps the order.
    const std::string b = Pattern(1000, 2);
    ASSERT_EQ(SendRaw(s.get(), b), static_cast<long>(b.size()));
    EXPECT_EQ(shout_queue_bytes(s.get()) + shout_sent_bytes(s.get()), a.size() + b.size());
    std::string received = pair.ReadAvailable();
    const std::string c = Pattern(3000, 3);
    ASSERT_EQ(SendRaw(s.get(), c), static_cast<long>(c.size()));
    received += Drain(pair, s.get());
    EXPECT_TRUE(received == a + b + c) << received.size();
    EXPECT_EQ(shout_dropped_chunks(s.get()), 0u);
}

// Chunks carry their index in every byte pair so a cut or a mix shows.
std::string Chunk(int index, size_t length) {
    std::string out(length, '\0');
    for (size_t i = 0; i + 1 < length; i += 2) {
        out[i] = static_cast<char>(index & 0xff);
        out[i + 1] = static_cast<char>(index >> 8);
    }
    return out;
}

// The indices of the whole chunks in the received bytes; fails on a cut one.
std::vector<int> ChunkIndices(const std::string &received, size_t length) {
    std::vector<int> indices;
    EXPECT_EQ(received.size() % length, 0u) << "only whole chunks";
    for (size_t pos = 0; pos + length <= received.size(); pos += length) {
        const int index =
            static_cast<uint8_t>(received[pos]) | (static_cast<uint8_t>(received[pos + 1]) << 8);
        EXPECT_TRUE(received.compare(pos, length, Chunk(index, length)) == 0)
            << "chunk at " << pos << " is not whole";
        indices.push_back(index);
    }
    return indices;
}

TEST(StreamQueue, StoppedReaderDropsOldestAudioAndStaysBounded) {
    testsupport::TempDir dir;
    streamtest::TraceCapture trace(dir);
    SmallPair pair;
    Handle s = Adopt(pair, "8"); // 10 s at 8 kbit/s is below the 64 KiB floor
    constexpr size_t kBound = 64 * 1024;
    constexpr size_t kChunk = 1000;
    constexpr int kChunks = 400;

    for (int i = 0; i < kChunks; ++i) {
        ASSERT_EQ(SendRaw(s.get(), Chunk(i, kChunk)), static_cast<long>(kChunk)) << i;
        ASSERT_LE(shout_queue_bytes(s.get()), kBound) << i;
    }
    const uint64_t dropped = shout_dropped_chunks(s.get());
    EXPECT_GT(dropped, 0u);
    EXPECT_EQ(trace.Count("Stream queue full, dropping oldest audio"), 1) << "once per episode";

    const std::vector<int> indices = ChunkIndices(Drain(pair, s.get()), kChunk);
    ASSERT_FALSE(indices.empty());
    EXPECT_EQ(indices.size() + dropped, static_cast<size_t>(kChunks));
    EXPECT_EQ(indices.back(), kChunks - 1) << "the newest audio survives";
    for (size_t i = 1; i < indices.size(); ++i) {
        ASSERT_LT(indices[i - 1], indices[i]) << "order kept";
    }
    // One gap: the oldest queued chunks went, the newest stayed whole.
    int gaps = 0;
    for (size_t i = 1; i < indices.size(); ++i) {
        gaps += indices[i] != indices[i - 1] + 1 ? 1 : 0;
    }
    EXPECT_EQ(gaps, 1);

    // The queue emptied: the next overflow is a new episode.
    for (int i = 0; i < kChunks; ++i) {
        SendRaw(s.get(), Chunk(i, kChunk));
    }
    EXPECT_EQ(trace.Count("Stream queue full, dropping oldest audio"), 2);
}

TEST(StreamQueue, BoundFollowsTheAnnouncedBitrate) {
    EXPECT_EQ(ShoutQueueBoundBytes(0), 64u * 1024);
    EXPECT_EQ(ShoutQueueBoundBytes(32), 64u * 1024);
    EXPECT_EQ(ShoutQueueBoundBytes(128), 160000u);
    EXPECT_EQ(ShoutQueueBoundBytes(320), 400000u);
}

TEST(StreamQueue, ClosedPeerGivesSocketError) {
    SmallPair pair;
    Handle s = Adopt(pair, "128");
    close(pair.peer);
    pair.peer = open("/dev/null", O_RDONLY);
    EXPECT_EQ(SendRaw(s.get(), Pattern(100, 4)), ShoutErrSocket);
    EXPECT_EQ(shout_get_errno(s.get()), ShoutErrSocket);
    EXPECT_EQ(shout_queue_bytes(s.get()), 0u) << "failed bytes are not queued";
}

} // namespace

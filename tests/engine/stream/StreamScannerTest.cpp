// The frame scanner: only whole frames reach the server, however the encoder
// cuts its blocks, and bytes between frames are dropped.
#include "engine/stream/ShoutConnection.h"
#include "engine/stream/ShoutFrames.h"
#include "tests/engine/stream/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

struct HandleDeleter {
    void operator()(shout_t *s) const { shout_free(s); }
};
using Handle = std::unique_ptr<shout_t, HandleDeleter>;

// An MPEG-1 Layer II frame at 48 kHz, 128 kbit/s: 384 bytes, no padding.
std::string Mp2Frame48k(int seed) {
    std::string f(384, '\0');
    f[0] = '\xff';
    f[1] = '\xfd';
    f[2] = '\x84';
    f[3] = '\x04';
    for (size_t i = 4; i < f.size(); ++i) {
        f[i] = static_cast<char>((i * 7 + static_cast<size_t>(seed)) & 0x7f);
    }
    return f;
}

// An ADTS frame of the given total length.
std::string AdtsFrame(size_t length, int seed) {
    std::string f(length, '\0');
    f[0] = '\xff';
    f[1] = '\xf1';
    f[2] = '\x4c';
    f[3] = static_cast<char>(0x80 | ((length >> 11) & 3));
    f[4] = static_cast<char>((length >> 3) & 0xff);
    f[5] = static_cast<char>(((length & 7) << 5) | 0x1f);
    f[6] = '\xfc';
    for (size_t i = 7; i < f.size(); ++i) {
        f[i] = static_cast<char>((i * 13 + static_cast<size_t>(seed)) & 0x7f);
    }
    return f;
}

// Sends the pieces through the scanner into a TCP sink; returns what arrived.
std::string SendPieces(int format, const std::vector<std::string> &pieces) {
    streamtest::TcpSink sink;
    Handle s(shout_new());
    shout_set_format(s.get(), static_cast<unsigned>(format));
    EXPECT_EQ(shout_adopt_connected_socket(s.get(), sink.TakeClientSocket()), 0);
    for (const auto &p : pieces) {
        EXPECT_EQ(shout_send(s.get(), reinterpret_cast<const unsigned char *>(p.data()), p.size()),
                  0);
        // Paced like an encoder: the sink catches up before the queue fills.
        while (shout_queue_bytes(s.get()) > 16384) {
            shout_send(s.get(), nullptr, 0);
        }
    }
    EXPECT_EQ(shout_dropped_chunks(s.get()), 0u);
    while (shout_queue_bytes(s.get()) > 0) {
        shout_send(s.get(), nullptr, 0);
    }
    shout_close(s.get());
    return sink.WaitForAll();
}

std::vector<std::string> Cut(const std::string &bytes, const std::vector<size_t> &cuts) {
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t cut : cuts) {
        pieces.push_back(bytes.substr(from, cut - from));
        from = cut;
    }
    pieces.push_back(bytes.substr(from));
    return pieces;
}

TEST(StreamScanner, HeaderLengths) {
    struct Case {
        const char *name;
        std::vector<uint8_t> header;
        ShoutHeaderCheck check;
        size_t length;
    };
    const Case cases[] = {
        {"MPEG-1 L2 48k 128k", {0xff, 0xfd, 0x84, 0x04}, ShoutHeaderCheck::Valid, 384},
        {"MPEG-1 L2 44.1k 128k", {0xff, 0xfd, 0x80, 0x04}, ShoutHeaderCheck::Valid, 417},
        {"MPEG-1 L2 44.1k 128k padded", {0xff, 0xfd, 0x82, 0x04}, ShoutHeaderCheck::Valid, 418},
        {"MPEG-2 L2 24k 64k", {0xff, 0xf5, 0x84, 0x04}, ShoutHeaderCheck::Valid, 384},
        {"MPEG-1 L3 44.1k 128k", {0xff, 0xfb, 0x90, 0x00}, ShoutHeaderCheck::Valid, 417},
        {"MPEG-2 L3 22.05k 64k", {0xff, 0xf3, 0x80, 0x00}, ShoutHeaderCheck::Valid, 208},
        {"MPEG-1 L1 48k 384k", {0xff, 0xff, 0xc4, 0x00}, ShoutHeaderCheck::Valid, 384},
        {"ADTS 371", {0xff, 0xf1, 0x4c, 0x80, 0x2e, 0x7f}, ShoutHeaderCheck::Valid, 371},
        {"ADTS cut before its length",
         {0xff, 0xf1, 0x4c, 0x80, 0x2e},
         ShoutHeaderCheck::NeedMore,
         0},
        {"ADTS shorter than its header",
         {0xff, 0xf1, 0x4c, 0x80, 0x00, 0xdf},
         ShoutHeaderCheck::Invalid,
         0},
        {"free format", {0xff, 0xfd, 0x04, 0x04}, ShoutHeaderCheck::Invalid, 0},
        {"bit-rate index 15", {0xff, 0xfd, 0xf4, 0x04}, ShoutHeaderCheck::Invalid, 0},
        {"reserved rate", {0xff, 0xfd, 0x8c, 0x04}, ShoutHeaderCheck::Invalid, 0},
        {"MPEG 2.5", {0xff, 0xe5, 0x84, 0x04}, ShoutHeaderCheck::Invalid, 0},
        {"no sync", {0xff, 0x7d, 0x84, 0x04}, ShoutHeaderCheck::Invalid, 0},
        {"text", {'a', 'b', 'c', 'd'}, ShoutHeaderCheck::Invalid, 0},
    };
    for (const auto &c : cases) {
        size_t length = 0;
        EXPECT_EQ(ShoutCheckFrameHeader(c.header.data(), c.header.size(), &length), c.check)
            << c.name;
        if (c.check == ShoutHeaderCheck::Valid) {
            EXPECT_EQ(length, c.length) << c.name;
        }
    }
}

TEST(StreamScanner, TwoFramesSplitAtEveryPoint) {
    // Every cut into two calls, and three calls with the second cut 1 to 6
    // bytes later (inside a header and just after it), over one connection:
    // each case starts at a frame boundary.
    for (const bool adts : {false, true}) {
        SCOPED_TRACE(adts ? "ADTS" : "MP2");
        const std::string pair =
            adts ? AdtsFrame(300, 1) + AdtsFrame(9, 2) : Mp2Frame48k(1) + Mp2Frame48k(2);
        std::vector<std::string> pieces;
        std::string expected;
        pieces.push_back(pair); // both frames in one call
        expected += pair;
        for (size_t i = 1; i < pair.size(); ++i) {
            for (const auto &p : Cut(pair, {i})) {
                pieces.push_back(p);
            }
            expected += pair;
            for (size_t d = 1; d <= 6 && i + d < pair.size(); ++d) {
                for (const auto &p : Cut(pair, {i, i + d})) {
                    pieces.push_back(p);
                }
                expected += pair;
            }
        }
        const std::string received = SendPieces(adts ? ShoutFormatAac : ShoutFormatMp3, pieces);
        ASSERT_EQ(received.size(), expected.size());
        EXPECT_TRUE(received == expected);
    }
}

TEST(StreamScanner, ShortCallAtAFrameBoundaryIsHeld) {
    // A call of 1-3 bytes that starts the next frame: sent at once it would
    // cut that header and lose the frame.
    const std::string a = Mp2Frame48k(3);
    const std::string b = Mp2Frame48k(4);
    for (size_t n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const std::string received =
            SendPieces(ShoutFormatMp3, {a, b.substr(0, n), b.substr(n, 1), b.substr(n + 1), a});
        EXPECT_TRUE(received == a + b + a);
    }
}

TEST(StreamScanner, NoiseBetweenFramesIsDropped) {
    const std::string f1 = Mp2Frame48k(5);
    const std::string f2 = Mp2Frame48k(6);
    // Includes 0xff bytes that fail the sync test.
    const std::string noise("\x01\xff\x00\x7f\xff\x42", 6);
    struct Case {
        const char *name;
        std::vector<std::string> pieces;
        std::string expected;
    };
    const Case cases[] = {
        {"three bytes before a frame", {"abc" + f1}, f1},
        {"noise between frames", {f1 + noise + f2}, f1 + f2},
        {"noise in its own call", {f1, noise, f2}, f1 + f2},
        {"noise cut over calls", {f1 + noise.substr(0, 2), noise.substr(2) + f2}, f1 + f2},
        {"noise only", {noise, noise}, ""},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(SendPieces(ShoutFormatMp3, c.pieces) == c.expected) << c.name;
    }
}

} // namespace

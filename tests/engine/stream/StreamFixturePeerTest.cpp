// Real encoder output (twolame MP2, ffmpeg ADTS AAC) through the frame
// scanner in random pieces: the server gets the file byte for byte.
#include "engine/stream/ShoutConnection.h"
#include "tests/engine/stream/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>

namespace {

struct HandleDeleter {
    void operator()(shout_t *s) const { shout_free(s); }
};
using Handle = std::unique_ptr<shout_t, HandleDeleter>;

struct FixtureCase {
    const char *name;
    int rateHz; // 0: ADTS
    int kbps;
};

const FixtureCase kFixtures[] = {
    {"MP2 48 kHz 128k", 48000, 128},
    {"MP2 44.1 kHz 128k", 44100, 128},
    {"MP2 24 kHz 64k", 24000, 64},
    {"ADTS AAC", 0, 0},
};

streamtest::Fixture Make(const testsupport::TempDir &dir, const FixtureCase &c) {
    return c.rateHz != 0 ? streamtest::MakeMp2Fixture(dir, c.rateHz, c.kbps, 1.0)
                         : streamtest::MakeAdtsFixture(dir, 1.0);
}

std::string SendInPieces(const std::string &bytes, int format, std::mt19937 &rng, int maxPiece) {
    streamtest::TcpSink sink;
    Handle s(shout_new());
    shout_set_format(s.get(), static_cast<unsigned>(format));
    EXPECT_EQ(shout_adopt_connected_socket(s.get(), sink.TakeClientSocket()), 0);
    std::uniform_int_distribution<int> size(1, maxPiece);
    for (size_t pos = 0; pos < bytes.size();) {
        const size_t n = std::min(bytes.size() - pos, static_cast<size_t>(size(rng)));
        EXPECT_EQ(
            shout_send(s.get(), reinterpret_cast<const unsigned char *>(bytes.data()) + pos, n), 0);
        pos += n;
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

TEST(StreamFixture, FramesOfTheEncoders) {
    testsupport::TempDir dir;
    for (const auto &c : kFixtures) {
        SCOPED_TRACE(c.name);
        const auto f = Make(dir, c);
        const auto frames = streamtest::SplitFrames(f.bytes);
        size_t total = 0;
        std::set<size_t> lengths;
        for (const auto &frame : frames) {
            total += frame.size();
            lengths.insert(frame.size());
        }
        EXPECT_EQ(total, f.bytes.size()) << "the file is whole frames";
        if (c.rateHz == 48000 || c.rateHz == 24000) {
            EXPECT_EQ(lengths, std::set<size_t>{384});
        } else if (c.rateHz == 44100) {
            EXPECT_EQ(lengths, (std::set<size_t>{417, 418})) << "padding alternates";
        } else {
            EXPECT_GT(lengths.size(), 1u) << "AAC frames vary";
        }
    }
}

TEST(StreamFixture, RandomPiecesArriveUnchanged) {
    const unsigned seed = std::random_device{}();
    std::printf("seed %u\n", seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    testsupport::TempDir dir;
    for (const auto &c : kFixtures) {
        SCOPED_TRACE(c.name);
        const auto f = Make(dir, c);
        ASSERT_GT(f.bytes.size(), 4000u);
        const int format = c.rateHz != 0 ? ShoutFormatMp3 : ShoutFormatAac;
        for (const int maxPiece : {3, 9, 700, 5000}) {
            SCOPED_TRACE(maxPiece);
            EXPECT_TRUE(SendInPieces(f.bytes, format, rng, maxPiece) == f.bytes);
            EXPECT_TRUE(SendInPieces("\x13\x37\x42" + f.bytes, format, rng, maxPiece) == f.bytes)
                << "three junk bytes in front";
        }
    }
}

} // namespace

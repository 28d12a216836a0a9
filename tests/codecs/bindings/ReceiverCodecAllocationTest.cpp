// Decoding through our codecs allocates nothing once a stream is open: the
// sender makes 2 s of packets of each codec family, the receiver opens its
// decoder on the first ones, and a counting allocator watches the rest
// go through ReceiveUDP and SendAudio. Its own binary, since it replaces the
// global allocation functions (CountingAllocator.cpp).
#include "engine/base/EngineTypes.h"
#include "engine/core/live2lib.h"
#include "engine/core/livelib.h"
#include "engine/receive/PlayoutBuffers.h"
#include "tests/codecs/bindings/SenderWithOurCodecs.h"
#include "tests/engine/core/EngineCoreTestKit.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace sendertest;

constexpr int kRateHz = 48000;
// Packets the receiver takes before counting starts: detection, opening and
// the start of playout may allocate.
constexpr size_t kOpeningPackets = 10;

struct FamilyCase {
    const char *name;
    int encoder;
    int channels;
};
void PrintTo(const FamilyCase &c, std::ostream *os) { *os << c.name; }

class ReceiverCodecAllocationTest : public codectest::SenderWithOurCodecs,
                                    public ::testing::WithParamInterface<FamilyCase> {};

// Plays every block the receiver hands over at once.
int FetchAndRelease(liveudp &rx) {
    WavBuf *blocks[kPlayoutBlocks];
    const int n = rx.SendAudio(blocks);
    for (int i = 0; i < n; ++i) {
        LoadUnprepare(blocks[i]);
    }
    return n;
}

TEST_P(ReceiverCodecAllocationTest, DecodingAllocatesNothing) {
    const FamilyCase &c = GetParam();
    Start(MakeConfig(c.encoder, ProtocolRTP, c.channels, kRateHz, kRateHz));
    const int blocks = 2 * kRateHz / config.framesize;
    for (int b = 0; b < blocks; ++b) {
        std::vector<int32_t> block = ToneBlock(static_cast<long>(b) * config.framesize,
                                               config.framesize, config.channels, kRateHz, 1000);
        sender->ReceiveAudio(block.data());
    }
    const std::vector<Datagram> packets = Captured();
    ASSERT_GT(packets.size(), kOpeningPackets + 20);
    const int64_t packetMs = 2000 / static_cast<int64_t>(packets.size());

    rxtest::Harness h(ProtocolRTP);
    int fetched = 0;
    size_t next = 0;
    for (; next < kOpeningPackets; ++next) {
        h.Feed(packets[next]);
        h.clock.Advance(packetMs);
        fetched += FetchAndRelease(*h.rx);
    }
    ASSERT_GE(h.rx->ReceivedCodec(), 0) << "no stream detected";

    // The receive and output entries run on this thread; the sender's worker,
    // still finishing its last blocks, is not what is measured here.
    testsupport::WatchAllocations watch;
    testsupport::StartCountingAllocations(testsupport::CountOn::WatchedThreads);
    for (; next < packets.size(); ++next) {
        h.Feed(packets[next]);
        h.clock.Advance(packetMs);
        fetched += FetchAndRelease(*h.rx);
    }
    const long allocations = testsupport::StopCountingAllocations();
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(fetched, static_cast<int>(packets.size() / 2)) << "the stream was not played";
}

// A run of lost packets starts buffering over and opens the decoder again;
// an AAC decoder allocates as it opens. That happens on the receive side:
// the output entry plays through the losses, the concealment and the new
// start without allocating.
class ReceiverCodecReopen : public codectest::SenderWithOurCodecs {};

TEST_F(ReceiverCodecReopen, TheOutputEntryAllocatesNothingWhenTheDecoderOpensAgain) {
    Start(MakeConfig(EncoderAACLC, ProtocolRTP, 2, kRateHz, kRateHz));
    const int frames = config.framesize;
    const int blocks = 4 * kRateHz / frames;
    for (int b = 0; b < blocks; ++b) {
        std::vector<int32_t> block =
            ToneBlock(static_cast<long>(b) * frames, frames, config.channels, kRateHz, 1000);
        sender->ReceiveAudio(block.data());
    }
    const std::vector<Datagram> packets = Captured();
    ASSERT_GT(packets.size(), 150u);

    coretest::FakeFactory factory;
    initlive engineConfig = coretest::HeadlessConfig(ProtocolRTP);
    engineConfig.jitter = 400; // about 19 packets stored
    livelib engine(&factory);
    ASSERT_EQ(engine.Init(&engineConfig), 0);
    // 15 packets lost in a row, fewer than are stored: the store reads them
    // as lost, and as that is more than a quarter second at 46 packets per
    // second, buffering starts over and the decoder opens again.
    constexpr size_t kFirstLost = 60;
    constexpr size_t kLost = 15;
    std::vector<int32_t> out(2 * static_cast<size_t>(frames));
    long playedFrames = 0;
    testsupport::StartCountingAllocations(testsupport::CountOn::WatchedThreads);
    for (size_t i = 0; i < packets.size(); ++i) {
        if (i < kFirstLost || i >= kFirstLost + kLost) {
            engine.ReceiveUDP(packets[i].data(), static_cast<int>(packets[i].size()));
        }
        engine.FillPlayout();
        testsupport::WatchAllocations watch; // the output entry only
        engine.ASIOAudioOut(out.data(), frames);
        playedFrames += std::abs(out[1]) > 0 ? frames : 0;
    }
    EXPECT_EQ(testsupport::StopCountingAllocations(), 0) << "the output entry allocated";
    EXPECT_GT(engine.GetPlayoutCounts().shortLostPacket, 0u)
        << "the losses did not start buffering over";
    EXPECT_GT(playedFrames, static_cast<long>(packets.size() - kLost - 40) * frames)
        << "the stream was not played again after the losses";
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, ReceiverCodecAllocationTest,
    ::testing::Values(FamilyCase{"Mp2", EncoderMP2, 2}, FamilyCase{"AacLc", EncoderAACLC, 2},
                      FamilyCase{"AacHeV2", EncoderAACHEv2, 2},
                      FamilyCase{"AacEld", EncoderAACELD, 1},
                      FamilyCase{"Opus", EncoderOpusAudio, 2}, FamilyCase{"G711", EncoderG711A, 1},
                      FamilyCase{"G722", EncoderG722, 1}, FamilyCase{"Vada", EncoderVADA, 2},
                      FamilyCase{"Vada24", EncoderVADA24, 1},
                      FamilyCase{"VadaSpeech", EncoderVADAS, 1}),
    [](const ::testing::TestParamInfo<FamilyCase> &info) { return std::string(info.param.name); });

} // namespace

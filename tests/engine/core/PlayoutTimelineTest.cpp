// Received audio played against a virtual timeline: packets arrive at the
// sender's pace, the receive thread fills the playout after each one, the
// output asks for 256-frame blocks at 48 kHz. Faster than real time, with
// the receiver's clock driven by the timeline.
#include "tests/engine/core/EngineCoreTestKit.h"

#include "engine/core/live2lib.h"
#include "engine/core/livelib.h"
#include "engine/receive/ReceiverClock.h"
#include "engine/receive/liveudp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace coretest;

namespace {

class TimelineClock final : public ReceiverClock {
  public:
    int64_t NowMs() const override { return nowMs.load(); }
    std::atomic<int64_t> nowMs{1000};
};

struct StreamCase {
    std::string name;
    int payloadType;
    int rateHz;        // the stream's
    int packetSamples; // 20 ms
    int bytesPerSample;
    int arrivalOffsetUs;       // first packet's arrival against the output's block clock
    int stallEveryPackets = 0; // the sender stalls this often (0: never)...
    int stallMs = 0;           // ...for this long, then sends what it owes at once
};

std::vector<uint8_t> Packet(const StreamCase &c, int seq) {
    const uint32_t ts = static_cast<uint32_t>(seq) * c.packetSamples;
    std::vector<uint8_t> p = {0x80,
                              static_cast<uint8_t>(c.payloadType),
                              static_cast<uint8_t>(seq >> 8),
                              static_cast<uint8_t>(seq),
                              static_cast<uint8_t>(ts >> 24),
                              static_cast<uint8_t>(ts >> 16),
                              static_cast<uint8_t>(ts >> 8),
                              static_cast<uint8_t>(ts),
                              1,
                              2,
                              3,
                              4};
    // A steady signal that never decodes to zero.
    p.resize(12 + static_cast<size_t>(c.packetSamples) * c.bytesPerSample, 0x10);
    return p;
}

constexpr int kOutRateHz = 48000;
constexpr int kBlockFrames = 256;

enum class Step { PacketArrived, FullBlock, ShortBlock };

// One step of the timeline: the packet due at `packetAtUs` arrives (and the
// receive thread fills the playout after it) when it comes no later than the
// output's next block; else the output plays that block.
template <typename Clock>
Step Advance(livelib &engine, Clock &clock, const StreamCase &c, int packet, int64_t packetAtUs,
             long block, std::vector<int32_t> &out) {
    const int64_t blockAtUs = block * kBlockFrames * int64_t{1000000} / kOutRateHz;
    if (packetAtUs <= blockAtUs) {
        clock.nowMs = 1000 + packetAtUs / 1000;
        const std::vector<uint8_t> p = Packet(c, 100 + packet);
        engine.ReceiveUDP(p.data(), static_cast<int>(p.size()));
        engine.FillPlayout();
        return Step::PacketArrived;
    }
    clock.nowMs = 1000 + blockAtUs / 1000;
    const uint32_t before = engine.Core()->OutputUnderruns();
    engine.ASIOAudioOut(out.data(), kBlockFrames);
    return engine.Core()->OutputUnderruns() == before ? Step::FullBlock : Step::ShortBlock;
}

class PlayoutTimeline : public ::testing::TestWithParam<StreamCase> {};

// Ten seconds of a stream paced by the sender's clock, held up at most for
// less than the buffer: once playing, no output block is short, nothing is
// counted as late, and the played length keeps to what was sent.
TEST_P(PlayoutTimeline, AStreamWithinTheBufferPlaysWithoutAHole) {
    const StreamCase &c = GetParam();
    TimelineClock clock;
    FakeFactory factory;
    factory.receiveClock = &clock;
    initlive config = HeadlessConfig(ProtocolRTP);
    livelib engine(&factory);
    ASSERT_EQ(engine.Init(&config), 0);
    engine.SetProcessing(ChainOnly(), 0, 0, 0);

    constexpr int kPackets = 500; // 10 s
    const int64_t packetUs = int64_t{c.packetSamples} * 1000000 / c.rateHz;
    std::vector<int32_t> out(2 * kBlockFrames);
    int packet = 0;
    long block = 0;
    long playedFrames = 0;
    long shortAfterStart = 0;
    bool started = false;
    while (packet < kPackets) {
        int64_t packetAtUs = c.arrivalOffsetUs + packet * packetUs;
        if (c.stallEveryPackets > 0) {
            // The packet after each stall's start waits for its end.
            const int64_t stallStartUs =
                c.arrivalOffsetUs + (packet - packet % c.stallEveryPackets) * packetUs;
            if (packet % c.stallEveryPackets != 0) {
                packetAtUs = std::max(packetAtUs, stallStartUs + int64_t{c.stallMs} * 1000);
            }
        }
        const Step step = Advance(engine, clock, c, packet, packetAtUs, block, out);
        if (step == Step::PacketArrived) {
            ++packet;
            continue;
        }
        ++block;
        const bool full = step == Step::FullBlock;
        started = started || full;
        if (started) {
            shortAfterStart += full ? 0 : 1;
            playedFrames += kBlockFrames;
        }
        ASSERT_LT(block, 10 * 4 * kPackets) << "the timeline does not move";
    }
    const PlayoutCounts counts = engine.GetPlayoutCounts();
    EXPECT_EQ(shortAfterStart, 0);
    EXPECT_EQ(counts.shortLatePacket, 0u);
    EXPECT_EQ(counts.shortEmptyRing, 0u);
    EXPECT_EQ(counts.shortLostPacket, 0u);
    EXPECT_EQ(counts.concealedPackets, 0u);
    // Played since the first full block, up to the last arrival: the stream
    // less what the start buffers and what stays queued (well under 250 ms
    // at a 100 ms target).
    const long sentFrames = int64_t{kPackets} * c.packetSamples * kOutRateHz / c.rateHz;
    EXPECT_GT(playedFrames, sentFrames - kOutRateHz / 4) << "the latency grew";
    EXPECT_LE(playedFrames, sentFrames);
}

std::string CaseName(const ::testing::TestParamInfo<StreamCase> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Streams, PlayoutTimeline,
    ::testing::Values(StreamCase{"L16At44k", 11, 44100, 882, 2, 0},
                      StreamCase{"L16At44kStalls60Ms", 11, 44100, 882, 2, 0, 100, 60},
                      StreamCase{"L16At44kStalls90Ms", 11, 44100, 882, 2, 0, 100, 90},
                      StreamCase{"L16At44kStalls60MsOften", 11, 44100, 882, 2, 1000, 10, 60},
                      StreamCase{"L16At44kHalfBlockLater", 11, 44100, 882, 2, 2667},
                      StreamCase{"L16At44kThirdBlockLater", 11, 44100, 882, 2, 1777}),
    CaseName);

} // namespace

namespace {

// A timeline clock that can hold one thread where the receiver reads it
// while storing a datagram, with the receiver's lock held: the receive
// thread descheduled in the middle of its pass on a busy machine.
class HoldingClock final : public ReceiverClock {
  public:
    int64_t NowMs() const override {
        std::unique_lock<std::mutex> lock(mutex_);
        if (holding_ && std::this_thread::get_id() == held_) {
            inside_ = true;
            changed_.notify_all();
            changed_.wait_for(lock, std::chrono::seconds(10), [this] { return !holding_; });
        }
        return nowMs.load();
    }
    // The calling thread is held at its next reading.
    void HoldMe() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = std::this_thread::get_id();
        holding_ = true;
    }
    bool WaitUntilInside() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return inside_; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }
    std::atomic<int64_t> nowMs{1000};

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::thread::id held_;
    bool holding_ = false;
    mutable bool inside_ = false;
};

} // namespace

// The receive thread stops inside the receiver (storing the next datagram)
// while the jitter buffer holds well over 100 ms: the output plays on from
// what arrived before, without a short block, as what it needs next was
// decoded before it asked. Before, only the output queue's three blocks were
// decoded; the rest waited in the store behind the receiver's lock, which
// the output only tries, and it played zeros.
TEST(PlayoutReceiverHeld, TheOutputPlaysOnWhileTheReceiveThreadHoldsTheReceiver) {
    const StreamCase c{"L16At44k", 11, 44100, 882, 2, 0};
    HoldingClock clock;
    FakeFactory factory;
    factory.receiveClock = &clock;
    initlive config = HeadlessConfig(ProtocolRTP); // a 100 ms jitter buffer
    livelib engine(&factory);
    ASSERT_EQ(engine.Init(&config), 0);
    engine.SetProcessing(ChainOnly(), 0, 0, 0);

    constexpr int kSteadyPackets = 100; // 2 s to settle
    constexpr int64_t kPacketUs = 20000;
    std::vector<int32_t> out(2 * kBlockFrames);
    int packet = 0;
    long block = 0;
    while (packet < kSteadyPackets) {
        if (Advance(engine, clock, c, packet, packet * kPacketUs, block, out) ==
            Step::PacketArrived) {
            ++packet;
        } else {
            ++block;
        }
        ASSERT_LT(block, 10000) << "the timeline does not move";
    }
    liveudp *receiver = engine.Core()->Receiver();
    ASSERT_NE(receiver, nullptr);
    ASSERT_EQ(receiver->Phase(), PlayoutPhase::Playing);
    // What is buffered (stored and decoded) covers the 100 ms played below
    // with a packet to spare.
    ASSERT_GE(receiver->Quality().totalBuffered, 6);

    // The next packet's arrival: the receive thread stops inside the
    // receiver while it stores it.
    const std::vector<uint8_t> next = Packet(c, 100 + packet);
    std::thread receive([&] {
        clock.HoldMe();
        engine.ReceiveUDP(next.data(), static_cast<int>(next.size()));
        engine.FillPlayout();
    });
    const bool inside = clock.WaitUntilInside();
    int shortBlocks = 0;
    if (inside) {
        constexpr int kHeldBlocks = 19; // 101 ms
        for (int i = 0; i < kHeldBlocks; ++i) {
            const uint32_t before = engine.Core()->OutputUnderruns();
            engine.ASIOAudioOut(out.data(), kBlockFrames);
            shortBlocks += engine.Core()->OutputUnderruns() == before ? 0 : 1;
        }
    }
    clock.Release();
    receive.join();
    ASSERT_TRUE(inside) << "the receive thread never reached the receiver's clock";
    EXPECT_EQ(shortBlocks, 0);
    const PlayoutCounts counts = engine.GetPlayoutCounts();
    EXPECT_EQ(counts.shortEmptyRing, 0u);
    EXPECT_EQ(counts.concealedPackets, 0u);
}

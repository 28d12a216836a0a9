// The jitter buffer on an injected clock: the jitter estimate, the targets,
// the start of playout, the fetch with its drift control, resync and the
// jitter limits.
#include "tests/engine/receive/ReceiverTestSupport.h"

#include "engine/base/EngineOptions.h"

#include <gtest/gtest.h>

namespace {

using rxtest::Harness;
using rxtest::L16;
using rxtest::Rtp;

constexpr int kL16Pt = 97;
constexpr int kUnknownPt = 96;

uint32_t Jitter(int minMs, int maxMs) {
    return static_cast<uint32_t>(minMs & 0xFFFF) | (static_cast<uint32_t>(maxMs & 0xFFFF) << 16);
}

// A SIP receiver of mono L16 at the output rate, so blocks are packets.
struct L16Stream {
    L16Stream(uint32_t jitter, int rateHz, int frames)
        : h(ProtocolSIP, jitter, rateHz), frames(frames) {
        h.sip.Set(kL16Pt, "L16", rateHz, 1);
    }
    // Packet n carries the samples 10 n, 10 n + 1, ...
    int Send() {
        const int n = seq++;
        return h.Feed(Rtp(kL16Pt, n & 0xFFFF, L16(frames, n * 10)));
    }
    // Sends until playout starts; returns the packets sent.
    int StartPlayout() {
        int sent = 0;
        while (!h.rx->PlayoutReady() && sent < 2000) {
            EXPECT_EQ(Send(), 0);
            ++sent;
        }
        return sent;
    }
    Harness h;
    int frames;
    int seq = 100;
};

TEST(Targets, FollowTheMinimumAndTheBlockSize) {
    struct Case {
        int minMs, rateHz, frames;
        int bufferTarget, queueTarget, packetsPerSecond, totalLatencyMs;
    } cases[] = {
        {100, 48000, 960, 5, 3, 50, 160},    // 20 ms packets; a 20 ms block gives 1, raised to 3
        {20, 48000, 557, 1, 3, 86, 46},      // 512 samples at 44.1 kHz after conversion
        {2000, 8000, 160, 100, 3, 50, 2060}, // G.711-sized packets
        {65535, 384000, 32, 507, 16, 12000, 43}, // capped
        {10, 48000, 240, 2, 4, 200, 30},         // 5 ms packets: the queue holds 20 ms
    };
    for (const auto &c : cases) {
        L16Stream s(Jitter(c.minMs, 0), c.rateHz, c.frames);
        // The first decode (at the third packet) fixes the targets.
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(s.Send(), 0);
        }
        ASSERT_EQ(s.h.rx->AverageBlock(), c.frames);
        EXPECT_EQ(s.h.rx->BufferTarget(), c.bufferTarget) << c.minMs;
        EXPECT_EQ(s.h.rx->OutputQueueTarget(), c.queueTarget) << c.minMs;
        EXPECT_EQ(s.h.rx->PacketsPerSecond(), c.packetsPerSecond) << c.minMs;
        EXPECT_EQ(s.h.rx->Quality().totalLatencyMs, c.totalLatencyMs) << c.minMs;
    }
}

// Packets of an unknown payload stored with nothing decoding them, arriving
// at the given times.
class JitterEstimate : public testing::Test {
  protected:
    explicit JitterEstimate(uint32_t jitter = Jitter(0, 200)) : h(ProtocolRTP, jitter) {
        Harness::HoldAllBlocks();
    }
    void Arrive(int64_t afterMs, int seq) {
        h.clock.Advance(afterMs);
        ASSERT_EQ(h.Feed(Rtp(kUnknownPt, seq, {1})), 0);
    }
    Harness h;
};

TEST_F(JitterEstimate, SmoothedJitterFollowsTheIntervalDeviation) {
    struct Step {
        int64_t afterMs;
        int jitter;
    };
    // The first interval is no deviation; a packet 30 ms late gives
    // intervals 50, 10, 20 and deviations 30, 40, 10; steady packets then
    // pull the jitter down by 1/20, at least 1 ms per packet.
    const Step steps[] = {{0, 0},   {20, 0},  {20, 0},  {20, 0},  {20, 0},
                          {50, 30}, {10, 40}, {20, 39}, {20, 38}, {20, 37}};
    int seq = 7;
    for (const Step &s : steps) {
        Arrive(s.afterMs, seq++);
        EXPECT_EQ(h.rx->SmoothedJitterMs(), s.jitter) << "packet " << seq - 7;
    }
    EXPECT_EQ(h.rx->Quality().peakJitterMs, 40);
    EXPECT_EQ(h.rx->Quality().sequenceErrors, 0);
}

TEST_F(JitterEstimate, ASteadyStreamSettlesAtNoJitter) {
    Arrive(0, 1);
    Arrive(20, 2);
    Arrive(40, 3); // deviations of 20 ms
    Arrive(20, 4);
    ASSERT_EQ(h.rx->SmoothedJitterMs(), 20);
    int seq = 5;
    for (int packet = 1; packet <= 20; ++packet) {
        Arrive(20, seq++);
        ASSERT_EQ(h.rx->SmoothedJitterMs(), 20 - packet) << "packet " << packet;
    }
    Arrive(20, seq++);
    EXPECT_EQ(h.rx->SmoothedJitterMs(), 0);
}

// A station with a 10 ms minimum on a perfect 20 ms stream buffers 10 ms:
// the stream's first interval adds no dynamic part.
TEST(JitterLimits, APerfectStreamBuffersTheMinimum) {
    Harness h(ProtocolRTP, Jitter(10, 200));
    Harness::HoldAllBlocks();
    for (int seq = 1; seq <= 100; ++seq) {
        h.clock.Advance(20);
        ASSERT_EQ(h.Feed(Rtp(kUnknownPt, seq, {1})), 0);
        ASSERT_EQ(h.rx->BufferMs(), 10) << "packet " << seq;
    }
    EXPECT_EQ(h.rx->SmoothedJitterMs(), 0);
    EXPECT_EQ(h.rx->Quality().peakJitterMs, 0);
}

TEST_F(JitterEstimate, SequenceErrorsAndLongGaps) {
    Arrive(0, 1);
    Arrive(20, 2);
    Arrive(20, 5); // jump: counted, nothing else measured
    EXPECT_EQ(h.rx->Quality().sequenceErrors, 1);
    EXPECT_EQ(h.rx->SmoothedJitterMs(), 0);
    Arrive(20, 3); // back: another error
    EXPECT_EQ(h.rx->Quality().sequenceErrors, 2);
    Arrive(60000, 4); // a minute later: the interval counts as 20 s
    EXPECT_EQ(h.rx->SmoothedJitterMs(), 20000 - 20);
    Arrive(20, 65535);
    EXPECT_EQ(h.rx->Quality().sequenceErrors, 3);
    Arrive(20, 0); // the wrap is the next number
    EXPECT_EQ(h.rx->Quality().sequenceErrors, 3);
}

class DynamicLatency : public JitterEstimate {
  protected:
    DynamicLatency() : JitterEstimate(Jitter(18, 200)) {}
};

TEST_F(DynamicLatency, RisesAtOnceAndDecaysBy1of256PerSecond) {
    Arrive(0, 1);
    Arrive(0, 2);  // the first interval, 0 ms
    Arrive(20, 3); // a deviation of 20: jitter and peak 20, (20 - 18) x 256
    EXPECT_EQ(h.rx->DynamicLatency(), 512);
    int seq = 4;
    // Steady packets: the peak holds for 1001 ms, the decay waits 1001 ms
    // from the first packet.
    for (int t = 40; t < 1020; t += 20) {
        Arrive(20, seq++);
        ASSERT_EQ(h.rx->DynamicLatency(), 512) << t;
    }
    Arrive(20, seq++); // t = 1020
    EXPECT_EQ(h.rx->DynamicLatency(), 510);
    for (int t = 1040; t < 2040; t += 20) {
        Arrive(20, seq++);
        ASSERT_EQ(h.rx->DynamicLatency(), 510) << t;
    }
    Arrive(20, seq++); // t = 2040
    EXPECT_EQ(h.rx->DynamicLatency(), 508);
    EXPECT_EQ(h.rx->BufferMs(), 18 + 1);
}

TEST(JitterLimits, MaximumCapsTheDynamicPart) {
    struct Case {
        const char *name;
        uint32_t word;
        int minMs, maxMs, dynamicMs;
    } cases[] = {
        {"maximum_200", Jitter(10, 200), 10, 200, 190},
        {"maximum_50", Jitter(10, 50), 10, 50, 50},
        {"maximum_0", Jitter(10, 0), 10, 0, 0},
        {"negative_maximum_counts_as_0", Jitter(10, -1), 10, 0, 0},
        {"most_negative_maximum", Jitter(0, -32768), 0, 0, 0},
        {"minimum_is_unsigned", Jitter(40000, 0), 40000, 0, 0},
    };
    for (const auto &c : cases) {
        Harness h(ProtocolRTP, c.word);
        Harness::HoldAllBlocks();
        EXPECT_EQ(h.rx->JitterMinMs(), c.minMs) << c.name;
        EXPECT_EQ(h.rx->JitterMaxMs(), c.maxMs) << c.name;
        h.Feed(Rtp(kUnknownPt, 1, {1}));
        h.clock.Advance(20);
        h.Feed(Rtp(kUnknownPt, 2, {1}));
        h.clock.Advance(220); // a deviation of 200: jitter and peak 200
        h.Feed(Rtp(kUnknownPt, 3, {1}));
        EXPECT_EQ(h.rx->DynamicLatency() / 256, c.dynamicMs) << c.name;
        EXPECT_GE(h.rx->BufferMs(), c.minMs) << c.name;
        EXPECT_LE(h.rx->BufferMs(), c.minMs + c.maxMs) << c.name;
        // The same limits through option 16.
        h.rx->setOption(OptionJitterBounds, static_cast<int>(c.word));
        EXPECT_EQ(h.rx->JitterMaxMs(), c.maxMs) << c.name;
    }
}

TEST(Playout, StartsOnceTheStoreReachesTheTarget) {
    L16Stream s(Jitter(100, 0), 48000, 960);
    // Target 3 until the first decode fixes it at 5; then one block per
    // packet until three are decoded.
    const bool readyAfter[] = {false, false, false, false, false, false, true};
    for (bool ready : readyAfter) {
        ASSERT_EQ(s.Send(), 0);
        EXPECT_EQ(s.h.rx->PlayoutReady(), ready);
        if (!ready) {
            EXPECT_EQ(s.h.ReceiveState(), ReceiveStateBuffering);
        }
    }
    EXPECT_EQ(s.h.rx->StoredPackets(), 4);
    EXPECT_FALSE(s.h.rx->StartPending());
    EXPECT_FALSE(s.h.rx->PayloadCheckPending());
    EXPECT_EQ(s.h.Fetch(), 3);
    // The first three packets, in order.
    ASSERT_EQ(s.h.played.size(), 3u * 960 * 2);
    EXPECT_EQ(s.h.played[0], (100 * 10) << 16);
    EXPECT_EQ(s.h.played[1], (100 * 10) << 16);
    EXPECT_EQ(s.h.played[2 * 960], (101 * 10) << 16);
}

// A stray datagram on the media port (STUN, a broken header) is dropped:
// the stream plays on without a gap, buffering does not start over.
TEST(Playout, AStrayDatagramLeavesThePlayingStreamAlone) {
    L16Stream s(Jitter(100, 0), 48000, 960);
    s.StartPlayout();
    ASSERT_EQ(s.h.Fetch(), 3);
    const std::vector<uint8_t> stun = {0x00, 0x01, 0x00, 0x00, 0x21, 0x12, 0xA4, 0x42, 1,  2,
                                       3,    4,    5,    6,    7,    8,    9,    10,   11, 12};
    std::vector<uint8_t> badCsrc = Rtp(kL16Pt, 1, {});
    badCsrc[0] |= 0x0F;
    const int stored = s.h.rx->StoredPackets();
    s.h.clock.Advance(1000); // past the hold of the buffering state
    s.h.rx->SetError(ReceiveStateOk);
    EXPECT_EQ(s.h.Feed(stun), ReceiveNotRtp);
    EXPECT_EQ(s.h.Feed(badCsrc), ReceiveBadHeader);
    EXPECT_EQ(s.h.Feed(std::vector<uint8_t>(3000, 0x80)), ReceiveTooLong);
    EXPECT_EQ(s.h.rx->StoredPackets(), stored);
    EXPECT_EQ(s.h.rx->MalformedDatagrams(), 3u);
    EXPECT_FALSE(s.h.rx->StartPending());
    EXPECT_EQ(s.h.ReceiveState(), ReceiveStateOk);
    // The packets go on in order: every block follows the last one.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(s.Send(), 0);
        s.h.Fetch();
    }
    ASSERT_GE(s.h.blockFrames.size(), 20u);
    for (size_t b = 0; b < s.h.blockFrames.size(); ++b) {
        EXPECT_EQ(s.h.played[b * 960 * 2], static_cast<int32_t>((100 + b) * 10) << 16) << b;
    }
    EXPECT_EQ(s.h.rx->Quality().underruns, 0);
}

TEST(Playout, ALowerTargetAtTheFirstDecodeDropsInsteadOfWaiting) {
    L16Stream s(Jitter(10, 0), 48000, 960); // 10 ms at 20 ms packets: target 0
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(s.Send(), 0);
    }
    EXPECT_EQ(s.h.rx->BufferTarget(), 0);
    EXPECT_EQ(s.h.rx->StoredPackets(), 0); // the first block freed, two packets dropped
    EXPECT_EQ(CountWavBufInUse(), 0);
    s.StartPlayout();
    ASSERT_EQ(s.h.Fetch(), 3);
    EXPECT_EQ(s.h.played[0], (103 * 10) << 16);
}

TEST(Playout, WarningRefillsAndResyncStartsOver) {
    L16Stream s(Jitter(100, 0), 48000, 960);
    s.StartPlayout();
    EXPECT_EQ(s.h.Fetch(), 3); // played and released
    EXPECT_EQ(s.h.Fetch(), 3); // the top-up decodes three of the four stored
    EXPECT_FALSE(s.h.rx->ResyncWarning());
    EXPECT_EQ(s.h.Fetch(), 1); // the last packet: one block in use
    EXPECT_TRUE(s.h.rx->ResyncWarning());

    s.h.rx->ClearPlayoutReady();
    s.h.rx->setOption(OptionJitterBounds, Jitter(140, 0)); // two dummies
    ASSERT_EQ(s.Send(), 0);                                // refills to the queue target
    EXPECT_FALSE(s.h.rx->ResyncWarning());
    EXPECT_TRUE(s.h.rx->PlayoutReady());
    EXPECT_EQ(s.h.Fetch(), 3);

    EXPECT_EQ(s.h.Fetch(), 0); // nothing in use, nothing stored
    EXPECT_TRUE(s.h.rx->StartPending());
    EXPECT_EQ(s.h.rx->StoredPackets(), 0);
}

TEST(Playout, ARestartNeverQueuesBlocksTheOutputStillPlays) {
    L16Stream s(Jitter(250, 0), 8000, 400); // 20 packets per second: five losses restart
    s.StartPlayout();
    s.h.keepBlocks = true;
    ASSERT_EQ(s.h.Fetch(), 3); // the output holds the three start blocks
    std::vector<WavBuf *> playing = s.h.kept;
    LoadUnprepare(playing[0]); // one played, two still playing
    s.seq += 50;               // a jump: the reads after it are losses
    s.Send();
    for (int fetch = 0; fetch < 20 && !s.h.rx->StartPending(); ++fetch) {
        s.h.Fetch(); // the top-up conceals until the loss run restarts buffering
        for (size_t i = 3; i < s.h.kept.size(); ++i) {
            LoadUnprepare(s.h.kept[i]); // concealed blocks play at once
        }
    }
    ASSERT_TRUE(s.h.rx->StartPending());
    s.h.kept.resize(3);
    s.h.rx->ClearPlayoutReady();
    s.StartPlayout(); // the restart decodes three new blocks
    WavBuf *out[kPlayoutBlocks];
    const int n = s.h.rx->SendAudio(out);
    ASSERT_EQ(n, 3);
    for (int i = 0; i < n; ++i) {
        EXPECT_NE(out[i], playing[1]);
        EXPECT_NE(out[i], playing[2]);
    }
}

TEST(Playout, EmptyDecodesAreNeverQueued) {
    Harness h(ProtocolRTP);
    PlayUdp(&aWavBuf[0], h.rx.get()); // empty store: nothing decoded
    WavBuf *out[kPlayoutBlocks];
    EXPECT_EQ(GetWavBuf(out), 0);
    EXPECT_EQ(aWavBuf[0].inuse.load(), 0);
}

TEST(Playout, AFullRingFreesTheBlock) {
    InitWavBuf();
    for (int i = 0; i < kPlayoutBlocks - 1; ++i) {
        aWavBuf[i].inuse = 1;
        PlayWriteUdp(&aWavBuf[i]);
    }
    aWavBuf[31].inuse = 1;
    PlayWriteUdp(&aWavBuf[31]);
    EXPECT_EQ(aWavBuf[31].inuse.load(), 0);
    WavBuf *out[kPlayoutBlocks];
    ASSERT_EQ(GetWavBuf(out), kPlayoutBlocks - 1);
    EXPECT_EQ(out[0], &aWavBuf[0]);
    EXPECT_EQ(out[30], &aWavBuf[30]);
    EXPECT_EQ(GetWavBuf(out), 0);
}

TEST(Drift, ACountOffTargetForTwoSecondsIsCorrected) {
    struct Case {
        const char *name;
        int extraPackets; // beyond the four left after the start
        int dropOrAdd;    // stored count change at the correcting fetch
    } cases[] = {{"too_many_are_dropped", 5, -4}, {"too_few_get_dummies", -3, +4}};
    for (const auto &c : cases) {
        L16Stream s(Jitter(100, 0), 48000, 960); // target 5 at 50 packets per second
        s.StartPlayout();
        for (int i = 0; i < c.extraPackets; ++i) {
            ASSERT_EQ(s.Send(), 0);
        }
        uint8_t scratch[kSlotBytes];
        for (int i = 0; i < -c.extraPackets; ++i) {
            s.h.rx->RecMsg(scratch);
        }
        s.h.keepBlocks = true; // the output holds its three blocks: no top-up
        const int stored = s.h.rx->StoredPackets();
        for (int fetch = 1; fetch <= 101; ++fetch) {
            s.h.Fetch();
            ASSERT_EQ(s.h.rx->DriftCounter(), fetch) << c.name;
            ASSERT_EQ(s.h.rx->StoredPackets(), stored) << c.name;
        }
        s.h.Fetch();
        EXPECT_EQ(s.h.rx->StoredPackets(), stored + c.dropOrAdd) << c.name;
        EXPECT_EQ(s.h.rx->StoredPackets(), 5) << c.name;
        EXPECT_EQ(s.h.rx->DriftCounter(), 0) << c.name;
        EXPECT_EQ(s.h.ReceiveState(), ReceiveStateBuffering) << c.name;
    }
}

TEST(Drift, DummiesAddDelayWithoutCountingAsLosses) {
    // 20 packets per second: five lost reads in a row restart buffering.
    L16Stream s(Jitter(400, 0), 8000, 400); // target 8
    s.StartPlayout();
    s.h.keepBlocks = true;
    uint8_t scratch[kSlotBytes];
    while (s.h.rx->StoredPackets() > 1) {
        s.h.rx->RecMsg(scratch);
    }
    for (int fetch = 0; fetch < 42; ++fetch) {
        s.h.Fetch();
    }
    ASSERT_EQ(s.h.rx->StoredPackets(), 8); // seven dummies added
    for (WavBuf *b : s.h.kept) {
        LoadUnprepare(b);
    }
    s.h.kept.clear();
    s.h.keepBlocks = false;
    for (int fetch = 0; fetch < 3; ++fetch) {
        s.h.Fetch(); // the top-ups read the seven dummies, then the packet
    }
    EXPECT_EQ(s.h.rx->Quality().underruns, 0);
    EXPECT_FALSE(s.h.rx->StartPending());
    EXPECT_FALSE(s.h.rx->PayloadCheckPending());
    // Each dummy repeated the last block.
    EXPECT_GE(s.h.blockFrames.size(), 3u + 8u);
}

TEST(Drift, ANegativeMaximumNeverMakesTheTargetNegative) {
    L16Stream s(Jitter(0, -1000), 48000, 960); // the target is 0, not -50
    s.StartPlayout();
    s.h.keepBlocks = true;
    for (int i = 0; i < 3; ++i) {
        s.Send();
    }
    for (int fetch = 0; fetch < 200; ++fetch) {
        s.h.Fetch(); // must come back: a negative target dropped without end
    }
    EXPECT_EQ(s.h.rx->BufferTarget(), 0);
    EXPECT_EQ(s.h.rx->StoredPackets(), 0);
}

TEST(Drift, RaisingTheMinimumAddsDummiesAtOnce) {
    L16Stream s(Jitter(100, 0), 48000, 960);
    s.StartPlayout();
    const int stored = s.h.rx->StoredPackets();
    s.h.rx->setOption(OptionJitterBounds, Jitter(200, 0));
    EXPECT_EQ(s.h.rx->StoredPackets(), stored + 5);
    EXPECT_EQ(s.h.rx->DriftCounter(), 100);
    int dummies = 0;
    for (int slot = 0; slot < kPacketSlots; ++slot) {
        dummies += s.h.rx->SlotTag(slot) == -2;
    }
    EXPECT_EQ(dummies, 5);
    s.h.rx->setOption(OptionJitterBounds, Jitter(150, 0)); // lowering adds nothing
    EXPECT_EQ(s.h.rx->StoredPackets(), stored + 5);
}

} // namespace

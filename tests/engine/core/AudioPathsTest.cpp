// The engine's two real-time entries: local monitor start and corrections,
// network audio with underrun, cross-talk, record mix, transmit delay,
// receive time-out and the block size limit.
#include "tests/engine/core/EngineCoreTestKit.h"

#include "engine/base/EngineOptions.h"
#include "engine/core/live2lib.h"
#include "engine/core/livelib.h"
#include "engine/receive/PlayoutBuffers.h"
#include "engine/receive/ReceiverClock.h"
#include "engine/receive/liveudp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

using namespace coretest;

namespace {

// 24-bit-clean, below the limiter: passes the output mix unchanged.
constexpr int32_t kNetworkValue = 0x01000000;

// Queues one decoded block of `frames` stereo frames of `value` the way the
// receiver does; the next fetch of the output path takes it.
WavBuf *QueueDecodedBlock(int index, int frames, int32_t value) {
    WavBuf &b = aWavBuf[index];
    for (int i = 0; i < 2 * frames; ++i) {
        b.samples[i] = value;
    }
    b.count = frames;
    b.inuse.store(1);
    PlayWriteUdp(&b);
    return &b;
}

int FirstAbove(const std::vector<int32_t> &v, int stride, int32_t threshold) {
    for (size_t i = 0; i < v.size(); i += stride) {
        if (std::abs(v[i]) > threshold) {
            return static_cast<int>(i / stride);
        }
    }
    return -1;
}

class AudioPaths : public ::testing::Test {
  protected:
    void SetUp() override {
        SentPackets().clear();
        ASSERT_EQ(engine.Init(&config), 0);
        engine.SetProcessing(ChainOnly(), 0, 0, 0);
    }
    live2lib &core() { return *engine.Core(); }

    FakeFactory factory;
    // Before the engine, so the engine (which points at it) goes first.
    initlive config = HeadlessConfig(ProtocolRTP);
    livelib engine{&factory};
};

TEST_F(AudioPaths, MonitorIsSilentBeforeCaptureThenCatchesUpByHalfItsDelay) {
    std::vector<int32_t> out(2 * 256, 0x7777);
    engine.ASIOAudioOut(out.data(), 256);
    for (int32_t s : out) {
        ASSERT_EQ(s, 0);
    }

    // 5 ms at 48 kHz. 396 captured frames start 240 frames ahead of the
    // reader: a 256-frame read finds a distance of 380, above 240 + 120, so
    // the reader skips 120 frames and the input shows from frame 120 on.
    ASSERT_EQ(core().MonitorDelayFrames(), 240);
    std::vector<int32_t> in(396);
    for (size_t i = 0; i < in.size(); ++i) {
        in[i] = Sine(0.25, 1000, 48000, long(i) + 12);
    }
    engine.ASIOAudioIn(in.data(), 396, false);
    engine.ASIOAudioOut(out.data(), 256);
    EXPECT_EQ(FirstAbove(out, 2, 0), 120);
    EXPECT_EQ(out[2 * 120], out[2 * 120 + 1]); // mono monitor on both channels
}

TEST_F(AudioPaths, ShortNetworkAudioLeavesTheRestToTheMonitorAndReportsUnderrun) {
    WavBuf *block = QueueDecodedBlock(0, 300, kNetworkValue);
    ASSERT_EQ(core().ASIOGetAudio(), 1);
    std::vector<int32_t> out(2 * 512, 0x7777);
    engine.ASIOAudioOut(out.data(), 512);
    for (int i = 0; i < 512; ++i) {
        SCOPED_TRACE(i);
        const int32_t expected = i < 300 ? kNetworkValue : 0; // no capture yet: silent monitor
        ASSERT_EQ(out[2 * i], expected);
        ASSERT_EQ(out[2 * i + 1], expected);
    }
    EXPECT_EQ(config.state & 7, ReceiveStateNothingToPlay);
    EXPECT_EQ(core().OutputUnderruns(), 1u);
    EXPECT_EQ(block->inuse.load(), 0) << "a played block goes back to the pool";
}

TEST_F(AudioPaths, QueueRunningOutInsideABlockIsRefilledAtOnce) {
    QueueDecodedBlock(0, 300, kNetworkValue);
    ASSERT_EQ(core().ASIOGetAudio(), 1);
    // Decoded meanwhile, not fetched yet: the block goes on with it rather
    // than with silence.
    QueueDecodedBlock(1, 300, 2 * kNetworkValue);
    std::vector<int32_t> out(2 * 512);
    engine.ASIOAudioOut(out.data(), 512);
    EXPECT_EQ(out[2 * 299 + 1], kNetworkValue);
    EXPECT_EQ(out[2 * 300 + 1], 2 * kNetworkValue);
    EXPECT_EQ(out[2 * 511 + 1], 2 * kNetworkValue);
    EXPECT_EQ(core().OutputUnderruns(), 0u);
}

TEST_F(AudioPaths, NetworkAudioContinuesAcrossBlocksAndCrossTalkInvertsLeft) {
    engine.SetProcessing(ChainOnly(), 0, 0, 1);
    QueueDecodedBlock(0, 200, kNetworkValue);
    QueueDecodedBlock(1, 200, 2 * kNetworkValue);
    ASSERT_EQ(core().ASIOGetAudio(), 2);
    std::vector<int32_t> out(2 * 256);
    engine.ASIOAudioOut(out.data(), 256);
    EXPECT_EQ(out[0], -kNetworkValue);
    EXPECT_EQ(out[1], kNetworkValue);
    EXPECT_EQ(out[2 * 255 + 1], 2 * kNetworkValue);
    engine.ASIOAudioOut(out.data(), 144);
    EXPECT_EQ(out[2 * 143 + 1], 2 * kNetworkValue);
    EXPECT_EQ(core().OutputUnderruns(), 0u);
}

// A receive clock that, once armed, holds the first thread that reads it
// (the receive thread, inside the receiver's lock) until it is let go;
// other threads read it as usual.
class GateClock final : public ReceiverClock {
  public:
    int64_t NowMs() const override {
        std::unique_lock<std::mutex> lock(m);
        if (armed && !inside) {
            inside = true;
            cv.notify_all();
            cv.wait(lock, [this] { return !armed; });
        }
        return 1000;
    }
    void Arm() {
        std::lock_guard<std::mutex> lock(m);
        armed = true;
    }
    bool AwaitInside() {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(5), [this] { return inside; });
    }
    void Release() {
        {
            std::lock_guard<std::mutex> lock(m);
            armed = false;
        }
        cv.notify_all();
    }

  private:
    mutable std::mutex m;
    mutable std::condition_variable cv;
    mutable bool armed = false;
    mutable bool inside = false;
};

// The receive thread sits inside the receiver (decoding, say) while the
// output needs audio: the output takes the blocks already decoded without
// waiting and plays them.
TEST(AudioPathsOutput, PlaysDecodedBlocksWhileTheReceiverIsBusy) {
    GateClock clock;
    FakeFactory factory;
    factory.receiveClock = &clock;
    initlive config = HeadlessConfig(ProtocolRTP);
    livelib engine(&factory);
    ASSERT_EQ(engine.Init(&config), 0);
    engine.SetProcessing(ChainOnly(), 0, 0, 0);
    QueueDecodedBlock(0, 960, kNetworkValue);
    ASSERT_EQ(engine.Core()->ASIOGetAudio(), 1); // playing
    QueueDecodedBlock(1, 960, kNetworkValue);    // decoded next, not taken yet

    clock.Arm();
    std::thread receive([&] {
        std::vector<uint8_t> packet(172, 0);
        packet[0] = 0x80;
        packet[1] = 96;
        engine.ReceiveUDP(packet.data(), static_cast<int>(packet.size()));
    });
    ASSERT_TRUE(clock.AwaitInside());
    std::vector<int32_t> out(2 * 256);
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < 7; ++n) { // 1792 of the 1920 frames decoded
        engine.ASIOAudioOut(out.data(), 256);
        ASSERT_EQ(out[2 * 255 + 1], kNetworkValue) << "block " << n;
    }
    const auto took = std::chrono::steady_clock::now() - start;
    clock.Release();
    receive.join();
    EXPECT_LT(took, std::chrono::milliseconds(500)) << "the output waited";
    EXPECT_EQ(engine.Core()->OutputUnderruns(), 0u);
}

// An L16 packet of 882 samples at 44.1 kHz (20 ms), payload type 11.
std::vector<uint8_t> L16Packet20Ms(int seq) {
    std::vector<uint8_t> p = {
        0x80, 11, static_cast<uint8_t>(seq >> 8), static_cast<uint8_t>(seq), 0, 0, 0, 0, 1, 2,
        3,    4};
    p.resize(12 + 2 * 882, 0x10);
    return p;
}

class AudioPathsPlayout : public ::testing::Test {
  protected:
    void SetUp() override {
        factory.receiveClock = &clock;
        ASSERT_EQ(engine.Init(&config), 0);
        engine.SetProcessing(ChainOnly(), 0, 0, 0);
    }
    void Receive(int packets) {
        for (int i = 0; i < packets; ++i) {
            const std::vector<uint8_t> p = L16Packet20Ms(seq++);
            engine.ReceiveUDP(p.data(), static_cast<int>(p.size()));
        }
    }
    // Output blocks of 256 frames; the number that got received audio to
    // their end.
    int Play(int blocks) {
        int full = 0;
        for (int b = 0; b < blocks; ++b) {
            const uint32_t before = engine.Core()->OutputUnderruns();
            engine.ASIOAudioOut(out.data(), 256);
            full += engine.Core()->OutputUnderruns() == before ? 1 : 0;
        }
        return full;
    }

    GateClock clock;
    FakeFactory factory;
    initlive config = HeadlessConfig(ProtocolRTP);
    livelib engine{&factory};
    std::vector<int32_t> out = std::vector<int32_t>(2 * 256);
    int seq = 100;
};

// The receive thread falls behind (no refill after its passes): the output
// decodes the stored packets itself and plays on without a hole.
TEST_F(AudioPathsPlayout, TheOutputDecodesWhatIsStoredWhenTheReceiveThreadFallsBehind) {
    Receive(12); // playout starts at the fifth; the rest stays stored
    ASSERT_TRUE(engine.Core()->Receiver()->PlayoutReady());
    const int stored = engine.Core()->Receiver()->StoredPackets();
    ASSERT_GT(stored, 3);
    // 20 ms is 3.75 blocks: what was decoded and stored lasts this long.
    EXPECT_EQ(Play(30), 30);
    EXPECT_GT(engine.GetPlayoutCounts().decodedOnDemand, 0u);
    EXPECT_EQ(engine.GetPlayoutCounts().shortEmptyRing + engine.GetPlayoutCounts().shortLatePacket,
              0u);
}

// Output blocks short of audio in a playing stream are counted by what the
// receiver was doing, once the stream plays again: here packets stored but
// the receiver busy (its lock held) while nothing was decoded.
TEST_F(AudioPathsPlayout, AShortBlockIsCountedWithItsReason) {
    Receive(8);
    Play(12); // the start blocks and what the output decoded itself
    ASSERT_GT(engine.Core()->Receiver()->StoredPackets(), 0);
    clock.Arm();
    std::thread receive([&] { Receive(1); });
    ASSERT_TRUE(clock.AwaitInside());
    while (Play(1) == 1) {
    }
    EXPECT_EQ(engine.GetPlayoutCounts().shortEmptyRing, 0u) << "counted before the hole ended";
    clock.Release();
    receive.join();
    engine.FillPlayout();
    Play(1);
    const PlayoutCounts counts = engine.GetPlayoutCounts();
    EXPECT_EQ(counts.shortEmptyRing, 1u);
    EXPECT_EQ(counts.shortLatePacket + counts.shortLostPacket, 0u);
}

TEST(AudioPathsRecordMix, OwnInputLeftAndReceivedAudioRight) {
    // Two engines see the same stereo input; only the one with option 8 = 4
    // gets received audio, so the other shows what its own input was.
    initlive mixConfig = HeadlessConfig(ProtocolRTP);
    mixConfig.inputmode = 1;
    initlive plainConfig = mixConfig;
    FakeFactory factory;
    livelib mix(&factory), plain(&factory);
    ASSERT_EQ(plain.Init(&plainConfig), 0);
    ASSERT_EQ(mix.Init(&mixConfig), 0);
    for (livelib *e : {&mix, &plain}) {
        e->SetProcessing(ChainOnly(), 0, 0, 0);
    }
    mix.setOption(OptionRecordMix, 4);

    constexpr int32_t kReceived = 0x00400000;
    QueueDecodedBlock(0, 4800, kReceived);
    ASSERT_EQ(mix.Core()->ASIOGetAudio(), 1);

    int checkedBlocks = 0;
    std::vector<int32_t> a(2 * 256), b(2 * 256);
    for (int n = 0; n < 20; ++n) {
        for (int i = 0; i < 256; ++i) {
            a[2 * i] = Sine(0.25, 1000, 48000, n * 256 + i);
            a[2 * i + 1] = Sine(0.25, 500, 48000, n * 256 + i);
        }
        b = a;
        const int32_t *mixed = mix.ASIOAudioIn(a.data(), 256, false);
        const int32_t *own = plain.ASIOAudioIn(b.data(), 256, false);
        if (mixed[1] != kReceived) {
            continue;
        }
        ++checkedBlocks;
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(mixed[2 * i + 1], kReceived) << "block " << n << " frame " << i;
            ASSERT_EQ(mixed[2 * i], own[2 * i] / 2 + own[2 * i + 1] / 2);
        }
    }
    EXPECT_GE(checkedBlocks, 5);
}

// Where a tone that starts after silence shows in what is sent, in the
// record buffer and on the monitor, with the given transmit delay.
struct Onsets {
    int sent;    // network samples (L16 over RTP runs at 44.1 kHz)
    int record;  // device frames
    int monitor; // device frames
};
Onsets ToneOnsets(int delaySamples, int onsetFrames) {
    SentPackets().clear();
    FakeFactory factory;
    initlive config = HeadlessConfig(ProtocolRTP);
    livelib engine(&factory);
    EXPECT_EQ(engine.Init(&config), 0);
    engine.SetProcessing(ChainOnly(), 0, 0, 0);
    engine.setOption(OptionTransmitDelay, delaySamples);
    constexpr int kBlock = 480;
    std::vector<int32_t> record, monitor;
    std::vector<int32_t> in(kBlock), out(2 * kBlock);
    for (long frame = 0; frame < 48000 + 2 * onsetFrames; frame += kBlock) {
        for (int i = 0; i < kBlock; ++i) {
            in[i] =
                frame + i < onsetFrames ? 0 : Sine(0.25, 1000, 48000, frame + i - onsetFrames + 12);
        }
        const int32_t *r = engine.ASIOAudioIn(in.data(), kBlock, true);
        record.insert(record.end(), r, r + kBlock);
        engine.ASIOAudioOut(out.data(), kBlock);
        monitor.insert(monitor.end(), out.begin(), out.end());
    }
    std::vector<int32_t> sent;
    for (const auto &packet : SentPackets()) {
        for (int16_t s : L16Payload(packet)) {
            sent.push_back(s);
        }
    }
    return {FirstAbove(sent, 1, 1000), FirstAbove(record, 1, 1000 << 16),
            FirstAbove(monitor, 2, 1000 << 16)};
}

TEST(AudioPathsTransmitDelay, OneSecondShiftsOnlyWhatIsSent) {
    constexpr int kOnset = 4800;
    const Onsets plain = ToneOnsets(0, kOnset);
    const Onsets delayed = ToneOnsets(48000, kOnset); // one second of mono at 48 kHz
    ASSERT_GT(plain.sent, 0);
    EXPECT_EQ(delayed.sent - plain.sent, 44100) << "one second at the network rate";
    EXPECT_EQ(delayed.record, kOnset);
    EXPECT_EQ(plain.record, kOnset);
    EXPECT_EQ(delayed.monitor, plain.monitor);
    EXPECT_GE(delayed.monitor, kOnset);
    EXPECT_LE(delayed.monitor, kOnset + 480 + 240);
}

TEST_F(AudioPaths, ReceiveTimeoutRaisesError4AfterItsSecondsOfSentInput) {
    engine.setOption(OptionReceiveTimeout, 1);
    std::vector<int32_t> in(960);
    for (int n = 0; n < 50; ++n) {
        engine.ASIOAudioIn(in.data(), 960, true);
    }
    EXPECT_EQ(config.state & 7, ReceiveStateNothingToPlay) << "exactly one second is not over it";
    engine.ASIOAudioIn(in.data(), 960, true);
    EXPECT_EQ(config.state & 7, ReceiveStateTimeout);
}

TEST_F(AudioPaths, ReceiveTimeoutCountsOnlyWhileSending) {
    engine.setOption(OptionReceiveTimeout, 1);
    std::vector<int32_t> in(960);
    for (int n = 0; n < 100; ++n) {
        engine.ASIOAudioIn(in.data(), 960, n % 40 != 0); // a pause resets the count
    }
    EXPECT_EQ(config.state & 7, ReceiveStateNothingToPlay);
}

TEST_F(AudioPaths, BlocksAboveTheLimitAreRefused) {
    std::vector<int32_t> in(2 * 8193, 0x10000000), out(2 * 8193, 0x7777);
    std::vector<int32_t> ok(256, 0x01000000);
    const int32_t *record = engine.ASIOAudioIn(ok.data(), 256, false);
    const std::vector<int32_t> before(record, record + 256);
    EXPECT_EQ(engine.ASIOAudioIn(in.data(), 8193, true), record);
    EXPECT_EQ(std::vector<int32_t>(record, record + 256), before);
    EXPECT_TRUE(SentPackets().empty());
    engine.ASIOAudioOut(out.data(), 8193);
    for (int32_t s : out) {
        ASSERT_EQ(s, 0);
    }
    // The largest block taken.
    std::vector<int32_t> big(2 * 8192);
    engine.ASIOAudioIn(big.data(), 8192, true);
    EXPECT_FALSE(SentPackets().empty());
}

} // namespace

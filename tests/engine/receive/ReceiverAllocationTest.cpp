// The receive and output paths allocate nothing: every allocation while
// ReceiveUDP or SendAudio runs is counted, over 10,000 packets with reports,
// losses, concealment, conversion and playout. Its own binary, since it
// replaces the allocation functions (CountingAllocator.cpp).
#include "tests/engine/receive/ReceiverTestSupport.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

namespace {

TEST(ReceiverAllocation, NoneOnTheReceiveAndOutputPaths) {
    rxtest::Harness h(ProtocolRTP, (200u << 16) | 20);
    rxtest::RtpOptions report;
    report.extensionProfile = ('O' << 8) | 'Q';
    report.extensionWords = {0, 3, 0, 200};
    const std::vector<uint8_t> samples = rxtest::L16(512);
    std::vector<std::vector<uint8_t>> packets;
    constexpr int kPackets = 10000;
    for (int i = 0; i < kPackets; ++i) {
        packets.push_back(
            rxtest::Rtp(11, i & 0xFFFF, samples, i % 8 == 0 ? report : rxtest::RtpOptions{}));
    }
    WavBuf *blocks[kPlayoutBlocks];
    testsupport::StartCountingAllocations(testsupport::CountOn::WatchedThreads);
    int played = 0;
    for (int i = 0; i < kPackets; ++i) {
        h.clock.Advance(i % 3 == 0 ? 12 : 11); // 512 samples at 44.1 kHz
        if (i % 97 == 50) {
            continue; // lost on the way
        }
        int n = 0;
        {
            testsupport::WatchAllocations watch;
            h.rx->ReceiveUDP(packets[i].data(), static_cast<int>(packets[i].size()));
            n = h.rx->SendAudio(blocks);
        }
        for (int b = 0; b < n; ++b) {
            played += blocks[b]->count;
            LoadUnprepare(blocks[b]);
        }
    }
    EXPECT_EQ(testsupport::StopCountingAllocations(), 0);
    EXPECT_GT(played, kPackets * 500);
    EXPECT_GT(h.rx->Quality().underruns, 0); // the losses were concealed on the way
}

} // namespace

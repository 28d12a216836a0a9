// The receive and output paths allocate nothing: every operator new while
// ReceiveUDP or SendAudio runs is counted, over 10,000 packets with reports,
// losses, concealment, conversion and playout.
#include "tests/engine/receive/ReceiverTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

thread_local bool counting = false;
std::atomic<long> allocations{0};

void *Allocate(std::size_t n) {
    if (counting) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void *p = std::malloc(n != 0 ? n : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

void *operator new(std::size_t n) { return Allocate(n); }
void *operator new[](std::size_t n) { return Allocate(n); }
void *operator new(std::size_t n, const std::nothrow_t &) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t n, const std::nothrow_t &t) noexcept { return operator new(n, t); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }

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
    long before = allocations.load();
    int played = 0;
    for (int i = 0; i < kPackets; ++i) {
        h.clock.Advance(i % 3 == 0 ? 12 : 11); // 512 samples at 44.1 kHz
        if (i % 97 == 50) {
            continue; // lost on the way
        }
        counting = true;
        h.rx->ReceiveUDP(packets[i].data(), static_cast<int>(packets[i].size()));
        const int n = h.rx->SendAudio(blocks, FetchLock::Try);
        counting = false;
        for (int b = 0; b < n; ++b) {
            played += blocks[b]->count;
            LoadUnprepare(blocks[b]);
        }
    }
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_GT(played, kPackets * 500);
    EXPECT_GT(h.rx->Quality().underruns, 0); // the losses were concealed on the way
}

} // namespace

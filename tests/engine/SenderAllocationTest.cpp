// The encoding path and the worker's producer side allocate nothing: a
// counting operator new watches 10 s of audio through each. Its own binary,
// since it replaces the global allocation functions.
#include "tests/engine/SenderTestKit.h"

#include "engine/EncoderWorker.h"
#include "engine/EngineOptions.h"
#include "engine/EngineTypes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void *Allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    void *p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

} // namespace

void *operator new(std::size_t size) { return Allocate(size); }
void *operator new[](std::size_t size) { return Allocate(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace sendertest;

std::atomic<long> sentBytes{0};
std::atomic<long> sentPackets{0};

// A send callback that only counts.
int CountingSend(const unsigned char *, int length) {
    sentBytes.fetch_add(length, std::memory_order_relaxed);
    sentPackets.fetch_add(1, std::memory_order_relaxed);
    return length;
}

void ShortPoll() { std::this_thread::sleep_for(std::chrono::microseconds(200)); }

class SenderAllocationTest : public SenderFixture {
  protected:
    void SetUp() override {
        SenderFixture::SetUp();
        sentBytes = 0;
        sentPackets = 0;
        allocations = 0;
    }
};

TEST_F(SenderAllocationTest, TheCounterSeesAllocations) {
    counting = true;
    auto held = std::make_unique<std::vector<int>>(100);
    counting = false;
    EXPECT_EQ(allocations.load(), 2);
}

TEST_F(SenderAllocationTest, ConvertingL16WithReportsAndRedundancyAllocatesNothing) {
    sender->setReceiver(&receiver);
    sender->setOption(OptionQualityReports, 1);
    sender->setOption(OptionRedundancy, 60);
    initlive c = MakeConfig(EncoderL16, ProtocolRTP, 1, 48000, 48000);
    c.sendfunc = &CountingSend;
    Start(c);
    std::vector<int32_t> block(static_cast<size_t>(config.framesize));

    constexpr int kBlocks = 48000 * 10 / 512; // 10 s
    counting = true;
    for (int b = 0; b < kBlocks; ++b) {
        for (size_t i = 0; i < block.size(); ++i) {
            block[i] = static_cast<int32_t>((b * 512 + i) * 40000);
        }
        sender->ReceiveAudio(block.data());
    }
    sender->SendRTPStopMsg();
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(sentPackets.load(), 2 * 850); // every packet twice
}

TEST_F(SenderAllocationTest, WorkerProducerAndEncodingAllocateNothing) {
    auto worker = std::make_unique<Threads>(&ShortPoll);
    initlive c = MakeConfig(EncoderG722, ProtocolRTP, 1, 48000, 48000);
    c.sendfunc = &CountingSend;
    c.frames = 2;
    Start(c);
    ASSERT_TRUE(worker->init(sender.get(), &config));
    std::vector<int32_t> frame(static_cast<size_t>(config.framesize), 1 << 24);

    constexpr int kFrames = 500; // 10 s of 20 ms frames
    counting = true;
    for (int n = 0; n < kFrames;) {
        if (worker->QueueFrame(sender.get(), frame.data(), static_cast<int>(frame.size())) == 1) {
            ++n;
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    while (sentPackets.load() < kFrames / 2) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    counting = false;
    worker->stop();
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(sentBytes.load(), kFrames * 160 + kFrames / 2 * 12);
}

} // namespace

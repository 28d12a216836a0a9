// The encoding path and the worker's producer side allocate nothing: a
// counting allocator watches 10 s of audio through each. Its own binary,
// since it replaces the global allocation functions (CountingAllocator.cpp).
#include "tests/engine/send/SenderTestKit.h"

#include "engine/base/EngineOptions.h"
#include "engine/base/EngineTypes.h"
#include "engine/send/EncoderWorker.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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
    }
};

TEST_F(SenderAllocationTest, TheCounterSeesAllocations) {
    testsupport::StartCountingAllocations();
    auto held = std::make_unique<std::vector<int>>(100);
    EXPECT_EQ(testsupport::StopCountingAllocations(), 2);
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
    testsupport::StartCountingAllocations();
    for (int b = 0; b < kBlocks; ++b) {
        for (size_t i = 0; i < block.size(); ++i) {
            block[i] = static_cast<int32_t>((b * 512 + i) * 40000);
        }
        sender->ReceiveAudio(block.data());
    }
    sender->SendRTPStopMsg();
    EXPECT_EQ(testsupport::StopCountingAllocations(), 0);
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

    auto queueFrames = [&](int count) {
        for (int n = 0; n < count;) {
            if (worker->QueueFrame(sender.get(), frame.data(), static_cast<int>(frame.size())) ==
                1) {
                ++n;
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }
    };
    auto waitForPackets = [&](int packets) {
        while (sentPackets.load() < packets) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    // One packet first, so the worker thread is up: the start of a thread
    // allocates (in the sanitizers' runtime), its work must not.
    constexpr int kFramesBefore = 2;
    queueFrames(kFramesBefore);
    waitForPackets(1);

    constexpr int kFrames = 500; // 10 s of 20 ms frames
    testsupport::StartCountingAllocations();
    queueFrames(kFrames);
    waitForPackets((kFramesBefore + kFrames) / 2);
    const long allocations = testsupport::StopCountingAllocations();
    worker->stop();
    EXPECT_EQ(allocations, 0);
    constexpr int kAllFrames = kFramesBefore + kFrames;
    EXPECT_EQ(sentBytes.load(), kAllFrames * 160 + kAllFrames / 2 * 12);
}

} // namespace

// The encoder worker over the sender with fake encoders: which types it
// takes, starting and stopping its thread, the full ring, order and
// wholeness of frames, and a stop that must wait for a busy worker.
#include "tests/engine/send/SenderTestKit.h"

#include "engine/send/EncoderWorker.h"
#include "engine/base/EngineTypes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <dirent.h>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

using namespace sendertest;
using namespace std::chrono_literals;

std::atomic<int> polls{0};

// A short poll so the tests do not wait 5 ms per round.
void FastPoll() {
    polls.fetch_add(1);
    std::this_thread::sleep_for(200us);
}

std::set<std::string> TaskIds() {
    std::set<std::string> ids;
    DIR *dir = opendir("/proc/self/task");
    if (dir == nullptr) {
        return ids;
    }
    while (dirent *e = readdir(dir)) {
        if (e->d_name[0] != '.') {
            ids.insert(e->d_name);
        }
    }
    closedir(dir);
    return ids;
}

template <typename Predicate> bool WaitFor(Predicate done, std::chrono::milliseconds limit = 5s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Holds the worker inside its send callback until released.
class SendGate {
  public:
    SendGate() {
        SetSendHook([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            entered_ = true;
            entry_.notify_all();
            open_.wait(lock, [this] { return released_; });
        });
    }
    ~SendGate() {
        Release();
        SetSendHook(nullptr);
    }
    bool WaitEntered() {
        std::unique_lock<std::mutex> lock(mutex_);
        return entry_.wait_for(lock, 5s, [this] { return entered_; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        open_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable entry_;
    std::condition_variable open_;
    bool entered_ = false;
    bool released_ = false;
};

TEST(EncoderWorkerTypes, WorkerAndInlineSets) {
    const std::set<int> worker = {0, 2, 3, 4, 9, 18, 19, 20, 22, 23, 24, 25, 26, 27};
    for (int type = -2; type <= 30; ++type) {
        EXPECT_EQ(IsWorkerEncoderType(type), worker.count(type) == 1) << type;
    }
}

class EncoderWorkerTest : public SenderFixture {
  protected:
    void SetUp() override {
        SenderFixture::SetUp();
        worker = std::make_unique<Threads>(&FastPoll);
    }
    void TearDown() override {
        audiothread.stop();
        worker->stop();
        worker.reset();
        SenderFixture::TearDown();
    }

    // Frames of `config` whose samples all hold `number` << 16.
    int Queue(Threads &threads, int number) {
        const std::vector<int32_t> frame =
            ConstantFrame(config.framesize, config.channels, number << 16);
        return threads.QueueFrame(sender.get(), frame.data(), static_cast<int>(frame.size()));
    }

    std::unique_ptr<Threads> worker;
};

TEST_F(EncoderWorkerTest, SwitchingCodecsStopsAndStartsTheWorkerThread) {
    // The process-wide worker, with its real 5 ms poll.
    const std::set<std::string> before = TaskIds();
    Start(MakeConfig(EncoderAACLC, ProtocolRTP, 1, 48000, 48000));
    ASSERT_TRUE(audiothread.init(sender.get(), &config));
    EXPECT_TRUE(audiothread.Running());
    std::set<std::string> during = TaskIds();
    ASSERT_EQ(during.size(), before.size() + 1);
    std::string first;
    for (const std::string &id : during) {
        if (before.count(id) == 0) {
            first = id;
        }
    }
    EXPECT_EQ(Queue(audiothread, 1), 1);
    ASSERT_TRUE(WaitFor([] { return CapturedCount() == 1; }));

    // G.711 is encoded inline: the worker ends and its thread is gone.
    sender->Exit();
    Start(MakeConfig(EncoderG711A, ProtocolRTP, 1, 48000, 48000));
    EXPECT_FALSE(audiothread.init(sender.get(), &config));
    EXPECT_FALSE(audiothread.Running());
    EXPECT_EQ(TaskIds(), before);
    EXPECT_EQ(Queue(audiothread, 2), 0);

    // Opus: a new thread, and frames flow again.
    sender->Exit();
    Start(MakeConfig(EncoderOpusAudio, ProtocolRTP, 1, 48000, 48000));
    ASSERT_TRUE(audiothread.init(sender.get(), &config));
    during = TaskIds();
    ASSERT_EQ(during.size(), before.size() + 1);
    EXPECT_EQ(during.count(first), 0u);
    ClearCaptured();
    for (int n = 3; n < 6; ++n) {
        EXPECT_EQ(Queue(audiothread, n), 1);
    }
    ASSERT_TRUE(WaitFor([] { return CapturedCount() == 3; }));
    const std::vector<Rtp> packets = Packets();
    EXPECT_EQ(packets[0].payloadType, 21);
    EXPECT_EQ(packets[2].payload[1], 5); // after the type-21 byte: frame number 5
    audiothread.stop();
    EXPECT_FALSE(audiothread.Running());
    EXPECT_EQ(TaskIds(), before);
}

TEST_F(EncoderWorkerTest, AFullRingDropsTheNewFrameWithoutBlocking) {
    Start(MakeConfig(EncoderOpusAudio, ProtocolRTP, 1, 48000, 48000));
    ASSERT_TRUE(worker->init(sender.get(), &config));
    SendGate gate;
    ASSERT_EQ(Queue(*worker, 0), 1);
    ASSERT_TRUE(gate.WaitEntered()); // the worker holds frame 0

    int queued = 0;
    for (int n = 1; n <= 20; ++n) {
        queued += Queue(*worker, n); // returns at once, never waits for the worker
    }
    EXPECT_EQ(queued, 7); // with frame 0 in encoding, 8 are waiting
    EXPECT_EQ(worker->DroppedFrames(), 13u);
    gate.Release();
    ASSERT_TRUE(WaitFor([] { return CapturedCount() == 8; }));
    const std::vector<Rtp> packets = Packets();
    for (size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(packets[i].payload[1], i) << "frames 0 to 7, in order";
        EXPECT_EQ(packets[i].payload[2], 1) << "whole";
    }
}

TEST_F(EncoderWorkerTest, FramesArriveWholeAndInOrder) {
    Start(MakeConfig(EncoderOpusAudio, ProtocolRTP, 2, 48000, 48000));
    ASSERT_TRUE(worker->init(sender.get(), &config));
    constexpr int kFrames = 200;
    uint32_t refused = 0;
    for (int n = 0; n < kFrames;) {
        if (Queue(*worker, n % 256) == 1) {
            ++n;
        } else {
            ++refused; // ring full: try again shortly
            std::this_thread::sleep_for(100us);
        }
    }
    EXPECT_EQ(worker->DroppedFrames(), refused);
    ASSERT_TRUE(WaitFor([] { return CapturedCount() == kFrames; }));
    const std::vector<Rtp> packets = Packets();
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_EQ(packets[i].sequence, static_cast<uint32_t>(i));
        ASSERT_EQ(packets[i].payload[1], i % 256) << "frame " << i;
        ASSERT_EQ(packets[i].payload[2], 1) << "frame " << i << " mixed with another";
    }
}

TEST_F(EncoderWorkerTest, StopWaitsForAWorkerStillEncoding) {
    Start(MakeConfig(EncoderG722, ProtocolRTP, 1, 48000, 48000));
    ASSERT_TRUE(worker->init(sender.get(), &config));
    SendGate gate;
    ASSERT_EQ(Queue(*worker, 1), 1);
    ASSERT_TRUE(gate.WaitEntered());

    polls = 0;
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        worker->stop();
        stopped = true;
    });
    // All of stop's polls run out while the worker is still inside the
    // sender; stop must not return yet, or the core would release a sender
    // in use.
    ASSERT_TRUE(WaitFor([] { return polls.load() >= Threads::kStopPolls; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(stopped.load());
    gate.Release();
    stopper.join();
    EXPECT_TRUE(stopped.load());
    EXPECT_FALSE(worker->Running());
}

TEST_F(EncoderWorkerTest, StoppingAnEndedWorkerReturnsAtOnce) {
    worker->stop(); // never started
    Start(MakeConfig(EncoderG722, ProtocolRTP, 1, 48000, 48000));
    ASSERT_TRUE(worker->init(sender.get(), &config));
    ASSERT_TRUE(worker->init(sender.get(), &config)); // a running worker is kept
    worker->stop();
    polls = 0;
    worker->stop();
    EXPECT_EQ(polls.load(), 0);
}

TEST_F(EncoderWorkerTest, NothingIsQueuedWhileStoppedOrForAnotherSender) {
    Start(MakeConfig(EncoderG722, ProtocolRTP, 1, 48000, 48000));
    EXPECT_EQ(Queue(*worker, 1), 0); // not started
    ASSERT_TRUE(worker->init(sender.get(), &config));
    auto other = std::make_unique<livemic>();
    const std::vector<int32_t> frame(960, 0);
    EXPECT_EQ(worker->QueueFrame(other.get(), frame.data(), 960), 0);
    const std::vector<int32_t> huge(Threads::kSlotSamples + 1, 0);
    EXPECT_EQ(worker->QueueFrame(sender.get(), huge.data(), Threads::kSlotSamples + 1), 0);
    EXPECT_EQ(worker->DroppedFrames(), 1u);
    worker->stop();
    EXPECT_EQ(Queue(*worker, 1), 0);
    EXPECT_TRUE(Captured().empty());
}

} // namespace

// The timer thread, with its sleeps driven by the test.
#include "controller/TimerThread.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Each sleep of the thread blocks here until the test releases it.
class GatedSleep {
  public:
    // Records the request and counts the entry before blocking, so once WaitEntered(n) returns
    // true, the n-th interval is already in Requested().
    void Sleep(int ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        requested_.push_back(ms);
        ++entered_;
        changed_.notify_all();
        // A release is a stored permit: a Release() that comes before the sleep still lets that
        // sleep through.
        changed_.wait(lock, [&] { return released_ > 0 || open_; });
        if (!open_) {
            --released_;
        }
    }
    // The 5 s limit turns a loop that stops sleeping into a failed assertion instead of a hung
    // test.
    bool WaitEntered(int n) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return entered_ >= n; });
    }
    void Release() {
        std::lock_guard<std::mutex> hold(mutex_);
        ++released_;
        changed_.notify_all();
    }
    void Open() {
        std::lock_guard<std::mutex> hold(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    std::vector<int> Requested() {
        std::lock_guard<std::mutex> hold(mutex_);
        return requested_;
    }
    // The returned function holds a bare pointer to this gate, so the gate must outlive the thread
    // that calls it.
    TimerThread::SleepFunction Function() {
        return [this](int ms) { Sleep(ms); };
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> requested_;
    int entered_ = 0;
    int released_ = 0;
    bool open_ = false;
};

class TimerThreadTest : public ::testing::Test {
  protected:
    TimerThreadTest() : thread(nullptr, gate.Function()) {
        // Connected without a context object, the lambda runs directly in the emitting thread;
        // timeouts is atomic for that reason.
        QObject::connect(&thread, &TimerThread::timeout, [this] { ++timeouts; });
    }
    // The order matters: stop() comes first, so the loop ends when Open() lets the sleep return,
    // instead of spinning through an open gate. wait() then joins the thread before the members it
    // uses are destroyed. Tests may therefore end with the thread still blocked in a sleep.
    ~TimerThreadTest() override {
        thread.stop();
        gate.Open();
        thread.wait();
    }
    // Declared before thread, so it is built earlier and destroyed later than the thread that
    // calls it.
    GatedSleep gate;
    TimerThread thread;
    std::atomic<int> timeouts{0};
};

TEST_F(TimerThreadTest, StartingWithZeroEndsAtOnceWithoutTimeout) {
    thread.start(0);
    ASSERT_TRUE(thread.wait(5000));
    EXPECT_EQ(timeouts, 0);
    EXPECT_TRUE(gate.Requested().empty());
}

TEST_F(TimerThreadTest, StopDuringASleepEndsAfterItWithoutAFurtherTimeout) {
    thread.start(10);
    ASSERT_TRUE(gate.WaitEntered(1));
    gate.Release();
    // Entering the second sleep shows that the pass after the first one is complete, so its
    // timeout can be checked without polling.
    ASSERT_TRUE(gate.WaitEntered(2));
    EXPECT_EQ(timeouts, 1);
    thread.stop();
    EXPECT_TRUE(thread.isRunning()) << "still sleeping";
    // The second sleep now returns with the stop already requested: two sleeps were asked for, but
    // only the first produced a timeout.
    gate.Release();
    ASSERT_TRUE(thread.wait(5000));
    EXPECT_EQ(timeouts, 1);
    EXPECT_EQ(gate.Requested(), (std::vector<int>{10, 10}));
}

TEST_F(TimerThreadTest, ANewIntervalTakesEffectAfterTheCurrentSleep) {
    thread.start(10);
    ASSERT_TRUE(gate.WaitEntered(1));
    // start() on a running thread only replaces the interval. The sleep of 10 already under way is
    // not cut short; the next request is for 50.
    thread.start(50);
    EXPECT_EQ(thread.interval(), 50);
    gate.Release();
    ASSERT_TRUE(gate.WaitEntered(2));
    EXPECT_EQ(gate.Requested(), (std::vector<int>{10, 50}));
    EXPECT_EQ(timeouts, 1);
}

// The play thread: its slot ends the loop when the playout ends, and the
// queued finished() reaches the GUI thread once per ended loop.
TEST(TimerThread, EndOfPlayoutSeenInTheSlotEndsTheLoopAndFinishesOnce) {
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // The sleep only yields, so the interval of 50 costs no real time.
    TimerThread play(nullptr, [](int) { std::this_thread::yield(); });
    std::atomic<int> passes{0};
    // With a direct connection the slot runs on the play thread, so stop() is called from inside
    // the loop it ends.
    QObject::connect(
        &play, &TimerThread::timeout, &play,
        [&] {
            // passes is not reset between playouts: the first ends at 3, the second at 6.
            if (++passes % 3 == 0) {
                play.stop(); // the playout has ended
            }
        },
        Qt::DirectConnection);
    QObject gui;
    int finished = 0;
    bool onGuiThread = false;
    QObject::connect(
        &play, &QThread::finished, &gui,
        [&] {
            ++finished;
            onGuiThread = QThread::currentThread() == app.thread();
        },
        Qt::QueuedConnection);

    for (int playout = 1; playout <= 2; ++playout) {
        play.start(50);
        ASSERT_TRUE(play.wait(5000));
        // wait() runs no event loop, so the queued finished() is delivered only here, on the
        // thread that owns gui.
        QCoreApplication::processEvents();
        EXPECT_EQ(passes, 3 * playout);
        EXPECT_EQ(finished, playout);
    }
    EXPECT_TRUE(onGuiThread);
}

TEST(TimerThread, StopAndStartRacingTheLoopEndRunningWithTheLastInterval) {
    TimerThread thread(nullptr, [](int) { std::this_thread::yield(); });
    std::atomic<int> timeouts{0};
    QObject::connect(&thread, &TimerThread::timeout, [&] { ++timeouts; });
    constexpr int kRounds = 10000;
    int last = 0;
    for (int i = 0; i < kRounds; ++i) {
        // The loop may or may not notice a stop() before the next start(); either way the last
        // start() must win. Intervals cycle through 1 to 7, and the final round, i = 9999, leaves
        // last = 4.
        thread.stop();
        last = 1 + i % 7;
        thread.start(last);
    }
    EXPECT_TRUE(thread.isRunning());
    EXPECT_EQ(thread.interval(), last);
    // Taken after the race, so the check below counts only passes made since the last start().
    const int before = timeouts;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (timeouts <= before + 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_GT(timeouts, before + 2) << "the loop still runs";
    thread.stop();
    EXPECT_TRUE(thread.wait(5000));
}

TEST(TimerThread, SleepsForRealByDefaultAndOwnsItsLock) {
    TimerThread thread;
    thread.lock = std::make_unique<std::recursive_timed_mutex>();
    std::atomic<int> timeouts{0};
    QObject::connect(&thread, &TimerThread::timeout, [&] { ++timeouts; });
    const auto begin = std::chrono::steady_clock::now();
    thread.start(5);
    while (timeouts < 3 && std::chrono::steady_clock::now() - begin < 5s) {
        std::this_thread::sleep_for(1ms);
    }
    thread.stop();
    ASSERT_TRUE(thread.wait(5000));
    EXPECT_GE(timeouts, 3);
    // Three timeouts need three sleeps of 5 ms, hence at least 15 ms since begin.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 15ms);
}

} // namespace

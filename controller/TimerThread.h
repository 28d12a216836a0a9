// A thread that emits timeout() every interval until the interval is 0.
//
// The receive thread (10 ms) and the live view's record (100 ms) and play
// (50 ms) threads are timer threads; their slots are connected directly, so
// they run on this thread, between two sleeps. The period is the interval
// plus the time the slot takes; missed passes are not caught up.
#pragma once

#include <QMutex>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// Threads: start, stop and the destructor on the owner's (GUI) thread; the
// slot connected to timeout() may also call stop or start from this thread;
// run and timeout() on this thread.
class TimerThread : public QThread {
    Q_OBJECT

  public:
    // How a pass sleeps; a plain thread sleep unless a test injects its own.
    using SleepFunction = std::function<void(int ms)>;

    explicit TimerThread(QObject *parent = nullptr, SleepFunction sleep = {});
    // Sets the interval to 0 and waits for the loop to end; owners stop the
    // loop and wait for it before deleting anything its slot uses.
    ~TimerThread() override;

    // Guards what the owner shares with the slot (the controller's receive
    // lock); the thread itself never takes it. Set by the owner right after
    // construction; lives as long as the thread object. A standard mutex,
    // so the thread sanitizer sees who holds it (it cannot see into Qt's).
    std::unique_ptr<std::recursive_timed_mutex> lock;

    int interval() const { return interval_.load(); }

  public slots:
    // Sets the interval and makes sure a loop runs with it: a loop that is
    // about to end goes on with the new interval; one that has already
    // returned is waited for and started again. An interval of 0 (or below)
    // lets the started thread end at once.
    void start(int ms);
    // Sets the interval to 0: the loop ends after its current sleep (and
    // after the slot that is running, if any).
    void stop();

  signals:
    void timeout();

  protected:
    void run() override;

  private:
    // True when the loop ends because the interval is 0; decided under
    // startMutex_ so that a concurrent start either sees a running loop or
    // a finished one.
    bool EndLoop();

    std::atomic<int> interval_{0}; // [ms]; 0 means stop
    SleepFunction sleep_;
    QMutex startMutex_;
    bool loopRunning_ = false; // guarded by startMutex_
};

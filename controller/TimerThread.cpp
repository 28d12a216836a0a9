#include "controller/TimerThread.h"

TimerThread::TimerThread(QObject *parent, SleepFunction sleep)
    : QThread(parent), sleep_(std::move(sleep)) {
    if (!sleep_) {
        sleep_ = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    }
}

TimerThread::~TimerThread() {
    interval_.store(0);
    // Destroying a running QThread aborts the program; the owner should have
    // waited already, so this normally returns at once.
    wait();
}

void TimerThread::start(int ms) {
    QMutexLocker hold(&startMutex_);
    interval_.store(ms > 0 ? ms : 0);
    if (loopRunning_) {
        return; // the running loop reads the new interval at its next check
    }
    wait(); // the loop has returned; let the thread finish before restarting it
    loopRunning_ = true;
    QThread::start(QThread::NormalPriority);
}

void TimerThread::stop() { interval_.store(0); }

bool TimerThread::EndLoop() {
    QMutexLocker hold(&startMutex_);
    if (interval_.load() != 0) {
        return false;
    }
    loopRunning_ = false;
    return true;
}

void TimerThread::run() {
    for (;;) {
        const int ms = interval_.load();
        if (ms == 0 && EndLoop()) {
            return;
        }
        if (ms == 0) {
            continue; // started again just now
        }
        sleep_(ms);
        if (interval_.load() == 0 && EndLoop()) {
            return;
        }
        emit timeout();
    }
}

#include "controller/EngineGate.h"

#include <chrono>
#include <thread>

namespace {
constexpr int kYieldRounds = 1000;
} // namespace

void EngineGate::lock() {
    closers_.lock();
    // Sequentially consistent on both sides: a user that counted itself in
    // before this store is waited for, one after it sees the gate closed.
    closed_.store(true, std::memory_order_seq_cst);
    // Users stay inside for one audio block at most: yield at first, then
    // sleep in short steps should one of them have been preempted.
    for (int round = 0; inside_.load(std::memory_order_seq_cst) != 0; ++round) {
        if (round < kYieldRounds) {
            std::this_thread::yield();
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
}

void EngineGate::unlock() {
    closed_.store(false, std::memory_order_release);
    closers_.unlock();
}

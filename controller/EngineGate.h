// Keeps the engine's users out while the engine is rebuilt, without making
// the users exclude each other. The users (the audio input thread, the
// audio output thread and the receive thread's decoding) pass together and
// never wait: each counts itself in, and only a closed gate turns it away.
// A reconfiguration (Init, ReInit, the restarts, deletion, rewriting the
// configuration the engine reads) closes the gate and waits until the last
// user inside has left; users that come meanwhile are turned away until it
// opens again.
//
// Threads: TryEnter and Leave on any user thread, wait-free; lock and
// unlock (Close and Open) on the threads that reconfigure (GUI, and the
// receive thread when a listening connection restarts its decoder), one at
// a time: a second closer waits for the first to open again.
#pragma once

#include <atomic>
#include <mutex>

class EngineGate {
  public:
    // True when the caller may use the engine; it calls Leave when done.
    bool TryEnter() {
        inside_.fetch_add(1, std::memory_order_seq_cst);
        if (closed_.load(std::memory_order_seq_cst)) {
            inside_.fetch_sub(1, std::memory_order_release);
            return false;
        }
        return true;
    }
    void Leave() { inside_.fetch_sub(1, std::memory_order_release); }

    // Closes the gate and returns once no user is inside.
    void lock();
    // Opens the gate again.
    void unlock();

    // Users inside now (tests).
    int Inside() const { return inside_.load(std::memory_order_acquire); }

  private:
    std::mutex closers_;
    std::atomic<bool> closed_{false};
    std::atomic<int> inside_{0};
};

// One pass of a user through the gate.
class EngineGatePass {
  public:
    explicit EngineGatePass(EngineGate &gate) : gate_(gate), entered_(gate.TryEnter()) {}
    ~EngineGatePass() {
        if (entered_) {
            gate_.Leave();
        }
    }
    EngineGatePass(const EngineGatePass &) = delete;
    EngineGatePass &operator=(const EngineGatePass &) = delete;
    // False while the engine is being rebuilt: the user must stay out.
    bool Entered() const { return entered_; }

  private:
    EngineGate &gate_;
    bool entered_;
};

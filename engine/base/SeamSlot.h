// One codec factory behind a seam of the sender or the receiver: the codecs
// install it once at program start, the sender or receiver calls it when it
// builds its codec objects. An empty slot makes nothing (null).
//
// Threads: Install runs on the main thread before the first engine Init (or
// in tests between cases); Make runs on the thread that configures the
// sender or builds the receiver.
#pragma once

#include <atomic>
#include <utility>

template <typename Factory> class SeamSlot {
  public:
    void Install(Factory factory) { factory_.store(factory, std::memory_order_release); }

    template <typename... Args>
    auto Make(Args... args) const -> decltype(std::declval<Factory>()(args...)) {
        const Factory factory = factory_.load(std::memory_order_acquire);
        if (factory == nullptr) {
            return nullptr;
        }
        return factory(args...);
    }

  private:
    std::atomic<Factory> factory_{nullptr};
};

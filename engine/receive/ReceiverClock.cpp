/*
 * Reads the standard monotonic clock in whole milliseconds through one shared, stateless object.
 */
#include "engine/receive/ReceiverClock.h"

#include <chrono>

namespace {

class SteadyClock final : public ReceiverClock {
  public:
    int64_t NowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

} // namespace

const ReceiverClock &SteadyReceiverClock() {
    // Initialised exactly once, even when several threads make the first call together.
    static const SteadyClock clock;
    return clock;
}

// The receiver's time source: milliseconds of a clock that never steps back,
// so a change of the time of day moves no arrival time and holds no state.
// Tests inject their own clock and run faster than real time.
#pragma once

#include <cstdint>

class ReceiverClock {
  public:
    virtual ~ReceiverClock() = default;
    // Milliseconds since an arbitrary start; never decreases. Called on the
    // receive, output and GUI threads: implementations must be thread-safe.
    virtual int64_t NowMs() const = 0;
};

// The machine's monotonic clock; one process-wide instance.
const ReceiverClock &SteadyReceiverClock();

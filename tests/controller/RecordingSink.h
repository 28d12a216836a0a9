// A stand-in for the controller's audio entry points: keeps what the input
// unit hands over and plays a counter to the output unit. Its storage is
// allocated up front, so it can run on real-time threads under the
// sanitizers.
#pragma once

#include "controller/AudioBlockSink.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace testsupport {

class RecordingSink : public AudioBlockSink {
  public:
    // What the output side writes beyond the bytes it reports produced.
    static constexpr int32_t kGarbage = 0x5a5a5a5a;

    explicit RecordingSink(size_t capacitySamples = 1 << 20) { input.reserve(capacitySamples); }

    int AudioInputBuffer(int *block, int bytes, qlonglong timestamp) override {
        Enter();
        ++inputCalls;
        maxInputBytes = std::max(maxInputBytes.load(), bytes);
        minInputBytes = std::min(minInputBytes.load(), bytes);
        timestamps += timestamp;
        const size_t n = std::min(static_cast<size_t>(bytes / 4), input.capacity() - input.size());
        input.insert(input.end(), block, block + n); // within the reserve: no allocation
        Leave();
        return bytes;
    }

    int AudioOutputBuffer(int *block, int bytes) override {
        Enter();
        ++outputCalls;
        maxOutputBytes = std::max(maxOutputBytes.load(), bytes);
        const int samples = bytes / 4;
        const int produced = samples * producedPercent / 100;
        for (int i = 0; i < samples; ++i) {
            block[i] = i < produced ? ++counter : kGarbage;
        }
        Leave();
        return produced * 4;
    }

    // Set by a test once AudioOff has returned: any call after it is a fault.
    std::atomic<bool> offReturned{false};
    std::atomic<int> callsAfterOff{0};
    std::atomic<int> inside{0}; // callbacks running now, over both threads

    int producedPercent = 100;
    std::atomic<int> inputCalls{0};
    std::atomic<int> outputCalls{0};
    std::atomic<int> maxInputBytes{0};
    std::atomic<int> minInputBytes{1 << 30};
    std::atomic<int> maxOutputBytes{0};
    std::atomic<long long> timestamps{0};
    int32_t counter = 0; // the last sample played
    std::vector<int32_t> input;

  private:
    void Enter() {
        ++inside;
        if (offReturned) {
            ++callsAfterOff;
        }
    }
    void Leave() { --inside; }
};

} // namespace testsupport

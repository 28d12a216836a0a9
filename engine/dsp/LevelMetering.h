// Level metering of one audio stream: a peak envelope per channel, reader
// slots that keep the highest level since their reader last looked, and a
// one-second peak hold per channel. The core meters the sent signal with four
// readers; the receiver meters the received audio with one.
//
// Threads: Measure runs on the audio thread that owns the stream (input
// thread for the core, the thread that decodes or takes buffers for the
// receiver); Read on the GUI thread; SetLevelTCs while configuring. Every
// shared value is one 32-bit atomic, so a read may mix two blocks.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int kMaxLevelReaders = 4;
// Added to a hold position while that channel's overload indicator is lit.
constexpr int kOverloadMark = 0x10000;

class LevelMetering {
  public:
    explicit LevelMetering(int readers);

    // Attack and release divisors from the rate and the times [ms]: rate x ms
    // / 1000 + 1; without a rate attack 1 and release 16000. The rate is also
    // the hold time in samples.
    void SetLevelTCs(int rateHz, int attackMs, int releaseMs);

    // One block of 32-bit samples, `channels` 1 or 2 interleaved.
    void Measure(const int32_t *block, int frames, int channels);

    // current = the reader's slot positions (left, right), then the reader's
    // restart flag is set; hold (when given) = the hold positions, plus
    // kOverloadMark on a channel whose overload indicator is lit. An unknown
    // reader reads the bottom of the meter.
    void Read(int reader, int *hold, int *current, bool overloadLeft = false,
              bool overloadRight = false);

    // Back to silence: envelopes, slots, holds and their counters at 0, and
    // every reader's restart flag set. Called on the measuring thread, or
    // while it is kept out.
    void Clear();

    int AttackDivisor() const { return attack_.load(std::memory_order_relaxed); }
    int ReleaseDivisor() const { return release_.load(std::memory_order_relaxed); }

  private:
    const int readers_;
    std::atomic<int32_t> attack_{1};
    std::atomic<int32_t> release_{16000};
    std::atomic<int32_t> holdSamples_{0};
    // Levels are 0 .. 2^31, so they are kept unsigned.
    std::atomic<uint32_t> slot_[kMaxLevelReaders][2] = {};
    std::atomic<bool> restart_[kMaxLevelReaders] = {};
    std::atomic<uint32_t> hold_[2] = {};
    // Audio thread only.
    int64_t envelope_[2] = {};
    int32_t holdCounter_[2] = {};
};

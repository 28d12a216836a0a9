/*
 * Measures the level of an audio stream and turns it into meter positions. Measure runs an
 * envelope over each block, takes its highest value per channel, and updates the reader slots and
 * the peak holds with it. Read converts the stored levels to pixels only when they are asked for,
 * which keeps that work off the audio thread. The envelopes and hold counters are plain fields
 * that belong to the measuring side; levels and settings cross threads as relaxed atomics.
 */
#include "engine/dsp/LevelMetering.h"

#include "engine/dsp/VuPixels.h"

#include <algorithm>
#include <limits>

namespace {

// Without a rate: instant attack, and a release of 16000 samples.
constexpr int32_t kDefaultAttack = 1;
constexpr int32_t kDefaultRelease = 16000;

// 48000 Hz and 10 ms give 481. The added 1 keeps a time of 0 ms usable: the divisor is then 1 and
// the envelope follows at once.
int32_t Divisor(int rateHz, int ms) {
    const int64_t d = static_cast<int64_t>(rateHz) * ms / 1000 + 1;
    // A negative time would divide by zero or below; a huge one overflow.
    return static_cast<int32_t>(std::clamp<int64_t>(d, 1, std::numeric_limits<int32_t>::max()));
}

} // namespace

// The clamp keeps every accepted reader number inside the fixed slot arrays.
LevelMetering::LevelMetering(int readers) : readers_(std::clamp(readers, 1, kMaxLevelReaders)) {}

void LevelMetering::SetLevelTCs(int rateHz, int attackMs, int releaseMs) {
    if (rateHz <= 0) {
        attack_.store(kDefaultAttack, std::memory_order_relaxed);
        release_.store(kDefaultRelease, std::memory_order_relaxed);
        holdSamples_.store(0, std::memory_order_relaxed);
        return;
    }
    attack_.store(Divisor(rateHz, attackMs), std::memory_order_relaxed);
    release_.store(Divisor(rateHz, releaseMs), std::memory_order_relaxed);
    holdSamples_.store(rateHz, std::memory_order_relaxed);
}

void LevelMetering::Clear() {
    for (int r = 0; r < kMaxLevelReaders; ++r) {
        for (auto &slot : slot_[r]) {
            slot.store(0, std::memory_order_relaxed);
        }
        restart_[r].store(true, std::memory_order_relaxed);
    }
    for (int c = 0; c < 2; ++c) {
        hold_[c].store(0, std::memory_order_relaxed);
        envelope_[c] = 0;
        holdCounter_[c] = 0;
    }
}

void LevelMetering::Measure(const int32_t *block, int frames, int channels) {
    if (frames <= 0 || channels < 1 || channels > 2) {
        return;
    }
    const int64_t attack = attack_.load(std::memory_order_relaxed);
    const int64_t release = release_.load(std::memory_order_relaxed);

    // The envelope over the block; the block level is its highest value.
    int64_t level[2] = {0, 0};
    for (int c = 0; c < channels; ++c) {
        // Continues from the previous block, so the attack and release do not depend on the block
        // size.
        int64_t e = envelope_[c];
        int64_t highest = 0;
        for (int i = 0; i < frames; ++i) {
            const int64_t x = block[i * channels + c];
            const int64_t magnitude = x < 0 ? -x : x; // INT32_MIN gives 2^31
            if (e < magnitude) {
                // Closes a fraction of the gap per sample: with a divisor of 481 a gap of 4810
                // shrinks by 10. A divisor of 1 jumps straight to the peak.
                e += (magnitude - e) / attack;
            } else {
                // A proportional fall, so the decay is roughly exponential. The integer division
                // gives 0 once e is below the divisor, and the envelope then rests there.
                e -= e / release;
            }
            highest = std::max(highest, e);
        }
        envelope_[c] = e;
        level[c] = highest;
    }
    // A mono stream shows the same level on both sides of the meter.
    if (channels == 1) {
        level[1] = level[0];
    }

    // Reader slots: a reader that has read since restarts at this block.
    for (int r = 0; r < readers_; ++r) {
        const bool restart = restart_[r].load(std::memory_order_relaxed);
        for (int c = 0; c < 2; ++c) {
            const int64_t before = restart ? 0 : slot_[r][c].load(std::memory_order_relaxed);
            slot_[r][c].store(static_cast<uint32_t>(std::max(before, level[c])),
                              std::memory_order_relaxed);
        }
    }

    // Holds: a higher level holds for one second of samples, then the hold
    // follows the level.
    const int32_t holdSamples = holdSamples_.load(std::memory_order_relaxed);
    for (int c = 0; c < 2; ++c) {
        int64_t hold = hold_[c].load(std::memory_order_relaxed);
        // Only a strictly higher level restarts the time; an equal one lets it run on.
        if (level[c] > hold) {
            hold = level[c];
            holdCounter_[c] = holdSamples;
        }
        // The block that sets the peak is counted too. At 48000 Hz with 480 frames the counter is
        // 47520 after that block and 0 after the 100th, and the hold lets go in the 101st. Without
        // a rate it starts at 0, so the hold follows the level immediately.
        holdCounter_[c] -= frames;
        if (holdCounter_[c] < 0) {
            hold = level[c];
            holdCounter_[c] = -1; // stays below 0 without running down for ever
        }
        hold_[c].store(static_cast<uint32_t>(hold), std::memory_order_relaxed);
    }
}

// current must have room for two values; hold may be null. The holds are common to all readers,
// and reading does not change them.
void LevelMetering::Read(int reader, int *hold, int *current, bool overloadLeft,
                         bool overloadRight) {
    const bool known = reader >= 0 && reader < readers_;
    for (int c = 0; c < 2; ++c) {
        current[c] =
            known ? LevelToPixel(slot_[reader][c].load(std::memory_order_relaxed)) : kVuBottom;
    }
    if (known) {
        restart_[reader].store(true, std::memory_order_relaxed);
    }
    if (hold != nullptr) {
        const bool overload[2] = {overloadLeft, overloadRight};
        for (int c = 0; c < 2; ++c) {
            // The mark sits above the position bits, so position 40 with overload reads as 0x10028
            // and the caller can separate the two.
            hold[c] = LevelToPixel(hold_[c].load(std::memory_order_relaxed)) +
                      (overload[c] ? kOverloadMark : 0);
        }
    }
}

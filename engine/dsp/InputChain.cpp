/*
 * Runs the captured signal through the per-sample input processing and then fits it to the channel
 * count being sent. The configuring side stores flags, gains and Q28 coefficients as atomics and
 * raises resetPending_. For each block PreProcess counts down the overload holds, clears the
 * states if asked, and hands each channel to ProcessChannel. ChannelProcess comes after it,
 * because it reads the record buffer and copies overload holds that PreProcess has just updated.
 */
#include "engine/dsp/InputChain.h"

#include "engine/dsp/EqDesign.h"
#include "engine/dsp/GainFactors.h"
#include "engine/dsp/Limiter.h"
#include "engine/base/Trace.h"

#include <algorithm>
#include <cstring>

namespace {

// Low-cut products keep 28 fractional bits and are rounded down to a
// multiple of 16, as the filter was tuned.
constexpr int kCoefficientShift = 28;
constexpr int64_t kLowCutRounding = ~int64_t{15};
// The DC-removal state follows the 24-bit sample scaled up by 2^10.
constexpr int kDcShift = 10;
// 32-bit samples carry a 24-bit value in their upper bits.
constexpr int kSampleTo24Shift = 8;
constexpr int kGainShift = 10;
// Filter states and the filtered sample stay within 2^31 (128 times the
// 24-bit scale), so an unstable band cannot overflow the products.
constexpr int64_t kStateBound = int64_t{1} << 31;

inline int64_t Bound(int64_t v) { return std::clamp(v, -kStateBound, kStateBound); }

// Both factors stay within 2^31 in magnitude, so the product fits 64 bits. The shift and the mask
// both round towards minus infinity, also for negative values.
inline int64_t LowCutProduct(int64_t coefficient, int64_t value) {
    return ((coefficient * value) >> kCoefficientShift) & kLowCutRounding;
}

inline int32_t SaturatedSum(int32_t a, int32_t b) {
    const int64_t sum = int64_t{a} + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

} // namespace

// Unity matches the 0 dB that gainDb_ starts with, so the chain passes the level unchanged until
// gains are set.
InputChain::InputChain() {
    gainFactor_[0] = kInputGainUnity;
    gainFactor_[1] = kInputGainUnity;
}

void InputChain::InitPreProcessing(const InputEQ &eq, double leftDb, double rightDb,
                                   int deviceRateHz) {
    eqOn_.store(eq.eqon != 0, std::memory_order_relaxed);
    chainOn_.store(eq.chainon != 0, std::memory_order_relaxed);
    offsetDb_.store(eq.offset, std::memory_order_relaxed);
    deviceRateHz_.store(deviceRateHz, std::memory_order_relaxed);
    gainDb_[0] = leftDb;
    gainDb_[1] = rightDb;
    // Must follow the stores of eqOn_ and offsetDb_, which the gain calculation reads back.
    UpdateGainFactors();

    for (int b = 0; b < kInputEQBands; ++b) {
        BandCoefficients c{};
        // A band that is off keeps zero coefficients, so nothing of an earlier setting remains in
        // it.
        if (eq.type[b] != BandOff) {
            c = DesignBand(eq.type[b], eq.frequency[b], eq.gain[b], eq.q[b], deviceRateHz);
            TraceL(1, "a0=%f,a1=%f,a2=%f,b1=%f,b2=%f", c.a0, c.a1, c.a2, c.b1, c.b2);
        }
        const float words[5] = {c.a0, c.a1, c.a2, c.b1, c.b2};
        for (int w = 0; w < 5; ++w) {
            bands_[b].coefficient[w].store(ToQ28(words[w]), std::memory_order_relaxed);
        }
        bands_[b].type.store(eq.type[b], std::memory_order_relaxed);
    }
    // Release pairs with the acquire exchange in PreProcess: a block that sees the flag also sees
    // the settings stored above.
    resetPending_.store(true, std::memory_order_release);
}

void InputChain::SetInputGain(double leftDb, double rightDb) {
    gainDb_[0] = leftDb;
    gainDb_[1] = rightDb;
    UpdateGainFactors();
}

void InputChain::UpdateGainFactors() {
    const bool eqOn = eqOn_.load(std::memory_order_relaxed) != 0;
    const int offset = offsetDb_.load(std::memory_order_relaxed);
    for (int c = 0; c < 2; ++c) {
        gainFactor_[c].store(InputGainFactor(gainDb_[c], offset, eqOn), std::memory_order_relaxed);
    }
}

void InputChain::PreProcess(const int32_t *block, int frames, int blockChannels, int32_t *record) {
    if (frames <= 0 || blockChannels < 1 || blockChannels > 2) {
        return;
    }
    // Counted down before the bypass test below, so a lit indicator still expires while the chain
    // is off.
    for (auto &counter : overload_) {
        const int left = counter.load(std::memory_order_relaxed);
        counter.store(std::max(left - frames, 0), std::memory_order_relaxed);
    }
    const bool eqOn = eqOn_.load(std::memory_order_relaxed) != 0;
    if (!eqOn && chainOn_.load(std::memory_order_relaxed) == 0) {
        return;
    }
    // While the chain is bypassed the request stays pending, and the first block that is processed
    // takes it.
    if (resetPending_.exchange(false, std::memory_order_acquire)) {
        for (auto &s : state_) {
            s = ChannelState{};
        }
    }
    for (int c = 0; c < blockChannels; ++c) {
        ProcessChannel(block + c, record + c, frames, blockChannels, c, eqOn);
    }
    // A mono input has no second channel to measure, so both indicators show the same hold.
    if (blockChannels == 1) {
        overload_[1].store(overload_[0].load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
}

void InputChain::ProcessChannel(const int32_t *in, int32_t *out, int frames, int stride,
                                int channel, bool eqOn) {
    // The low-cut bands in band order, with this block's coefficients.
    int64_t damping[kInputEQBands];
    int64_t frequency[kInputEQBands];
    // Maps the packed list back to the band's own state. With low-cuts in bands 0 and 2 it holds 0
    // and 2, and the sample loop runs twice without testing types.
    int lowCuts[kInputEQBands];
    int lowCutCount = 0;
    if (eqOn) {
        for (int b = 0; b < kInputEQBands; ++b) {
            if (bands_[b].type.load(std::memory_order_relaxed) == BandLowCut) {
                damping[lowCutCount] = bands_[b].coefficient[0].load(std::memory_order_relaxed);
                frequency[lowCutCount] = bands_[b].coefficient[1].load(std::memory_order_relaxed);
                lowCuts[lowCutCount++] = b;
            }
        }
    }
    // Read once per call, so the gain is constant over this channel's block.
    const int64_t gain = gainFactor_[channel].load(std::memory_order_relaxed);
    ChannelState &s = state_[channel];
    bool overloaded = false;

    for (int i = 0; i < frames; ++i) {
        const int64_t x = in[i * stride];
        // Tests the raw input, before DC removal and gain, so turning the gain down does not hide
        // an overloaded input.
        overloaded |= Magnitude(x) > kOverloadThreshold;
        // Subtracts a slow running mean. For a constant 24-bit input of 1000 the state grows until
        // dc >> 10 reaches 1000, that is dc = 1024000, and y becomes 0.
        int64_t y = (x >> kSampleTo24Shift) - (s.dc >> kDcShift);
        s.dc += y;
        for (int n = 0; n < lowCutCount; ++n) {
            int64_t &band = s.band[lowCuts[n]];
            int64_t &low = s.low[lowCuts[n]];
            // The order matters: high uses the band and low states of the previous sample, band
            // then uses the new high, and low the new band. The high output feeds the next
            // low-cut, so several bands run in series.
            const int64_t high = Bound(y - low - LowCutProduct(damping[n], band));
            band = Bound(band + LowCutProduct(frequency[n], high));
            low = Bound(low + LowCutProduct(frequency[n], band));
            y = high;
        }
        // With the factor 513 (-6 dB) a sample of 1000 becomes 500. The limiter follows the gain,
        // so it acts on the amplified level.
        y = (y * gain) >> kGainShift;
        s.envelope = FollowEnvelope(s.envelope, Magnitude(y));
        out[i * stride] = Sample24To32(LimitSample(y, s.envelope));
    }
    if (overloaded) {
        // Each overloaded block restarts the full hold. At 48000 Hz with blocks of 480 frames it
        // takes 100 further blocks to run out.
        overload_[channel].store(deviceRateHz_.load(std::memory_order_relaxed),
                                 std::memory_order_relaxed);
    }
}

void InputChain::ChannelProcess(const int32_t *record, int frames, int recordChannels,
                                int inputmode, int channels, int32_t *block) {
    if (frames <= 0) {
        return;
    }
    // No selection is needed here, so the samples are copied with the record's own channel count.
    if (inputmode == 0 || channels == 2 || recordChannels != 2) {
        std::memcpy(block, record, sizeof(int32_t) * frames * recordChannels);
        return;
    }
    if (inputmode == 2) {
        for (int i = 0; i < frames; ++i) {
            block[i] = record[2 * i + 1];
        }
        // Only the right channel is sent, so its hold replaces the left one and both indicators
        // describe the sent signal. The left-channel case below mirrors this; the sum keeps both
        // holds, as both inputs contribute.
        overload_[0].store(overload_[1].load(std::memory_order_relaxed), std::memory_order_relaxed);
    } else if (inputmode == 3) {
        for (int i = 0; i < frames; ++i) {
            block[i] = SaturatedSum(record[2 * i], record[2 * i + 1]);
        }
    } else {
        for (int i = 0; i < frames; ++i) {
            block[i] = record[2 * i];
        }
        overload_[1].store(overload_[0].load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
}

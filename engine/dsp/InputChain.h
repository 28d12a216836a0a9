// The sender's input chain: overload detection, DC removal, low-cut bands,
// the two input gains and a peak limiter per channel, then the channel
// selection of a mono send. The sender (livemic) holds one and exposes it as
// InitPreProcessing, PreProcess and ChannelProcess.
//
// Threads: InitPreProcessing and SetInputGain run on the GUI (configuring)
// thread; PreProcess and ChannelProcess on the audio input thread;
// OverloadSamples on any thread (the GUI's level meter). Settings cross as
// single 32-bit atomics, so a new coefficient set or gain may take effect
// within a block; Init asks the audio thread to clear its filter, DC and
// limiter states before its next block, so no state is written from two
// threads.
#pragma once

#include "engine/dsp/InputEQ.h"

#include <atomic>
#include <cstdint>

// Samples whose magnitude exceeds this light the overload indicator.
constexpr int64_t kOverloadThreshold = 0x72FF0000;

class InputChain {
  public:
    InputChain();

    // Clears the states, takes the flags, offset, band coefficients and both
    // gains; traces each band's coefficient set. deviceRateHz is the overload
    // hold (one second) and the rate the bands are designed for.
    void InitPreProcessing(const InputEQ &eq, double leftDb, double rightDb, int deviceRateHz);
    // Both gains in dB; the EQ offset is added while the EQ is on.
    void SetInputGain(double leftDb, double rightDb);

    // Processes `frames` frames of `blockChannels` (1 or 2) into `record`,
    // same layout, 32-bit samples. With neither the EQ nor the processing
    // flag on, `record` is left as it was.
    void PreProcess(const int32_t *block, int frames, int blockChannels, int32_t *record);

    // Writes the record buffer into the block that is sent, `channels` wide.
    // inputmode 0 or a two-channel send copies `recordChannels` as they are;
    // a mono send from two channels takes the right channel (mode 2), the
    // saturated sum (mode 3) or the left channel (any other mode).
    void ChannelProcess(const int32_t *record, int frames, int recordChannels, int inputmode,
                        int channels, int32_t *block);

    // Ends both overload holds (a new configuration starts without one).
    void ClearOverload() {
        for (auto &counter : overload_) {
            counter.store(0, std::memory_order_relaxed);
        }
    }

    // Samples left of the channel's one-second overload hold (0 = none).
    int OverloadSamples(int channel) const {
        return overload_[channel].load(std::memory_order_relaxed);
    }
    int32_t GainFactor(int channel) const {
        return gainFactor_[channel].load(std::memory_order_relaxed);
    }

  private:
    struct Band {
        std::atomic<int32_t> type{0};
        std::atomic<int32_t> coefficient[5] = {}; // Q28; low-cut: [0] damping, [1] frequency
    };
    // Per channel, owned by the audio input thread.
    struct ChannelState {
        int64_t dc = 0;                   // DC-removal state, about 4x the input's mean
        int64_t band[kInputEQBands] = {}; // low-cut band-pass states
        int64_t low[kInputEQBands] = {};  // low-cut low-pass states
        int64_t envelope = 0;             // limiter envelope, 24-bit scale
    };

    void ProcessChannel(const int32_t *in, int32_t *out, int frames, int stride, int channel,
                        bool eqOn);
    void UpdateGainFactors();

    Band bands_[kInputEQBands];
    std::atomic<int> eqOn_{0};
    std::atomic<int> chainOn_{0};
    std::atomic<int32_t> offsetDb_{0};
    std::atomic<int32_t> deviceRateHz_{0};
    double gainDb_[2] = {}; // configuring thread only
    std::atomic<int32_t> gainFactor_[2] = {};
    std::atomic<int32_t> overload_[2] = {};
    std::atomic<bool> resetPending_{false};
    ChannelState state_[2];
};

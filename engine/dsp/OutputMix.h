// The core's output side: CUE, return and record levels, the output mix of
// local monitor and network audio through the output limiter, and the record
// level through the record limiter. The core (live2lib) holds one.
//
// Threads: the Set functions run on the GUI thread; MixOutput,
// StereoMixOutput and the record-level functions on the audio output thread
// (which also takes decoded buffers into the return ring), and each limiter's
// envelope belongs to that thread. Levels cross as single 32-bit atomics.
// InitLimiter runs while no audio flows (the core's creation).
#pragma once

#include "engine/dsp/InputEQ.h"

#include <atomic>
#include <cstdint>

class OutputMix {
  public:
    OutputMix();

    // Readies both limiters (the gain table itself is built at compile time).
    void InitLimiter();

    void SetCUELevel(double db);
    void SetReturnLevel(double leftDb, double rightDb);
    void SetCrossTalk(OutputProcessing value) {
        crossTalk_.store(value != 0, std::memory_order_relaxed);
    }
    bool CrossTalk() const { return crossTalk_.load(std::memory_order_relaxed); }
    bool CueOff() const { return cueOff_.load(std::memory_order_relaxed); }
    int32_t CueFactor() const { return cueFactor_.load(std::memory_order_relaxed); }
    int32_t ReturnFactor(int channel) const {
        return returnFactor_[channel].load(std::memory_order_relaxed);
    }
    int32_t RecordFactor(int channel) const {
        return recordFactor_[channel].load(std::memory_order_relaxed);
    }

    // out = (monitor gain x local + return gain x network) through the
    // output limiter, per frame; either source may be null (counts 0) and out
    // may be the local buffer. The monitor gain is the CUE level, or the
    // return levels while a file plays or the CUE is off.
    void MixOutput(int32_t *out, const int32_t *local, const int32_t *network, int frames,
                   bool filePlaying);
    void StereoMixOutput(int32_t *out, const int32_t *local, const int32_t *network, int frames,
                         bool filePlaying);

    // out = record level x in through the record limiter (record mix mode 3);
    // out may be in. The stereo form's channels share one envelope.
    void ApplyRecAudioLevel(int32_t *out, const int32_t *in, int frames);
    void StereoApplyRecAudioLevel(int32_t *out, const int32_t *in, int frames);

  private:
    void MonitorGains(bool filePlaying, int64_t gains[2]) const;

    std::atomic<bool> cueOff_{false};
    std::atomic<int32_t> cueFactor_{0};
    std::atomic<int32_t> returnFactor_[2];
    // Stay at unity: no control sets them.
    std::atomic<int32_t> recordFactor_[2];
    std::atomic<bool> crossTalk_{false};
    int64_t outputEnvelope_ = 0; // output thread
    int64_t recordEnvelope_ = 0; // output thread
};

/*
 * Turns a local and a network block, or a recorded one, into limited 32-bit samples. Each mixing
 * call reads its levels once, weights the samples down to the 24-bit scale, advances an envelope
 * per frame and lets the gain taken from that envelope limit the frame. The envelopes persist
 * between calls, so a release carries on across block boundaries. Output and record keep separate
 * envelopes, so a peak in one never lowers the other.
 */
#include "engine/dsp/OutputMix.h"

#include "engine/dsp/GainFactors.h"
#include "engine/dsp/Limiter.h"

#include <algorithm>

namespace {

// Q24 level x 32-bit sample >> 32 gives the 24-bit scale.
constexpr int kLevelShift = 32;

inline int64_t Weighted(int64_t gain, const int32_t *samples, int index) {
    return samples != nullptr ? gain * samples[index] : 0;
}

} // namespace

// The CUE factor starts at 0 with the CUE not off, so local audio stays silent until SetCUELevel
// runs, unless a file plays.
OutputMix::OutputMix() {
    for (int c = 0; c < 2; ++c) {
        returnFactor_[c].store(kLevelUnity, std::memory_order_relaxed);
        recordFactor_[c].store(kLevelUnity, std::memory_order_relaxed);
    }
}

void OutputMix::InitLimiter() {
    outputEnvelope_ = 0;
    recordEnvelope_ = 0;
}

void OutputMix::SetCUELevel(double db) {
    const CueLevel cue = CueLevelFactor(db);
    cueFactor_.store(cue.factor, std::memory_order_relaxed);
    cueOff_.store(cue.off, std::memory_order_relaxed);
}

void OutputMix::SetReturnLevel(double leftDb, double rightDb) {
    returnFactor_[0].store(ReturnLevelFactor(leftDb), std::memory_order_relaxed);
    returnFactor_[1].store(ReturnLevelFactor(rightDb), std::memory_order_relaxed);
}

void OutputMix::MonitorGains(bool filePlaying, int64_t gains[2]) const {
    if (filePlaying || CueOff()) {
        gains[0] = ReturnFactor(0);
        gains[1] = ReturnFactor(1);
    } else {
        gains[0] = gains[1] = CueFactor();
    }
}

void OutputMix::MixOutput(int32_t *out, const int32_t *local, const int32_t *network, int frames,
                          bool filePlaying) {
    int64_t monitor[2];
    MonitorGains(filePlaying, monitor);
    const int64_t ret = ReturnFactor(0);
    for (int i = 0; i < frames; ++i) {
        // Factors are at most 2^31 - 1, so the sum stays below 2^63.
        const int64_t y =
            (Weighted(monitor[0], local, i) + Weighted(ret, network, i)) >> kLevelShift;
        // The envelope takes in the sample before limiting it, so a peak is already held at its
        // first sample. With y = 0xFE0000 and a lower envelope, k is 32, the factor about 0.488
        // and the result 8125968, just under 0x7C0000.
        outputEnvelope_ = FollowEnvelope(outputEnvelope_, Magnitude(y));
        out[i] = Sample24To32(LimitSample(y, outputEnvelope_));
    }
}

void OutputMix::StereoMixOutput(int32_t *out, const int32_t *local, const int32_t *network,
                                int frames, bool filePlaying) {
    int64_t monitor[2];
    MonitorGains(filePlaying, monitor);
    const int64_t ret[2] = {ReturnFactor(0), ReturnFactor(1)};
    for (int i = 0; i < frames; ++i) {
        int64_t y[2];
        for (int c = 0; c < 2; ++c) {
            y[c] =
                (Weighted(monitor[c], local, 2 * i + c) + Weighted(ret[c], network, 2 * i + c)) >>
                kLevelShift;
        }
        // The louder channel drives both, so the two get the same factor and the stereo balance
        // holds.
        outputEnvelope_ =
            FollowEnvelope(outputEnvelope_, std::max(Magnitude(y[0]), Magnitude(y[1])));
        for (int c = 0; c < 2; ++c) {
            out[2 * i + c] = Sample24To32(LimitSample(y[c], outputEnvelope_));
        }
    }
}

void OutputMix::ApplyRecAudioLevel(int32_t *out, const int32_t *in, int frames) {
    const int64_t level = RecordFactor(0);
    for (int i = 0; i < frames; ++i) {
        // At a level of 2^24, 0x40000000 becomes 0x400000 here and Sample24To32 restores it.
        const int64_t y = (level * in[i]) >> kLevelShift;
        recordEnvelope_ = FollowEnvelope(recordEnvelope_, Magnitude(y));
        out[i] = Sample24To32(LimitSample(y, recordEnvelope_));
    }
}

void OutputMix::StereoApplyRecAudioLevel(int32_t *out, const int32_t *in, int frames) {
    const int64_t level[2] = {RecordFactor(0), RecordFactor(1)};
    for (int i = 0; i < frames; ++i) {
        // Both channels are read before either is written, which in-place use and the shared
        // envelope need.
        int64_t y[2];
        for (int c = 0; c < 2; ++c) {
            y[c] = (level[c] * in[2 * i + c]) >> kLevelShift;
        }
        recordEnvelope_ =
            FollowEnvelope(recordEnvelope_, std::max(Magnitude(y[0]), Magnitude(y[1])));
        for (int c = 0; c < 2; ++c) {
            out[2 * i + c] = Sample24To32(LimitSample(y[c], recordEnvelope_));
        }
    }
}

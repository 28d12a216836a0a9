/*
 * Converts decibel settings into the integer factors the audio code multiplies by; each function
 * applies its own mute thresholds, then leaves the power calculation to Factor.
 */
#include "engine/dsp/GainFactors.h"

#include <cmath>
#include <limits>

namespace {

// 10^(dB/20) x unity, truncated; gains too large for 32 bits stay at the
// largest factor instead of overflowing.
int32_t Factor(double db, double unity) {
    // For -6 dB and a unity of 1024 this is about 513.2, stored as 513.
    const double f = std::pow(10.0, db / 20.0) * unity;
    if (std::isnan(f)) {
        return 0;
    }
    // Infinity also lands here, so the cast below stays in range.
    if (!(f < static_cast<double>(std::numeric_limits<int32_t>::max()))) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(f);
}

} // namespace

int32_t InputGainFactor(double db, int offsetDb, bool eqOn) {
    if (db <= kInputMuteDb) {
        return 0;
    }
    return Factor(db + (eqOn ? offsetDb : 0), kInputGainUnity);
}

CueLevel CueLevelFactor(double db) {
    if (db < kCueOffBelowDb) {
        return {true, 0};
    }
    if (db < kLevelSilentBelowDb) {
        return {false, 0};
    }
    return {false, Factor(db, kLevelUnity)};
}

int32_t ReturnLevelFactor(double db) {
    return db < kLevelSilentBelowDb ? 0 : Factor(db, kLevelUnity);
}

// dB to fixed-point factor rules of the input gains, the CUE level and the
// return levels.
#pragma once

#include <cstdint>

// Input gains have 10 fractional bits: 1024 is 0 dB.
constexpr int32_t kInputGainUnity = 1 << 10;
// CUE, return and record levels have 24 fractional bits.
constexpr int32_t kLevelUnity = 1 << 24;

// At or below this input gain the input is muted (before the EQ offset).
constexpr double kInputMuteDb = -60.0;
// Below this the CUE is off: the local monitor uses the return levels.
constexpr double kCueOffBelowDb = -199.0;
// CUE or return levels below this give the factor 0.
constexpr double kLevelSilentBelowDb = -99.0;

// 10^((dB + offset) / 20) x 1024, truncated; 0 at or below -60 dB. The
// offset counts only while the EQ is on.
int32_t InputGainFactor(double db, int offsetDb, bool eqOn);

struct CueLevel {
    bool off;       // the local monitor follows the return levels
    int32_t factor; // Q24
};
// Off below -199 dB; factor 0 from -199 to below -99 dB; else 10^(dB/20) in Q24.
CueLevel CueLevelFactor(double db);

// 0 below -99 dB, else 10^(dB/20) in Q24, truncated.
int32_t ReturnLevelFactor(double db);

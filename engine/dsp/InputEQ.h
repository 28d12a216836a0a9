// The input processing record and the cross-talk switch the controller hands
// to the engine's SetProcessing.
#pragma once

#include <cstdint>

constexpr int kInputEQBands = 3;

// Band filter types. 1-9 are designed and traced but not applied.
enum InputEQBandType : int32_t {
    BandOff = 0,
    BandLowPass1 = 1,  // first-order low-pass
    BandHighPass1 = 2, // first-order high-pass
    BandLowPass2 = 3,  // second-order low-pass
    BandHighPass2 = 4, // second-order high-pass
    BandPass = 5,      // second-order band-pass
    BandNotch = 6,     // second-order notch
    BandPeaking = 7,   // peaking, gain at the frequency
    BandLowShelf = 8,  // second-order low shelf
    BandHighShelf = 9, // second-order high shelf
    BandLowCut = 10,   // state-variable low-cut, the one type the chain applies
};

// Passed by value.
struct InputEQ {
    uint16_t frequency[kInputEQBands]; // [Hz]
    int16_t gain[kInputEQBands];       // [0.1 dB]
    uint16_t q[kInputEQBands];         // [0.1]
    int32_t type[kInputEQBands];       // InputEQBandType
    int32_t offset;                    // [dB] added to both input gains while eqon is set
    uint8_t eqon;                      // low-cut filters on and the offset added
    uint8_t chainon;                   // the chain runs even while eqon is clear
};

// Non-zero inverts the left channel of a two-channel output (cross-talk
// compensation).
using OutputProcessing = int32_t;

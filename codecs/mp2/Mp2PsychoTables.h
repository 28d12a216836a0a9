#pragma once
// Tables of the Layer II encoder's integer psychoacoustic model.

#include <cstdint>

namespace mp2enc {

constexpr int kFftSize = 1024;
constexpr int kFftLines = 512;
constexpr int kMaxThresholdEntries = 133; // entry 0 plus at most 132 of the standard's lines
constexpr int kMaxCriticalBoundaries = 27;

// One entry of the threshold table: FFT line, Bark x 100, absolute threshold
// in hundredths of a dB.
struct ThresholdEntry {
    int line;
    int bark;
    int hear;
};

// The frequency, critical-band-rate and absolute-threshold table of one
// sampling frequency together with its critical band boundaries (as FFT
// lines). Entry 0 is all zero; entries 1 .. count-1 are the standard's.
struct PsychoBandTable {
    int entryCount;
    ThresholdEntry entries[kMaxThresholdEntries];
    int boundaryCount;
    int boundaries[kMaxCriticalBoundaries];
};

// Table index: the sampling-frequency code for MPEG-1 (0 = 44.1, 1 = 48,
// 2 = 32 kHz), the code + 4 for the half rates (4 = 22.05, 5 = 24,
// 6 = 16 kHz). Null for any other index.
const PsychoBandTable *PsychoBands(int tableIndex);

struct PsychoTables {
    int16_t window[kFftSize];
    int32_t integertables[166][4];
    int32_t dbtablei[1000];
    uint16_t powtable[100];
    int16_t multiplei[64];
};
const PsychoTables &Psycho();

// Integer level of an energy in hundredths of a dB: L(0) = -110,
// L(1) = -20000, otherwise 301 per doubling with a linear fraction.
int32_t LevelOf(uint64_t energy);

// Sum of two levels in hundredths of a dB, with dbtablei passed in.
inline int32_t AddDbiWith(const int32_t *dbtablei, int32_t a, int32_t b) {
    const int32_t d = a - b;
    if (d > 9900) {
        return a;
    }
    if (d < -9900) {
        return b;
    }
    if (d < -9) {
        return b + dbtablei[-d / 10];
    }
    return a + dbtablei[d / 10];
}

// Sum of two levels in hundredths of a dB.
int32_t AddDbi(int32_t a, int32_t b);

} // namespace mp2enc

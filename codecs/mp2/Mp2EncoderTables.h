#pragma once
// Constant tables of the Layer II encoder: scale factors, quantisation
// classes, allocation tables, the analysis window and the matrixing cosines.

#include <cstdint>

namespace mp2enc {

constexpr int kSubbands = 32;
constexpr int kFrameSamples = 1152; // samples per channel in one Layer II frame
constexpr int kMaxChannels = 2;
constexpr int kParts = 3; // a frame's 36 subband samples form 3 parts of 12
constexpr int kSamplesPerPart = 12;
constexpr int kScaleFactors = 64;
constexpr int kClasses = 18;        // quantisation class 0 (nothing sent) .. 17
constexpr int kMaxAllocValues = 16; // a 4-bit allocation field

// Scale factors of ISO/IEC 11172-3 Table 3-B.1 times 2^23 (truncated), 8 for index 63.
extern const int32_t scalefactori[kScaleFactors];
// Quantiser coefficients A x 2^15 and B x 32767 per class (index 0 unused).
extern const int32_t ai[kClasses];
extern const int32_t bi[kClasses];
// Signal-to-noise ratio of each class in hundredths of a dB.
extern const int32_t classSnr[kClasses];

struct QuantClass {
    int32_t steps;   // quantisation steps (0 for class 0)
    int bitsPerCode; // bits of one code word (grouped: of the one word for 3 samples)
    bool grouped;    // three samples share one code word (3, 5 and 9 steps)
    int n;           // bits of one ungrouped sample minus 1
};
extern const QuantClass quantClasses[kClasses];

// Scale factors transmitted per select information value 0..3.
extern const int scaleFactorsPerSelect[4];

// One Layer II allocation table: per subband the width of its allocation
// field and the quantisation class of each allocation value.
struct AllocTable {
    int sblimit;
    uint8_t nbal[kSubbands];
    uint8_t classOf[kSubbands][kMaxAllocValues];
};

enum AllocTableId { kTableA = 0, kTableB = 1, kTableC = 2, kTableD = 3, kTableLsf = 4 };
const AllocTable &AllocationTable(int tableId);

// The analysis window as integers: ISO/IEC 11172-3 Table 3-C.1 C[i] x 2^19,
// truncated toward zero (512 values, built once on first use).
const int16_t *EnWindowI();
// The matrixing cosines 4096 x cos((2i + 1) k pi / 64), i = 0..15, k = 0..31,
// truncated toward zero (built once on first use).
using FilterRow = int32_t[32];
const FilterRow *FilterI();

// Synthesis window of ISO/IEC 11172-3 Table 3-B.3 as D[i] x 2^16 (every
// printed value is a whole multiple of 2^-16). Table 3-C.1 prints C[i] as
// D[i] / 32 rounded to nine decimals.
extern const int32_t kSynthesisWindowTimes65536[512];

} // namespace mp2enc

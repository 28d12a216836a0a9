#pragma once
// Scale factors, their select information, the bit allocation and the
// quantiser of the Layer II encoder, in integer arithmetic. Pure functions
// over caller-owned arrays; they run on the encoder's thread.

#include "codecs/mp2/Mp2EncoderTables.h"

#include <cstdint>

namespace mp2enc {

// Subband samples of one frame: [channel][part][sample][subband].
using SubbandFrame = int32_t[kMaxChannels][kParts][kSamplesPerPart][kSubbands];

// Largest index i with scalefactori[i] >= the largest magnitude of the 12
// samples (63 for silence); a magnitude above scalefactori[0] takes index 0.
int ScaleFactorIndex(const int32_t *samples, int stride, int count);

// Select information (0..3) of three scale factor indexes and the index each
// part is quantised with (the transmitted ones).
struct SelectChoice {
    int select;
    int used[3];
};
SelectChoice ChooseSelect(int index1, int index2, int index3);

// The bit allocation of one frame.
struct AllocationInput {
    const AllocTable *table;
    int channels;
    int frameBits;                   // framesize x 8
    const int32_t (*smr)[kSubbands]; // [channel][subband], hundredths of a dB
    const int (*select)[kSubbands];  // [channel][subband]
};
// Fills alloc[channel][subband] (0 at and above the limit) and returns the
// bits left over for zero fill.
int AllocateBits(const AllocationInput &in, int (*alloc)[kSubbands]);

// Code word of one sample for class q with scale factor index sf; never
// outside 0 .. steps - 1.
uint32_t QuantiseSample(int32_t sample, int sfIndex, int q);

} // namespace mp2enc

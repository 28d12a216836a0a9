// ITU-T G.722 sub-band ADPCM at 64 kbit/s: a 24-tap QMF pair splits 16 kHz
// audio into a low band coded with 6 bits and a high band coded with 2 bits
// per 8 kHz sample pair, one byte (IH << 6) | IL per two input samples.
//
// Integer scaling: core samples are at half the 16-bit scale
// (-16384..16383); the transmit QMF divides by 8192, the receive QMF by 4096.
//
// Threads: one encoder core per sending stream, used only by the thread that
// encodes it; one decoder core per receiving stream, likewise.
#pragma once

#include <cstdint>

namespace g722 {

constexpr int kQmfTaps = 24;
constexpr int kQmfHalf = kQmfTaps / 2;
constexpr int kZeroTaps = 6; // the sixth-order zero section of each band predictor

// The adaptive predictor and quantiser adaptation of one sub-band. Indices
// follow the Recommendation: [1] is the previous sample, [2] the one before.
// The predictor filters only ever use the past reconstructed signal and
// quantised differences doubled and saturated to 16 bits, so they are kept
// in that form.
struct Band {
    int32_t s;                 // signal estimate
    int32_t sp;                // pole-section part of the estimate
    int32_t sz;                // zero-section part of the estimate
    int32_t r2[3];             // reconstructed signal, doubled
    int32_t p[3];              // partially reconstructed signal
    int32_t a[3];              // pole coefficients a[1], a[2]
    int32_t b[kZeroTaps + 1];  // zero coefficients b[1..6]
    int32_t d2[kZeroTaps + 1]; // quantised differences d[1..6], doubled
    int32_t nb;                // logarithmic scale factor
    int32_t det;               // scale factor
};

// The QMF delay lines are rings stored twice over, so the taps always read
// one contiguous window starting at the newest sample.
struct EncoderCore {
    Band low;
    Band high;
    int32_t input[2 * kQmfTaps]; // transmit QMF: input[newest + k] is k samples old
    int newest;
};

struct DecoderCore {
    Band low;
    Band high;
    int32_t difference[2 * kQmfHalf]; // receive QMF: band differences and sums
    int32_t sum[2 * kQmfHalf];
    int newest;
};

// The Recommendation's initial state: everything 0 except the scale factors
// (low band 32, high band 8).
void ResetEncoder(EncoderCore *core);
void ResetDecoder(DecoderCore *core);

// Codes two consecutive 16 kHz samples, the earlier first, into one byte.
unsigned char EncodePair(EncoderCore *core, int32_t first, int32_t second);

// Decodes one byte into two consecutive 16 kHz samples in -16384..16383.
void DecodeByte(DecoderCore *core, unsigned char byte, int32_t *first, int32_t *second);

} // namespace g722

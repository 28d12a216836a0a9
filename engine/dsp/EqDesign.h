// Coefficient sets of the input EQ's band types.
#pragma once

#include <cstdint>

// a0, a1, a2 (feed-forward) and b1, b2 (feedback) of a normalised biquad, in
// single precision. For the low-cut (type 10): a0 the damping, a1 the
// frequency factor, the rest 0.
struct BandCoefficients {
    float a0, a1, a2, b1, b2;
};

// Designs one band at a device rate. Types 1-9 after the tan(pi f / fs)
// method; gain in 0.1 dB, q in 0.1. A band that cannot be designed (no rate,
// frequency at or above half the rate, unknown type) gets all zeros.
BandCoefficients DesignBand(int32_t type, int frequencyHz, int gainTenthsDb, int qTenths,
                            int rateHz);

// A coefficient with 28 fractional bits, saturated to 32 bits.
int32_t ToQ28(float coefficient);

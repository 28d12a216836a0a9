/*
 * Turns one EQ band's settings into five single-precision filter coefficients, and converts a
 * coefficient to fixed point. DesignBand rejects what it cannot design, derives the shared terms
 * k, q and v, and picks the formula for the band type. Normalised then scales the result, except
 * for the low-cut, which returns its two factors directly. ToQ28 is a separate step that the
 * caller applies to each coefficient. Nothing here keeps state between calls.
 */
#include "engine/dsp/EqDesign.h"

#include "engine/dsp/InputEQ.h"

#include <cmath>
#include <limits>

namespace {

// The low-cut's damping and its frequency constant, as the filter was tuned.
constexpr double kLowCutDamping = 1.4;
constexpr double kLowCutTwoPi = 6.283;
// A q of 0 would divide by zero; the smallest q the record can express.
constexpr float kMinQ = 0.1f;

// Dividing by b0 makes the leading feedback coefficient 1, so it need not be stored. In the
// designs below b0 is a sum of positive terms, so the division is defined.
BandCoefficients Normalised(float a0, float a1, float a2, float b0, float b1, float b2) {
    return {a0 / b0, a1 / b0, a2 / b0, b1 / b0, b2 / b0};
}

} // namespace

BandCoefficients DesignBand(int32_t type, int frequencyHz, int gainTenthsDb, int qTenths,
                            int rateHz) {
    if (rateHz <= 0 || frequencyHz <= 0) {
        return {};
    }
    // At 80 Hz and a rate of 48000 the frequency factor is 6.283 * 80 / 48000, about 0.01047.
    if (type == BandLowCut) {
        return {static_cast<float>(kLowCutDamping),
                static_cast<float>(kLowCutTwoPi * frequencyHz / rateHz), 0, 0, 0};
    }
    if (type < BandLowPass1 || type > BandHighShelf || 2 * frequencyHz >= rateHz) {
        return {};
    }
    // With the frequency below half the rate the angle stays under pi/2, where the tangent is
    // positive and finite.
    const float k = std::tan(static_cast<float>(M_PI) * frequencyHz / rateHz);
    const float q = qTenths > 0 ? qTenths / 10.0f : kMinQ;
    // The linear amplitude of the gain without its sign: 60 and -60 both mean 6 dB and give about
    // 1.995. The sign only selects the boost or the cut formula.
    const float v = std::pow(10.0f, std::fabs(gainTenthsDb / 10.0f) / 20.0f);
    const bool boost = gainTenthsDb >= 0;
    const float kk = k * k;
    const float r2 = std::sqrt(2.0f);
    const float r2v = std::sqrt(2.0f * v);
    switch (type) {
    case BandLowPass1:
        return Normalised(k, k, 0, k + 1, k - 1, 0);
    case BandHighPass1:
        return Normalised(1, -1, 0, k + 1, k - 1, 0);
    case BandLowPass2:
        return Normalised(kk, 2 * kk, kk, 1 + k / q + kk, 2 * (kk - 1), 1 - k / q + kk);
    case BandHighPass2:
        return Normalised(1, -2, 1, 1 + k / q + kk, 2 * (kk - 1), 1 - k / q + kk);
    case BandPass:
        return Normalised(k / q, 0, -k / q, 1 + k / q + kk, 2 * (kk - 1), 1 - k / q + kk);
    case BandNotch:
        return Normalised(1 + kk, 2 * (kk - 1), 1 + kk, 1 + k / q + kk, 2 * (kk - 1),
                          1 - k / q + kk);
    case BandPeaking:
        if (boost) {
            return Normalised(1 + v / q * k + kk, 2 * (kk - 1), 1 - v / q * k + kk, 1 + k / q + kk,
                              2 * (kk - 1), 1 - k / q + kk);
        }
        // A cut swaps the numerator and denominator of the boost, so equal boost and cut cancel.
        // At 0 dB v is 1 and both sides match, which leaves the signal flat. The shelves follow
        // the same scheme.
        return Normalised(1 + k / q + kk, 2 * (kk - 1), 1 - k / q + kk, 1 + v / q * k + kk,
                          2 * (kk - 1), 1 - v / q * k + kk);
    case BandLowShelf:
        if (boost) {
            return Normalised(1 + r2v * k + v * kk, 2 * (v * kk - 1), 1 - r2v * k + v * kk,
                              1 + r2 * k + kk, 2 * (kk - 1), 1 - r2 * k + kk);
        }
        return Normalised(1 + r2 * k + kk, 2 * (kk - 1), 1 - r2 * k + kk, 1 + r2v * k + v * kk,
                          2 * (v * kk - 1), 1 - r2v * k + v * kk);
    case BandHighShelf:
    default:
        if (boost) {
            return Normalised(v + r2v * k + kk, 2 * (kk - v), v - r2v * k + kk, 1 + r2 * k + kk,
                              2 * (kk - 1), 1 - r2 * k + kk);
        }
        return Normalised(1 + r2 * k + kk, 2 * (kk - 1), 1 - r2 * k + kk, v + r2v * k + kk,
                          2 * (kk - v), v - r2v * k + kk);
    }
}

// 1.0 becomes 268435456. The result holds -8 up to just under 8; values beyond that saturate. NaN
// is caught first because it would pass both range comparisons and reach an undefined cast.
int32_t ToQ28(float coefficient) {
    const double scaled = static_cast<double>(coefficient) * (1 << 28);
    if (std::isnan(scaled)) {
        return 0;
    }
    if (scaled >= std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (scaled <= std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(scaled);
}

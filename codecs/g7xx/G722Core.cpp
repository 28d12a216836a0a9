// G.722 at 64 kbit/s, written from the Recommendation's block descriptions.
// Where the Recommendation works in saturating 16-bit arithmetic, Sat16
// stands for it; the values are held in 32-bit ints.
#include "codecs/g7xx/G722Core.h"

#include <algorithm>
#include <cstring>

namespace g722 {
namespace {

// QMF coefficients h0..h23, in units of 2^-13.
constexpr int32_t kQmf[kQmfTaps] = {3,    -11,  -11,  53,   12,   -156, 32,   362,
                                    -210, -805, 951,  3876, 3876, 951,  -805, -210,
                                    362,  32,   -156, 12,   53,   -11,  -11,  3};

// Low-band quantiser: decision levels of magnitude intervals 1..29 (times the
// scale factor, >> 12); the 6-bit code of each interval for negative and
// positive differences, interval 30 lying beyond the last level.
constexpr int kLowIntervals = 30;
constexpr int32_t kLowDecision[kLowIntervals] = {
    0,   35,  72,  110, 150,  190,  233,  276,  323,  370,  422,  473,  530,  587,  650,
    714, 786, 858, 940, 1023, 1121, 1219, 1339, 1458, 1612, 1765, 1980, 2195, 2557, 2919};
constexpr unsigned char kLowCodeNegative[kLowIntervals + 1] = {
    0,  63, 62, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19,
    18, 17, 16, 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4};
constexpr unsigned char kLowCodePositive[kLowIntervals + 1] = {
    0,  61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47,
    46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32};

// Inverse quantisers, output = scale factor x entry >> 15: the full 6-bit
// low-band one for the decoder's output, the 4-bit one (code >> 2) that both
// sides use for the predictor, and the 2-bit high-band one.
constexpr int32_t kLowInverse6[64] = {
    -136,   -136,   -136,  -136,  -24808, -21904, -19008, -16704, -14984, -13512, -12280,
    -11192, -10232, -9360, -8576, -7856,  -7192,  -6576,  -6000,  -5456,  -4944,  -4464,
    -4008,  -3576,  -3168, -2776, -2400,  -2032,  -1688,  -1360,  -1040,  -728,   24808,
    21904,  19008,  16704, 14984, 13512,  12280,  11192,  10232,  9360,   8576,   7856,
    7192,   6576,   6000,  5456,  4944,   4464,   4008,   3576,   3168,   2776,   2400,
    2032,   1688,   1360,  1040,  728,    432,    136,    -432,   -136};
constexpr int32_t kLowInverse4[16] = {0,     -20456, -12896, -8968, -6288, -4240, -2584, -1200,
                                      20456, 12896,  8968,   6288,  4240,  2584,  1200,  0};
constexpr int32_t kHighInverse[4] = {-7408, -1616, 7408, 1616};

// High-band quantiser: threshold 564 (times the scale factor, >> 12) and the
// 2-bit code of the small and large magnitude for each sign.
constexpr int32_t kHighDecision = 564;
constexpr unsigned char kHighCodeNegative[3] = {0, 1, 0};
constexpr unsigned char kHighCodePositive[3] = {0, 3, 2};

// Scale-factor adaptation: the log-domain increment of each magnitude class.
constexpr int kLowMagnitudeClass[16] = {0, 7, 6, 5, 4, 3, 2, 1, 7, 6, 5, 4, 3, 2, 1, 0};
constexpr int32_t kLowLogIncrement[8] = {-60, -30, 58, 172, 334, 538, 1198, 3042};
constexpr int kHighMagnitudeClass[4] = {2, 1, 2, 1};
constexpr int32_t kHighLogIncrement[3] = {0, -214, 798};
constexpr int32_t kLowLogMax = 18432;
constexpr int32_t kHighLogMax = 22528;
// 2048 x 2^(i/32): the mantissa of the log-to-linear conversion.
constexpr int32_t kInverseLog[32] = {
    2048, 2093, 2139, 2186, 2233, 2282, 2332, 2383, 2435, 2489, 2543, 2599, 2656, 2714, 2774, 2834,
    2896, 2960, 3025, 3091, 3158, 3228, 3298, 3371, 3444, 3520, 3597, 3676, 3756, 3838, 3922, 4008};

constexpr int32_t kBandMin = -16384;
constexpr int32_t kBandMax = 16383;

int32_t Sat16(int32_t v) { return std::clamp(v, int32_t{-32768}, int32_t{32767}); }

// The sign bit of a 16-bit value: -1 for negative, 0 otherwise (0 counts as
// positive).
int32_t SignOf(int32_t v) { return v < 0 ? -1 : 0; }

// Magnitude for the quantiser decision, one's complement for negatives.
int32_t QuantiserMagnitude(int32_t e) { return e >= 0 ? e : -(e + 1); }

// SCALEL / SCALEH: the linear scale factor of a log scale factor.
int32_t ScaleFromLog(int32_t nb, int shiftBase) {
    const int32_t mantissa = kInverseLog[(nb >> 6) & 31];
    const int shift = shiftBase - (nb >> 11);
    const int32_t linear = shift < 0 ? mantissa << -shift : mantissa >> shift;
    return linear << 2;
}

// LOGSCL + SCALEL: leak the log scale factor and add the class increment.
void AdaptLowScale(Band *band, int code4) {
    const int32_t nb = ((band->nb * 127) >> 7) + kLowLogIncrement[kLowMagnitudeClass[code4]];
    band->nb = std::clamp(nb, int32_t{0}, kLowLogMax);
    band->det = ScaleFromLog(band->nb, 8);
}

// LOGSCH + SCALEH.
void AdaptHighScale(Band *band, int code2) {
    const int32_t nb = ((band->nb * 127) >> 7) + kHighLogIncrement[kHighMagnitudeClass[code2]];
    band->nb = std::clamp(nb, int32_t{0}, kHighLogMax);
    band->det = ScaleFromLog(band->nb, 10);
}

// The predictor update shared by both bands, with dq the quantised
// difference of this sample.
void AdaptPredictor(Band *band, int32_t dq) {
    // RECONS, PARREC.
    const int32_t r0 = Sat16(band->s + dq);
    const int32_t p0 = Sat16(band->sz + dq);

    // UPPOL2: second pole coefficient, leaked, steered by the signs of p.
    const int32_t sg0 = SignOf(p0);
    const int32_t sg1 = SignOf(band->p[1]);
    const int32_t sg2 = SignOf(band->p[2]);
    const int32_t f = Sat16(band->a[1] * 4);
    const int32_t steer = std::min(sg0 == sg1 ? -f : f, int32_t{32767});
    int32_t a2 = (steer >> 7) + (sg0 == sg2 ? 128 : -128) + ((band->a[2] * 32512) >> 15);
    a2 = std::clamp(a2, int32_t{-12288}, int32_t{12288});

    // UPPOL1: first pole coefficient, kept inside the stability triangle.
    int32_t a1 = Sat16((sg0 == sg1 ? 192 : -192) + ((band->a[1] * 32640) >> 15));
    const int32_t limit = Sat16(15360 - a2);
    a1 = std::clamp(a1, -limit, limit);

    // UPZERO, DELAYA and FILTEZ in one pass from the oldest tap: each zero
    // coefficient takes its sign-sign step against the difference it held,
    // the differences move one place on, and the coefficient meets its new
    // difference. (A doubled difference has the sign of the difference; 0
    // counts as positive.)
    const int32_t gain = (dq == 0) ? 0 : 128;
    int32_t zeros = 0;
    for (int i = kZeroTaps; i >= 1; --i) {
        const int32_t step = ((band->d2[i] ^ dq) < 0) ? -gain : gain;
        band->b[i] = Sat16(step + ((band->b[i] * 32640) >> 15));
        band->d2[i] = (i > 1) ? band->d2[i - 1] : Sat16(2 * dq);
        zeros += (band->b[i] * band->d2[i]) >> 15;
    }
    band->sz = Sat16(zeros);

    // DELAYA for the pole section, then FILTEP and PREDIC: the estimate of
    // the next sample.
    band->r2[2] = band->r2[1];
    band->r2[1] = Sat16(2 * r0);
    band->p[2] = band->p[1];
    band->p[1] = p0;
    band->a[1] = a1;
    band->a[2] = a2;
    band->sp = Sat16(((band->a[1] * band->r2[1]) >> 15) + ((band->a[2] * band->r2[2]) >> 15));
    band->s = Sat16(band->sp + band->sz);
}

void ResetBand(Band *band, int32_t det) {
    std::memset(band, 0, sizeof(*band));
    band->det = det;
}

unsigned char EncodeLow(Band *band, int32_t xl) {
    const int32_t el = Sat16(xl - band->s);
    const int32_t magnitude = QuantiserMagnitude(el);
    // The first interval whose upper level lies above the magnitude; the
    // levels rise with the interval, so a binary search finds it.
    int interval = 1;
    int last = kLowIntervals;
    while (interval < last) {
        const int mid = (interval + last) / 2;
        if (magnitude < ((kLowDecision[mid] * band->det) >> 12)) {
            last = mid;
        } else {
            interval = mid + 1;
        }
    }
    const unsigned char code = el < 0 ? kLowCodeNegative[interval] : kLowCodePositive[interval];
    const int code4 = code >> 2;
    const int32_t dq = (band->det * kLowInverse4[code4]) >> 15;
    AdaptLowScale(band, code4);
    AdaptPredictor(band, dq);
    return code;
}

unsigned char EncodeHigh(Band *band, int32_t xh) {
    const int32_t eh = Sat16(xh - band->s);
    const int large = QuantiserMagnitude(eh) >= ((kHighDecision * band->det) >> 12) ? 2 : 1;
    const unsigned char code = eh < 0 ? kHighCodeNegative[large] : kHighCodePositive[large];
    const int32_t dq = (band->det * kHighInverse[code]) >> 15;
    AdaptHighScale(band, code);
    AdaptPredictor(band, dq);
    return code;
}

int32_t DecodeLow(Band *band, int code6) {
    const int32_t out =
        std::clamp(band->s + ((band->det * kLowInverse6[code6]) >> 15), kBandMin, kBandMax);
    const int code4 = code6 >> 2;
    const int32_t dq = (band->det * kLowInverse4[code4]) >> 15;
    AdaptLowScale(band, code4);
    AdaptPredictor(band, dq);
    return out;
}

int32_t DecodeHigh(Band *band, int code2) {
    const int32_t dq = (band->det * kHighInverse[code2]) >> 15;
    const int32_t out = std::clamp(band->s + dq, kBandMin, kBandMax);
    AdaptHighScale(band, code2);
    AdaptPredictor(band, dq);
    return out;
}

} // namespace

void ResetEncoder(EncoderCore *core) {
    ResetBand(&core->low, 32);
    ResetBand(&core->high, 8);
    std::memset(core->input, 0, sizeof(core->input));
    core->newest = 0;
}

void ResetDecoder(DecoderCore *core) {
    ResetBand(&core->low, 32);
    ResetBand(&core->high, 8);
    std::memset(core->difference, 0, sizeof(core->difference));
    std::memset(core->sum, 0, sizeof(core->sum));
    core->newest = 0;
}

unsigned char EncodePair(EncoderCore *core, int32_t first, int32_t second) {
    // Transmit QMF: the newest sample meets h0. Even taps sum to xA, odd taps
    // to xB; the low band is xA + xB, the high band xA - xB.
    core->newest = (core->newest == 0) ? kQmfTaps - 2 : core->newest - 2;
    const int at = core->newest;
    core->input[at] = core->input[at + kQmfTaps] = Sat16(second);
    core->input[at + 1] = core->input[at + 1 + kQmfTaps] = Sat16(first);
    const int32_t *x = core->input + at;
    int32_t xa = 0;
    int32_t xb = 0;
    for (int k = 0; k < kQmfTaps; k += 2) {
        xa += kQmf[k] * x[k];
        xb += kQmf[k + 1] * x[k + 1];
    }
    const int32_t xl = std::clamp((xa + xb) >> 13, kBandMin, kBandMax);
    const int32_t xh = std::clamp((xa - xb) >> 13, -kBandMax, kBandMax);
    const unsigned char il = EncodeLow(&core->low, xl);
    const unsigned char ih = EncodeHigh(&core->high, xh);
    return static_cast<unsigned char>((ih << 6) | il);
}

void DecodeByte(DecoderCore *core, unsigned char byte, int32_t *first, int32_t *second) {
    const int32_t rl = DecodeLow(&core->low, byte & 0x3F);
    const int32_t rh = DecodeHigh(&core->high, byte >> 6);

    // Receive QMF: the first output from the band differences with the even
    // taps, the second from the sums with the odd taps.
    core->newest = (core->newest == 0) ? kQmfHalf - 1 : core->newest - 1;
    const int at = core->newest;
    core->difference[at] = core->difference[at + kQmfHalf] =
        std::clamp(rl - rh, kBandMin, kBandMax);
    core->sum[at] = core->sum[at + kQmfHalf] = std::clamp(rl + rh, kBandMin, kBandMax);
    const int32_t *xd = core->difference + at;
    const int32_t *xs = core->sum + at;
    int32_t out1 = 0;
    int32_t out2 = 0;
    for (int i = 0; i < kQmfHalf; ++i) {
        out1 += kQmf[2 * i] * xd[i];
        out2 += kQmf[2 * i + 1] * xs[i];
    }
    *first = std::clamp(out1 >> 12, kBandMin, kBandMax);
    *second = std::clamp(out2 >> 12, kBandMin, kBandMax);
}

} // namespace g722

#include "codecs/mp2/Mp2Filterbank.h"

#include <cstring>

namespace mp2enc {

void Mp2Filterbank::Clear() {
    std::memset(history_, 0, sizeof(history_));
    newest_ = kHistory - 512;
}

void Mp2Filterbank::WindowFilterSubband(const int16_t *samples, int32_t *subbands) {
    if (newest_ < 32) {
        std::memmove(history_ + kHistory - 480, history_ + newest_, 480 * sizeof(int16_t));
        newest_ = kHistory - 480;
    }
    // The 32 new samples enter in reverse order: the last of them is X[0].
    newest_ -= 32;
    for (int i = 0; i < 32; ++i) {
        history_[newest_ + i] = samples[31 - i];
    }
    const int16_t *x = history_ + newest_;
    const int16_t *c = EnWindowI();

    int32_t y[64] = {};
    for (int j = 0; j < 8; ++j) {
        const int16_t *cj = c + 64 * j;
        const int16_t *xj = x + 64 * j;
        for (int i = 0; i < 64; ++i) {
            y[i] += cj[i] * xj[i];
        }
    }
    // Fold the 64 partial sums onto the 32 matrix inputs (the cosine of
    // (i - 16) is even about 16 and odd about 48).
    int32_t folded[32];
    folded[0] = y[16] >> 12;
    for (int m = 1; m <= 16; ++m) {
        folded[m] = static_cast<int32_t>((static_cast<int64_t>(y[16 + m]) + y[16 - m]) >> 12);
    }
    for (int m = 17; m < 32; ++m) {
        folded[m] = static_cast<int32_t>((static_cast<int64_t>(y[16 + m]) - y[80 - m]) >> 12);
    }
    const FilterRow *cosines = FilterI();
    for (int i = 0; i < 16; ++i) {
        int64_t even = 0;
        int64_t odd = 0;
        for (int m = 0; m < 32; m += 2) {
            even += (static_cast<int64_t>(cosines[i][m]) * folded[m]) >> 4;
            odd += (static_cast<int64_t>(cosines[i][m + 1]) * folded[m + 1]) >> 4;
        }
        subbands[i] = static_cast<int32_t>((even + odd) >> 7);
        subbands[31 - i] = static_cast<int32_t>((even - odd) >> 7);
    }
}

} // namespace mp2enc

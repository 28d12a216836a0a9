#include "tests/codecs/ToneSignals.h"

#include <array>
#include <cmath>

namespace codectest {

SineFitResult FitSine(const std::vector<double> &x, double frequencyHz, double rateHz) {
    // Normal equations of x[n] ~ a sin(wn) + b cos(wn) + c.
    std::array<std::array<double, 4>, 3> m{};
    const double w = 2.0 * kPi * frequencyHz / rateHz;
    for (size_t n = 0; n < x.size(); ++n) {
        const double basis[3] = {std::sin(w * static_cast<double>(n)),
                                 std::cos(w * static_cast<double>(n)), 1.0};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                m[i][j] += basis[i] * basis[j];
            }
            m[i][3] += basis[i] * x[n];
        }
    }
    // Gauss-Jordan elimination with partial pivoting.
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 3; ++row) {
            if (std::fabs(m[row][col]) > std::fabs(m[pivot][col])) {
                pivot = row;
            }
        }
        std::swap(m[col], m[pivot]);
        for (int row = 0; row < 3; ++row) {
            if (row != col && m[col][col] != 0.0) {
                const double f = m[row][col] / m[col][col];
                for (int k = col; k < 4; ++k) {
                    m[row][k] -= f * m[col][k];
                }
            }
        }
    }
    const double a = m[0][3] / m[0][0];
    const double b = m[1][3] / m[1][1];
    const double c = m[2][3] / m[2][2];
    double signal = 0.0;
    double noise = 0.0;
    for (size_t n = 0; n < x.size(); ++n) {
        const double fit =
            a * std::sin(w * static_cast<double>(n)) + b * std::cos(w * static_cast<double>(n));
        signal += fit * fit;
        const double e = x[n] - fit - c;
        noise += e * e;
    }
    SineFitResult r;
    r.amplitude = std::sqrt(a * a + b * b);
    r.sinadDb = 10.0 * std::log10(signal / (noise > 0.0 ? noise : 1e-30));
    return r;
}

} // namespace codectest

// Test signals and measurements shared by the codec tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace codectest {

constexpr double kPi = 3.14159265358979323846;

// A sine of `amplitude` (in the sample's own scale), rounded to integers.
inline std::vector<int> Sine(double frequencyHz, double rateHz, double amplitude, int count,
                             double phase = 0.0) {
    std::vector<int> out(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        out[static_cast<size_t>(n)] = static_cast<int>(
            std::lround(amplitude * std::sin(2.0 * kPi * frequencyHz * n / rateHz + phase)));
    }
    return out;
}

// -6 dBFS in 16-bit and 32-bit samples.
constexpr double kHalfScale16 = 16384.0;
constexpr double kHalfScale32 = 16384.0 * 65536.0;

// Amplitude and SINAD of a sine of known frequency, from a least-squares fit
// of a sine, a cosine and an offset; everything the fit leaves is noise and
// distortion.
struct SineFitResult {
    double amplitude = 0.0;
    double sinadDb = 0.0;
};
SineFitResult FitSine(const std::vector<double> &x, double frequencyHz, double rateHz);

inline double LevelDb(double ratio) { return 20.0 * std::log10(ratio); }

inline double Rms(const std::vector<double> &x) {
    double sum = 0.0;
    for (double v : x) {
        sum += v * v;
    }
    return x.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(x.size()));
}

} // namespace codectest

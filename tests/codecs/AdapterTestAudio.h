// Test signals and measurements for the codec adapter tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace adaptertest {

// An interleaved sine of the same phase in every channel; level in dBFS of
// its peak.
std::vector<int16_t> MakeTone(double frequencyHz, double levelDbfs, int rateHz, int channels,
                              int frames);

// "Music-like": sines at 440 Hz, 3 kHz and 9 kHz at -12, -18 and -24 dBFS plus
// pink noise at -30 dBFS (as sox's pink noise turned down by 30 dB: RMS about
// -43 dBFS), the noise independent per channel. The same seed gives the same
// samples.
std::vector<int16_t> MakeMusicLike(int rateHz, int channels, int frames, unsigned seed = 1);

// One channel of interleaved samples, as doubles.
std::vector<double> Channel(const std::vector<int16_t> &interleaved, int channels, int channel);
std::vector<double> Channel(const std::vector<int32_t> &interleaved, int channels, int channel);

// A least-squares fit of a sine of known frequency (with offset) to a signal.
struct ToneFit {
    double levelDbfs; // peak of the fitted sine
    double sinadDb;   // fitted sine against everything else
};
ToneFit FitTone(const std::vector<double> &signal, double frequencyHz, int rateHz);

// Signal-to-noise ratio of test against reference, over their common length.
double SnrDb(const std::vector<double> &reference, const std::vector<double> &test);

// The lag in 0..maxLag at which test[i + lag] best matches reference[i].
int BestLag(const std::vector<double> &reference, const std::vector<double> &test, int maxLag);

// Reads a file of 16-bit little-endian samples.
std::vector<int16_t> ReadS16(const std::string &path);
// Writes samples as 16-bit little-endian.
void WriteS16(const std::string &path, const std::vector<int16_t> &samples);

} // namespace adaptertest

#include "tests/codecs/AdapterTestAudio.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>

namespace adaptertest {

std::vector<int16_t> MakeTone(double frequencyHz, double levelDbfs, int rateHz, int channels,
                              int frames) {
    const double amplitude = 32767.0 * std::pow(10.0, levelDbfs / 20.0);
    std::vector<int16_t> out(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2.0 * M_PI * frequencyHz * i / rateHz);
        for (int c = 0; c < channels; ++c) {
            out[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(std::lround(v));
        }
    }
    return out;
}

std::vector<int16_t> MakeMusicLike(int rateHz, int channels, int frames, unsigned seed) {
    // sox's `synth pinknoise vol -30dB`: peaks near -30 dBFS, RMS -43 dBFS.
    constexpr double kPinkRmsDbfs = -43.0;
    const struct { double hz, dbfs; } sines[] = {{440, -12}, {3000, -18}, {9000, -24}};
    std::mt19937 rng(seed);
    std::normal_distribution<double> white(0.0, 1.0);
    std::vector<double> mix(static_cast<size_t>(frames) * channels);
    for (int c = 0; c < channels; ++c) {
        // Pink noise: white noise through Paul Kellett's economy filter.
        double b0 = 0, b1 = 0, b2 = 0;
        std::vector<double> pink(static_cast<size_t>(frames));
        double power = 0;
        for (int i = 0; i < frames; ++i) {
            const double w = white(rng);
            b0 = 0.99765 * b0 + w * 0.0990460;
            b1 = 0.96300 * b1 + w * 0.2965164;
            b2 = 0.57000 * b2 + w * 1.0526913;
            pink[i] = b0 + b1 + b2 + w * 0.1848;
            power += pink[i] * pink[i];
        }
        const double pinkScale =
            32767.0 * std::pow(10.0, kPinkRmsDbfs / 20.0) / std::sqrt(power / frames);
        for (int i = 0; i < frames; ++i) {
            double v = pink[i] * pinkScale;
            for (const auto &s : sines) {
                v += 32767.0 * std::pow(10.0, s.dbfs / 20.0) *
                     std::sin(2.0 * M_PI * s.hz * i / rateHz);
            }
            mix[static_cast<size_t>(i) * channels + c] = v;
        }
    }
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        out[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -32768.0, 32767.0)));
    }
    return out;
}

template <typename T> static std::vector<double> ChannelOf(const std::vector<T> &in, int n, int c) {
    std::vector<double> out;
    for (size_t i = c; i < in.size(); i += n) {
        out.push_back(static_cast<double>(in[i]));
    }
    return out;
}

std::vector<double> Channel(const std::vector<int16_t> &interleaved, int channels, int channel) {
    return ChannelOf(interleaved, channels, channel);
}

std::vector<double> Channel(const std::vector<int32_t> &interleaved, int channels, int channel) {
    std::vector<double> out = ChannelOf(interleaved, channels, channel);
    for (double &v : out) {
        v /= 65536.0; // the 16-bit value in the upper half
    }
    return out;
}

ToneFit FitTone(const std::vector<double> &signal, double frequencyHz, int rateHz) {
    // Normal equations for a*sin + b*cos + c.
    double m[3][4] = {};
    for (size_t i = 0; i < signal.size(); ++i) {
        const double w = 2.0 * M_PI * frequencyHz * static_cast<double>(i) / rateHz;
        const double basis[3] = {std::sin(w), std::cos(w), 1.0};
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) {
                m[r][k] += basis[r] * basis[k];
            }
            m[r][3] += basis[r] * signal[i];
        }
    }
    for (int p = 0; p < 3; ++p) { // Gauss-Jordan; the system is well conditioned
        for (int r = 0; r < 3; ++r) {
            if (r != p) {
                const double f = m[r][p] / m[p][p];
                for (int k = 0; k < 4; ++k) {
                    m[r][k] -= f * m[p][k];
                }
            }
        }
    }
    const double a = m[0][3] / m[0][0], b = m[1][3] / m[1][1], c = m[2][3] / m[2][2];
    double signalPower = 0, residualPower = 0;
    for (size_t i = 0; i < signal.size(); ++i) {
        const double w = 2.0 * M_PI * frequencyHz * static_cast<double>(i) / rateHz;
        const double fitted = a * std::sin(w) + b * std::cos(w);
        signalPower += fitted * fitted;
        const double residual = signal[i] - fitted - c;
        residualPower += residual * residual;
    }
    ToneFit fit;
    fit.levelDbfs = 20.0 * std::log10(std::sqrt(a * a + b * b) / 32767.0);
    fit.sinadDb = 10.0 * std::log10(signalPower / std::max(residualPower, 1e-9));
    return fit;
}

double SnrDb(const std::vector<double> &reference, const std::vector<double> &test) {
    const size_t n = std::min(reference.size(), test.size());
    double signal = 0, noise = 0;
    for (size_t i = 0; i < n; ++i) {
        signal += reference[i] * reference[i];
        noise += (reference[i] - test[i]) * (reference[i] - test[i]);
    }
    return 10.0 * std::log10(signal / std::max(noise, 1e-9));
}

int BestLag(const std::vector<double> &reference, const std::vector<double> &test, int maxLag) {
    int best = 0;
    double bestScore = -1e300;
    for (int lag = 0; lag <= maxLag; ++lag) {
        double score = 0;
        for (size_t i = 0; i + lag < test.size() && i < reference.size(); ++i) {
            score += reference[i] * test[i + lag];
        }
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

std::vector<int16_t> ReadS16(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    }
    return out;
}

void WriteS16(const std::string &path, const std::vector<int16_t> &samples) {
    std::ofstream out(path, std::ios::binary);
    for (int16_t s : samples) {
        const char bytes[2] = {static_cast<char>(s & 0xFF), static_cast<char>((s >> 8) & 0xFF)};
        out.write(bytes, 2);
    }
}

} // namespace adaptertest

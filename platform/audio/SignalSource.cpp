#include "platform/audio/SignalSource.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace orviaudio {

namespace {
constexpr double kFullScale = static_cast<double>(std::numeric_limits<int32_t>::max());
constexpr double kTwoPi = 6.283185307179586;

int32_t Scale(double value) {
    if (value >= 1.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -1.0) {
        return -std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(std::lround(value * kFullScale));
}
} // namespace

bool SignalSource::configure(const SignalSetup &setup, int rateHz, std::string *error) {
    setup_ = setup;
    rateHz_ = rateHz > 0 ? rateHz : 48000;
    position_ = 0;
    noiseState_ = setup.seed != 0 ? setup.seed : 1; // xorshift must not start at 0
    wav_.reset();
    if (setup.kind == SignalKind::WavFile) {
        auto wav = std::make_shared<WavAudio>();
        if (!ReadWavFile(setup.wavPath, wav.get(), error)) {
            return false;
        }
        wav_ = std::move(wav);
    }
    return true;
}

void SignalSource::render(int32_t *samples, int frames, int channels) {
    const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    switch (setup_.kind) {
    case SignalKind::Silence:
        std::memset(samples, 0, count * sizeof(int32_t));
        break;
    case SignalKind::Sine:
        for (int f = 0; f < frames; ++f) {
            // The phase comes from the position, so long runs do not drift.
            const double t = static_cast<double>(position_ + f) / rateHz_;
            const int32_t v = Scale(setup_.amplitude * std::sin(kTwoPi * setup_.frequencyHz * t));
            for (int c = 0; c < channels; ++c) {
                samples[static_cast<size_t>(f) * channels + c] = v;
            }
        }
        break;
    case SignalKind::Noise:
        for (size_t i = 0; i < count; ++i) {
            noiseState_ ^= noiseState_ << 13;
            noiseState_ ^= noiseState_ >> 17;
            noiseState_ ^= noiseState_ << 5;
            const double unit = static_cast<double>(noiseState_) / 4294967295.0 * 2.0 - 1.0;
            samples[i] = Scale(setup_.amplitude * unit);
        }
        break;
    case SignalKind::Impulses: {
        std::memset(samples, 0, count * sizeof(int32_t));
        const int64_t period = setup_.periodFrames > 0 ? setup_.periodFrames : 1;
        const int32_t v = Scale(setup_.amplitude);
        for (int f = 0; f < frames; ++f) {
            if ((position_ + f) % period == 0) {
                for (int c = 0; c < channels; ++c) {
                    samples[static_cast<size_t>(f) * channels + c] = v;
                }
            }
        }
        break;
    }
    case SignalKind::WavFile: {
        const size_t fileFrames = wav_->samples.size() / static_cast<size_t>(wav_->channels);
        if (fileFrames == 0) {
            std::memset(samples, 0, count * sizeof(int32_t));
            break;
        }
        for (int f = 0; f < frames; ++f) {
            const size_t frame = static_cast<size_t>(position_ + f) % fileFrames;
            for (int c = 0; c < channels; ++c) {
                samples[static_cast<size_t>(f) * channels + c] =
                    wav_->samples[frame * wav_->channels + static_cast<size_t>(c % wav_->channels)];
            }
        }
        break;
    }
    case SignalKind::Custom:
        if (setup_.custom) {
            setup_.custom(samples, frames, channels, position_);
        } else {
            std::memset(samples, 0, count * sizeof(int32_t));
        }
        break;
    }
    position_ += frames;
}

} // namespace orviaudio

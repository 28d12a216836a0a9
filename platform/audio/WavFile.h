// Linear PCM WAV files for the virtual device: a sound file as generated
// input, and captured output written out for inspection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orviaudio {

struct WavAudio {
    int channels = 0;
    int rateHz = 0;
    std::vector<int32_t> samples; // interleaved, audio in the high bits
};

// Integer PCM of 16, 24 or 32 bits (plain or extensible format), 1 to
// kMaxWavChannels channels. Never reads outside [data, data + size); a
// malformed or unsupported file fails with the reason in *error.
bool ParseWav(const uint8_t *data, size_t size, WavAudio *out, std::string *error);
bool ReadWavFile(const std::string &path, WavAudio *out, std::string *error);

// Writes 32-bit integer PCM.
bool WriteWavFile(const std::string &path, const WavAudio &audio, std::string *error);

// The most channels one of our virtual devices has; real interfaces stay
// well below.
constexpr int kMaxWavChannels = 64;

} // namespace orviaudio

// 16-bit PCM WAV files for the codec test tool and the peer tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace codectest {

struct Wav16 {
    int rateHz = 0;
    int channels = 0;
    std::vector<int16_t> samples; // interleaved
};

// Reads a 16-bit PCM WAV file. Chunks are walked within the file's length;
// anything else (other formats, a short file) is refused with a message.
bool ReadWav16(const std::string &path, Wav16 *out, std::string *error);
bool WriteWav16(const std::string &path, const Wav16 &wav, std::string *error);

} // namespace codectest

// Parses sound files for the virtual device's generated input; nothing may
// be read outside the input, and what parses must be whole frames.
#include "platform/audio/WavFile.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 20) {
        return 0;
    }
    std::vector<uint8_t> copy(data, data + size); // exactly sized, so overreads are caught
    orviaudio::WavAudio audio;
    std::string error;
    if (orviaudio::ParseWav(copy.data(), copy.size(), &audio, &error)) {
        if (audio.channels < 1 || audio.channels > orviaudio::kMaxWavChannels || audio.rateHz < 1 ||
            audio.samples.size() % size_t(audio.channels) != 0 || audio.samples.size() * 2 > size) {
            __builtin_trap();
        }
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}

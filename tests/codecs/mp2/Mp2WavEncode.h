#pragma once
// Test helper: encodes a 16-bit PCM WAV file into a Layer II stream with our
// encoder, choosing the indexes as the sender does. No priming, and the
// encoder is flushed at the end, so the stream holds every input sample
// behind the filterbank's delay of 481 samples.

#include <string>

namespace mp2test {

struct EncodeResult {
    bool ok = false;
    std::string error;
    int frames = 0;
    int framesize = 0;
    int sampleRateHz = 0;
    int channels = 0;
    int bitRateKbps = 0;
};

EncodeResult EncodeWavFile(const std::string &wavPath, const std::string &mp2Path, int bitRateBps);

} // namespace mp2test

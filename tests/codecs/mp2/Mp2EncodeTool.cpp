// Test tool: encodes a 16-bit PCM WAV file (mono or stereo, one of the six
// Layer II sampling rates) into a Layer II stream with our encoder.
//
//   mp2enc_tool <in.wav> <out.mp2> <bit rate in bit/s>
#include "tests/codecs/mp2/Mp2WavEncode.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <in.wav> <out.mp2> <bit rate in bit/s>\n", argv[0]);
        return 2;
    }
    const mp2test::EncodeResult result =
        mp2test::EncodeWavFile(argv[1], argv[2], std::atoi(argv[3]));
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
    }
    std::printf("%d frames of %d bytes, %d Hz, %d channels, %d kbit/s\n", result.frames,
                result.framesize, result.sampleRateHz, result.channels, result.bitRateKbps);
    return 0;
}

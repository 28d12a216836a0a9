// The muxer's WAV parser: every input starts with "RIFF".
#include "tests/fuzz/FuzzMp4AudioInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzMuxAudio(data, size, "RIFF", 4);
    return 0;
}

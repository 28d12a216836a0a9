// The muxer's ADTS parser: every input starts with an ADTS sync word.
#include "tests/fuzz/FuzzMp4AudioInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzMuxAudio(data, size, "\xFF\xF1", 2);
    return 0;
}

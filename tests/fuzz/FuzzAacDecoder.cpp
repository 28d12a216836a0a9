// The AAC decoder on a peer's bytes: the first byte picks the transport
// (ADTS, LOAS, or raw with the "config=" text that follows up to a zero
// byte), the rest are access units, each behind a 2-byte length. Nothing may
// be read or written outside the input and the output buffer.
#include "codecs/adapters/AacDecoderAdapter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 1 << 16) {
        return 0;
    }
    const int kind = data[0] % 3;
    size_t pos = 1;
    std::string config;
    if (kind == AacKindRaw) {
        while (pos < size && data[pos] != 0) {
            config.push_back(static_cast<char>(data[pos++]));
        }
        ++pos;
    }
    AacDecoderAdapter dec;
    if (dec.FdkAACDecLibInit(kind, kind == AacKindRaw ? config.c_str() : nullptr) != 0) {
        return 0;
    }
    auto out = std::make_unique<int32_t[]>(kAacDecodeOutputSamples);
    while (pos + 2 <= size) {
        const size_t length = std::min<size_t>((data[pos] << 8) | data[pos + 1], size - pos - 2);
        pos += 2;
        // An exact copy, so that a read past the unit is seen.
        std::vector<unsigned char> unit(data + pos, data + pos + length);
        const int mode = length > 0 ? unit[0] % 4 : 0;
        const int frames = dec.FdkAACDecLibDec(out.get(), unit.data(), int(unit.size()), mode);
        int channels = 0, rate = 0, aot = 0, flags = 0, bitRate = 0;
        dec.FdkAACDecGetInfo(&channels, &rate, &aot, &flags, &bitRate);
        if (frames > 0 && frames * channels > kAacDecodeOutputSamples) {
            __builtin_trap();
        }
        pos += length;
    }
    return 0;
}

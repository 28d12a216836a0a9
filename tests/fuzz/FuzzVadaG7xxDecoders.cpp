// The VADA, G.722 and G.711 decoders take received payloads as they come:
// any bytes must decode without faults and within the output range. The
// first byte picks the decoder, the rest is the payload.
#include "codecs/g7xx/G711.h"
#include "codecs/g7xx/G722.h"
#include "codecs/vada/Vada.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The largest RTP payload the receiver hands on.
constexpr size_t kMaxPayload = 2012;
// Enough samples for kMaxPayload bytes of any of these codecs (G.722: 2 per byte).
constexpr size_t kMaxSamples = 2 * kMaxPayload;

short out16[kMaxSamples];
int out32[kMaxSamples];

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

void DecodeVada(int channels, int bits, const uint8_t *data, int size) {
    ulccdecoder *dec = VADADecInit(channels, bits);
    if (bits == 24) {
        const int n = VADA24Decode(data, out32, size, dec);
        for (int i = 0; i < n * channels; ++i) {
            Check(out32[i] >= -0x7FFF000 && out32[i] <= 0x7FFF000);
        }
    } else {
        const int n = VADADecode(data, out16, size, dec);
        for (int i = 0; i < n * channels; ++i) {
            Check(out16[i] >= -32767);
        }
    }
    VADADecExit(dec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const int which = data[0] % 8;
    const uint8_t *payload = data + 1;
    const int bytes = static_cast<int>(size - 1 < kMaxPayload ? size - 1 : kMaxPayload);
    switch (which) {
    case 0:
        DecodeVada(1, 16, payload, bytes);
        break;
    case 1:
        DecodeVada(2, 16, payload, bytes);
        break;
    case 2:
        DecodeVada(1, 24, payload, bytes);
        break;
    case 3:
        DecodeVada(2, 24, payload, bytes);
        break;
    case 4: {
        ulccdecoder *dec = VADASpchDecInit();
        const int n = VADASpchDecode(payload, out16, bytes, dec);
        for (int i = 0; i < n; ++i) {
            Check(out16[i] >= -32767);
        }
        VADADecExit(dec);
        break;
    }
    case 5: {
        G722DecState *dec = G722DecInit();
        const int n = DoG722Dec(out32, bytes, payload, dec);
        Check(n == 2 * bytes);
        for (int i = 0; i < n; ++i) {
            Check(out32[i] % 131072 == 0);
        }
        G722DecExit(dec);
        break;
    }
    default: {
        const int n = DoG711Dec(out32, bytes, payload, which - 6);
        Check(n == bytes);
        for (int i = 0; i < n; ++i) {
            Check(out32[i] % 65536 == 0);
        }
        break;
    }
    }
    return 0;
}

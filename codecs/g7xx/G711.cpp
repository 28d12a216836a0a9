/*
 * Converts 48 kHz samples to G.711 bytes and such bytes back to 8 kHz samples. Encoding pushes six
 * samples into the handle's history, filters once, then clamps and compands the result; decoding
 * treats each byte alone. G711Decimate advances the same history, so the order of calls on one
 * handle affects the output.
 */
#include "codecs/g7xx/G711.h"

#include <algorithm>

const int G711firtab[kG711FirTaps] = {
    -257, -395, -452,  -410,  -268, -49,  204,  437,  596,   633,   525,  276,  -76,
    -469, -821, -1041, -1054, -805, -281, 489,  1439, 2464,  3441,  4248, 4779, 4964,
    4779, 4248, 3441,  2464,  1439, 489,  -281, -805, -1054, -1041, -821, -469, -76,
    276,  525,  633,   596,   437,  204,  -49,  -268, -410,  -452,  -395, -257};

namespace {

constexpr int kGroupSamples = 6; // 48 kHz samples per 8 kHz sample

int DecimateGroup(srcG *h, const int *in) {
    for (int i = 0; i < kGroupSamples; ++i) {
        g7xx::PushSample(h, g7xx::RoundTo16(in[i]));
    }
    return g7xx::FilterHistory(h, G711firtab) >> 15;
}

// G.722 uses the same handle type, so the codec tag must be checked as well as null.
bool IsG711(const srcG *h) { return h != nullptr && h->codec == G7xxCodec::G711; }

unsigned char ALawCompress(int v) {
    // One's complement maps -32768 to 32767, so the magnitude cannot overflow. For v = 1000, m
    // goes 62, 31 with exponent 2, then 47; sign and XOR give 0xFA, which expands to 1008.
    int m = (v >= 0 ? v : -v - 1) >> 4; // 0..2047
    if (m > 15) {
        int exponent = 1;
        while (m > 31) {
            m >>= 1;
            ++exponent;
        }
        m = (m - 16) + (exponent << 4);
    }
    if (v >= 0) {
        m |= 0x80;
    }
    return static_cast<unsigned char>(m ^ 0x55);
}

unsigned char MuLawCompress(int v) {
    constexpr int kBias = 33;
    // The cap keeps segment at 8 or below; 32767 would otherwise reach 8224 and segment 9. For v =
    // 1000, a is 283 and segment 4, giving 0xCE, which expands to 988.
    const int a = std::min((v >= 0 ? v : -v - 1) / 4 + kBias, 0x1FFF);
    int segment = 1;
    for (int rest = a >> 6; rest != 0; rest >>= 1) {
        ++segment;
    }
    int code = ((8 - segment) << 4) | (15 - ((a >> segment) & 15));
    if (v >= 0) {
        code |= 0x80;
    }
    return static_cast<unsigned char>(code);
}

int ALawExpand(unsigned char code) {
    const int a = code ^ 0x55;
    int t = (a & 0x0F) << 4;
    const int segment = (a >> 4) & 7;
    if (segment == 0) {
        t += 8;
    } else {
        t = (t + 0x108) << (segment - 1);
    }
    return (code & 0x80) ? t : -t;
}

int MuLawExpand(unsigned char code) {
    const int u = static_cast<unsigned char>(~code);
    const int t = (((u & 0x0F) << 3) + 132) << ((u >> 4) & 7);
    return (code & 0x80) ? t - 132 : 132 - t;
}

} // namespace

unsigned char G711Compress(int law, int value) {
    value = std::clamp(value, -32768, 32767);
    return law == 0 ? ALawCompress(value) : MuLawCompress(value);
}

int G711Expand(int law, unsigned char code) {
    return law == 0 ? ALawExpand(code) : MuLawExpand(code);
}

srcG *G711Init(int /*law*/) { return g7xx::NewHandle(G7xxCodec::G711, kG711FirTaps); }

int G711Encode(int law, int *samples, int count, srcG *handle) {
    if (!IsG711(handle) || samples == nullptr || count < kGroupSamples) {
        return 0;
    }
    // A remainder is dropped: 20 samples make 3 groups, and the last 2 never enter the history.
    const int groups = count / kGroupSamples;
    auto *bytes = reinterpret_cast<unsigned char *>(samples);
    for (int g = 0; g < groups; ++g) {
        const int value = DecimateGroup(handle, samples + g * kGroupSamples);
        // Byte g lies inside group g's samples, which are already read.
        bytes[g] = G711Compress(law, value);
    }
    return groups;
}

void G711Exit(srcG *handle) { delete handle; }

int DoG711Dec(int *out, int count, const unsigned char *bytes, int law) {
    if (out == nullptr || bytes == nullptr || count <= 0) {
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        // The largest expanded magnitude, 32256, still fits in 32 bits after scaling.
        out[i] = G711Expand(law, bytes[i]) * 65536;
    }
    return count;
}

int G711Decimate(srcG *handle, const int *samples, int count, int *out) {
    if (!IsG711(handle) || samples == nullptr || out == nullptr || count < kGroupSamples) {
        return 0;
    }
    const int groups = count / kGroupSamples;
    for (int g = 0; g < groups; ++g) {
        out[g] = DecimateGroup(handle, samples + g * kGroupSamples);
    }
    return groups;
}

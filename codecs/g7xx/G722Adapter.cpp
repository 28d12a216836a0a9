#include "codecs/g7xx/G722.h"

#include <new>

const int G722firtab[kG722FirTaps] = {-480,  -869,  -585, 260,  1066, 1134, 204,  -1222, -2069,
                                      -1312, 1321,  5034, 8280, 9567, 8280, 5034, 1321,  -1312,
                                      -2069, -1222, 204,  1134, 1066, 260,  -585, -869,  -480};

namespace {

constexpr int kGroupSamples = 6; // 48 kHz samples per coded byte
constexpr int kDecimation = 3;   // 48 kHz -> 16 kHz

// One group of 6 input samples: a 16 kHz sample after the third and after
// the sixth.
void DecimateGroup(srcG *h, const int *in, int32_t *first, int32_t *second) {
    int32_t *out[2] = {first, second};
    for (int half = 0; half < 2; ++half) {
        for (int i = 0; i < kDecimation; ++i) {
            g7xx::PushSample(h, g7xx::RoundTo16(in[half * kDecimation + i]));
        }
        *out[half] = g7xx::FilterHistory(h, G722firtab) >> 16;
    }
}

bool IsG722(const srcG *h) { return h != nullptr && h->codec == G7xxCodec::G722; }

} // namespace

srcG *G722Init() { return g7xx::NewHandle(G7xxCodec::G722, kG722FirTaps); }

int G722Encode(int *samples, int count, srcG *handle) {
    if (!IsG722(handle) || samples == nullptr || count < kGroupSamples) {
        return 0;
    }
    // Only whole groups: a count that is not a multiple of 6 must not make
    // the loop read past the caller's samples.
    const int groups = count / kGroupSamples;
    auto *bytes = reinterpret_cast<unsigned char *>(samples);
    for (int g = 0; g < groups; ++g) {
        int32_t first;
        int32_t second;
        DecimateGroup(handle, samples + g * kGroupSamples, &first, &second);
        // Byte g lies inside group g's samples, which are already read.
        bytes[g] = g722::EncodePair(&handle->g722Core, first, second);
    }
    return groups;
}

void G722Exit(srcG *handle) { delete handle; }

G722DecState *G722DecInit() {
    auto *state = new (std::nothrow) G722DecState{};
    if (state != nullptr) {
        g722::ResetDecoder(&state->core);
    }
    return state;
}

void G722DecExit(G722DecState *state) { delete state; }

int DoG722Dec(int *out, int count, const unsigned char *bytes, G722DecState *state) {
    if (state == nullptr || out == nullptr || bytes == nullptr || count <= 0) {
        return 0;
    }
    constexpr int32_t kOutputScale = 131072; // core sample << 17, without shifting negatives
    for (int i = 0; i < count; ++i) {
        int32_t first;
        int32_t second;
        g722::DecodeByte(&state->core, bytes[i], &first, &second);
        out[2 * i] = first * kOutputScale;
        out[2 * i + 1] = second * kOutputScale;
    }
    return 2 * count;
}

int G722Decimate(srcG *handle, const int *samples, int count, int *out) {
    if (!IsG722(handle) || samples == nullptr || out == nullptr || count < kGroupSamples) {
        return 0;
    }
    const int groups = count / kGroupSamples;
    for (int g = 0; g < groups; ++g) {
        DecimateGroup(handle, samples + g * kGroupSamples, &out[2 * g], &out[2 * g + 1]);
    }
    return 2 * groups;
}

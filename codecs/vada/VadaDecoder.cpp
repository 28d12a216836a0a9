// VADA decoder: accumulates the steps, undoes the emphasis and applies a
// fixed one-pole low-pass. Every byte sequence decodes: the quantiser step and
// the de-emphasis divisor are at least 1, sums wrap in 32 bits and the
// low-pass value is limited before it is output.
#include "codecs/vada/Vada.h"
#include "codecs/vada/VadaInternal.h"

#include <algorithm>
#include <cstdint>

namespace vada {
namespace {

// lp is held at 4096 times the 16-bit scale (VADA, VADA-s) or 16 times the
// 24-bit scale (VADA-24); this limit keeps both outputs inside their range.
constexpr int32_t kLowPassLimit = 0x7FFF000;
constexpr int kSpeechLowPass = 255;

enum class Output { Vada16, Vada24, Speech };

// (value) / d with truncation; the encoder writes only e = 0 or 7, so the
// common divisors get a constant form.
inline int32_t DivideByEmphasis(int32_t value, int32_t d) {
    if (d == 1) {
        return value;
    }
    if (d == 8) {
        return value / 8;
    }
    return value / d;
}

// Decodes one channel of one block into out[0], out[stride], ...
template <Output kind, typename Sample>
void DecodeChannel(const ChannelCode &c, int n, ulccdecoder *state, int channel, Sample *out,
                   int stride) {
    const int32_t q = static_cast<int32_t>(c.step) + 1; // the step field is at most 26 bits
    const int32_t d = c.emphasis + 1;
    int32_t x = state->x[channel];
    int32_t lp = state->lp[channel];
    int32_t y = c.y0;
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            y = WrapAdd(y, c.codes[i] * q);
        }
        if constexpr (kind == Output::Vada24) {
            x = WrapAdd(x, DivideByEmphasis(WrapSub(y, x), d));
            lp = WrapAdd(lp, WrapMul(WrapSub(x, lp >> 4), outputlp) >> 4);
        } else {
            const int32_t scaled = WrapMul(y, 16);
            x = WrapAdd(x, DivideByEmphasis(WrapSub(scaled, x), d));
            const int coefficient = (kind == Output::Speech) ? kSpeechLowPass : outputlp;
            lp = WrapAdd(lp, WrapMul(coefficient, WrapSub(x, lp >> 8)));
        }
        lp = std::clamp(lp, -kLowPassLimit, kLowPassLimit);
        if constexpr (kind == Output::Vada24) {
            out[i * stride] = lp;
        } else {
            out[i * stride] = static_cast<Sample>((lp + 2048) >> 12);
        }
    }
    state->x[channel] = x;
    state->lp[channel] = lp;
}

ulccdecoder *NewDecoder(VadaVariant variant, int channels, int blockLength, int frameLength) {
    return NewState<ulccdecoder>(variant, channels, blockLength, frameLength);
}

template <typename Sample, typename BlockDecoder>
int DecodeFrames(const unsigned char *data, Sample *out, int bytes, ulccdecoder *state,
                 BlockDecoder decoder) {
    if (data == nullptr || out == nullptr || bytes <= 0) {
        return 0;
    }
    const int frames = bytes / state->frameLength;
    const int perBlock = state->blockLength * state->channels;
    for (int f = 0; f < frames; ++f) {
        decoder(data + f * state->frameLength, out + f * perBlock, state);
    }
    return frames * state->blockLength;
}

} // namespace
} // namespace vada

using vada::ChannelCode;
using vada::Output;

ulccdecoder *VADADecInit(int channels, int bits) {
    return vada::NewHqState(channels, bits, vada::NewDecoder);
}

ulccdecoder *VADASpchDecInit() {
    return vada::NewDecoder(VadaVariant::Speech, 1, kVadaSpeechBlockSamples, kVadaSpeechFrameBytes);
}

void VADADecExit(ulccdecoder *state) { delete state; }

void MonoHQDecompress(const unsigned char *frame, short *out, ulccdecoder *state) {
    ChannelCode c;
    vada::UnpackMono(frame, &c);
    vada::DecodeChannel<Output::Vada16>(c, kVadaBlockSamples, state, 0, out, 1);
}

void StereoHQDecompress(const unsigned char *frame, short *out, ulccdecoder *state) {
    ChannelCode l;
    ChannelCode r;
    vada::UnpackStereo(frame, &l, &r);
    vada::DecodeChannel<Output::Vada16>(l, kVadaBlockSamples, state, 0, out, 2);
    vada::DecodeChannel<Output::Vada16>(r, kVadaBlockSamples, state, 1, out + 1, 2);
}

void MonoHQ24Decompress(const unsigned char *frame, int *out, ulccdecoder *state) {
    ChannelCode c;
    vada::UnpackMono24(frame, &c);
    vada::DecodeChannel<Output::Vada24>(c, kVadaBlockSamples, state, 0, out, 1);
}

void StereoHQ24Decompress(const unsigned char *frame, int *out, ulccdecoder *state) {
    ChannelCode l;
    ChannelCode r;
    vada::UnpackStereo24(frame, &l, &r);
    vada::DecodeChannel<Output::Vada24>(l, kVadaBlockSamples, state, 0, out, 2);
    vada::DecodeChannel<Output::Vada24>(r, kVadaBlockSamples, state, 1, out + 1, 2);
}

void MonoSpchDecompress(const unsigned char *frame, short *out, ulccdecoder *state) {
    ChannelCode c;
    vada::UnpackSpeech(frame, &c);
    vada::DecodeChannel<Output::Speech>(c, kVadaSpeechBlockSamples, state, 0, out, 1);
}

int VADADecode(const unsigned char *data, short *out, int bytes, ulccdecoder *state) {
    if (state == nullptr || state->variant != VadaVariant::Vada16) {
        return 0;
    }
    return vada::DecodeFrames(data, out, bytes, state,
                              state->channels == 2 ? StereoHQDecompress : MonoHQDecompress);
}

int VADA24Decode(const unsigned char *data, int *out, int bytes, ulccdecoder *state) {
    if (state == nullptr || state->variant != VadaVariant::Vada24) {
        return 0;
    }
    return vada::DecodeFrames(data, out, bytes, state,
                              state->channels == 2 ? StereoHQ24Decompress : MonoHQ24Decompress);
}

int VADASpchDecode(const unsigned char *data, short *out, int bytes, ulccdecoder *state) {
    if (state == nullptr || state->variant != VadaVariant::Speech) {
        return 0;
    }
    return vada::DecodeFrames(data, out, bytes, state, MonoSpchDecompress);
}

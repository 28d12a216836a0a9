// Pieces the VADA encoder and decoder share: the coded fields of one channel
// of one block, the frame layouts that carry them, and 32-bit wrap-around
// arithmetic.
#pragma once

#include "codecs/vada/Vada.h"

#include <cstdint>
#include <new>

namespace vada {

// Any byte sequence must decode, so the decoder's sums may leave the 32-bit
// range; the codec defines them to wrap in two's complement. Signed overflow
// is undefined in C++, so the wrapping sums go through unsigned arithmetic.
inline int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// The coded fields of one channel of one block. codes[i] is the step count
// of sample i (1..n-1); codes[0] is unused.
struct ChannelCode {
    int32_t y0;    // first emphasised sample, with the carried error
    uint32_t step; // step size S; the quantiser step is S + 1
    int emphasis;  // emphasis factor e
    int8_t codes[kVadaSpeechBlockSamples];
};

// Frame layouts. Pack stores only the low bits of each value that fit its
// field; Unpack sign-extends y0 and the step counts.
void PackMono(const ChannelCode &c, unsigned char *frame);
void PackStereo(const ChannelCode &left, const ChannelCode &right, unsigned char *frame);
void PackMono24(const ChannelCode &c, unsigned char *frame);
void PackStereo24(const ChannelCode &left, const ChannelCode &right, unsigned char *frame);
void PackSpeech(const ChannelCode &c, unsigned char *frame);

void UnpackMono(const unsigned char *frame, ChannelCode *c);
void UnpackStereo(const unsigned char *frame, ChannelCode *left, ChannelCode *right);
void UnpackMono24(const unsigned char *frame, ChannelCode *c);
void UnpackStereo24(const unsigned char *frame, ChannelCode *left, ChannelCode *right);
void UnpackSpeech(const unsigned char *frame, ChannelCode *c);

// The largest step size each frame field holds.
constexpr uint32_t kStepMaxVada = 0xFFFF;
constexpr uint32_t kStepMaxVada24Mono = 0x3FFFC00;
constexpr uint32_t kStepMaxVada24Stereo = 0xFFFF00;
constexpr uint32_t kStepMaxSpeech = 0xFFF;

// Bytes of one frame of the 16- or 24-bit variant (16 or 24 bits given as
// `bits`, any other value counts as 16) for one or two channels.
constexpr int FrameBytes(int bits, int channels) {
    if (bits == 24) {
        return channels == 2 ? kVada24StereoFrameBytes : kVada24MonoFrameBytes;
    }
    return channels == 2 ? kVadaStereoFrameBytes : kVadaMonoFrameBytes;
}

// A zeroed encoder or decoder state for one stream; null when memory is out.
template <typename State>
State *NewState(VadaVariant variant, int channels, int blockLength, int frameLength) {
    auto *state = new (std::nothrow) State{};
    if (state != nullptr) {
        state->variant = variant;
        state->channels = channels;
        state->blockLength = blockLength;
        state->frameLength = frameLength;
    }
    return state;
}

// Makes the encoder or decoder state of a VADA (`bits` 16) or VADA-24 (`bits`
// 24) stream through `make`; null when `channels` is neither 1 nor 2.
template <typename State>
State *NewHqState(int channels, int bits,
                  State *(*make)(VadaVariant variant, int channels, int blockLength,
                                 int frameLength)) {
    if (channels != 1 && channels != 2) {
        return nullptr;
    }
    return make(bits == 24 ? VadaVariant::Vada24 : VadaVariant::Vada16, channels,
                kVadaBlockSamples, FrameBytes(bits, channels));
}

} // namespace vada

// VADA encoder. Per block and channel: an attack test picks the emphasis
// factor from the block's spectral slope, a first-order high-frequency boost
// is applied, the first emphasised sample is sent whole and every further one
// as a step count from the previous reconstructed sample, with one step size
// per block. The quantisation error is fed back and carried into the next
// block's first sample.
#include "codecs/vada/Vada.h"
#include "codecs/vada/VadaInternal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace vada {
namespace {

// Fixed per variant and channel count.
struct CodingRules {
    bool speech;      // VADA-s attack test and step size
    uint32_t stepMax; // largest S the frame field holds
    int codeMin;      // step-count range
    int codeMax;
};

constexpr CodingRules kRulesVada{false, kStepMaxVada, DiffMin, DiffMax};
constexpr CodingRules kRulesVada24Mono{false, kStepMaxVada24Mono, DiffMin, DiffMax};
constexpr CodingRules kRulesVada24Stereo{false, kStepMaxVada24Stereo, DiffMin, DiffMax};
constexpr CodingRules kRulesSpeech{true, kStepMaxSpeech, -16, 15};

// e = 0 when the block has strong high-frequency content (its largest
// sample-to-sample change is large against its peak), else efAttack. The
// test is stricter after an unemphasised block, so the choice does not
// flutter. The last sample enters only as the partner of a change.
int ChooseEmphasis(const int32_t *a, int n, int previousEmphasis, bool speech) {
    int32_t peak = 0;
    int32_t slope = 0;
    for (int i = 0; i < n - 1; ++i) {
        peak = std::max(peak, std::abs(a[i]));
        slope = std::max(slope, std::abs(a[i] - a[i + 1]));
    }
    bool strongHighs;
    if (speech) {
        // Factors 1.25 and 0.75 in integer form.
        strongHighs = previousEmphasis == 0 ? 5 * slope > 4 * peak : 3 * slope > 4 * peak;
    } else {
        strongHighs = slope * (previousEmphasis == 0 ? dfhi : dflo) > peak;
    }
    return strongHighs ? 0 : efAttack;
}

uint32_t Magnitude(int32_t v) {
    return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
}

// Codes one channel of one block. a[] holds n input samples (16-bit values,
// or the 24-bit values for VADA-24).
void CodeChannel(const int32_t *a, int n, const CodingRules &rules, ulccencoder *state, int channel,
                 ChannelCode *out) {
    const int e = ChooseEmphasis(a, n, state->emphasis[channel], rules.speech);
    state->emphasis[channel] = e;

    int32_t y[kVadaSpeechBlockSamples];
    int32_t previous = state->previous[channel];
    for (int i = 0; i < n; ++i) {
        y[i] = a[i] + e * (a[i] - previous); // within 31 bits for 24-bit input
        previous = a[i];
    }
    state->previous[channel] = a[n - 1];
    y[0] = WrapAdd(y[0], state->err[channel]);

    uint32_t largestChange = 0;
    for (int i = 1; i < n; ++i) {
        largestChange = std::max(largestChange, Magnitude(WrapSub(y[i], y[i - 1])));
    }
    const uint32_t d = largestChange;
    uint32_t step;
    if (rules.speech) {
        step = (e == 0) ? (d >> 4) + (d >> 5) : (d >> 4) + (d >> 6);
    } else {
        step = (e == 0) ? (d >> 3) + (d >> 4) : (d >> 3) + (d >> 5);
    }
    step = std::min(step, rules.stepMax);
    const int32_t q = static_cast<int32_t>(step) + 1;
    const int32_t half = q >> 1;

    out->y0 = y[0];
    out->step = step;
    out->emphasis = e;
    int32_t rec = y[0];
    int32_t err = 0;
    for (int i = 1; i < n; ++i) {
        const int32_t target = WrapAdd(WrapAdd(WrapSub(y[i], rec), WrapAdd(err, err >> 1)), half);
        const int32_t code = std::clamp(target / q, int32_t{rules.codeMin}, int32_t{rules.codeMax});
        out->codes[i] = static_cast<int8_t>(code);
        rec = WrapAdd(rec, code * q);
        err = WrapAdd(err, WrapSub(y[i], rec));
    }
    state->err[channel] = err;
}

ulccencoder *NewEncoder(VadaVariant variant, int channels, int blockLength, int frameLength) {
    auto *state = NewState<ulccencoder>(variant, channels, blockLength, frameLength);
    if (state == nullptr) {
        return nullptr;
    }
    for (int c = 0; c < kVadaMaxChannels; ++c) {
        state->err[c] = 0;
        state->previous[c] = 0;
        state->emphasis[c] = 1; // the first block is tested with dflo
    }
    return state;
}

// Coded bytes of count samples, block after block, frame k written at byte
// k x frame length of the same buffer. A frame is never longer than its block
// and each block is copied out before its frame is written, so coding in place
// is safe.
template <typename Sample, typename BlockCoder>
int EncodeBlocks(Sample *samples, int count, ulccencoder *state, BlockCoder coder) {
    if (samples == nullptr || count <= 0) {
        return 0;
    }
    const int perBlock = state->blockLength * state->channels;
    const int blocks = count / perBlock;
    auto *bytes = reinterpret_cast<unsigned char *>(samples);
    for (int b = 0; b < blocks; ++b) {
        coder(samples + b * perBlock, bytes + b * state->frameLength, state);
    }
    return blocks * state->frameLength;
}

// The two channels of an interleaved stereo block, each sample shifted right
// by `shift` bits (8 takes 24-bit samples from the top of 32).
template <typename Sample>
void SplitStereo(const Sample *block, int shift, int32_t *left, int32_t *right) {
    for (int i = 0; i < kVadaBlockSamples; ++i) {
        left[i] = block[2 * i] >> shift;
        right[i] = block[2 * i + 1] >> shift;
    }
}

} // namespace
} // namespace vada

using vada::ChannelCode;

ulccencoder *VADAEncInit(int channels, int bits) {
    return vada::NewHqState(channels, bits, vada::NewEncoder);
}

ulccencoder *VADASpchEncInit() {
    return vada::NewEncoder(VadaVariant::Speech, 1, kVadaSpeechBlockSamples, kVadaSpeechFrameBytes);
}

void VADAEncExit(ulccencoder *state) { delete state; }

void MonoHQCompress(const short *block, unsigned char *frame, ulccencoder *state) {
    int32_t a[kVadaBlockSamples];
    std::copy(block, block + kVadaBlockSamples, a);
    ChannelCode code;
    vada::CodeChannel(a, kVadaBlockSamples, vada::kRulesVada, state, 0, &code);
    vada::PackMono(code, frame);
}

void StereoHQCompress(const short *block, unsigned char *frame, ulccencoder *state) {
    int32_t left[kVadaBlockSamples];
    int32_t right[kVadaBlockSamples];
    vada::SplitStereo(block, 0, left, right);
    ChannelCode l;
    ChannelCode r;
    vada::CodeChannel(left, kVadaBlockSamples, vada::kRulesVada, state, 0, &l);
    vada::CodeChannel(right, kVadaBlockSamples, vada::kRulesVada, state, 1, &r);
    vada::PackStereo(l, r, frame);
}

void MonoHQ24Compress(const int *block, unsigned char *frame, ulccencoder *state) {
    int32_t a[kVadaBlockSamples];
    for (int i = 0; i < kVadaBlockSamples; ++i) {
        a[i] = block[i] >> 8;
    }
    ChannelCode code;
    vada::CodeChannel(a, kVadaBlockSamples, vada::kRulesVada24Mono, state, 0, &code);
    vada::PackMono24(code, frame);
}

void StereoHQ24Compress(const int *block, unsigned char *frame, ulccencoder *state) {
    int32_t left[kVadaBlockSamples];
    int32_t right[kVadaBlockSamples];
    vada::SplitStereo(block, 8, left, right);
    ChannelCode l;
    ChannelCode r;
    vada::CodeChannel(left, kVadaBlockSamples, vada::kRulesVada24Stereo, state, 0, &l);
    vada::CodeChannel(right, kVadaBlockSamples, vada::kRulesVada24Stereo, state, 1, &r);
    vada::PackStereo24(l, r, frame);
}

void MonoSpchCompress(const short *block, unsigned char *frame, ulccencoder *state) {
    int32_t a[kVadaSpeechBlockSamples];
    std::copy(block, block + kVadaSpeechBlockSamples, a);
    ChannelCode code;
    vada::CodeChannel(a, kVadaSpeechBlockSamples, vada::kRulesSpeech, state, 0, &code);
    vada::PackSpeech(code, frame);
}

int VADAEncode(short *samples, int count, ulccencoder *state) {
    if (state == nullptr || state->variant != VadaVariant::Vada16) {
        return 0;
    }
    return vada::EncodeBlocks(samples, count, state,
                              state->channels == 2 ? StereoHQCompress : MonoHQCompress);
}

int VADA24Encode(int *samples, int count, ulccencoder *state) {
    if (state == nullptr || state->variant != VadaVariant::Vada24) {
        return 0;
    }
    return vada::EncodeBlocks(samples, count, state,
                              state->channels == 2 ? StereoHQ24Compress : MonoHQ24Compress);
}

int VADASpchEncode(short *samples, int count, ulccencoder *state) {
    if (state == nullptr || state->variant != VadaVariant::Speech) {
        return 0;
    }
    return vada::EncodeBlocks(samples, count, state, MonoSpchCompress);
}

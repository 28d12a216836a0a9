#include "engine/dsp/SampleRateConverter.h"

#include "engine/base/Trace.h"

#include <algorithm>

namespace {

// Up to this output rate the up kernel is scaled so the gain at DC stays 1.0.
constexpr int kScaledKernelMaxRateHz = 32000;
// The prototype's unity rate: its sum / 441 / 32768 is 1.0.
constexpr int64_t kPrototypeUnityRateHz = 44100;
// Working kernels carry 12 more fractional bits than the prototype.
constexpr int64_t kKernelExtraScale = 1 << 12;
// The sum is limited to 27 bits and shifted left by 5 into the 32-bit sample.
constexpr int64_t kSumLimit = 0x3FFFFFF;
constexpr int64_t kOutputScale = 1 << 5;

int ClampRate(int rateHz, const char *which) {
    const int clamped = std::clamp(rateHz, kSrcMinRateHz, kSrcMaxRateHz);
    if (clamped != rateHz) {
        TraceL(1, "SRC %s rate %d out of range, using %d", which, rateHz, clamped);
    }
    return clamped;
}

// The largest k for which a tap index ((k + 1) x out - phase) / 100 stays
// below the tap limit at some phase (phase at most out - 1).
int LookAhead(int outrateHz) { return (kSrcKernelTapLimit * kSrcHzPerKernelEntry - 2) / outrateHz; }

void SetRates(srcconvinst *conv, int inrateHz, int outrateHz) {
    conv->inrate = ClampRate(inrateHz, "input");
    conv->outrate = ClampRate(outrateHz, "output");
    conv->phase = 0;
    conv->lookahead = LookAhead(conv->outrate);
}

// Upper half of the 64-bit product as a signed value, as the fixed-point
// kernel format defines the tap.
inline int64_t Tap(int32_t coefficient, int32_t sample) {
    return (static_cast<int64_t>(coefficient) * sample) >> 32;
}

inline int32_t ToSample(int64_t sum) {
    return static_cast<int32_t>(std::clamp(sum, -kSumLimit, kSumLimit) * kOutputScale);
}

// One output frame at the current phase from the input frames starting at
// `in`. Exact: the output rate is a multiple of 100 Hz, so the kernel
// positions of successive taps are a constant stride apart. Otherwise the
// position (base + k x out) / 100 is stepped with its remainder.
template <int Channels, bool Exact>
inline void ConvertOne(const int32_t *kernel, const int32_t *in, int32_t *out, int base,
                       int outrateHz) {
    int64_t sum[Channels] = {};
    const int strideEntries = outrateHz / kSrcHzPerKernelEntry;
    int index = base / kSrcHzPerKernelEntry;
    if (Exact) {
        for (; index < kSrcKernelTapLimit; index += strideEntries, in += Channels) {
            for (int c = 0; c < Channels; ++c) {
                sum[c] += Tap(kernel[index], in[c]);
            }
        }
    } else {
        const int strideRest = outrateHz % kSrcHzPerKernelEntry;
        int rest = base % kSrcHzPerKernelEntry;
        while (index < kSrcKernelTapLimit) {
            for (int c = 0; c < Channels; ++c) {
                sum[c] += Tap(kernel[index], in[c]);
            }
            in += Channels;
            index += strideEntries;
            rest += strideRest;
            if (rest >= kSrcHzPerKernelEntry) {
                rest -= kSrcHzPerKernelEntry;
                ++index;
            }
        }
    }
    for (int c = 0; c < Channels; ++c) {
        out[c] = ToSample(sum[c]);
    }
}

// Runs the per-output steps `count` times (up) or while enough input remains
// (down). Returns the frames consumed; *written gets the outputs.
template <int Channels, bool Exact>
int Run(const int32_t *input, int32_t *output, int count, int incount, bool down, int *written,
        srcconvinst *conv) {
    const int inrate = conv->inrate;
    const int outrate = conv->outrate;
    const int ahead = std::max(kSrcDownMinAhead, conv->lookahead);
    int phase = conv->phase;
    int consumed = 0;
    int n = 0;
    while (down ? consumed + ahead < incount : n < count) {
        ConvertOne<Channels, Exact>(conv->kernel, input + consumed * Channels,
                                    output + n * Channels, outrate - phase, outrate);
        ++n;
        phase += inrate;
        while (phase >= outrate) {
            phase -= outrate;
            ++consumed;
        }
    }
    conv->phase = phase;
    *written = n;
    return consumed;
}

template <int Channels>
int Dispatch(const int32_t *input, int32_t *output, int count, int incount, bool down, int *written,
             srcconvinst *conv) {
    *written = 0;
    if (conv->outrate <= 0 || conv->inrate <= 0) {
        return 0; // never set up
    }
    if (conv->outrate % kSrcHzPerKernelEntry == 0) {
        return Run<Channels, true>(input, output, count, incount, down, written, conv);
    }
    return Run<Channels, false>(input, output, count, incount, down, written, conv);
}

} // namespace

void InitSRCUni(srcconvinst *conv, int inrateHz, int outrateHz) {
    SetRates(conv, inrateHz, outrateHz);
    if (conv->outrate <= kScaledKernelMaxRateHz) {
        TraceL(1, "changing SRC");
        for (int i = 0; i < kSrcKernelEntries; ++i) {
            const int64_t scaled =
                conv->outrate * static_cast<int64_t>(src_table_ori[i]) / kPrototypeUnityRateHz;
            conv->kernel[i] = static_cast<int32_t>(scaled * kKernelExtraScale);
        }
    } else {
        TraceL(1, "copying original SRC");
        for (int i = 0; i < kSrcKernelEntries; ++i) {
            conv->kernel[i] = static_cast<int32_t>(src_table_ori[i] * kKernelExtraScale);
        }
    }
}

void InitSRCDown(srcconvinst *conv, int inrateHz, int outrateHz) {
    SetRates(conv, inrateHz, outrateHz);
    for (int i = 0; i < kSrcKernelEntries; ++i) {
        conv->kernel[i] = static_cast<int32_t>(src_table_ori[i] * kKernelExtraScale);
    }
}

int DoSRCUni(const int32_t *input, int32_t *output, int count, srcconvinst *conv) {
    int written = 0;
    return Dispatch<1>(input, output, count, 0, false, &written, conv);
}

int DoSRCUnis(const int32_t *input, int32_t *output, int count, srcconvinst *conv) {
    int written = 0;
    return Dispatch<2>(input, output, count, 0, false, &written, conv);
}

int DoSRCDownr(const int32_t *input, int32_t *output, int incount, int *outcount,
               srcconvinst *conv) {
    return Dispatch<1>(input, output, 0, incount, true, outcount, conv);
}

int DoSRCDownrs(const int32_t *input, int32_t *output, int incount, int *outcount,
                srcconvinst *conv) {
    return Dispatch<2>(input, output, 0, incount, true, outcount, conv);
}

int SRCUniInputNeeded(const srcconvinst *conv, int count) {
    if (count <= 0 || conv->outrate <= 0) {
        return 0;
    }
    // The last output reads from the frame reached after count - 1 phase steps.
    const int64_t lastFrame =
        (conv->phase + static_cast<int64_t>(count - 1) * conv->inrate) / conv->outrate;
    return static_cast<int>(lastFrame + conv->lookahead + 1);
}

int SRCDownMaxOutput(const srcconvinst *conv, int incount) {
    const int ahead = std::max(kSrcDownMinAhead, conv->lookahead);
    if (incount <= ahead || conv->inrate <= 0) {
        return 0;
    }
    // Output n runs while floor((phase + n x in) / out) + ahead < incount,
    // that is while phase + n x in < (incount - ahead) x out.
    const int64_t limit = static_cast<int64_t>(incount - ahead) * conv->outrate - conv->phase;
    return static_cast<int>((limit + conv->inrate - 1) / conv->inrate);
}

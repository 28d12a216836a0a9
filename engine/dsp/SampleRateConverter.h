// The engine's sample-rate converter: a fixed-point polyphase resampler that
// evaluates one long low-pass prototype kernel at the fractional position of
// every output sample. The sender converts device rate to network rate, the
// file player file rate to device rate, the receiver network rate to output
// device rate.
//
// Samples are 32-bit (16-bit value in the upper half); two channels are
// interleaved and all counts are frames. Input and output never overlap.
//
// Threads: a converter belongs to one owner. Init runs on the thread that
// configures the owner (never during a Do call); the Do functions run on that
// owner's audio or receive thread. They never allocate, block or trace.
#pragma once

#include <cstdint>

// Prototype length: entry 3840 is the centre, entries 0 and 7680 are 0.
constexpr int kSrcKernelEntries = 7681;
constexpr int kSrcKernelCentre = 3840;
// Taps stop below this index; the last entry is 0 anyway.
constexpr int kSrcKernelTapLimit = 7680;
// Rates the set-up accepts; outside rates are clamped to these and traced. At
// 8000 Hz output a kernel position advances 80 entries per input frame (96
// taps); below 100 Hz the position would never advance at all.
constexpr int kSrcMinRateHz = 8000;
constexpr int kSrcMaxRateHz = 384000;
// Kernel positions are (output rate - phase) / 100: one entry per 100 Hz.
constexpr int kSrcHzPerKernelEntry = 100;
// A down call converts only while this many input frames remain beyond the
// current one, so it never reads past its input at device output rates.
constexpr int kSrcDownMinAhead = 30;

// The prototype low-pass kernel: symmetric around entry 3840, peak 27658 at
// 3839..3841, a zero crossing about every 522.35 entries, sum 14447736 (the
// converter's gain at DC is that sum / (output rate / 100) / 32768: 1.0 at
// 44100 Hz output).
extern const int32_t src_table_ori[kSrcKernelEntries];

// One converter. The phase counts in Hz: it grows by the input rate for every
// output and one input frame is consumed each time it reaches the output rate.
struct srcconvinst {
    int phase = 0;    // [Hz] 0 <= phase < outrate
    int inrate = 0;   // [Hz]
    int outrate = 0;  // [Hz]
    int channels = 1; // 1 or 2: set by the owner, who picks DoSRCUni(s)/DoSRCDownr(s) by it
    // Input frames beyond the current one that the taps of one output may read.
    int lookahead = 0;
    // The working kernel: the prototype with 12 more fractional bits.
    int32_t kernel[kSrcKernelEntries] = {};
};

// Set-up of an "up" converter (sender, file player): phase 0 and the kernel.
// Up to 32000 Hz output the kernel is scaled by output rate / 44100 so the
// gain at DC stays 1.0; above it the prototype is used as it is.
void InitSRCUni(srcconvinst *conv, int inrateHz, int outrateHz);

// Writes exactly `count` output frames and returns the input frames consumed.
// The input must hold SRCUniInputNeeded(conv, count) frames.
int DoSRCUni(const int32_t *input, int32_t *output, int count, srcconvinst *conv);
int DoSRCUnis(const int32_t *input, int32_t *output, int count, srcconvinst *conv);

// Set-up of the receiver's "down" converter: phase 0, the prototype unscaled.
void InitSRCDown(srcconvinst *conv, int inrateHz, int outrateHz);

// Converts from `incount` input frames while more than 30 (or the kernel's
// look-ahead, when larger) remain beyond the current one; nothing at all
// below 31. Returns the input frames consumed and the output frames written
// through *outcount. The output must hold SRCDownMaxOutput(conv, incount)
// frames. The caller presents the unconsumed rest again at its next call.
int DoSRCDownr(const int32_t *input, int32_t *output, int incount, int *outcount,
               srcconvinst *conv);
int DoSRCDownrs(const int32_t *input, int32_t *output, int incount, int *outcount,
                srcconvinst *conv);

// Input frames the next up call of `count` outputs reads (consumed frames plus
// the look-ahead of the last output).
int SRCUniInputNeeded(const srcconvinst *conv, int count);
// The most output frames the next down call over `incount` frames writes.
int SRCDownMaxOutput(const srcconvinst *conv, int incount);

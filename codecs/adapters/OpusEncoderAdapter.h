// Opus encoding of the "Opus Low delay", "Opus Voice" and "Opus Audio" types
// through libopus. One object per sender; the renderer's private sender has
// its own.
//
// Threads: OpusInit and OpusExit run on the control thread while the encoder
// worker is stopped; OpusEncode runs on the encoder worker (or the input
// thread when no worker could be started). Nothing is allocated after
// OpusInit.
#pragma once

#include <opus.h>

#include <cstdint>

// Bits of OpusInit's flag word.
constexpr int kOpusFlagApplicationMask = 0x3; // 0 low delay, 1 voice, 2 or 3 general audio
constexpr int kOpusFlagDtx = 1 << 2;
constexpr int kOpusFlagLossShift = 3; // bits 3-9: expected packet loss in percent
constexpr int kOpusFlagLossMask = 0x7F;
constexpr int kOpusFlagConstantBitRate = 1 << 10;

// The largest packet a frame may give (the library's limit for one frame).
constexpr int kOpusMaxPacketBytes = 1276;
// 120 ms at 48 kHz: the longest frame the library codes.
constexpr int kOpusMaxSamplesPerChannel = 5760;
// Staging room for the longest frame in stereo.
constexpr int kOpusStagingSamples = 2 * kOpusMaxSamplesPerChannel;

class OpusEncoderAdapter {
  public:
    OpusEncoderAdapter() = default;
    ~OpusEncoderAdapter();
    OpusEncoderAdapter(const OpusEncoderAdapter &) = delete;
    OpusEncoderAdapter &operator=(const OpusEncoderAdapter &) = delete;

    // Creates the encoder (replacing an existing one) with the application of
    // flag bits 0-1, then sets bit rate, DTX, expected loss and VBR. When the
    // library refuses the creation no encoder exists afterwards.
    void OpusInit(int sampleRateHz, int bitRateBps, int channels, int flags);

    // Encodes one frame of 32-bit samples (16-bit value in the upper half,
    // passed as it is) and writes the packet over the start of the same
    // buffer, never more than its size (samples x 4 bytes) nor 1276 bytes.
    // Returns the packet length or the library's negative error code.
    int OpusEncode(int32_t *samples, int samplesPerChannel, int channels);

    void OpusExit();

    // The library's encoder, so that tests can read its settings back.
    OpusEncoder *handle() const { return encoder_; }

  private:
    OpusEncoder *encoder_ = nullptr;
    int channels_ = 0;
    int16_t betinput[kOpusStagingSamples] = {};
};

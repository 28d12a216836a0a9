// Opus decoding through libopus. One object per receiver.
//
// Threads: the receiver's decoder choice calls OpusDecInit and OpusDecExit,
// OpusDecode runs on the receive thread and, when the playout runs dry, on
// the audio output thread; the receiver serialises them under its lock. The
// library's decoder state is allocated once, with the object, so that opening
// a decoder on the receive thread allocates nothing.
#pragma once

#include "codecs/adapters/OpusEncoderAdapter.h"

#include <cstdint>

class OpusDecoderAdapter {
  public:
    OpusDecoderAdapter();
    ~OpusDecoderAdapter();
    OpusDecoderAdapter(const OpusDecoderAdapter &) = delete;
    OpusDecoderAdapter &operator=(const OpusDecoderAdapter &) = delete;

    // Opens a 48 kHz decoder with the channel count of the packet's first
    // byte and returns that count (1 or 2). A packet shorter than one byte
    // opens nothing and returns 0 (a decoder already open stays so).
    int OpusDecInit(const unsigned char *packet, int length);

    // Decodes one packet into out as 32-bit samples (16-bit value in the upper
    // half) for the caller's channel count: a mono stream is duplicated into
    // two channels, a stereo stream to one channel becomes (L >> 1) + (R >> 1).
    // out needs room for samples per channel x channels (at most 5760 x 2).
    // Returns samples per channel; 0 on a decoding error, out then unchanged.
    int OpusDecode(int32_t *out, int length, int channels, const unsigned char *packet);

    void OpusDecExit();

    // Channels of the open decoder's stream, 0 when closed.
    int decoderChannels() const { return decChannels; }

  private:
    int decChannels = 0;
    OpusDecoder *decoder_ = nullptr;        // the state below once opened, else null
    unsigned char *decoderState_ = nullptr; // room for a two-channel decoder
    int16_t betoutput[kOpusStagingSamples] = {};
};

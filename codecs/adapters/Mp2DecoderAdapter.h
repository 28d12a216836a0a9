// MPEG-1 and MPEG-2 (LSF) Layer II decoding through libmad, one frame per
// call, each frame with its own header. One object per receiver.
//
// The frames come from the receiver's buffer `mpdecinbuf`, of which the
// receiver passes the count of valid bytes; each frame is copied into a
// zero-padded staging area of this object before libmad reads it. Not every
// libmad build bounds its Layer II reader by the frame's length: there a
// damaged bit allocation makes it read on, up to kMp2MostBytesRead bytes from
// the frame's start, which the staging area holds whatever the frame.
//
// Threads: the receiver calls everything under its lock, from the receive
// thread and, when the playout runs dry, from the audio output thread.
// Nothing is allocated after construction; errors go to "mp2dec.txt" through
// the log queue (Mp2DecLog.h), whose writer thread this object keeps running.
#pragma once

#include "codecs/adapters/Mp2DecLog.h"

#include <mad.h>

#include <cstdint>

constexpr int kMp2HeaderBytes = 4;
constexpr int kMp2SamplesPerChannel = 1152; // every Layer II frame
// Room DoMPDec's output needs: one frame in stereo.
constexpr int kMp2MaxOutputSamples = 2 * kMp2SamplesPerChannel;
// The longest Layer II frame: 384 kbit/s at 32 kHz, with the padding byte.
constexpr int kMp2MaxFrameBytes = 144 * 384000 / 32000 + 1;
// The most libmad's Layer II reader takes from a frame's start: header and
// CRC (6 bytes), then for up to 30 subbands in 2 channels 4 allocation bits,
// 2 selection bits, 3 scale factors of 6 bits and 36 samples of up to 16 bits.
constexpr int kMp2MostBytesRead = 6 + 30 * 2 * (4 + 2 + 3 * 6 + 36 * 16) / 8;
// libmad wants its guard bytes behind the frame.
constexpr int kMp2StagingBytes = kMp2MostBytesRead + MAD_BUFFER_GUARD;
static_assert(kMp2MaxFrameBytes + MAD_BUFFER_GUARD <= kMp2StagingBytes, "a frame fits");

// libmad's fixed point (28 fraction bits) to 16 bits: rounded, clipped to
// full scale, so +1.0 gives 32767 and -1.0 gives -32768.
inline int16_t Mp2SampleTo16(mad_fixed_t sample) {
    int64_t value = static_cast<int64_t>(sample) + (1 << (MAD_F_FRACBITS - 16));
    if (value >= MAD_F_ONE) {
        value = MAD_F_ONE - 1;
    } else if (value < -MAD_F_ONE) {
        value = -MAD_F_ONE;
    }
    return static_cast<int16_t>(value >> (MAD_F_FRACBITS + 1 - 16));
}

class Mp2DecoderAdapter {
  public:
    Mp2DecoderAdapter() = default;
    ~Mp2DecoderAdapter();
    Mp2DecoderAdapter(const Mp2DecoderAdapter &) = delete;
    Mp2DecoderAdapter &operator=(const Mp2DecoderAdapter &) = delete;

    // Initialises once, from the first 4 bytes of a stream's first frame
    // (nothing when already initialised); sets mp2framenrbyte.
    void MPDecInit(const unsigned char *header);

    // Decodes the frame at the front of mpdecinbuf, of which validBytes bytes
    // are valid, into out (kMp2MaxOutputSamples 16-bit samples room; left and
    // right interleaved when StereoMode is not 0). Returns the samples per
    // channel written: 1152, or 0 when nothing was decoded. Reads nothing past
    // the valid bytes: a frame cut short is not decoded and logs one line.
    // When 4 valid bytes follow the frame they are moved to the front and
    // mp2framenrbyte becomes the next frame's length.
    int DoMPDec(int16_t *out, unsigned char *mpdecinbuf, int validBytes);

    // Bytes the last DoMPDec's frame took (its own length, or the length kept
    // for a header that is not Layer II); 0 when it was cut short, in which
    // case the rest of the packet is to be dropped.
    int lastFrameBytes() const { return lastFrameBytes_; }

    void MPDecExit();

    // The frame length of a Layer II header, from its own bit-rate index and
    // padding; sets StereoMode, CRC and samplerate. A header that is not
    // Layer II (no sync, another layer or version, bit-rate index 0 or 15,
    // rate code 3) gives mp2framenrbyte unchanged.
    int GetMfb(const unsigned char *header);

    // The receiver reads and sets these, as the stream's state.
    int mp2framenrbyte = 0; // length of the frame at the front of the buffer
    int mp2bitratehz = 0;   // the stream's bit rate, set by the receiver's detection
    int samplerate = 0;     // of the current frame's header
    int StereoMode = 0;     // stereo 3, joint stereo 2, dual channel 1, single channel 0
    int CRC = 0;            // 1 when the current header announces a CRC
    bool mpdecisinit = false;

  private:
    // libmad's handling of recoverable errors: a bad CRC mutes the frame when
    // the previous frame was bad too; anything else is passed over.
    void HandleRecoverableError(mad_error error);

    Mp2DecLogUser logUser_;
    int joptions = MAD_OPTION_IGNORECRC;
    bool jbad_last_frame = false;
    int lastFrameBytes_ = 0;
    mad_stream jstream = {};
    mad_frame jframe = {};
    mad_synth jsynth = {};
    unsigned char staging_[kMp2StagingBytes] = {};
    int stagingUsedBytes_ = 0; // bytes at the front of staging_ that may not be zero
};

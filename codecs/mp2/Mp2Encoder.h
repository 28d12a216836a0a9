#pragma once
// MPEG-1 / MPEG-2 (half sampling rates) Audio Layer II encoder in fixed
// point. One object per user (the live sender, the file renderer), so two
// users never share state.
//
// Threads: MPegInit and MPegExit run on the control thread while no frame is
// being encoded; MPegConvert runs on the encoder's thread (the engine's
// encoder worker). The object allocates nothing: every buffer is a member.
//
// Use: fill mpegCVinBuffers (1152 16-bit samples per channel, left first)
// and call MPegConvert once per frame. Output arrives through the callback:
// during the call that encodes frame n + 1 the callback receives frame n
// (framesize bytes in mpegSendBuf, count in mpegSendNRB). Prime with one
// call on silence so that every later call yields exactly one frame.
// MPegExit flushes the last frame through the callback.

#include "codecs/mp2/Mp2Allocation.h"
#include "codecs/mp2/Mp2EncoderTables.h"
#include "codecs/mp2/Mp2Filterbank.h"
#include "codecs/mp2/Mp2Psycho.h"

#include <cstdint>

class Mp2Encoder {
  public:
    // Called whenever a frame's bytes are ready in mpegSendBuf.
    using OutputCallback = void (*)(void *context);

    // Longest frame: 384 kbit/s at 32 kHz.
    static constexpr int kMaxFrameBytes = 1728;

    Mp2Encoder();
    // Closes without calling the callback (the pending frame is dropped).
    ~Mp2Encoder();
    Mp2Encoder(const Mp2Encoder &) = delete;
    Mp2Encoder &operator=(const Mp2Encoder &) = delete;

    // samplingRateIndex: 0 = 44100, 1 = 48000, 2 = 32000 (MPEG-1),
    // 3 = 22050, 4 = 24000, 5 = 16000 (MPEG-2). bitRateIndex: 0-based
    // position in the version's Layer II bit-rate list (0..13). stereo
    // non-zero: 2 channels (mode stereo), zero: 1 channel. Closes a running
    // encoder first. Returns false (and leaves the encoder closed) for an
    // index outside those ranges.
    bool MPegInit(OutputCallback callback, void *context, int samplingRateIndex, int bitRateIndex,
                  int stereo);

    // Encodes one frame from mpegCVinBuffers; returns the bits written since
    // MPegInit. Does nothing while closed.
    int64_t MPegConvert();

    // Flushes the pending frame through the callback and closes; safe to
    // call repeatedly.
    void MPegExit();

    int16_t mpegCVinBuffers[2][mp2enc::kFrameSamples];
    uint8_t mpegSendBuf[kMaxFrameBytes + 4];
    int mpegSendNRB = 0;
    int framesize = 0;
    bool bMPisinit = false;

    // The configured stream, for callers and tests.
    int SampleRateHz() const { return sampleRateHz_; }
    int BitRateKbps() const { return bitRateKbps_; }
    int Channels() const { return channels_; }
    int SubbandLimit() const { return table_ != nullptr ? table_->sblimit : 0; }
    int AllocationTableId() const { return tableId_; }

  private:
    void PutBits(uint32_t value, int bits);
    void PutByte(uint8_t byte);
    void WriteFrame();

    OutputCallback callback_ = nullptr;
    void *context_ = nullptr;

    // Header fields.
    int versionBit_ = 1;
    int headerBitRateIndex_ = 0;
    int samplingCode_ = 0;
    int mode_ = 0;
    int channels_ = 1;
    int sampleRateHz_ = 0;
    int bitRateKbps_ = 0;
    int tableId_ = 0;
    const mp2enc::AllocTable *table_ = nullptr;

    // Bit buffer: framesize + 4 bytes, handed over when full.
    uint8_t bitBuffer_[kMaxFrameBytes + 4];
    int bufferCapacity_ = 0;
    int bufferFill_ = 0;
    uint64_t accumulator_ = 0;
    int accumulatorBits_ = 0;
    int64_t totalBits_ = 0;

    mp2enc::Mp2Filterbank filterbank_[mp2enc::kMaxChannels];
    mp2enc::Mp2Psycho psycho_;

    // Work arrays of one frame.
    mp2enc::SubbandFrame subbands_;
    int sfIndex_[mp2enc::kMaxChannels][mp2enc::kParts][mp2enc::kSubbands];
    int sfMin_[mp2enc::kMaxChannels][mp2enc::kSubbands];
    int32_t smr_[mp2enc::kMaxChannels][mp2enc::kSubbands];
    int select_[mp2enc::kMaxChannels][mp2enc::kSubbands];
    int usedIndex_[mp2enc::kMaxChannels][mp2enc::kParts][mp2enc::kSubbands];
    int alloc_[mp2enc::kMaxChannels][mp2enc::kSubbands];
};

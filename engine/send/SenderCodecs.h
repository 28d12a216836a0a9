// The sender's encoders other than linear PCM, one small interface per codec
// family. The codec library implements them and registers one factory per
// family at program start, before the first sender Init; a sender creates its
// own instance at Init and destroys it at Exit, so the renderer's private
// sender never shares state with the live one. Until a family is registered,
// Init traces the missing encoder and that encoder type sends nothing.
//
// Threads: registration runs on the main thread at start (tests install fakes
// the same way); factories are called by livemic::Init on the configuring
// thread; the encode calls run on the sender's encoding thread (audio input
// or encoder worker), never on two threads at once. Encode calls never
// allocate, block or trace.
//
// Encoders write their output over the start of the buffer they are given
// and return the byte count; 0 or a negative result means nothing to send.
#pragma once

#include <cstdint>
#include <memory>

// Layer II (encoder type 0).
class SenderLayer2Encoder {
  public:
    // Receives each finished frame; `context` is the one given to MPegInit.
    using Output = void (*)(void *context, const unsigned char *bytes, int count);

    virtual ~SenderLayer2Encoder() = default;
    // Sampling-rate index 0-5 and bit-rate index 0-13 as the sender maps
    // them; stereo non-zero for two channels.
    virtual void MPegInit(Output output, void *context, int samplingRateIndex, int bitRateIndex,
                          int stereo) = 0;
    // Encodes the 1152 samples per channel of the input buffers. A finished
    // frame reaches the output during the call (one frame behind).
    virtual int MPegConvert() = 0;
    // Closes the bitstream; what it flushes goes to the output.
    virtual void MPegExit() = 0;
    // The two input buffers of 1152 16-bit samples, channel 0 (left) and 1.
    virtual int16_t *InputBuffer(int channel) = 0;
};

// AAC in every form (encoder types 3, 4, 22-25).
class SenderAacEncoder {
  public:
    virtual ~SenderAacEncoder() = default;
    // type 0 LC, 1 LD, 2 HE, 3 HE v2, 4 ELD, 5 ELD v2; frameLength 0 is the
    // library's default; raw non-zero: bare access units. 0 on success.
    virtual int FdkAACEncLibInit(int rateHz, int type, int channels, int bitrate, int frameLength,
                                 int raw) = 0;
    // `count` interleaved 16-bit samples in; `out` holds at least `count`
    // bytes. Bytes of one access unit, 0 when nothing came out.
    virtual int FdkAACEncLibEnc(const int16_t *samples, int count, unsigned char *out) = 0;
    // Points *asc at the AudioSpecificConfig; its byte count, 0 if unknown.
    virtual int FdkAACEncGetASC(const unsigned char **asc) = 0;
    virtual int FdkAACEncLibExit() = 0;
};

// Opus (encoder types 18-20).
class SenderOpusEncoder {
  public:
    virtual ~SenderOpusEncoder() = default;
    virtual void OpusInit(int rateHz, int bitrate, int channels, int flags) = 0;
    // One frame of 32-bit samples in, the packet out over the same buffer;
    // a negative result is the library's error.
    virtual int OpusEncode(int32_t *samples, int samplesPerChannel, int channels) = 0;
    virtual void OpusExit() = 0;
};

// G.711 (encoder types 7 and 8): the object is the handle of G711Init, its
// destructor G711Exit.
class SenderG711Encoder {
  public:
    virtual ~SenderG711Encoder() = default;
    // law 0 A-law, 1 µ-law; 48 kHz mono 32-bit samples in, count / 6 bytes out.
    virtual int G711Encode(int law, int32_t *samples, int count) = 0;
};

// G.722 (encoder type 9): the handle of G722Init, its destructor G722Exit.
class SenderG722Encoder {
  public:
    virtual ~SenderG722Encoder() = default;
    // 48 kHz mono 32-bit samples in, count / 6 bytes out.
    virtual int G722Encode(int32_t *samples, int count) = 0;
};

// The VADA family (encoder types 11, 12, 16): the handle of VADAEncInit or
// VADASpchEncInit, its destructor VADAEncExit.
class SenderVadaEncoder {
  public:
    virtual ~SenderVadaEncoder() = default;
    // count is all channels' samples, a whole number of blocks.
    virtual int VADAEncode(int16_t *samples, int count) = 0;
    virtual int VADA24Encode(int32_t *samples, int count) = 0;
    // 9600 Hz mono 16-bit samples.
    virtual int VADASpchEncode(int16_t *samples, int count) = 0;
};

using Layer2EncoderFactory = std::unique_ptr<SenderLayer2Encoder> (*)();
using AacEncoderFactory = std::unique_ptr<SenderAacEncoder> (*)();
using OpusEncoderFactory = std::unique_ptr<SenderOpusEncoder> (*)();
using G711EncoderFactory = std::unique_ptr<SenderG711Encoder> (*)(int law); // G711Init
using G722EncoderFactory = std::unique_ptr<SenderG722Encoder> (*)();        // G722Init
struct VadaEncoderFactories {
    std::unique_ptr<SenderVadaEncoder> (*VADAEncInit)(int channels, int bits);
    std::unique_ptr<SenderVadaEncoder> (*VADASpchEncInit)();
};

// Registration, one call per family; null (or null members) unregisters.
void RegisterLayer2Encoder(Layer2EncoderFactory factory);
void RegisterAacEncoder(AacEncoderFactory factory);
void RegisterOpusEncoder(OpusEncoderFactory factory);
void RegisterG711Encoder(G711EncoderFactory factory);
void RegisterG722Encoder(G722EncoderFactory factory);
void RegisterVadaEncoder(VadaEncoderFactories factories);

// New instances for a sender; null while the family is not registered.
std::unique_ptr<SenderLayer2Encoder> CreateLayer2Encoder();
std::unique_ptr<SenderAacEncoder> CreateAacEncoder();
std::unique_ptr<SenderOpusEncoder> CreateOpusEncoder();
std::unique_ptr<SenderG711Encoder> CreateG711Encoder(int law);
std::unique_ptr<SenderG722Encoder> CreateG722Encoder();
std::unique_ptr<SenderVadaEncoder> CreateVadaEncoder(int channels, int bits);
std::unique_ptr<SenderVadaEncoder> CreateVadaSpeechEncoder();

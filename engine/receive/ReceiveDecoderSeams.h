// The receiver's way to the decoders of the codecs library: one interface per
// codec family, its methods named after the family's adapter functions. The
// codecs library installs one factory per family at program start; the
// receiver makes one decoder of every installed family when it is built and
// owns them. A family without a factory is "not ready": opening it gives 0
// and the receiver keeps looking for a decodable stream.
//
// Threads: factories are installed on the GUI thread before any receiver is
// built (tests install fakes the same way). A receiver builds its decoders in
// its constructor and calls them only under its own lock, on the receive
// thread or the audio output thread: the methods must not block or trace per
// packet, and they allocate only when they open.
#pragma once

#include <cstdint>
#include <memory>

// The decoder input buffer, process-wide: one received payload (at most a
// packet slot, 2048 bytes), the four header bytes the Layer II loop copies
// behind the last frame, and zeroed guard bytes a library decoder may read
// ahead past a frame's end.
constexpr int kMpDecInPayloadBytes = 2048;
constexpr int kMpegHeaderBytes = 4;
constexpr int kMpDecInGuardBytes = 8;
constexpr int kMpDecInBufBytes = kMpDecInPayloadBytes + kMpegHeaderBytes + kMpDecInGuardBytes;
extern uint8_t mpdecinbuf[kMpDecInBufBytes];

// MPEG-1 and MPEG-2 Layer II (and MPEG-1 Layer III) frames.
constexpr int kMp2FrameSamples = 1152; // samples per channel of one frame
class Mp2DecoderSeam {
  public:
    virtual ~Mp2DecoderSeam() = default;
    // Opens on the first frame's four header bytes; bitrateHz is the stream's
    // bit rate. Returns 1 when ready, 0 otherwise. A second call while open
    // changes nothing and returns 1.
    virtual int MPDecInit(const uint8_t *header, int bitrateHz) = 0;
    // Decodes the frame at the front of `mpdecinbuf`. validBytes counts the
    // frame and the four bytes behind it (the next frame's header); nothing
    // beyond them may be read. Writes kMp2FrameSamples samples per channel as
    // 16-bit values, interleaved: one channel for a single-channel frame, two
    // for every other mode. Returns samples per channel, 0 when nothing was
    // decoded.
    virtual int DoMPDec(int16_t *out, int validBytes) = 0;
    virtual void MPDecExit() = 0;
};

// AAC in every form the system speaks.
enum AacTransport : int {
    AacTransportAdts = 0, // LC, HE, HE v2 outside SIP
    AacTransportLoas = 1, // LD, ELD, ELD v2 outside SIP
    AacTransportRaw = 2,  // every form over SIP, configured from the SDP's config text
};
constexpr int kAacDecodeMaxSamples = 4096; // one access unit, all channels: 2048 x 2
constexpr int kAacFlagParametricStereo = 0x8000;
constexpr int kAacFlagMpegSurround = 0x40000;
constexpr int kAacObjectTypeLD = 23;
constexpr int kAacObjectTypeELD = 39;
class AacDecoderSeam {
  public:
    virtual ~AacDecoderSeam() = default;
    // Opens for the transport; config is the hex text for the raw transport
    // (may be null). Returns 0 on success.
    virtual int FdkAACDecLibInit(int transport, const char *config) = 0;
    // Decodes `length` bytes into at most kAacDecodeMaxSamples 32-bit
    // samples. mode: 1 clear history, 2 conceal, else none. Returns samples
    // per channel; 0 nothing decoded; -1 input refused; -2 not enough bits;
    // -3 any other decoding error.
    virtual int FdkAACDecLibDec(int32_t *out, const uint8_t *in, int length, int mode) = 0;
    // The stream information of the last decode; flags may be null. Returns
    // the last decoding error; without stream information 0 and nothing is
    // written.
    virtual int FdkAACDecGetInfo(int *channels, int *rateHz, int *objectType, int *flags,
                                 int *bitrate) = 0;
    virtual void FdkAACDecLibExit() = 0;
};

// Opus at 48000 Hz.
constexpr int kOpusMaxFrameSamples = 5760; // per channel: 120 ms
class OpusDecoderSeam {
  public:
    virtual ~OpusDecoderSeam() = default;
    // Opens on the first packet; returns its channel count (1 or 2), 0 when
    // nothing was opened.
    virtual int OpusDecInit(const uint8_t *packet, int length) = 0;
    // Writes at most kOpusMaxFrameSamples x channels samples; returns samples
    // per channel, 0 on a decoding error.
    virtual int OpusDecode(int32_t *out, int length, int channels, const uint8_t *packet) = 0;
    virtual void OpusDecExit() = 0;
};

// G.711 at 8000 Hz, one sample per byte.
enum G711Law : int { G711LawA = 0, G711LawU = 1 };
class G711DecoderSeam {
  public:
    virtual ~G711DecoderSeam() = default;
    // Writes `count` 32-bit samples; returns the count.
    virtual int DoG711Dec(int32_t *out, int count, const uint8_t *bytes, int law) = 0;
};

// G.722 at 16000 Hz, two samples per byte.
class G722DecoderSeam {
  public:
    virtual ~G722DecoderSeam() = default;
    // Starts a new stream; returns 1 when ready.
    virtual int G722DecInit() = 0;
    // Writes 2 x count 32-bit samples; returns the number written.
    virtual int DoG722Dec(int32_t *out, int count, const uint8_t *bytes) = 0;
};

// The VADA family: fixed frames, decoded frame after frame while a whole frame
// remains.
constexpr int kVadaBlockSamples = 32;       // VADA and VADA-24, per channel
constexpr int kVadaSpeechBlockSamples = 96; // VADA-s
constexpr int kVadaMonoFrameBytes = 21;
constexpr int kVadaStereoFrameBytes = 41;
constexpr int kVada24MonoFrameBytes = 23;
constexpr int kVada24StereoFrameBytes = 45;
constexpr int kVadaSpeechFrameBytes = 64;
class VadaDecoderSeam {
  public:
    virtual ~VadaDecoderSeam() = default;
    // Opens for VADA (bits 16) or VADA-24 (bits 24); returns 1 when ready.
    virtual int VADADecInit(int channels, int bits) = 0;
    // Opens for VADA-s; returns 1 when ready.
    virtual int VADASpchDecInit() = 0;
    virtual void VADADecExit() = 0;
    // Each returns samples per channel written.
    virtual int VADADecode(const uint8_t *bytes, int16_t *out, int count) = 0;
    virtual int VADA24Decode(const uint8_t *bytes, int32_t *out, int count) = 0;
    virtual int VADASpchDecode(const uint8_t *bytes, int16_t *out, int count) = 0;
};

using Mp2DecoderFactory = std::unique_ptr<Mp2DecoderSeam> (*)();
using AacDecoderFactory = std::unique_ptr<AacDecoderSeam> (*)();
using OpusDecoderFactory = std::unique_ptr<OpusDecoderSeam> (*)();
using G711DecoderFactory = std::unique_ptr<G711DecoderSeam> (*)();
using G722DecoderFactory = std::unique_ptr<G722DecoderSeam> (*)();
using VadaDecoderFactory = std::unique_ptr<VadaDecoderSeam> (*)();

// Installing null takes the family out again (tests).
void InstallMp2DecoderFactory(Mp2DecoderFactory factory);
void InstallAacDecoderFactory(AacDecoderFactory factory);
void InstallOpusDecoderFactory(OpusDecoderFactory factory);
void InstallG711DecoderFactory(G711DecoderFactory factory);
void InstallG722DecoderFactory(G722DecoderFactory factory);
void InstallVadaDecoderFactory(VadaDecoderFactory factory);

// One receiver's decoders: a member is null while its family is not ready.
struct ReceiveDecoders {
    std::unique_ptr<Mp2DecoderSeam> mp2;
    std::unique_ptr<AacDecoderSeam> aac;
    std::unique_ptr<OpusDecoderSeam> opus;
    std::unique_ptr<G711DecoderSeam> g711;
    std::unique_ptr<G722DecoderSeam> g722;
    std::unique_ptr<VadaDecoderSeam> vada;
};

// Builds one decoder of every installed family.
ReceiveDecoders MakeReceiveDecoders();

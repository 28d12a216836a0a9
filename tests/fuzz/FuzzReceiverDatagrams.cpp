// The whole datagram path of the receiver: intake, playout start, detection,
// decoding (through fake decoders of every family that read all they are
// given and write all they may), conversion and the output's fetch. The input
// also chooses the protocol, the output, options and the SIP endpoint's
// receive media record.
//
// Layout: 10 set-up bytes, then operations, each one byte and its operands:
//   0-3 datagram: 2 bytes length (little-endian, at most 2100), then its bytes
//   4   fetch (the blocks are played at once)
//   5   clock: 1 byte x 4 ms
//   6   option 16: 4 bytes
//   7   1 byte: odd takes the hello record, even re-initialises the payload
#include "engine/receive/PlayoutBuffers.h"
#include "engine/receive/ReceiveDecoderSeams.h"
#include "engine/base/ReceiveMediaSource.h"
#include "engine/receive/ReceiverClock.h"
#include "engine/base/initlive.h"
#include "engine/receive/liveudp.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Decodes the fuzz input from front to back. Reading past the end is no error: Byte gives 0 and
// Take gives fewer bytes than asked, so an input cut off anywhere still runs to its end. pos_
// never passes size_.
class Input {
  public:
    Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    size_t Take(size_t n, const uint8_t **out) {
        n = std::min(n, size_ - std::min(pos_, size_));
        *out = data_ + pos_;
        pos_ += n;
        return n;
    }

  private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

// Time stands still until operation 5 moves it, so a run depends on the input alone and repeats
// exactly.
class Clock final : public ReceiverClock {
  public:
    int64_t NowMs() const override { return now; }
    int64_t now = 5000;
};

// One record serves both directions: a payload type the receiver sets here is in the next copy it
// gets from GetReceiveMedia.
class Sip final : public ReceiveMediaSource {
  public:
    bool ClearMode() const override { return clear; }
    void GetReceiveMedia(ReceiveMedia *out) const override { *out = media; }
    void SetReceivePayloadType(int pt) override { media.payloadType = pt; }
    bool clear = false;
    ReceiveMedia media;
};

// Every byte a decoder may read is read, so AddressSanitizer sees a read past
// what the receiver gave it.
uint32_t Touch(const uint8_t *p, int n) {
    uint32_t sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += p[i];
    }
    return sum;
}

// Volatile, so the compiler must store each sum and cannot drop the reads in Touch that lead to
// it.
volatile uint32_t sink;

// The overrides in these fakes are private because they are called only through the seam's
// interface. This one takes its frame from mpdecinbuf instead of an argument, so the byte count is
// checked before the buffer is touched.
class Mp2 final : public Mp2DecoderSeam {
    int MPDecInit(const uint8_t *header, int) override {
        sink = Touch(header, 4);
        return 1;
    }
    int DoMPDec(int16_t *out, int validBytes) override {
        if (validBytes > kMpDecInBufBytes) {
            __builtin_trap();
        }
        sink = Touch(mpdecinbuf, validBytes);
        // The top two bits of the fourth header byte are the channel mode, and 3 means mono: 0xC4
        // gives one channel, 0x44 gives two. The result counts samples per channel, so stereo
        // writes twice that many values.
        const int channels = (mpdecinbuf[3] >> 6) == 3 ? 1 : 2;
        std::fill(out, out + kMp2FrameSamples * channels, int16_t{1000});
        return kMp2FrameSamples;
    }
    void MPDecExit() override {}
};

// The packet's first three bytes steer what this decoder reports, so the fuzzer can change
// channels, frame size, flags and object type from one packet to the next. Bytes 03 00 02 give two
// channels, 2048 samples each, no flags and type 2.
class Aac final : public AacDecoderSeam {
    int FdkAACDecLibInit(int transport, const char *config) override {
        if (config != nullptr && std::strlen(config) >= kMediaTextBytes) {
            __builtin_trap();
        }
        return transport == 3;
    }
    int FdkAACDecLibDec(int32_t *out, const uint8_t *in, int length, int) override {
        sink = Touch(in, length);
        // Three bytes are needed below; a shorter packet fails here and leaves the values of the
        // previous one for FdkAACDecGetInfo.
        if (length < 3) {
            return -2;
        }
        channels_ = 1 + (in[0] & 1);
        flags_ = (in[1] & 1) != 0 ? kAacFlagParametricStereo
                 : (in[1] & 2)    ? kAacFlagMpegSurround
                                  : 0;
        aot_ = in[2] % 40;
        const int frames = (in[0] & 2) != 0 ? 2048 : 1024;
        // The limit counts the samples of all channels together, so it is divided by the channel
        // count before it caps the frame.
        const int n = std::min(frames, kAacDecodeMaxSamples / channels_);
        std::fill(out, out + n * channels_, 1 << 20);
        return n;
    }
    int FdkAACDecGetInfo(int *channels, int *rate, int *aot, int *flags, int *bitrate) override {
        *channels = channels_;
        *rate = 48000;
        *aot = aot_;
        // Only flags may be null; the other results are written unconditionally.
        if (flags != nullptr) {
            *flags = flags_;
        }
        *bitrate = 96000;
        return 0;
    }
    void FdkAACDecLibExit() override {}
    int channels_ = 2, flags_ = 0, aot_ = 2;
};

class Opus final : public OpusDecoderSeam {
    int OpusDecInit(const uint8_t *packet, int length) override {
        return length > 0 ? 1 + (packet[0] & 1) : 0;
    }
    int OpusDecode(int32_t *out, int length, int channels, const uint8_t *packet) override {
        sink = Touch(packet, length);
        // The largest frame is written whatever the packet holds, so an output buffer too small
        // for the channel count passed in shows at once.
        std::fill(out, out + kOpusMaxFrameSamples * channels, 1 << 20);
        return kOpusMaxFrameSamples;
    }
    void OpusDecExit() override {}
};

class G711 final : public G711DecoderSeam {
    int DoG711Dec(int32_t *out, int count, const uint8_t *bytes, int) override {
        for (int i = 0; i < count; ++i) {
            out[i] = bytes[i] << 16;
        }
        return count;
    }
};

// Each byte gives two samples, so out must hold twice count.
class G722 final : public G722DecoderSeam {
    int G722DecInit() override { return 1; }
    int DoG722Dec(int32_t *out, int count, const uint8_t *bytes) override {
        for (int i = 0; i < count; ++i) {
            out[2 * i] = out[2 * i + 1] = bytes[i] << 16;
        }
        return 2 * count;
    }
};

class Vada final : public VadaDecoderSeam {
    int VADADecInit(int channels, int bits) override {
        channels_ = channels;
        bits_ = bits;
        return channels >= 1 && channels <= 2;
    }
    int VADASpchDecInit() override {
        channels_ = 1;
        bits_ = 0;
        return 1;
    }
    void VADADecExit() override {}
    // Touches all the bytes but counts only whole frames: a remainder shorter than frameBytes adds
    // no samples, and fewer bytes than one frame give 0.
    int Frames(const uint8_t *bytes, int count, int frameBytes, int block) {
        sink = Touch(bytes, count);
        return count / frameBytes * block;
    }
    int VADADecode(const uint8_t *bytes, int16_t *out, int count) override {
        const int n =
            Frames(bytes, count, channels_ == 2 ? kVadaStereoFrameBytes : kVadaMonoFrameBytes,
                   kVadaBlockSamples);
        std::fill(out, out + n * channels_, int16_t{5});
        return n;
    }
    int VADA24Decode(const uint8_t *bytes, int32_t *out, int count) override {
        const int n =
            Frames(bytes, count, channels_ == 2 ? kVada24StereoFrameBytes : kVada24MonoFrameBytes,
                   kVadaBlockSamples);
        std::fill(out, out + n * channels_, 0x7FFF000);
        return n;
    }
    int VADASpchDecode(const uint8_t *bytes, int16_t *out, int count) override {
        const int n = Frames(bytes, count, kVadaSpeechFrameBytes, kVadaSpeechBlockSamples);
        std::fill(out, out + n, int16_t{5});
        return n;
    }
    int channels_ = 1, bits_ = 16;
};

// Returns the fake as a pointer to its seam, so that each instance has the signature its factory
// setter takes.
template <typename T, typename Base> std::unique_ptr<Base> Make() { return std::make_unique<T>(); }

void InstallFakes(bool on) {
    InstallMp2DecoderFactory(on ? &Make<Mp2, Mp2DecoderSeam> : nullptr);
    InstallAacDecoderFactory(on ? &Make<Aac, AacDecoderSeam> : nullptr);
    InstallOpusDecoderFactory(on ? &Make<Opus, OpusDecoderSeam> : nullptr);
    InstallG711DecoderFactory(on ? &Make<G711, G711DecoderSeam> : nullptr);
    InstallG722DecoderFactory(on ? &Make<G722, G722DecoderSeam> : nullptr);
    InstallVadaDecoderFactory(on ? &Make<Vada, VadaDecoderSeam> : nullptr);
}

constexpr int kProtocols[] = {32, 33, 34, 35, 37, 38, 39, 40, 43, 2};
constexpr int kOutRates[] = {48000, 44100, 8000, 192000};
// Usual rates stand beside 50, 500000 and 0, so that the receiver also meets rates it cannot play
// as they are.
constexpr int kMediaRates[] = {8000, 16000, 44100, 48000, 96000, 50, 500000, 0};
const char *const kNames[] = {"mpeg4-generic", "MPA",  "OPUS", "L16",  "L24",  "VADA",  "VADA24",
                              "DURAZ",         "G722", "PCMA", "PCMU", "opus", "speex", ""};
const char *const kFrameLengths[] = {"2048", "1024", "512", "480", "960", ""};
const char *const kConfigs[] = {"F8E63000", "1190", "B99500", "", "f8"};
const char *const kBitrates[] = {"", "64000", "256000", "8", "500000", "12x"};
constexpr int kMaxFuzzDatagram = 2100;

// The remainder makes every byte a valid index: with ten protocols, byte 23 picks entry 3, which
// is 35. Adding or moving entries changes what saved inputs mean.
template <typename T, size_t N> const T &Pick(const T (&table)[N], uint8_t b) {
    return table[b % N];
}

// Stands in for the sound output: checks each fetched block and hands it back at once. A block's
// count is per channel, so it is multiplied by outchannels before it is held against the buffer's
// size.
void Release(WavBuf **blocks, int n, int outchannels) {
    if (n < 0 || n >= kPlayoutBlocks) {
        __builtin_trap();
    }
    for (int i = 0; i < n; ++i) {
        if (blocks[i]->count < 0 || blocks[i]->count * outchannels > kWavBufSamples) {
            __builtin_trap();
        }
        LoadUnprepare(blocks[i]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The comma expression runs InitWavBuf once, on the first input; later inputs share the same
    // pool.
    static const bool pool = (InitWavBuf(), true);
    (void)pool;
    Input in(data, size);

    initlive config{};
    config.protocol = Pick(kProtocols, in.Byte());
    // One byte carries several choices. 0x2D, for example, sets two channels and option 14 (bit
    // 0), installs the fakes (bit 2), picks 44100 as the output rate (0x2D >> 3 is 5, 5 % 4 is 1)
    // and makes the output mono (0x20).
    const uint8_t flags = in.Byte();
    config.outrate = Pick(kOutRates, static_cast<uint8_t>(flags >> 3));
    config.outchannels = (flags & 0x20) != 0 ? 1 : 2;
    config.blockms = 20;
    config.jitter = (flags & 0x40) != 0 ? 0xFFFF0000u : (200u << 16) | 20u;
    config.state = 1;

    Sip sip;
    sip.clear = (flags & 2) != 0;
    const uint8_t pt = in.Byte();
    // 0xFE gives the special value -2; any other byte lands in the dynamic range 96 to 127, so
    // 0x23 gives 99.
    sip.media.payloadType = pt == 0xFE ? -2 : 96 + (pt & 31);
    std::snprintf(sip.media.encodingName, kMediaTextBytes, "%s", Pick(kNames, in.Byte()));
    sip.media.rateHz = Pick(kMediaRates, in.Byte());
    // 0 to 3, so counts that are neither mono nor stereo occur too.
    sip.media.channels = in.Byte() % 4;
    std::snprintf(sip.media.frameLength, kMediaTextBytes, "%s", Pick(kFrameLengths, in.Byte()));
    std::snprintf(sip.media.config, kMediaTextBytes, "%s", Pick(kConfigs, in.Byte()));
    std::snprintf(sip.media.bitrate, kMediaTextBytes, "%s", Pick(kBitrates, in.Byte()));
    config.encoder = in.Byte() % 28;
    config.netrate = sip.media.rateHz;
    config.channels = 1 + (flags & 1);
    config.bitrate = 128000;

    InstallFakes((flags & 4) != 0);
    Clock clock;
    // One receiver's storage for every input: a fresh megabyte per input
    // would cost the fuzzer most of its time in the allocator.
    alignas(liveudp) static unsigned char storage[sizeof(liveudp)];
    // Built in place, so it must be ended by an explicit destructor call and never by delete. The
    // storage is not cleared between inputs. config, clock and sip are locals and outlive the
    // receiver.
    liveudp *rx = new (storage) liveudp(&config, &clock);
    rx->SetSipEndpoint(&sip);
    if ((flags & 1) != 0) {
        rx->setOption(14, 1);
    }

    WavBuf *blocks[kPlayoutBlocks];
    std::vector<uint8_t> datagram;
    while (!in.Empty()) {
        const uint8_t op = in.Byte() % 8;
        if (op <= 3) {
            // The remainder keeps the length within 0 to 2100: 3000 becomes 899. Take may shorten
            // it further at the end of the input, and an empty datagram is delivered as well.
            const int length = (in.Byte() | (in.Byte() << 8)) % (kMaxFuzzDatagram + 1);
            const uint8_t *bytes = nullptr;
            const size_t n = in.Take(static_cast<size_t>(length), &bytes);
            datagram.assign(bytes, bytes + n); // exactly sized: reads past it are faults
            const int r = rx->ReceiveUDP(datagram.data(), static_cast<int>(datagram.size()));
            // Relies on the result codes lying in one unbroken range between these two names; a
            // code added outside it would trap here.
            if (r < ReceiveTooShort || r > ReceiveNotRtp || rx->StoredPackets() > kPacketSlots) {
                __builtin_trap();
            }
        } else if (op == 4) {
            Release(blocks, rx->SendAudio(blocks), config.outchannels);
        } else if (op == 5) {
            // Moves time forward by 0 to 1020 ms, never back.
            clock.now += 4 * in.Byte();
        } else if (op == 6) {
            const uint32_t v = in.Byte() | (in.Byte() << 8) | (in.Byte() << 16) |
                               (static_cast<uint32_t>(in.Byte()) << 24);
            rx->setOption(16, static_cast<int>(v));
        } else if ((in.Byte() & 1) != 0) {
            OrviHelloMessage hello;
            rx->TakeHelloMessage(&hello);
            // The name must end within its field even if no hello datagram came before.
            if (std::memchr(hello.name, 0, sizeof hello.name) == nullptr) {
                __builtin_trap();
            }
        } else {
            rx->ReInitPayload();
        }
    }
    // Every input ends with a fetch, so packets stored by its last operations are still played
    // out. It has to come before the receiver is destroyed.
    Release(blocks, rx->SendAudio(blocks), config.outchannels);
    rx->~liveudp();
    // The next input starts with the pool free, as after the core's Init.
    for (WavBuf &b : aWavBuf) {
        // The pool outlives the receiver and is set up only once, so a block left marked in use
        // would be missing for all later inputs.
        b.inuse = 0;
    }
    GetWavBuf(blocks);
    InstallFakes(false);
    return 0;
}

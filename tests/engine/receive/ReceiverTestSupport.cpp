/*
 * Supplies fake decoders for the receiver tests and drives one receiver through its output side.
 * The fakes note what they are handed in one shared log, take some of their answers from it, and
 * fill their output with simple values a test can recognise. Constructing FakeDecoders resets that
 * log and installs a factory per codec family, so a test changes the log's answers only
 * afterwards; destruction removes the factories. Harness builds the receiver over its own config,
 * clock and SIP endpoint, and each Fetch collects the decoded blocks for checking.
 */
#include "tests/engine/receive/ReceiverTestSupport.h"

#include <algorithm>

namespace rxtest {
namespace {

FakeDecoderLog log;

// The top two bits of the fourth MPEG audio header byte are the channel mode, and 3 means mono. A
// byte of 0xC0 gives 1 channel, 0x40 gives 2.
int FrameChannels(const uint8_t *header) { return (header[3] >> 6) == 3 ? 1 : 2; }

class FakeMp2 final : public Mp2DecoderSeam {
  public:
    int MPDecInit(const uint8_t *header, int bitrateHz) override {
        log.mp2InitHeader.assign(header, header + 4);
        log.mp2InitBitrate = bitrateHz;
        return 1;
    }
    int DoMPDec(int16_t *out, int validBytes) override {
        // The input is not an argument: the caller must have put the frame in mpdecinbuf before
        // the call.
        log.mp2Frames.emplace_back(mpdecinbuf, mpdecinbuf + validBytes);
        const int channels = FrameChannels(mpdecinbuf);
        // Taken after the frame is logged, so the first frame decodes to all 1s, the second to all
        // 2s, which shows order and loss in the output.
        const int16_t value = static_cast<int16_t>(log.mp2Frames.size());
        std::fill(out, out + kMp2FrameSamples * channels, value);
        return kMp2FrameSamples;
    }
    void MPDecExit() override { ++log.mp2Exits; }
};

class FakeAac final : public AacDecoderSeam {
  public:
    int FdkAACDecLibInit(int transport, const char *config) override {
        log.aacTransport = transport;
        log.aacConfig = config != nullptr ? config : "";
        return 0;
    }
    int FdkAACDecLibDec(int32_t *out, const uint8_t *in, int length, int) override {
        log.aacUnits.emplace_back(in, in + length);
        // The unit is already logged here, so a failing call still counts, while the output stays
        // untouched.
        if (log.aacFrames <= 0) {
            return log.aacFrames;
        }
        // The unit number sits above the low 16 bits: the third unit gives 3 << 16 = 196608.
        const int32_t value = static_cast<int32_t>(log.aacUnits.size()) << 16;
        std::fill(out, out + log.aacFrames * log.aacChannels, value);
        return log.aacFrames;
    }
    int FdkAACDecGetInfo(int *channels, int *rateHz, int *objectType, int *flags,
                         int *bitrate) override {
        *channels = log.aacChannels;
        *rateHz = log.aacRate;
        *objectType = log.aacObjectType;
        if (flags != nullptr) {
            *flags = log.aacFlags;
        }
        *bitrate = log.aacBitrate;
        return 0;
    }
    void FdkAACDecLibExit() override { ++log.aacExits; }
};

class FakeOpus final : public OpusDecoderSeam {
  public:
    int OpusDecInit(const uint8_t *packet, int length) override {
        log.opusInitPacket.assign(packet, packet + length);
        // An empty packet reports 0 channels whatever the log says.
        return length > 0 ? log.opusChannels : 0;
    }
    int OpusDecode(int32_t *out, int length, int channels, const uint8_t *) override {
        log.opusLengths.push_back(length);
        std::fill(out, out + 960 * channels, 1 << 16);
        return 960;
    }
    void OpusDecExit() override {}
};

class FakeG711 final : public G711DecoderSeam {
  public:
    int DoG711Dec(int32_t *out, int count, const uint8_t *bytes, int law) override {
        log.g711Laws.push_back(law);
        for (int i = 0; i < count; ++i) {
            // No law is applied, so the input byte can be read back from the sample by shifting
            // right 16.
            out[i] = bytes[i] << 16;
        }
        return count;
    }
};

class FakeG722 final : public G722DecoderSeam {
  public:
    int G722DecInit() override {
        ++log.g722Inits;
        return 1;
    }
    int DoG722Dec(int32_t *out, int count, const uint8_t *bytes) override {
        for (int i = 0; i < count; ++i) {
            // One G.722 byte stands for two samples, so 160 bytes yield 320, in equal pairs.
            out[2 * i] = out[2 * i + 1] = bytes[i] << 16;
        }
        return 2 * count;
    }
};

class FakeVada final : public VadaDecoderSeam {
  public:
    int VADADecInit(int channels, int bits) override {
        log.vadaChannels = channels;
        log.vadaBits = bits;
        return 1;
    }
    int VADASpchDecInit() override {
        // The decode calls take their channel count from the log, so each init must set it.
        log.vadaChannels = 1;
        log.vadaBits = 0;
        return 1;
    }
    void VADADecExit() override {}
    int VADADecode(const uint8_t *, int16_t *out, int count) override {
        log.vadaCounts.push_back(count);
        const int frameBytes = log.vadaChannels == 2 ? kVadaStereoFrameBytes : kVadaMonoFrameBytes;
        // Dividing first drops a partial frame; a count below one frame yields 0 and writes
        // nothing.
        const int frames = count / frameBytes * kVadaBlockSamples;
        std::fill(out, out + frames * log.vadaChannels, int16_t{100});
        return frames;
    }
    int VADA24Decode(const uint8_t *, int32_t *out, int count) override {
        log.vadaCounts.push_back(count);
        const int frameBytes =
            log.vadaChannels == 2 ? kVada24StereoFrameBytes : kVada24MonoFrameBytes;
        const int frames = count / frameBytes * kVadaBlockSamples;
        std::fill(out, out + frames * log.vadaChannels, 0x7FFF000);
        return frames;
    }
    int VADASpchDecode(const uint8_t *, int16_t *out, int count) override {
        log.vadaCounts.push_back(count);
        const int frames = count / kVadaSpeechFrameBytes * kVadaSpeechBlockSamples;
        std::fill(out, out + frames, int16_t{-100});
        return frames;
    }
};

// Returns the base pointer type so that every fake of a family matches the signature its install
// function takes.
template <typename T, typename Base> std::unique_ptr<Base> MakeFake() {
    return std::make_unique<T>();
}

} // namespace

FakeDecoderLog &Log() { return log; }

FakeDecoders::FakeDecoders() {
    log = FakeDecoderLog{};
    InstallMp2DecoderFactory(&MakeFake<FakeMp2, Mp2DecoderSeam>);
    InstallAacDecoderFactory(&MakeFake<FakeAac, AacDecoderSeam>);
    InstallOpusDecoderFactory(&MakeFake<FakeOpus, OpusDecoderSeam>);
    InstallG711DecoderFactory(&MakeFake<FakeG711, G711DecoderSeam>);
    InstallG722DecoderFactory(&MakeFake<FakeG722, G722DecoderSeam>);
    InstallVadaDecoderFactory(&MakeFake<FakeVada, VadaDecoderSeam>);
}

FakeDecoders::~FakeDecoders() { UninstallDecoderFactories(); }

void UninstallDecoderFactories() {
    InstallMp2DecoderFactory(nullptr);
    InstallAacDecoderFactory(nullptr);
    InstallOpusDecoderFactory(nullptr);
    InstallG711DecoderFactory(nullptr);
    InstallG722DecoderFactory(nullptr);
    InstallVadaDecoderFactory(nullptr);
}

Harness::Harness(int protocol, uint32_t jitter, int outrate, int outchannels)
    : config(Config(protocol, jitter)) {
    config.outrate = outrate;
    config.outchannels = outchannels;
    InitWavBuf();
    // The receiver gets the addresses of config and clock, which are declared before rx and
    // therefore outlive it.
    rx = std::make_unique<liveudp>(&config, &clock);
    rx->SetSipEndpoint(&sip);
}

int Harness::Fetch() {
    WavBuf *blocks[kPlayoutBlocks];
    const int n = rx->SendAudio(blocks);
    for (int i = 0; i < n; ++i) {
        // A block's count is in frames, so 960 stereo frames append 1920 values. Copy before the
        // release below, after which the block may be reused.
        played.insert(played.end(), blocks[i]->samples,
                      blocks[i]->samples + blocks[i]->count * config.outchannels);
        blockFrames.push_back(blocks[i]->count);
        if (keepBlocks) {
            // A kept block stays in use until the test releases it.
            kept.push_back(blocks[i]);
        } else {
            LoadUnprepare(blocks[i]);
        }
    }
    return n;
}

} // namespace rxtest

// Shared pieces of the receiver tests: an injected clock, an RTP packet
// builder, a fake SIP endpoint, fake decoders of every codec family that
// record what the receiver hands them, and a harness around one receiver.
#pragma once

#include "engine/base/EngineTypes.h"
#include "engine/receive/PlayoutBuffers.h"
#include "engine/receive/ReceiveDecoderSeams.h"
#include "engine/base/ReceiveMediaSource.h"
#include "engine/receive/ReceiverClock.h"
#include "engine/base/initlive.h"
#include "engine/receive/liveudp.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace rxtest {

class FakeClock final : public ReceiverClock {
  public:
    int64_t NowMs() const override { return now.load(); }
    void Advance(int64_t ms) { now += ms; }
    std::atomic<int64_t> now{1000000};
};

struct RtpOptions {
    uint32_t ssrc = 0x11223344;
    int csrcCount = 0;
    int extensionProfile = -1;           // -1: none
    std::vector<uint8_t> extensionWords; // 4 bytes per word
    int paddingBytes = 0;
    bool marker = false;
};

inline std::vector<uint8_t> Rtp(int payloadType, int seq, const std::vector<uint8_t> &payload,
                                const RtpOptions &o = {}) {
    std::vector<uint8_t> p;
    uint8_t b0 = 0x80 | static_cast<uint8_t>(o.csrcCount & 0x0F);
    if (o.extensionProfile >= 0) {
        b0 |= 0x10;
    }
    if (o.paddingBytes > 0) {
        b0 |= 0x20;
    }
    p.push_back(b0);
    p.push_back(static_cast<uint8_t>((payloadType & 0x7F) | (o.marker ? 0x80 : 0)));
    p.push_back(static_cast<uint8_t>(seq >> 8));
    p.push_back(static_cast<uint8_t>(seq));
    for (int i = 0; i < 4; ++i) {
        p.push_back(0); // timestamp
    }
    for (int i = 3; i >= 0; --i) {
        p.push_back(static_cast<uint8_t>(o.ssrc >> (8 * i)));
    }
    for (int i = 0; i < 4 * o.csrcCount; ++i) {
        p.push_back(static_cast<uint8_t>(0xC0 + i));
    }
    if (o.extensionProfile >= 0) {
        p.push_back(static_cast<uint8_t>(o.extensionProfile >> 8));
        p.push_back(static_cast<uint8_t>(o.extensionProfile));
        const size_t words = o.extensionWords.size() / 4;
        p.push_back(static_cast<uint8_t>(words >> 8));
        p.push_back(static_cast<uint8_t>(words));
        p.insert(p.end(), o.extensionWords.begin(), o.extensionWords.end());
    }
    p.insert(p.end(), payload.begin(), payload.end());
    for (int i = 0; i < o.paddingBytes; ++i) {
        p.push_back(i + 1 == o.paddingBytes ? static_cast<uint8_t>(o.paddingBytes) : 0);
    }
    return p;
}

// Big-endian 16-bit samples of `frames` frames, sample value = start + i.
inline std::vector<uint8_t> L16(int samples, int start = 0) {
    std::vector<uint8_t> v;
    for (int i = 0; i < samples; ++i) {
        const int s = start + i;
        v.push_back(static_cast<uint8_t>(s >> 8));
        v.push_back(static_cast<uint8_t>(s));
    }
    return v;
}

inline initlive Config(int protocol, uint32_t jitter = 100) {
    initlive c{};
    c.protocol = protocol;
    c.outrate = 48000;
    c.outchannels = 2;
    c.blockms = 20;
    c.jitter = jitter;
    c.encoder = EncoderL16;
    c.netrate = 48000;
    c.channels = 1;
    c.bitrate = 64000;
    c.state = 1;
    c.reqcodec = -1;
    return c;
}

class FakeSip final : public ReceiveMediaSource {
  public:
    bool ClearMode() const override { return clearMode; }
    void GetReceiveMedia(ReceiveMedia *out) const override { *out = media; }
    void SetReceivePayloadType(int payloadType) override { media.payloadType = payloadType; }

    void Set(int payloadType, const char *name, int rateHz, int channels,
             const char *frameLength = "", const char *config = "", const char *bitrate = "") {
        media = ReceiveMedia{};
        media.payloadType = payloadType;
        media.rateHz = rateHz;
        media.channels = channels;
        std::snprintf(media.encodingName, sizeof media.encodingName, "%s", name);
        std::snprintf(media.frameLength, sizeof media.frameLength, "%s", frameLength);
        std::snprintf(media.config, sizeof media.config, "%s", config);
        std::snprintf(media.bitrate, sizeof media.bitrate, "%s", bitrate);
    }
    bool clearMode = false;
    ReceiveMedia media;
};

// What the fake decoders were given, and what they answer.
struct FakeDecoderLog {
    // Layer II
    std::vector<std::vector<uint8_t>> mp2Frames; // the bytes each DoMPDec could read
    std::vector<uint8_t> mp2InitHeader;
    int mp2InitBitrate = 0;
    int mp2Exits = 0;
    // AAC
    int aacTransport = -1;
    std::string aacConfig;
    std::vector<std::vector<uint8_t>> aacUnits;
    int aacFrames = 1024; // per call; <= 0 is returned as the error
    int aacChannels = 2, aacRate = 48000, aacObjectType = 2, aacFlags = 0, aacBitrate = 96000;
    int aacExits = 0;
    // Opus
    int opusChannels = 2;
    std::vector<int> opusLengths;
    std::vector<uint8_t> opusInitPacket;
    // G.711, G.722, VADA
    std::vector<int> g711Laws;
    int g722Inits = 0;
    int vadaChannels = 0, vadaBits = 0;
    std::vector<int> vadaCounts;
};
FakeDecoderLog &Log();

// Installs fakes for every family while alive; the log starts empty.
class FakeDecoders {
  public:
    FakeDecoders();
    ~FakeDecoders();
};

// Takes every family's decoder factory out of the receiver again, so the
// next test's receivers start without decoders of an earlier test's kind.
void UninstallDecoderFactories();

// A receiver on a fake clock with the playout pool cleared, and an output
// side that plays every block it fetches at once.
class Harness {
  public:
    explicit Harness(int protocol, uint32_t jitter = 100, int outrate = 48000, int outchannels = 2);
    int Feed(const std::vector<uint8_t> &datagram) {
        return rx->ReceiveUDP(datagram.data(), static_cast<int>(datagram.size()));
    }
    // One fetch; the blocks' samples are appended to `played` and, unless
    // `keepBlocks`, the blocks released as the output path does once played.
    // Returns the blocks fetched.
    int Fetch();
    int ReceiveState() const { return config.state & 7; }
    // The output holds every block: the playout logic decodes nothing, so
    // the store only fills.
    static void HoldAllBlocks() {
        for (WavBuf &b : aWavBuf) {
            b.inuse = 1;
        }
    }

    bool keepBlocks = false;
    std::vector<WavBuf *> kept;

    initlive config;
    FakeClock clock;
    FakeSip sip;
    std::unique_ptr<liveudp> rx;
    std::vector<int32_t> played;
    std::vector<int> blockFrames;
};

} // namespace rxtest

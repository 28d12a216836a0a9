// Set-up and release of the sender: Init, Exit, options, SSRC, encoders,
// converter and the input chain.
#include "engine/send/Sender.h"

#include "engine/base/Capabilities.h"
#include "engine/base/EngineOptions.h"
#include "engine/base/Trace.h"
#include "engine/base/Utilities.h"
#include "engine/dsp/VuPixels.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

// Rates a network rate may have; outside them the converter would never
// advance (or its kernel would not fit), so the device rate is used.
constexpr int kMinNetRateHz = kSrcMinRateHz;
constexpr int kMaxNetRateHz = kSrcMaxRateHz;
constexpr int kFallbackRateHz = 48000;

constexpr int kL16RtpRateHz = 44100; // L16 over plain RTP: the static payload types 10/11
// Samples over all channels, like the compact size below: SetUpEncoder divides by the channel
// count, so 512 gives 512 samples per channel in mono and 256 in stereo.
constexpr int kL16FrameSamples = 512;
constexpr int kL16CompactFrameSamples = 192; // edition class 1
constexpr int kL16CompactPacketsPerSecond = 250;
constexpr int kL24FrameSamples = 384;
constexpr int kMp2FrameSamples = 1152;
constexpr int kAacHeFrameSamples = 2048;
constexpr int kAacLcFrameSamples = 1024;
constexpr int kAacLdSipFrameSamples = 480;
constexpr int kAacLdFrameSamples = 512;
constexpr int kG7xxFrameSamples = 960; // 20 ms at 48 kHz
constexpr int kVadaFrameSamples = 512;
constexpr int kVadaSpeechFrameSamples = 960;
constexpr int kOpusShortFrameSamples = 480; // 10 ms, types 18 and 19
constexpr int kOpusAudioFrameSamples = 960; // 20 ms, type 20
constexpr int kIdleFrameSamples = 1024;     // types that encode nothing
constexpr int kIdleRateHz = 48000;
// ORed into the Opus flags next to the mode number 0 to 2, so it must stay clear of those low
// bits.
constexpr int kOpusCbrFlag = 1024;

// Frame durations the Opus encoder takes [ms].
constexpr int kOpusDurationsMs[] = {5, 10, 20, 40, 60, 80, 100, 120};

// Redundancy ring length: rounded to whole packets, at most the ring.
constexpr int64_t kRedundancyRingLimit = 250999;

// Least significant byte first: 0x11223344 is stored as 44 33 22 11, whatever the byte order of
// the machine.
void PutLe32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

void TraceMissingEncoder(int type) {
    TraceL(1, "no encoder available for type %d, nothing is sent", type);
}

} // namespace

// The buffers have fixed sizes and live as long as the object, so Init can change codec or frame
// size without reallocating them. The trailing parentheses zero them.
livemic::livemic()
    : srcOut_(new int32_t[kMaxFrameSamples]()), staging_(new int16_t[kMaxFrameSamples]()),
      redundancyRing_(new uint8_t[static_cast<size_t>(kRedundancySlots) * kRedundancySlotBytes]()) {
}

// Nothing here stops the encoder worker, which holds a plain pointer to the sender. A sender given
// to audiothread must be taken away with audiothread.stop() before it is destroyed or its encoder
// is released.
livemic::~livemic() { ReleaseEncoder(); }

// Stores the value and touches no running encoder. Init computes the Opus flags and the redundancy
// length from these values, so set them before Init. Unknown options are ignored.
void livemic::setOption(int option, int value) {
    switch (option) {
    case OptionOpusModeBits:
        opusModeBits_ = value;
        break;
    case OptionQualityReports:
        qualityReports_ = value != 0 ? 1 : 0;
        break;
    case OptionRedundancy:
        redundancyMs_ = value;
        break;
    default:
        break;
    }
}

// Must come before Init for the relay number to follow it: Init reads the number from here when
// state is 1 and from the configured server otherwise.
void livemic::setOHDestination(OrviHelloMessage hello) { hello_ = hello; }

void livemic::ClearState() {
    aggregatedFrames_ = 0;
    aggregatedBytes_ = 0;
    aggregatedSamples_ = 0;
    sequence_.store(0, std::memory_order_relaxed);
    timestamp_.store(0, std::memory_order_relaxed);
    srcFillFrames_ = 0;
    dropped_.store(0, std::memory_order_relaxed);
}

// Returns 0 on every path, a null config included, so the result does not tell whether an encoder
// came up; encoderReady_ does. The config pointer is kept until Exit and must stay valid until
// then. Corrected channels, frame size and network rate are written back into it.
int livemic::Init(initlive *config) {
    if (config == nullptr) {
        return 0;
    }
    ReleaseEncoder(); // Init normally follows Exit; never keep two encoders
    config_ = config;
    ClearState();
    mayah_ = config->compmode == 1;
    if (mayah_) {
        TraceL(1, "mayah On");
    }

    protocol_ = config->protocol;
    encoder_ = config->encoder;
    if (config->channels < 1 || config->channels > 2) {
        // The payload formats, the converter and the worker slots carry one
        // or two channels.
        const int channels = config->channels < 1 ? 1 : 2;
        TraceL(1, "sender channels %d not supported, using %d", config->channels, channels);
        config->channels = channels;
    }
    channels_ = config->channels;
    audiorate_ = config->audiorate;
    // Needs config_ and protocol_, both set above.
    MakeSsrc();
    if (mayah_) {
        BuildMayahBlocks(
            {config->compcodec, config->compbitrate, encoder_, config->bitrate, channels_}, mayahA_,
            mayahB_);
    }
    if (protocol_ == ProtocolVemla) {
        const uint32_t number = hello_.state == 1
                                    ? RelayNumber(hello_.number, sizeof hello_.number)
                                    : RelayNumber(config->server, kMaxRelayNumberText + 1);
        // Laid out like an RTP header extension: a 16-bit profile, a 16-bit length counted in
        // 32-bit words, here 1, and then that one word with the relay number.
        Put16(relayExtension_, kProfileRelay);
        Put16(relayExtension_ + 2, 1);
        Put32(relayExtension_ + 4, number);
    }

    // Hands the chain a default equaliser and 0 dB gains, so input settings made before Init have
    // to be applied again after it.
    chain_.InitPreProcessing(InputEQ{}, 0.0, 0.0, audiorate_);
    chain_.ClearOverload();
    PixVUTable();
    SmallPixVUTable();

    // A rate of 0 or below, or one the converter cannot run at, becomes the
    // device rate before the encoder is set up for it.
    netrate_ = config->netrate;
    // With netrate 0 and a 44100 Hz device the result is 44100. If the device rate is out of range
    // as well, it is 48000.
    if (netrate_ < kMinNetRateHz || netrate_ > kMaxNetRateHz) {
        const int rate = (audiorate_ >= kMinNetRateHz && audiorate_ <= kMaxNetRateHz)
                             ? audiorate_
                             : kFallbackRateHz;
        if (netrate_ > 0) {
            TraceL(1, "network rate %d out of range, using %d", netrate_, rate);
        }
        netrate_ = rate;
    }

    // Must run before the lines below: it sets framesize_ and may also replace netrate_, as for
    // L16 over RTP. The converter and the packet rate have to be computed from the final values.
    SetUpEncoder();
    // At least 1 because framesize_ is a divisor below. The upper bound is per channel, so a frame
    // with all its channels still fits the buffers of kMaxFrameSamples.
    framesize_ = std::clamp(framesize_, 1, kMaxFrameSamples / channels_);
    config->framesize = framesize_;
    config->netrate = netrate_;
    SetUpConverter();

    framesWanted_ = std::clamp(static_cast<int>(config->frames), 1, kMaxAggregatedFrames);
    stripAuHeaders_ =
        (encoder_ == EncoderAACHE || encoder_ == EncoderAACHEv2) && IsSipProtocol(protocol_);

    // Whole packets, rounded down: 48000 / 960 is 50, while 48000 / 1024 gives 46.
    packetsPerSecond_ = netrate_ / framesize_;
    // Milliseconds times packets per second is thousandths of a packet; adding 500 rounds to the
    // nearest packet. 250 ms at 46 packets gives 11500, plus 500, divided by 1000: 12. The product
    // is 64 bits wide so that a large option value cannot overflow. A negative one ends as length
    // 0.
    const int64_t product = static_cast<int64_t>(redundancyMs_) * packetsPerSecond_;
    if (product + 500 > kRedundancyRingLimit) {
        redundancyLength_ = kRedundancySlots;
    } else {
        redundancyLength_ = std::max<int64_t>(0, (product + 500) / 1000);
    }
    redundancyIndex_ = 0;
    std::memset(redundancyRing_.get(), 0,
                static_cast<size_t>(kRedundancySlots) * kRedundancySlotBytes);
    return 0;
}

// Leaves the object reusable: Init may follow. Until then PreProcess and ChannelProcess find no
// config and work with input mode 0.
int livemic::Exit() {
    ReleaseEncoder();
    config_ = nullptr;
    return 0;
}

// Tries the sources in order: the server's relay number for Vemla, the password's checksum for
// plain RTP, and otherwise the clock. The first two give the same SSRC again for the same text.
void livemic::MakeSsrc() {
    const char *server = config_->server;
    if (protocol_ == ProtocolVemla && server != nullptr && server[0] != '\0') {
        Put32(ssrc_, RelayNumber(server, kMaxRelayNumberText + 1));
        return;
    }
    if (protocol_ != ProtocolVemla) {
        TraceL(1, "check to make SSRC from password");
    }
    const char *password = config_->password;
    if (IsPlainRtpProtocol(protocol_) && password != nullptr && password[0] != '\0') {
        // Far ends may identify this sender by it: zlib's CRC-32, least
        // significant byte first on the wire.
        PutLe32(ssrc_, crc(reinterpret_cast<const unsigned char *>(password), strlen(password)));
        return;
    }
    PutLe32(ssrc_, static_cast<uint32_t>(clock()));
}

// Chooses the frame size per channel and creates the encoder. It expects ReleaseEncoder to have
// run. On failure framesize_ is still set and encoderReady_ stays false, so Init can finish its
// calculations without an encoder.
void livemic::SetUpEncoder() {
    const int bitrate = config_->bitrate;
    const bool sip = IsSipProtocol(protocol_);
    encoderReady_ = false;
    aacChannels_ = channels_;

    auto initAac = [&](int type, int channels, int frameLength) {
        aac_ = CreateAacEncoder();
        if (!aac_) {
            return;
        }
        aacChannels_ = channels;
        // When this fails aac_ stays set, so ReleaseEncoder still calls the library exit, and the
        // missing-encoder trace at the end does not come on top of this one.
        if (aac_->FdkAACEncLibInit(netrate_, type, channels, bitrate, frameLength, sip ? 1 : 0) !=
            0) {
            TraceL(1, "aac encoder init failed, type %d, rate %d, channels %d, bitrate %d", type,
                   netrate_, channels, bitrate);
            return;
        }
        encoderReady_ = true;
    };

    switch (encoder_) {
    case EncoderMP2: {
        framesize_ = kMp2FrameSamples;
        layer2_ = CreateLayer2Encoder();
        if (!layer2_) {
            break;
        }
        const int sf = Layer2SamplingRateIndex(netrate_);
        int index = Layer2BitRateIndex(bitrate, netrate_);
        // The index can lie past the table for a high bitrate; it is pulled back to the last entry
        // before the encoder gets it.
        if (index >= kLayer2BitRateEntries) {
            TraceL(1, "mp2 bitrate %d above the table, using the highest rate", bitrate);
            index = kLayer2BitRateEntries - 1;
        }
        TraceL(1, "mp2 Encode init,bitrate=%d,sf=%d", index, sf);
        // The encoder keeps this object as the context of its output callback, so the sender must
        // not move while layer2_ exists.
        layer2_->MPegInit(&livemic::MP2Write, this, sf, index, channels_ == 2 ? 1 : 0);
        // Prime with silence: the encoder hands each frame over one call
        // late, so every later call yields exactly one frame.
        for (int c = 0; c < 2; ++c) {
            std::fill_n(layer2_->InputBuffer(c), kMp2FrameSamples, static_cast<int16_t>(0));
        }
        // No target is set during the priming call, so what it puts out does not land in a packet.
        mp2Target_ = nullptr;
        layer2_->MPegConvert();
        encoderReady_ = true;
        break;
    }
    case EncoderAACHE:
        framesize_ = kAacHeFrameSamples;
        initAac(2, channels_, 0);
        break;
    case EncoderAACHEv2:
        framesize_ = kAacHeFrameSamples;
        initAac(3, 2, 0); // parametric stereo: always two channels in
        break;
    case EncoderG711A:
    case EncoderG711U:
        framesize_ = kG7xxFrameSamples;
        g711_ = CreateG711Encoder(encoder_ == EncoderG711A ? 0 : 1);
        encoderReady_ = g711_ != nullptr;
        break;
    case EncoderG722:
        framesize_ = kG7xxFrameSamples;
        g722_ = CreateG722Encoder();
        encoderReady_ = g722_ != nullptr;
        break;
    case EncoderL16:
        // Edition class 1 uses shorter frames. Off RTP they follow the rate: 48000 / (250 * 2) is
        // 96 samples per channel in stereo, 192 in mono. Over RTP the rate becomes 44100 in either
        // class, and the converter is then set up for that rate.
        if (OEMType(config_->oemtype) != 1) {
            if (IsRtpFamilyProtocol(protocol_)) {
                netrate_ = kL16RtpRateHz;
            }
            framesize_ = kL16FrameSamples / channels_;
        } else if (IsRtpFamilyProtocol(protocol_)) {
            netrate_ = kL16RtpRateHz;
            framesize_ = kL16CompactFrameSamples / channels_;
        } else {
            framesize_ = netrate_ / (kL16CompactPacketsPerSecond * channels_);
        }
        encoderReady_ = true;
        break;
    case EncoderVADA:
    case EncoderVADA24:
        framesize_ = kVadaFrameSamples;
        vada_ = CreateVadaEncoder(channels_, encoder_ == EncoderVADA24 ? 24 : 16);
        encoderReady_ = vada_ != nullptr;
        break;
    case EncoderVADAS:
        framesize_ = kVadaSpeechFrameSamples;
        decimator_.Init();
        vada_ = CreateVadaSpeechEncoder();
        encoderReady_ = vada_ != nullptr;
        break;
    case EncoderOpusLowDelay:
    case EncoderOpusVoice:
    case EncoderOpusAudio: {
        const int fallback =
            encoder_ == EncoderOpusAudio ? kOpusAudioFrameSamples : kOpusShortFrameSamples;
        framesize_ = fallback;
        const int ptime = config_->ptime;
        if (ptime != 0) {
            const bool opusDuration =
                std::find(std::begin(kOpusDurationsMs), std::end(kOpusDurationsMs), ptime) !=
                std::end(kOpusDurationsMs);
            // 20 ms at 48000 Hz gives 960 samples. 120 ms gives 5760, which in stereo makes 11520,
            // more than a worker slot's 8192, so the fallback frame is used.
            const int64_t frame = static_cast<int64_t>(ptime) * netrate_ / 1000;
            if (opusDuration && frame > 0 && frame * channels_ <= kMaxFrameSamples) {
                framesize_ = static_cast<int>(frame);
            } else {
                TraceL(1, "opus ptime %d ms not usable, frame %d", ptime, fallback);
            }
        }
        opus_ = CreateOpusEncoder();
        if (!opus_) {
            break;
        }
        // Relies on the three Opus types having consecutive numbers in this order; reordering them
        // would select the wrong mode.
        const int mode = encoder_ - EncoderOpusLowDelay; // 0 low delay, 1 voice, 2 audio
        const int flags = opusModeBits_ | mode | (config_->opuscbr != 0 ? kOpusCbrFlag : 0);
        opus_->OpusInit(netrate_, bitrate, channels_, flags);
        encoderReady_ = true;
        break;
    }
    case EncoderL24:
        framesize_ = kL24FrameSamples / channels_;
        encoderReady_ = true;
        break;
    case EncoderAACLC:
        framesize_ = kAacLcFrameSamples;
        initAac(0, channels_, 0);
        break;
    case EncoderAACLD:
        framesize_ = sip ? kAacLdSipFrameSamples : kAacLdFrameSamples;
        initAac(1, channels_, framesize_);
        break;
    case EncoderAACELD:
        framesize_ = sip ? kAacLdSipFrameSamples : kAacLdFrameSamples;
        initAac(4, channels_, framesize_);
        // The encoder can be asked for its configuration only after a successful init.
        if (sip && encoderReady_) {
            WriteAacAsc("ELD");
        }
        break;
    case EncoderAACELDv2:
        framesize_ = kAacLdFrameSamples;
        initAac(5, channels_, framesize_);
        if (sip && encoderReady_) {
            WriteAacAsc("ELDV2");
        }
        break;
    default:
        // Fixed nonzero values keep the divisions in Init and the converter set-up valid although
        // no encoder exists.
        netrate_ = kIdleRateHz;
        framesize_ = kIdleFrameSamples;
        return; // nothing is encoded: not a missing encoder
    }
    const bool created = layer2_ || aac_ || opus_ || g711_ || g722_ || vada_;
    // Linear formats need no encoder object, so its absence is no error for them.
    const bool linear = encoder_ == EncoderL16 || encoder_ == EncoderL24;
    if (!created && !linear) {
        TraceMissingEncoder(encoder_);
    }
}

// Writes two hex digits per byte, 0xF8 becoming "F8", so ascText_ needs twice kMaxAsciiAscBytes
// plus the terminator. Without a configuration from the encoder, config_->aacconfig is left as it
// was.
void livemic::WriteAacAsc(const char *traceName) {
    const unsigned char *asc = nullptr;
    int size = aac_->FdkAACEncGetASC(&asc);
    if (size <= 0 || asc == nullptr) {
        return;
    }
    size = std::min(size, kMaxAsciiAscBytes);
    static const char kHex[] = "0123456789ABCDEF";
    for (int i = 0; i < size; ++i) {
        ascText_[2 * i] = kHex[asc[i] >> 4];
        ascText_[2 * i + 1] = kHex[asc[i] & 15];
        const char pair[3] = {ascText_[2 * i], ascText_[2 * i + 1], '\0'};
        TraceL(1, "LD,asctxt:%s", pair);
    }
    ascText_[2 * size] = '\0';
    TraceL(1, "%s,ascsize:%d,ASC:%s", traceName, size, ascText_);
    config_->aacconfig = ascText_;
}

void livemic::SetUpConverter() {
    // Device frames that make up one network frame, plus a margin of 16: from 44100 to 48000 Hz a
    // frame of 960 needs 882, so the estimate is 898.
    estimatesamples_ =
        static_cast<int>(static_cast<int64_t>(audiorate_) * framesize_ / netrate_) + 16;
    converterOn_ = netrate_ != audiorate_;
    srcFillFrames_ = 0;
    if (!converterOn_) {
        srcInCapacityFrames_ = 0;
        return;
    }
    TraceL(1, "Sample rate converter On, Audio:%d Net:%d", audiorate_, netrate_);
    InitSRCUni(&conv_, audiorate_, netrate_);
    conv_.channels = channels_;
    TraceL(1, "estimatesamples=%d", estimatesamples_);
    // What stays after a pass is below both the estimate and what one frame
    // reads (its consumption plus the kernel's look-ahead); one device frame
    // is added per call.
    srcInCapacityFrames_ = std::max(estimatesamples_, SRCUniInputNeeded(&conv_, framesize_) + 1) +
                           framesize_ + conv_.lookahead + 2;
    srcIn_.assign(static_cast<size_t>(srcInCapacityFrames_) * channels_, 0);
}

// Called from Init, Exit and the destructor, and harmless when repeated, since each pointer is
// empty afterwards. Library exits come before the reset because they need the object.
void livemic::ReleaseEncoder() {
    if (layer2_) {
        mp2Target_ = nullptr; // the flushed last frame is dropped
        layer2_->MPegExit();
        layer2_.reset();
    }
    if (aac_) {
        aac_->FdkAACEncLibExit();
        aac_.reset();
    }
    if (opus_) {
        opus_->OpusExit();
        opus_.reset();
    }
    g711_.reset();
    g722_.reset();
    vada_.reset();
    encoderReady_ = false;
}

void livemic::InitPreProcessing(const InputEQ &eq, double leftDb, double rightDb) {
    chain_.InitPreProcessing(eq, leftDb, rightDb, audiorate_);
}

void livemic::SetInputGain(double leftDb, double rightDb) { chain_.SetInputGain(leftDb, rightDb); }

// With an input mode set the block is handled as two channels even if the sender encodes one;
// ChannelProcess later takes the two and produces channels_. Both calls must therefore see the
// same input mode for a block.
void livemic::PreProcess(const int32_t *block, int frames, int32_t *record) {
    const int inputmode = config_ != nullptr ? config_->inputmode : 0;
    chain_.PreProcess(block, frames, inputmode != 0 ? 2 : channels_, record);
}

void livemic::ChannelProcess(const int32_t *record, int frames, int32_t *block) {
    const int inputmode = config_ != nullptr ? config_->inputmode : 0;
    chain_.ChannelProcess(record, frames, inputmode != 0 ? 2 : channels_, inputmode, channels_,
                          block);
}

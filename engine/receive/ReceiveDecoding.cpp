// Turning stored packets into playout blocks: detection of the stream on its
// first packet, opening and closing decoders, decoding with loss concealment,
// rate conversion and channel mapping. Every decode is bounded by the last
// block (kDecodeBlockSamples), the converter input and the playout block.
#include "engine/base/EngineTypes.h"
#include "engine/base/ReceiveMediaSource.h"
#include "engine/base/Trace.h"
#include "engine/base/initlive.h"
#include "engine/receive/liveudp.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kOwnOpusPayloadType = 21;
constexpr int kOwnHeaderPayloadType = 22;
constexpr int kMpegAudioPayloadType = 14;
constexpr int kMayahPayloadType = 97;
// RTP leaves the numbers from 96 up to negotiation, so under SIP such a type says nothing by
// itself. CheckPayload and PayloadTypeChanged both branch on this limit.
constexpr int kFirstDynamicPayloadType = 96;
constexpr int kOpusRateHz = 48000;
constexpr int kOpusKbpsPerHeaderStep = 4; // our Opus header byte is the bit rate / 4000
constexpr int kAacDefaultAverage = 64000;
// Below this many packets per second a loss run of 5 restarts buffering;
// above, a quarter second of losses does.
constexpr int kLossRunPacketRate = 21;
constexpr int kShortLossRun = 5;

// A 16-bit sample goes to the top of the 32-bit range. Multiplying avoids a left shift of a
// negative value, and the extremes fit: -32768 becomes -2147483648 and 32767 becomes 2147418112.
inline int32_t From16(int16_t s) { return static_cast<int32_t>(s) * 65536; }

// Big-endian bytes are placed at the top of the word, with the low eight bits zero; 16-bit audio
// passes 0 as the third byte. The shifts are done unsigned so that a set sign bit is no overflow:
// FF FF FF gives 0xFFFFFF00, which is -256.
inline int32_t FromBytes(uint8_t b0, uint8_t b1, uint8_t b2) {
    return static_cast<int32_t>((uint32_t{b0} << 24) | (uint32_t{b1} << 16) | (uint32_t{b2} << 8));
}

// The second test relies on the order of the codec constants: a value placed between EncoderAACLC
// and EncoderAACELDv2 counts as AAC here. EncoderAAC is not named, so AllMPDecExit tests for it
// separately.
bool IsAacCodec(int codec) {
    return codec == EncoderAACHE || codec == EncoderAACHEv2 ||
           (codec >= EncoderAACLC && codec <= EncoderAACELDv2);
}

// Keeps a config word the controller reads, written from the engine threads.
inline void Publish(int *field, int value) { __atomic_store_n(field, value, __ATOMIC_RELAXED); }

} // namespace

// One block: read, detect, decode, convert, map channels.
int liveudp::WavLoadUdp(int32_t *out) {
    // The history is copied before RecMsg so that the read can be undone further down. RecMsg's
    // result steers the rest: above 0 is a packet, 0 an empty store, and -1 a lost packet or, with
    // lastReadWasDummy_ set, a dummy.
    int32_t history[kReadHistory];
    std::memcpy(history, readHistory_, sizeof history);
    int length = RecMsg(mpdecinbuf);
    const uint8_t *data = mpdecinbuf;
    if (length > 0 && !payloadCheckPending_ && PayloadTypeChanged(data, length)) {
        TraceL(2, "payload type %d after %d: the stream is checked again", readPayloadType_,
               streamPayloadType_);
        payloadCheckPending_ = true;
    }
    if (length > 0 && payloadCheckPending_ && onOutputThread_) {
        // Detecting the stream may open a decoder: the read is taken back
        // and left for the receive thread.
        tags_[lastTakenSlot_] = lastTakenTag_;
        // History and slot tag go back together, so the next read finds the packet as if it had
        // not been taken. payloadCheckPending_ stays set, which makes the other thread run the
        // detection.
        std::memcpy(readHistory_, history, sizeof history);
        return 0;
    }
    if (length == -1 && !lastReadWasDummy_) {
        ++underruns_;
        concealed_.fetch_add(1, std::memory_order_relaxed);
        ++lossRun_;
        // The two rules meet at 21 packets per second, where 21 / 4 is also 5. At 50 packets per
        // second the limit is 12 losses in a row.
        const int limit =
            packetsPerSecond_ < kLossRunPacketRate ? kShortLossRun : packetsPerSecond_ / 4;
        // A run this long is treated as a broken stream: the next packet with data is detected
        // anew and the store fills again. The length is still -1, so this call goes on and plays
        // the last block once more.
        if (lossRun_ >= limit) {
            lossRun_ = 0;
            payloadCheckPending_ = true;
            StartBuffering(PlayoutPhase::RebufferLost);
            ResetReceiver(-1);
        }
    } else {
        lossRun_ = 0; // a packet, an empty store or a dummy
        if (length > 0) {
            // NotReady leaves payloadCheckPending_ set, so the next packet tries again. The
            // figures are published before leaving because this return skips the end of the
            // function.
            if (payloadCheckPending_ && CheckPayload(data, length) == Detection::NotReady) {
                PublishFigures();
                return 0;
            }
            // The header byte is removed only now because CheckPayload reads the bit rate from it.
            // From here on the decoder sees the bare Opus packet.
            if (readPayloadType_ == kOwnOpusPayloadType) {
                ++data;
                --length;
            }
        }
    }

    // Taken after detection, so it already holds a newly opened stream's channels. An AAC decode
    // can still change receivedChannels_, and the old count is needed to locate data laid out
    // before that.
    const int channelsBefore = receivedChannels_;
    int frames = 0;
    if (netRateHz_ == outRateHz_) {
        const int widest = std::max(channelsBefore, outChannels_);
        // Decoding goes straight into the playout block, so room for the later channel mapping is
        // set aside here. A mono stream for a stereo output may fill only half of kWavBufSamples,
        // since MapChannels doubles it in place.
        const int capacity =
            std::min(kDecodeBlockSamples, kWavBufSamples / widest * channelsBefore);
        frames = AllDoMPDec(out, length, data, capacity);
        // A channel change inside the decode (AAC) must still fit the block.
        frames = std::min(frames, kWavBufSamples / std::max(receivedChannels_, outChannels_));
    } else {
        // New samples are written behind the frames still waiting for the converter, so those
        // reduce the room. When nothing is decoded the waiting frames stay where they are for the
        // next call.
        const int capacity = kDecodeBlockSamples - pendingFrames_ * channelsBefore;
        const int decoded =
            AllDoMPDec(convIn_ + pendingFrames_ * channelsBefore, length, data, capacity);
        frames = decoded > 0 ? ConvertPending(out, decoded, channelsBefore) : 0;
    }
    if (frames > 0) {
        MapChannels(out, frames, receivedChannels_, outChannels_);
    }
    TraceL(3, "Decoded samples: %d", frames);
    CheckLatency(frames);
    PublishFigures();
    return frames;
}

// Appends the decoded frames to those waiting in convIn_, converts as many as the playout block
// can take, and moves the unused tail to the front for the next call. Returns output frames per
// channel, before channel mapping. The caller must already have written the new frames behind the
// pending ones.
int liveudp::ConvertPending(int32_t *out, int decodedFrames, int channelsBefore) {
    const int channels = receivedChannels_;
    if (channels != channelsBefore) {
        // The stream changed its channels: what waited belongs to the old form.
        std::memmove(convIn_, convIn_ + pendingFrames_ * channelsBefore,
                     sizeof(int32_t) * static_cast<size_t>(decodedFrames) * channels);
        // With the old frames gone, the new ones count from zero. Mixing both would interleave
        // mono and stereo samples in one converter input.
        pendingFrames_ = 0;
        conv_.channels = channels;
    }
    pendingFrames_ += decodedFrames;
    // Counted in frames of the wider side, so that the result still fits after MapChannels has
    // doubled a mono stream.
    const int maxOut = kWavBufSamples / std::max(channels, outChannels_);
    const int ahead = std::max(kSrcDownMinAhead, conv_.lookahead);
    int incount = pendingFrames_;
    if (SRCDownMaxOutput(&conv_, incount) > maxOut) {
        // Convert only what the block can take.
        const int64_t fits =
            ahead + (int64_t{maxOut} * conv_.inrate + conv_.phase) / std::max(conv_.outrate, 1);
        incount = static_cast<int>(std::min<int64_t>(fits, incount));
        // The estimate may be slightly too high, so SRCDownMaxOutput has the last word and single
        // frames are taken off until its bound fits.
        while (incount > 0 && SRCDownMaxOutput(&conv_, incount) > maxOut) {
            --incount;
        }
    }
    int written = 0;
    const int consumed = channels == 2 ? DoSRCDownrs(convIn_, out, incount, &written, &conv_)
                                       : DoSRCDownr(convIn_, out, incount, &written, &conv_);
    int rest = pendingFrames_ - consumed;
    // Only the look-ahead may stay behind. The newest frames beyond it are dropped, which keeps
    // the pending input from growing call after call and using up the room for the next decode.
    if (rest > ahead) {
        TraceL(3, "converter input over block, %d frames dropped", rest - ahead);
        rest = ahead;
    }
    std::memmove(convIn_, convIn_ + consumed * channels,
                 sizeof(int32_t) * static_cast<size_t>(rest) * channels);
    pendingFrames_ = rest;
    return written;
}

// Works in place on interleaved samples, so the direction of each loop matters. The buffer must
// have room for frames * to samples. Equal channel counts leave the samples untouched.
void liveudp::MapChannels(int32_t *samples, int frames, int from, int to) const {
    if (from == 1 && to == 2) {
        // Runs from the end because each write lands at or behind the sample it reads. With two
        // frames, sample 1 goes to places 2 and 3 before sample 0 fills 0 and 1; going forward,
        // sample 1 would be overwritten before it was read.
        for (int i = frames - 1; i >= 0; --i) {
            samples[2 * i] = samples[i];
            samples[2 * i + 1] = samples[i];
        }
    } else if (from == 2 && to == 1) {
        for (int i = 0; i < frames; ++i) {
            // Each side is halved before the addition, since the sum of two full-scale samples
            // would overflow. Two samples of 2147483647 give 2147483646.
            samples[i] = (samples[2 * i] >> 1) + (samples[2 * i + 1] >> 1);
        }
    }
}

// Stream detection on a packet with data while the payload check is pending.
liveudp::Detection liveudp::CheckPayload(const uint8_t *data, int length) {
    // Whatever an earlier stream left is reset first, so a failed detection ends with no codec and
    // a rate of 48000 Hz. OpenStream fills these fields again once a format is found.
    receivedCodec_ = -1;
    netRateHz_ = 48000;
    averageBlock_ = 0;
    TraceL(2, "Checking new payload:%d", readPayloadType_);
    ReceiveMedia media;
    if (sip_ != nullptr) {
        sip_->GetReceiveMedia(&media);
        TraceL(2, "nacip new payload:%d", media.payloadType);
    }
    const int pt = readPayloadType_;
    StreamFormat format;
    bool found = false;
    if (protocol_ == ProtocolRawUDP) {
        // No payload type on the wire: the station's own settings tell.
        found = FormatFromOwnCodec(*config_, &format);
    } else if (IsSip() && pt >= kFirstDynamicPayloadType && sip_ != nullptr) {
        found = CheckDynamicPayload(data, length, &format);
        // A differing number is only traced; the negotiated format found above is still used.
        if (pt != media.payloadType) {
            TraceL(2, "wrong incoming payload:%d , SIP says:%d", pt, media.payloadType);
        }
    } else {
        found = FindFormat(pt, data, length, &format);
    }
    // payloadCheckPending_ is not cleared on this path, so the next packet with data is examined
    // again.
    if (!found) {
        return Detection::NoCodec;
    }
    return OpenStream(format, length, data);
}

// Changes no member, which lets PayloadTypeChanged use it as a trial on a packet while the current
// stream plays on. At least one data byte is required, because the two own payload types read
// data[0].
bool liveudp::FindFormat(int pt, const uint8_t *data, int length, StreamFormat *format) const {
    // Type 97 is in the dynamic range, so it means MPEG audio only outside SIP; within SIP the
    // negotiation decides what it carries.
    if (pt == kMpegAudioPayloadType || (pt == kMayahPayloadType && !IsSip())) {
        return DetectMpegFamily(data, length, format);
    }
    // The first byte gives the bit rate: 32 * 4 is 128 kbit/s. The channel count stays 0 because
    // only the decoder can tell it from the packet.
    if (pt == kOwnOpusPayloadType) {
        *format = StreamFormat{EncoderOpusAudio, kOpusRateHz, 0, data[0] * kOpusKbpsPerHeaderStep};
        return true;
    }
    if (pt == kOwnHeaderPayloadType) {
        return DetectOwnHeader(data[0], format);
    }
    return DetectStaticPayload(pt, format);
}

// A new number alone is no change: the packet must also describe another codec, rate or channel
// count. A negative streamPayloadType_ means that no stream has been opened to compare with.
bool liveudp::PayloadTypeChanged(const uint8_t *data, int length) const {
    // Raw UDP has no payload type; dynamic SIP payloads follow the
    // negotiation, not the packets.
    if (streamPayloadType_ < 0 || readPayloadType_ == streamPayloadType_ ||
        protocol_ == ProtocolRawUDP || (IsSip() && readPayloadType_ >= kFirstDynamicPayloadType)) {
        return false;
    }
    StreamFormat format;
    if (!FindFormat(readPayloadType_, data, length, &format)) {
        return false; // comfort noise, DTMF, anything unknown: the stream plays on
    }
    // The comparison uses the format as it was detected, not receivedCodec_ or receivedChannels_.
    // Those follow the decoder, so an AAC stream that turned out to be parametric stereo would
    // otherwise look changed.
    return format.codec != streamFormat_.codec || format.rateHz != streamFormat_.rateHz ||
           format.channels != streamFormat_.channels;
}

// Checks the format, opens its decoder and only then marks the stream as detected. NoCodec leaves
// the stream fields alone, while NotReady comes after they were set and clears receivedCodec_
// again. Both leave the payload check pending.
liveudp::Detection liveudp::OpenStream(const StreamFormat &format, int length,
                                       const uint8_t *data) {
    StreamFormat f = format;
    const bool opus = IsOpusCodec(f.codec);
    if (opus) {
        f.channels = 1; // for the range check; the decoder tells the real count
    }
    if (!IsPlayableFormat(f)) {
        TraceL(2, "no playable stream: codec %d, %d Hz, %d channels", f.codec, f.rateHz,
               f.channels);
        return Detection::NoCodec;
    }
    // These are set before AllMPDecInit because it reads the MP2 bit rate and publishes codec,
    // rate and bit rate. It may also replace the codec and bit rate with what the decoder reports.
    receivedCodec_ = f.codec;
    receivedBitrateKbps_ = f.bitrateKbps;
    netRateHz_ = f.rateHz;
    mp2BitrateHz_ = f.mp2BitrateHz;
    mp2FrameBytes_ = f.mp2FrameBytes;
    if (opus) {
        // Our Opus header byte goes before the decoder sees the packet.
        const int skip = readPayloadType_ == kOwnOpusPayloadType && protocol_ != ProtocolRawUDP;
        // The count passed in is 0 because Opus ignores it: the decoder takes the count from this
        // packet, and the result is 0 if that fails.
        const int channels = AllMPDecInit(f.codec, 0, length - skip, data + skip);
        if (channels == 0) {
            receivedCodec_ = -1;
            return Detection::NotReady;
        }
        receivedChannels_ = channels;
        if (ReportsToConfig()) {
            Publish(&config_->reqchannels, channels);
            Publish(&config_->reqcodec, receivedCodec_);
            Publish(&config_->reqrate, netRateHz_);
            Publish(&config_->reqbitrate, receivedBitrateKbps_ * 1000);
        }
        TraceL(2, "detected opus, %d channels, %d bitrate", channels, receivedBitrateKbps_);
        TraceL(2, "init decoder: %d", receivedCodec_);
    } else {
        // Must come before the decoder is opened: the trial decode for AAC-LD and ELD starts from
        // this value and may replace it. For that reason the result below is only compared with 0.
        receivedChannels_ = f.channels;
        TraceL(2, "init decoder: %d", receivedCodec_);
        if (AllMPDecInit(f.codec, f.channels, length, data) == 0) {
            receivedCodec_ = -1;
            return Detection::NotReady;
        }
    }
    // Reached only with an open decoder. The format is stored as it came in, with Opus channels
    // still 0, so that PayloadTypeChanged compares like with like.
    payloadCheckPending_ = false;
    streamPayloadType_ = readPayloadType_;
    streamFormat_ = format;
    InitSRCDown(&conv_, netRateHz_, outRateHz_);
    conv_.channels = receivedChannels_;
    // Frames still waiting belong to the previous stream, whose rate and channel count may differ.
    pendingFrames_ = 0;
    if (ReportsToConfig()) {
        Publish(&config_->reqchannels, receivedChannels_);
    }
    return Detection::Opened;
}

// Takes the format from the negotiation or, in clear mode or with a negotiated type of -2, from
// the station's own settings. The caller must make sure that sip_ is not null.
bool liveudp::CheckDynamicPayload(const uint8_t *data, int length, StreamFormat *format) {
    (void)data;
    (void)length;
    ReceiveMedia media;
    sip_->GetReceiveMedia(&media);
    if (sip_->ClearMode() || media.payloadType == -2) {
        const bool found = FormatFromOwnCodec(*config_, format);
        if (media.payloadType == -2) {
            // The number seen on the packet is handed to the SIP side here, even if the own
            // settings gave no format.
            sip_->SetReceivePayloadType(readPayloadType_);
        }
        return found;
    }
    return FormatFromMedia(media, format);
}

// Opens or renews the decoder for one codec and returns the stream's channel count, or 0 on
// failure. One decoder is open at a time, and openDecoder_ names it. The packet is needed because
// several codecs read their parameters from it; for Opus, LD and ELD the returned count can differ
// from the one passed in.
int liveudp::AllMPDecInit(int type, int channels, int length, const uint8_t *data) {
    if (type != openDecoder_) {
        AllMPDecExit();
    }
    aacAverage_ = kAacDefaultAverage;
    // Read after the possible close above, so it is true only when the same codec was already
    // open.
    const bool wasOpen = openDecoder_ == type;
    int result = channels;
    bool ok = false;
    switch (type) {
    case EncoderMP2:
        TraceL(2, "MP2 dec init, chns:%d", channels);
        if (decoders_.mp2 != nullptr && length >= kMpegHeaderBytes) {
            // An MPEG frame starts with an FF sync byte, so a leading zero means the four-byte RTP
            // payload header comes first. Twice the header size is needed for the frame's own
            // header to be complete behind it.
            const bool payloadHeader = data[0] == 0 && length >= 2 * kMpegHeaderBytes;
            ok = decoders_.mp2->MPDecInit(data + (payloadHeader ? kMpegHeaderBytes : 0),
                                          mp2BitrateHz_) != 0;
        }
        TraceL(2, "mp2framenrbyte=%d", mp2FrameBytes_);
        break;
    case EncoderAACHE:
    case EncoderAACHEv2:
    case EncoderAACLC:
        TraceL(2, type == EncoderAACLC ? "AAC-LC dec init" : "AAC-HE dec init");
        if (decoders_.aac != nullptr) {
            // Raw AAC units carry no description of themselves, so under SIP the configuration
            // comes from the negotiation. ADTS frames bring their own header and need none.
            if (IsSip()) {
                ReceiveMedia media;
                if (sip_ != nullptr) {
                    sip_->GetReceiveMedia(&media);
                }
                // The text is handed on as a C string; the forced end keeps a completely filled
                // field from being read past its last byte.
                media.config[kMediaTextBytes - 1] = '\0';
                ok = decoders_.aac->FdkAACDecLibInit(AacTransportRaw, media.config) == 0;
            } else {
                ok = decoders_.aac->FdkAACDecLibInit(AacTransportAdts, nullptr) == 0;
            }
        }
        break;
    case EncoderAACLD:
    case EncoderAACELD:
    case EncoderAACELDv2:
        if (decoders_.aac == nullptr) {
            break;
        }
        if (IsSip()) {
            ReceiveMedia media;
            if (sip_ != nullptr) {
                sip_->GetReceiveMedia(&media);
            }
            media.config[kMediaTextBytes - 1] = '\0';
            TraceL(2, "AAC-LD/ELD dec SIP init,ASC=%s", media.config);
            ok = wasOpen || decoders_.aac->FdkAACDecLibInit(AacTransportRaw, media.config) == 0;
            break;
        }
        // An open LOAS decoder is kept as it is, so a repeated detection does not start it again.
        ok = wasOpen;
        if (!wasOpen) {
            const int error = decoders_.aac->FdkAACDecLibInit(AacTransportLoas, nullptr);
            if (error != 0) {
                TraceL(1, "AAC-LD/ELD dec init ERROR %d", error);
            }
            ok = error == 0;
        }
        if (ok && length > 0) {
            // A trial decode, only to learn the object type, channels and bit rate. Its samples
            // stay in aacProbe_ and are not played; the same packet is decoded again by
            // AllDoMPDec. If it yields nothing, the decoder still counts as open with the channel
            // count passed in.
            const int n = decoders_.aac->FdkAACDecLibDec(aacProbe_, data, length, 0);
            if (n > 0) {
                int chns = receivedChannels_, rate = 0, aot = 0, flags = 0, bitrate = 0;
                decoders_.aac->FdkAACDecGetInfo(&chns, &rate, &aot, &flags, &bitrate);
                TraceL(2, "FDK stream init info,chns:%d,Fs:%d,Aot:%d,flags:0x%x,bitrate:%d", chns,
                       rate, aot, static_cast<unsigned>(flags), bitrate);
                TraceL(2, "AAC-LD/ELD dec 1st decode Ok,size input:%d", length);
                // Rounded to the nearest kbit/s: 95600 gives 96.
                receivedBitrateKbps_ = (bitrate + 500) / 1000;
                if (aot == kAacObjectTypeELD || aot == kAacObjectTypeLD) {
                    receivedCodec_ = aot == kAacObjectTypeELD ? EncoderAACELD : EncoderAACLD;
                    if (chns >= 1 && chns <= kMaxStreamChannels) {
                        receivedChannels_ = chns; // a stereo LD stream over LOAS stays stereo
                        result = chns;
                    }
                } else {
                    TraceL(2, "FDK unknown aot: %d", aot);
                }
            } else {
                DecodeAacResult(n);
            }
        }
        break;
    case EncoderG711A:
    case EncoderG711U:
        receivedBitrateKbps_ = 64;
        ok = decoders_.g711 != nullptr;
        break;
    case EncoderG722:
        receivedBitrateKbps_ = 64;
        ok = decoders_.g722 != nullptr && decoders_.g722->G722DecInit() != 0;
        break;
    case EncoderL16:
    case EncoderL24:
        // Linear audio needs no decoder object. openDecoder_ is still set below, and AllDoMPDec
        // unpacks the bytes itself.
        ok = true;
        break;
    case EncoderVADA:
    case EncoderVADA24:
        ok = decoders_.vada != nullptr &&
             decoders_.vada->VADADecInit(channels, type == EncoderVADA24 ? 24 : 16) != 0;
        break;
    case EncoderVADAS:
        ok = decoders_.vada != nullptr && decoders_.vada->VADASpchDecInit() != 0;
        break;
    case EncoderOpusLowDelay:
    case EncoderOpusVoice:
    case EncoderOpusAudio:
        if (decoders_.opus != nullptr && length > 0) {
            // The count comes from the packet; anything other than one or two channels is a
            // failure.
            result = decoders_.opus->OpusDecInit(data, length);
            ok = result == 1 || result == 2;
        }
        break;
    default:
        break;
    }
    if (!ok) {
        TraceL(2, "decoder %d not ready", type);
        // A decoder that failed while being renewed must not stay marked as open. If it was not
        // open before, openDecoder_ is already -1 and there is nothing to close.
        if (wasOpen) {
            AllMPDecExit();
        }
        return 0;
    }
    // Set only on success, since AllDoMPDec picks its decode path and AllMPDecExit its close call
    // by this value alone.
    openDecoder_ = type;
    if (ReportsToConfig()) {
        Publish(&config_->reqchannels, result);
        Publish(&config_->reqcodec, receivedCodec_);
        Publish(&config_->reqrate, netRateHz_);
        Publish(&config_->reqbitrate, receivedBitrateKbps_ * 1000);
    }
    // Bit 0 says that a decoder is open. The atomic OR leaves the other bits of the shared word as
    // they are; AllMPDecExit clears this one.
    __atomic_or_fetch(&config_->decoderflags, 1, __ATOMIC_RELAXED);
    return result;
}

// Closes whichever decoder is open. The flag bit is cleared first, even when none is, so a second
// call does nothing more than that. G.711, G.722 and linear audio have no close call and only lose
// their mark.
void liveudp::AllMPDecExit() {
    __atomic_and_fetch(&config_->decoderflags, ~1, __ATOMIC_RELAXED);
    if (openDecoder_ < 0) {
        return;
    }
    TraceL(2, "Decoder close:%d", openDecoder_);
    const int type = openDecoder_;
    openDecoder_ = -1;
    if (type == EncoderMP2 && decoders_.mp2 != nullptr) {
        decoders_.mp2->MPDecExit();
    } else if ((type == EncoderAAC || IsAacCodec(type)) && decoders_.aac != nullptr) {
        decoders_.aac->FdkAACDecLibExit();
    } else if ((type == EncoderVADA || type == EncoderVADA24 || type == EncoderVADAS) &&
               decoders_.vada != nullptr) {
        decoders_.vada->VADADecExit();
    } else if (IsOpusCodec(type) && decoders_.opus != nullptr) {
        decoders_.opus->OpusDecExit();
    }
}

int liveudp::HeaderBytesToSkip() const {
    // Our payload type 22 header byte comes with RTP outside SIP; raw UDP
    // carries the encoder's bytes alone.
    return !IsSip() && protocol_ != ProtocolRawUDP ? 1 : 0;
}

// Decodes one packet into interleaved samples and returns frames per channel. A negative length
// repeats the last block, and zero gives no frames. capacitySamples counts all channels together.
// An AAC packet may change receivedChannels_ here, so callers must read it again afterwards.
int liveudp::AllDoMPDec(int32_t *out, int length, const uint8_t *data, int capacitySamples) {
    const int channels = receivedChannels_;
    capacitySamples = std::min(capacitySamples, kDecodeBlockSamples);
    if (length < 0) {
        // A lost packet or a dummy: the last block once more.
        SetError(ReceiveStateConcealed);
        int frames = LastDecodedFrames.load(std::memory_order_relaxed);
        // Limited to whole frames within the caller's room, which can be smaller than when the
        // block was kept, for example with frames waiting for the converter.
        frames = std::max(0, std::min(frames, capacitySamples / channels));
        std::memcpy(out, lastBlock_, sizeof(int32_t) * static_cast<size_t>(frames) * channels);
        return frames;
    }
    if (length == 0 || capacitySamples <= 0) {
        return 0;
    }
    TraceL(3, "Decoding %d bytes, with decoder:%d", length, openDecoder_);
    int frames = 0;
    switch (openDecoder_) {
    case EncoderMP2:
        frames = DecodeMp2(out, length, data, capacitySamples);
        break;
    case EncoderAACHE:
    case EncoderAACHEv2:
    case EncoderAACLC:
    case EncoderAACLD:
    case EncoderAACELD:
    case EncoderAACELDv2:
        frames = DecodeAac(out, length, data, capacitySamples);
        break;
    case EncoderG711A:
    case EncoderG711U:
        if (decoders_.g711 != nullptr) {
            // One byte is one sample, so limiting the input bytes also limits the output.
            const int count = std::min(length, capacitySamples);
            frames = decoders_.g711->DoG711Dec(out, count, data,
                                               openDecoder_ == EncoderG711A ? G711LawA : G711LawU);
            frames = std::clamp(frames, 0, count);
        }
        break;
    case EncoderG722:
        if (decoders_.g722 != nullptr) {
            // Each G.722 byte yields two samples: 160 bytes give 320, hence half the capacity as
            // the byte limit.
            const int count = std::min(length, capacitySamples / 2);
            frames = std::clamp(decoders_.g722->DoG722Dec(out, count, data), 0, 2 * count);
        }
        break;
    case EncoderL16: {
        // Two bytes per sample and channel: 1440 stereo bytes are 360 frames. An incomplete frame
        // at the end is left out.
        frames = std::min(length / (channels * 2), capacitySamples / channels);
        const int samples = frames * channels;
        for (int i = 0; i < samples; ++i) {
            out[i] = FromBytes(data[2 * i], data[2 * i + 1], 0);
        }
        break;
    }
    case EncoderL24: {
        const int skip = HeaderBytesToSkip();
        if (length > skip) {
            const uint8_t *p = data + skip;
            // The header byte is taken off before dividing: 865 stereo bytes with one header byte
            // leave 864, which is 144 frames of six bytes.
            frames = std::min((length - skip) / (channels * 3), capacitySamples / channels);
            const int samples = frames * channels;
            for (int i = 0; i < samples; ++i) {
                out[i] = FromBytes(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
            }
        }
        break;
    }
    case EncoderVADA:
    case EncoderVADA24:
    case EncoderVADAS:
        frames = DecodeVada(out, length, data, capacitySamples);
        break;
    case EncoderOpusLowDelay:
    case EncoderOpusVoice:
    case EncoderOpusAudio:
        TraceL(3, "Decoding opus, %d bytes,%d channels", length, channels);
        if (decoders_.opus != nullptr) {
            // OpusDecode is not told how much room there is, so the block must be able to hold the
            // longest frame whatever this packet contains.
            if (capacitySamples < kOpusMaxFrameSamples * channels) {
                TraceL(3, "opus packet does not fit the block");
            } else {
                frames = std::clamp(decoders_.opus->OpusDecode(out, length, channels, data), 0,
                                    kOpusMaxFrameSamples);
            }
        }
        break;
    default:
        break; // nothing open: nothing is played
    }
    if (frames > 0) {
        // Uses the channel count after the decode, since AAC may have changed it. The block is
        // kept before rate conversion and channel mapping, so a repeated one passes through both
        // like a fresh one. Packets that gave nothing leave the previous block in place.
        const int samples = std::min(frames * receivedChannels_, kDecodeBlockSamples);
        std::memcpy(lastBlock_, out, sizeof(int32_t) * static_cast<size_t>(samples));
        LastDecodedFrames.store(samples / receivedChannels_, std::memory_order_relaxed);
        TraceL(3, "decoded %d samples", frames);
    }
    return frames;
}

// Decodes only whole codec frames; bytes left over at the end are ignored. The number of frames is
// cut to the block before decoding, because the decoder calls receive the input size but no output
// limit.
int liveudp::DecodeVada(int32_t *out, int length, const uint8_t *data, int capacitySamples) {
    if (decoders_.vada == nullptr) {
        return 0;
    }
    const int skip = HeaderBytesToSkip();
    if (length <= skip) {
        return 0;
    }
    data += skip;
    length -= skip;
    const int channels = receivedChannels_;
    int frameBytes = 0;
    int frameSamples = 0; // all channels
    switch (openDecoder_) {
    case EncoderVADA:
        frameBytes = channels == 2 ? kVadaStereoFrameBytes : kVadaMonoFrameBytes;
        frameSamples = kVadaBlockSamples * channels;
        break;
    case EncoderVADA24:
        frameBytes = channels == 2 ? kVada24StereoFrameBytes : kVada24MonoFrameBytes;
        frameSamples = kVadaBlockSamples * channels;
        break;
    default:
        frameBytes = kVadaSpeechFrameBytes;
        frameSamples = kVadaSpeechBlockSamples;
        break;
    }
    int whole = length / frameBytes;
    const int fit = capacitySamples / frameSamples;
    if (whole > fit) {
        TraceL(3, "VADA: %d frames do not fit the block", whole - fit);
        whole = fit;
    }
    const int bytes = whole * frameBytes;
    // The upper bound for the decoder's result, so that the loops below stay within what was
    // reserved.
    const int most = whole * frameSamples / channels; // samples per channel
    int frames = 0;
    if (openDecoder_ == EncoderVADA24) {
        frames = std::clamp(decoders_.vada->VADA24Decode(data, out, bytes), 0, most);
        for (int i = 0; i < frames * channels; ++i) {
            // Raises each sample by four bits. The shift is done unsigned because a sample may be
            // negative: -1 becomes -16.
            out[i] = static_cast<int32_t>(static_cast<uint32_t>(out[i]) << 4);
        }
        return frames;
    }
    // These two decoders deliver 16-bit samples, so they write to pcm16_ first and the result is
    // widened into out.
    frames = openDecoder_ == EncoderVADA ? decoders_.vada->VADADecode(data, pcm16_, bytes)
                                         : decoders_.vada->VADASpchDecode(data, pcm16_, bytes);
    frames = std::clamp(frames, 0, most);
    for (int i = 0; i < frames * channels; ++i) {
        out[i] = From16(pcm16_[i]);
    }
    return frames;
}

// Layer II frame after frame, each cut by its own header: the frame is moved
// to the front of the decoder input with the next header behind it (its own
// header behind the last one).
int liveudp::DecodeMp2(int32_t *out, int length, const uint8_t *data, int capacitySamples) {
    if (decoders_.mp2 == nullptr) {
        return 0;
    }
    int start = 0;
    if (data[0] == 0 && length >= kMpegHeaderBytes) {
        start = kMpegHeaderBytes; // payload header (RFC 2250)
    }
    int remaining = length - start;
    if (remaining <= 0) {
        return 0;
    }
    // The packet usually lies in mpdecinbuf already, so source and target overlap and memmove is
    // needed.
    std::memmove(mpdecinbuf, data + start, static_cast<size_t>(remaining));
    const int channels = receivedChannels_;
    int frames = 0;
    while (remaining >= kMpegHeaderBytes) {
        MpegAudioHeader header;
        // Without a valid header the length of the frame is unknown, and so is the start of the
        // next one. Frames decoded so far are still returned.
        if (!ParseMpegAudioHeader(mpdecinbuf, &header)) {
            TraceL(3, "MP2: no frame header, %d bytes dropped", remaining);
            break;
        }
        if (header.frameBytes > remaining) {
            TraceL(3, "MP2: frame of %d bytes cut short at %d", header.frameBytes, remaining);
            break;
        }
        // Room for a full frame is required before decoding, as its samples could not be stored in
        // part.
        if ((frames + kMp2FrameSamples) * channels > capacitySamples) {
            TraceL(3, "MP2: frame does not fit the block, %d bytes dropped", remaining);
            break;
        }
        // The last frame has nothing behind it, so its own header stands in for the next. The
        // buffer must have four spare bytes after the packet. With two frames of 576 bytes, the
        // first pass finds the second header in place and the second pass copies.
        if (header.frameBytes == remaining) {
            std::memcpy(mpdecinbuf + remaining, mpdecinbuf, kMpegHeaderBytes);
        }
        const int n =
            std::clamp(decoders_.mp2->DoMPDec(pcm16_, header.frameBytes + kMpegHeaderBytes), 0,
                       kMp2FrameSamples);
        int32_t *dst = out + frames * channels;
        // Each frame header tells its own channel count, so a frame that differs from the opened
        // stream is adapted here and receivedChannels_ stays unchanged.
        const int from = header.decodedChannels;
        for (int i = 0; i < n; ++i) {
            if (from == channels) {
                for (int c = 0; c < channels; ++c) {
                    dst[i * channels + c] = From16(pcm16_[i * channels + c]);
                }
            } else if (from == 1) {
                dst[2 * i] = dst[2 * i + 1] = From16(pcm16_[i]);
            } else if (header.mode == 2) {
                dst[i] = From16(pcm16_[2 * i]); // dual channel: the first programme
            } else {
                dst[i] = (From16(pcm16_[2 * i]) >> 1) + (From16(pcm16_[2 * i + 1]) >> 1);
            }
        }
        frames += n;
        remaining -= header.frameBytes;
        std::memmove(mpdecinbuf, mpdecinbuf + header.frameBytes, static_cast<size_t>(remaining));
    }
    return frames;
}

// Only traces why a decode gave no samples and changes no state. For -3 the decoder is asked for
// its own error code, so decoders_.aac must not be null.
void liveudp::DecodeAacResult(int result) {
    if (result == -3) {
        int c = 0, r = 0, a = 0, b = 0;
        const int error = decoders_.aac->FdkAACDecGetInfo(&c, &r, &a, nullptr, &b);
        TraceL(3, "FDK can not decode,err=%X", static_cast<unsigned>(error));
    } else if (result == -2) {
        TraceL(3, "FDK not enough bits");
    } else if (result == -1) {
        TraceL(3, "FDK can not fill");
    } else {
        TraceL(3, "FDK nothing decoded");
    }
}

// Splits a SIP packet into its access units and decodes them one after another; other packets go
// to the decoder whole. A full unit must fit the block from the start, because the decoder is not
// told the capacity.
int liveudp::DecodeAac(int32_t *out, int length, const uint8_t *data, int capacitySamples) {
    if (decoders_.aac == nullptr || capacitySamples < kAacDecodeMaxSamples) {
        return 0;
    }
    if (IsSip()) {
        // RFC 3640: AU-headers-length in bits, then one 16-bit header per
        // access unit (13-bit size, 3-bit index), then the units.
        const int units = length >= 2 ? data[1] / 16 : 0;
        if (length >= 2 + 2 * units) {
            int sum = 0;
            for (int i = 0; i < units; ++i) {
                // The shift drops the three index bits: a header of 0x0C80 is a unit of 400 bytes.
                sum += ((data[2 + 2 * i] << 8) | data[3 + 2 * i]) >> 3;
            }
            // The unit sizes must account for every byte. One unit of 400 bytes needs a packet of
            // 404: two length bytes, one two-byte header and the unit. If the sum differs, the
            // packet is taken as raw AAC without headers.
            if (length - 2 * units == sum + 2) {
                int offset = 2 + 2 * units;
                int frames = 0;
                for (int i = 0; i < units; ++i) {
                    const int size = ((data[2 + 2 * i] << 8) | data[3 + 2 * i]) >> 3;
                    const int channelsBefore = receivedChannels_;
                    if ((frames * channelsBefore) + kAacDecodeMaxSamples > capacitySamples) {
                        TraceL(3, "AAC: %d access units do not fit the block", units - i);
                        break;
                    }
                    int32_t *dst = out + frames * channelsBefore;
                    const int n = DecodeAacUnit(dst, data + offset, size);
                    // The offset moves on even if this unit fails, so a damaged unit costs only
                    // its own samples.
                    offset += size;
                    if (n > 0 && receivedChannels_ != channelsBefore) {
                        // The stream changed its channels: keep this unit only.
                        std::memmove(out, dst,
                                     sizeof(int32_t) * static_cast<size_t>(n) * receivedChannels_);
                        // The earlier units have another interleaving, and the caller gets just
                        // one channel count for the whole block.
                        frames = 0;
                    }
                    frames += std::max(n, 0);
                }
                return frames;
            }
        }
        TraceL(3, "Decoding raw without AU");
        return DecodeAacUnit(out, data, length);
    }
    TraceL(3, "Decoding %d bytes of aac-lc/ld/eld", length);
    return DecodeAacUnit(out, data, length);
}

// One call of the decoder, then the stream's form from its information, and
// the decoded channels mapped to the received ones.
int liveudp::DecodeAacUnit(int32_t *out, const uint8_t *data, int length) {
    const int n = decoders_.aac->FdkAACDecLibDec(out, data, length, 0);
    if (n <= 0) {
        DecodeAacResult(n);
        return 0;
    }
    int decoded = receivedChannels_, rate = 0, aot = 0, flags = 0, bitrate = 0;
    decoders_.aac->FdkAACDecGetInfo(&decoded, &rate, &aot, &flags, &bitrate);
    // Rejected before receivedChannels_ is touched, so the divisions by it elsewhere keep a valid
    // count.
    if (decoded < 1 || decoded > kMaxStreamChannels) {
        TraceL(3, "AAC: %d channels not played", decoded);
        return 0;
    }
    if (IsSip()) {
        TraceL(3, "FDK stream info2,chns:%d,Fs:%d,aot:%x,flags:%d,bitrate:%d", decoded, rate,
               static_cast<unsigned>(aot), flags, bitrate);
        // Under SIP the negotiation fixes the form, except that parametric stereo shows up only in
        // the decoded stream. The codec then becomes HE v2 with two channels.
        if (receivedCodec_ == EncoderAACHE && (flags & kAacFlagParametricStereo) != 0) {
            receivedCodec_ = EncoderAACHEv2;
            receivedChannels_ = 2;
        }
    } else {
        if (packetsPerSecond_ >= 2) {
            // A running average over about half a second of packets; the quarter term rounds the
            // division, and the check above keeps the divisor from being 0. At 50 packets per
            // second, with an average of 64000 and a new value of 96000, the step is 32012 / 25 =
            // 1280, giving 65280.
            aacAverage_ +=
                (packetsPerSecond_ / 4 + bitrate - aacAverage_) / (packetsPerSecond_ / 2);
            // The published rate is rounded so that small swings do not show: to steps of 2000 up
            // to 64000 and of 8000 above. 47100 gives 48000, and 65280 gives 64000.
            const int64_t rounded = aacAverage_ < 64001 ? (aacAverage_ + 1000) / 2000 * 2000
                                                        : (aacAverage_ + 4000) / 8000 * 8000;
            Publish(&config_->reqbitrate, static_cast<int>(rounded));
        }
        if ((flags & kAacFlagParametricStereo) != 0) {
            if (receivedCodec_ != EncoderAACHEv2) {
                TraceL(2, "switch to AAC_HEV2");
            }
            receivedCodec_ = EncoderAACHEv2;
            receivedChannels_ = 2;
        } else if (aot == kAacObjectTypeELD) {
            if ((flags & kAacFlagMpegSurround) != 0) {
                if (receivedCodec_ != EncoderAACELDv2) {
                    TraceL(2, "switch to AAC_ELDV2");
                }
                receivedCodec_ = EncoderAACELDv2;
                receivedChannels_ = 2;
                Publish(&config_->reqchannels, 2);
                Publish(&config_->reqcodec, EncoderAACELDv2);
            } else {
                receivedCodec_ = EncoderAACELD;
                receivedChannels_ = decoded;
            }
        } else if (aot == kAacObjectTypeLD) {
            receivedCodec_ = EncoderAACLD;
            receivedChannels_ = decoded; // a stereo LD stream stays stereo
        } else {
            TraceL(3, "FDK unknown aot: %d", aot);
        }
    }
    // At most one unit's worth of samples, whichever side has more channels.
    const int frames = std::min(n, kAacDecodeMaxSamples / std::max(decoded, receivedChannels_));
    if (decoded != receivedChannels_) {
        // An HE stream received as one channel keeps the decoder's left
        // channel; a mono decode into two channels is doubled.
        if (decoded == 2) {
            for (int i = 0; i < frames; ++i) {
                out[i] = out[2 * i];
            }
        } else {
            // Goes backwards so that no sample is overwritten before it is read, as in
            // MapChannels.
            for (int i = frames - 1; i >= 0; --i) {
                out[2 * i] = out[2 * i + 1] = out[i];
            }
        }
    }
    return frames;
}

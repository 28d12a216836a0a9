/*
 * Turns a packet's leading bytes, its payload type, a media record or the station's settings into
 * one StreamFormat. True means that the codec was recognised; whether rate and channels can be
 * handled is a separate question for IsPlayableFormat. DetectMpegFamily goes by the sync bits and
 * passes on to DetectAdts or ParseMpegAudioHeader, or settles LOAS itself. It and DetectOwnHeader
 * set single fields, some of them possibly before returning false, so they need a fresh
 * StreamFormat and a caller that ignores it on false. The static, media and own-codec functions
 * replace the whole struct, and only on success.
 */
#include "engine/receive/PayloadDetection.h"

#include "engine/base/EngineTypes.h"
#include "engine/receive/ReceiveDecoderSeams.h"
#include "engine/base/Trace.h"
#include "engine/base/initlive.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Bit rates [kbit/s] by index 1..14 of the frame header (ISO/IEC 11172-3 and
// 13818-3); index 0 is free format and 15 forbidden, neither is accepted.
constexpr int kMpeg1Layer2Kbps[15] = {0,   32,  48,  56,  64,  80,  96, 112,
                                      128, 160, 192, 224, 256, 320, 384};
constexpr int kMpeg1Layer3Kbps[15] = {0,   32,  40,  48,  56,  64,  80, 96,
                                      112, 128, 160, 192, 224, 256, 320};
constexpr int kMpeg2Layer2Kbps[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr int kMpeg1RatesHz[3] = {44100, 48000, 32000};
constexpr int kMpeg2RatesHz[3] = {22050, 24000, 16000};
// Layer II has 1152 samples per channel in MPEG-1 and MPEG-2 alike, and so has MPEG-1 Layer III.
// MPEG-2 Layer III has 576 and is refused, so one constant serves all frame lengths computed here.
constexpr int kMpegSamplesPerFrame = 1152;

// ADTS sampling-frequency indices 0..12; 13..15 are reserved.
constexpr int ADTS_FsTab[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                22050, 16000, 12000, 11025, 8000,  7350};
// Below this an ADTS stream is HE-AAC: the header gives the core rate, the
// decoder puts out twice as many samples.
constexpr int kAdtsHeRateLimitHz = 32000;
// Reported for ADTS and LOAS, where no bit rate is read from the header, and by FormatFromMedia
// when the bit rate text is unusable.
constexpr int kDefaultAacKbps = 64;

// Our payload type 22 header: the rate code in bits 3-5.
constexpr int kOwnHeaderRatesHz[8] = {44100, 48000, 88200, 96000, 176400, 192000, 384000, 48000};
constexpr int kOwnHeaderSpeechChannelCode = 2; // "three channels" means VADA-s
constexpr int kVadaSpeechRateHz = 9600;
// A 64-byte frame holds 96 samples, so 9600 Hz makes 100 frames or 51200 bits a second, cut to 51.
constexpr int kVadaSpeechKbps = 51;

constexpr int kG711RateHz = 8000;
constexpr int kG722RateHz = 16000;
constexpr int kTelephonyKbps = 64;
constexpr int kOpusRateHz = 48000;
constexpr int kMaxMediaBitrate = 384000; // [bit/s] a media bit rate text above is ignored
constexpr int kDefaultMpaBitrate = 64000;

// Used for the traces. The bytes are widened to unsigned first, because a promoted int of 0x80 or
// more shifted by 24 would run into the sign bit.
uint32_t Word(const uint8_t *h) {
    return (uint32_t{h[0]} << 24) | (uint32_t{h[1]} << 16) | (uint32_t{h[2]} << 8) | h[3];
}

// Wants twelve set bits, so MPEG-2.5 frames, which clear the twelfth, do not pass.
bool HasMpegSync(const uint8_t *h) { return h[0] == 0xFF && (h[1] & 0xF0) == 0xF0; }
int LayerBits(const uint8_t *h) { return (h[1] >> 1) & 3; }

// Example: FF F1 58 80 has rate index 6, a 24000 Hz core, so it is reported as HE-AAC at 48000 Hz;
// configuration 2 gives two channels. A core of exactly 32000 Hz stays LC and is not doubled.
bool DetectAdts(const uint8_t *h, StreamFormat *out) {
    TraceL(2, "header %8X %2X %2X %2X %2X", Word(h), h[0], h[1], h[2], h[3]);
    // The three-bit channel configuration straddles two bytes: its top bit ends h[2], its lower
    // two begin h[3].
    const int configuration = ((h[2] & 1) << 2) | (h[3] >> 6);
    out->channels = (configuration & 3) == 1 ? 1 : 2;
    TraceL(2, "AAC chns=%d", out->channels);
    const int index = (h[2] >> 2) & 0xF;
    TraceL(2, "AAC fsp=%d", index);
    if (index >= static_cast<int>(sizeof ADTS_FsTab / sizeof ADTS_FsTab[0])) {
        return false; // reserved index: no rate
    }
    int rate = ADTS_FsTab[index];
    if (rate < kAdtsHeRateLimitHz) {
        rate *= 2;
        out->codec = EncoderAACHE;
    } else {
        out->codec = EncoderAACLC;
    }
    out->rateHz = rate;
    TraceL(2, "AAC FsNetIn=%d", rate);
    out->bitrateKbps = kDefaultAacKbps;
    return true;
}

// Our own text to a bit rate [bit/s]: decimal digits only, 1..384000; else 0.
int MediaBitrate(const char *text) {
    char buffer[kMediaTextBytes];
    // Reads the full kMediaTextBytes whatever the text's length, so the source must be an array of
    // at least that size. The forced terminator keeps strtol inside the copy.
    std::memcpy(buffer, text, sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    // strtol itself would skip leading spaces and take a sign; this check refuses both, and the
    // empty text.
    if (buffer[0] < '0' || buffer[0] > '9') {
        return 0;
    }
    char *end = nullptr;
    const long value = std::strtol(buffer, &end, 10);
    // Anything behind the digits leaves *end non-zero, and a number too large for long comes back
    // as LONG_MAX, above the limit. So "128000" passes and "128k" gives 0.
    if (*end != '\0' || value < 1 || value > kMaxMediaBitrate) {
        return 0;
    }
    return static_cast<int>(value);
}

// Ignores case but compares the terminator too, so "VADA" does not match "VADA24" and the order of
// the name tests in FormatFromMedia is free.
bool NameIs(const ReceiveMedia &media, const char *name) {
    return strncasecmp(media.encodingName, name, kMediaTextBytes) == 0;
}

bool TextIs(const char *text, const char *value) {
    return strncmp(text, value, kMediaTextBytes) == 0;
}

} // namespace

bool IsPlayableFormat(const StreamFormat &format) {
    return format.codec >= 0 && format.rateHz >= kMinStreamRateHz &&
           format.rateHz <= kMaxStreamRateHz && format.channels >= 1 &&
           format.channels <= kMaxStreamChannels;
}

bool ParseMpegAudioHeader(const uint8_t *h, MpegAudioHeader *out) {
    if (!HasMpegSync(h)) {
        return false;
    }
    const int id = (h[1] >> 3) & 1;
    const int layerBits = LayerBits(h); // 2 Layer II, 1 Layer III
    const int *kbpsTable = nullptr;
    const int *rates = nullptr;
    if (id == 1 && layerBits == 2) {
        kbpsTable = kMpeg1Layer2Kbps;
        rates = kMpeg1RatesHz;
    } else if (id == 1 && layerBits == 1) {
        kbpsTable = kMpeg1Layer3Kbps;
        rates = kMpeg1RatesHz;
    } else if (id == 0 && layerBits == 2) {
        kbpsTable = kMpeg2Layer2Kbps;
        rates = kMpeg2RatesHz;
    } else {
        return false;
    }
    const int rateCode = (h[2] >> 2) & 3;
    const int bitrateIndex = h[2] >> 4;
    if (rateCode == 3 || bitrateIndex == 0 || bitrateIndex == 15) {
        return false;
    }
    MpegAudioHeader m;
    m.version = id == 1 ? 1 : 2;
    m.layer = layerBits == 2 ? 2 : 3;
    m.rateHz = rates[rateCode];
    m.bitrateKbps = kbpsTable[bitrateIndex];
    m.mode = h[3] >> 6;
    m.streamChannels = m.mode <= 1 ? 2 : 1;
    // Dual channel is two independent mono programmes: one stream channel by the count above, yet
    // the decoder still writes both.
    m.decodedChannels = m.mode == 3 ? 1 : 2;
    const int64_t bitrate = int64_t{m.bitrateKbps} * 1000;
    // Both divisions truncate before the padding byte is added. At 128 kbit/s and 44100 Hz,
    // 147456000 / 44100 gives 3343 and / 8 gives 417 bytes, or 418 with padding.
    m.frameBytes =
        static_cast<int>(bitrate * kMpegSamplesPerFrame / m.rateHz / 8) + ((h[2] >> 1) & 1);
    *out = m;
    return true;
}

bool DetectMpegFamily(const uint8_t *data, int length, StreamFormat *out) {
    if (length < kMpegHeaderBytes) {
        return false;
    }
    int offset = 0;
    // A frame here starts with 0xFF or 0x56, so a leading 0 cannot be one. Asking for eight bytes
    // keeps all four header bytes readable after the skip.
    if (data[0] == 0 && length >= 2 * kMpegHeaderBytes) {
        offset = kMpegHeaderBytes; // RFC 2250 payload header before the frame
    }
    const uint8_t *h = data + offset;
    // Layer bits 0 are reserved in MPEG audio and fixed in ADTS, which is what tells the two apart
    // behind the same sync. This test must come before the MPEG audio branch, whose parser refuses
    // them.
    if (HasMpegSync(h) && LayerBits(h) == 0) {
        return DetectAdts(h, out);
    }
    if (HasMpegSync(h)) {
        MpegAudioHeader m;
        if (!ParseMpegAudioHeader(h, &m)) {
            return false;
        }
        // Layer III frames are reported under this codec as well; the layer itself is not passed
        // on.
        out->codec = EncoderMP2;
        out->rateHz = m.rateHz;
        out->channels = m.streamChannels;
        out->bitrateKbps = m.bitrateKbps;
        out->mp2BitrateHz = m.bitrateKbps * 1000;
        // The first frame's length without its padding byte.
        out->mp2FrameBytes =
            static_cast<int>(int64_t{out->mp2BitrateHz} * kMpegSamplesPerFrame / m.rateHz / 8);
        out->headerOffset = offset;
        TraceL(2, "header %8X %2X %2X %2X %2X", Word(h), h[0], h[1], h[2], h[3]);
        return true;
    }
    // The eleven-bit LOAS sync word, 0x2B7, fills the first byte and the top three bits of the
    // second. Channels and rate below are fixed values, not read from the stream.
    if (h[0] == 0x56 && (h[1] & 0xE0) == 0xE0) {
        TraceL(2, "loas header %8X %2X %2X %2X %2X", Word(h), h[0], h[1], h[2], h[3]);
        out->codec = EncoderAACLD;
        out->channels = 1;
        out->rateHz = 48000;
        out->bitrateKbps = kDefaultAacKbps;
        return true;
    }
    return false;
}

// Bits 0-2 hold the channel code, 3-5 the rate code and 6-7 the codec. Example: 0x49 is channel
// code 1, rate code 1 and codec 1, so VADA-24 with two channels at 48000 Hz and 540 kbit/s.
bool DetectOwnHeader(uint8_t b, StreamFormat *out) {
    const int channelCode = b & 7;
    const int rate = kOwnHeaderRatesHz[(b >> 3) & 7];
    // Decided first: with this channel code the rate and codec bits are ignored.
    if (channelCode == kOwnHeaderSpeechChannelCode) {
        out->codec = EncoderVADAS;
        out->rateHz = kVadaSpeechRateHz;
        out->channels = 1;
        out->bitrateKbps = kVadaSpeechKbps;
        return true;
    }
    // Codes 3 to 7 give four to eight channels, which this function accepts and IsPlayableFormat
    // refuses.
    const int channels = channelCode + 1;
    out->channels = channels;
    out->rateHz = rate;
    switch (b >> 6) {
    case 2:
        out->codec = EncoderL24;
        out->bitrateKbps = static_cast<int>(int64_t{channels} * rate * 24 / 1000);
        return true;
    case 1:
        out->codec = EncoderVADA24;
        // The factors are the frame sizes in bits, 45 x 8 = 360 for stereo and 23 x 8 = 184 for
        // mono. A frame covers 32 samples, and the further 1000 turns bits into kbit. VADA below
        // does the same with 41 and 21 bytes.
        out->bitrateKbps = channels == 2 ? rate * 360 / 32000 : rate * 184 / 32000;
        return true;
    case 0:
        out->codec = EncoderVADA;
        out->bitrateKbps = channels == 2 ? rate * 328 / 32000 : rate * 168 / 32000;
        return true;
    default:
        return false;
    }
}

bool DetectStaticPayload(int payloadType, StreamFormat *out) {
    switch (payloadType) {
    case 0:
        *out = StreamFormat{EncoderG711U, kG711RateHz, 1, kTelephonyKbps};
        return true;
    case 8:
        *out = StreamFormat{EncoderG711A, kG711RateHz, 1, kTelephonyKbps};
        return true;
    // 16000 Hz is the sampling rate; the RTP clock assigned to G.722 is 8000 Hz.
    case 9:
        *out = StreamFormat{EncoderG722, kG722RateHz, 1, kTelephonyKbps};
        return true;
    case 10:
        *out = StreamFormat{EncoderL16, 44100, 2, 1410};
        return true;
    case 11:
        *out = StreamFormat{EncoderL16, 44100, 1, 705};
        return true;
    default:
        return false;
    }
}

bool FormatFromMedia(const ReceiveMedia &media, StreamFormat *out) {
    StreamFormat f;
    f.rateHz = media.rateHz;
    f.channels = media.channels;
    const int textBitrate = MediaBitrate(media.bitrate);
    f.bitrateKbps = textBitrate > 0 ? textBitrate / 1000 : kDefaultAacKbps;
    if (NameIs(media, "mpeg4-generic")) {
        // The frame length decides the AAC form; an absent or different length is refused rather
        // than guessed.
        if (TextIs(media.frameLength, "2048")) {
            f.codec = EncoderAACHE;
        } else if (TextIs(media.frameLength, "512") || TextIs(media.frameLength, "480")) {
            // The config text starts with the object type. ELD, 39, is coded as five one bits and
            // then 7 in six bits, 11111 000111, hence hex F8; LD, 23, starts with B.
            f.codec = strncasecmp(media.config, "F8", 2) == 0 ? EncoderAACELD : EncoderAACLD;
        } else if (TextIs(media.frameLength, "1024")) {
            f.codec = EncoderAACLC;
        } else {
            return false;
        }
    } else if (NameIs(media, "MPA")) {
        f.codec = EncoderMP2;
        f.mp2BitrateHz = textBitrate > 0 ? textBitrate : kDefaultMpaBitrate;
        f.bitrateKbps = f.mp2BitrateHz / 1000;
        // Must stand before the division below, as a rate of 0 would divide by zero, and after the
        // codec is set, as -1 is not playable.
        if (!IsPlayableFormat(f)) {
            return false;
        }
        f.mp2FrameBytes =
            static_cast<int>(int64_t{f.mp2BitrateHz} * kMpegSamplesPerFrame / f.rateHz / 8);
        // Example: 1000 bit/s at 48000 Hz gives 3 bytes and is refused, while the default 64000
        // gives 192.
        if (f.mp2FrameBytes <= kMpegHeaderBytes) {
            return false; // a frame no longer than its header: nothing to cut
        }
    } else if (NameIs(media, "OPUS")) {
        f.codec = EncoderOpusAudio;
        // With 0 channels IsPlayableFormat refuses this format until the decoder's count is filled
        // in.
        f.channels = 0;
    } else if (NameIs(media, "L16")) {
        f.codec = EncoderL16;
        f.bitrateKbps = static_cast<int>(int64_t{f.channels} * f.rateHz * 16 / 1000);
    } else if (NameIs(media, "L24")) {
        f.codec = EncoderL24;
        f.bitrateKbps = static_cast<int>(int64_t{f.channels} * f.rateHz * 24 / 1000);
    } else if (NameIs(media, "VADA")) {
        f.codec = EncoderVADA;
    } else if (NameIs(media, "VADA24")) {
        f.codec = EncoderVADA24;
    } else if (NameIs(media, "DURAZ")) {
        // The fixed formats from here on discard the record's rate, channels and bit rate.
        f = StreamFormat{EncoderVADAS, kVadaSpeechRateHz, 1, kVadaSpeechKbps};
    } else if (NameIs(media, "G722")) {
        f = StreamFormat{EncoderG722, kG722RateHz, 1, kTelephonyKbps};
    } else if (NameIs(media, "PCMA")) {
        f = StreamFormat{EncoderG711A, kG711RateHz, 1, kTelephonyKbps};
    } else if (NameIs(media, "PCMU")) {
        f = StreamFormat{EncoderG711U, kG711RateHz, 1, kTelephonyKbps};
    } else {
        return false;
    }
    *out = f;
    return true;
}

// Takes rate and channels from the settings unless the codec fixes them; the bit rate is the
// configured one even for G.711 and G.722.
bool FormatFromOwnCodec(const initlive &config, StreamFormat *out) {
    StreamFormat f;
    f.codec = config.encoder;
    f.rateHz = config.netrate;
    f.channels = config.channels;
    f.bitrateKbps = config.bitrate / 1000;
    switch (config.encoder) {
    case EncoderG711A:
    case EncoderG711U:
        f.rateHz = kG711RateHz;
        f.channels = 1;
        break;
    case EncoderG722:
        f.rateHz = kG722RateHz;
        f.channels = 1;
        break;
    case EncoderVADAS:
        f.rateHz = kVadaSpeechRateHz;
        f.channels = 1;
        break;
    case EncoderOpusLowDelay:
    case EncoderOpusVoice:
    case EncoderOpusAudio:
        f.rateHz = kOpusRateHz;
        f.channels = 0; // the decoder tells
        break;
    case EncoderMP2:
        // The frame length stays 0 here, unlike in FormatFromMedia.
        f.mp2BitrateHz = config.bitrate;
        break;
    case EncoderAACHE:
    case EncoderAACHEv2:
    case EncoderL16:
    case EncoderVADA:
    case EncoderVADA24:
    case EncoderL24:
    case EncoderAACLC:
    case EncoderAACLD:
    case EncoderAACELD:
    case EncoderAACELDv2:
        break;
    default:
        return false; // no codec of ours, or none at all
    }
    *out = f;
    return true;
}

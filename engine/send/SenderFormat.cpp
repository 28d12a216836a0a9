/*
 * Holds the stateless rules of the wire format: payload types, timestamp units, payload headers,
 * quality figures, Layer II table indices and the Mayah blocks. Results depend only on the
 * arguments and the constant tables, so the functions can run on different threads as long as the
 * output buffers differ. The payload type ties several of them together, since it decides which
 * payload header is written and, for some encoders, the timestamp clock. Callers supply output
 * buffers that are large enough; no sizes are checked here.
 */
#include "engine/send/SenderFormat.h"

#include "engine/base/EngineTypes.h"

#include <cstring>

namespace {

// Layer II bit rates [kbit/s]: MPEG-1 (32 kHz and up) and MPEG-2 half rates.
constexpr int kLayer2Mpeg1Kbps[kLayer2BitRateEntries] = {32,  48,  56,  64,  80,  96,  112,
                                                         128, 160, 192, 224, 256, 320, 384};
// Both tables must stay in ascending order, because Layer2BitRateIndex takes the first entry that
// is high enough.
constexpr int kLayer2HalfRateKbps[kLayer2BitRateEntries] = {8,  16, 24, 32,  40,  48,  56,
                                                            64, 80, 96, 112, 128, 144, 160};
constexpr int kLayer2Mpeg1MinRateHz = 32000;

// Rate codes of the type-22 payload header byte (bits 3-5); any other rate
// is sent as 48000.
struct RateCode {
    int rateHz;
    int code;
};
constexpr RateCode kRateCodes[] = {{44100, 0},  {48000, 1},  {88200, 2}, {96000, 3},
                                   {176400, 4}, {192000, 5}, {384000, 6}};
constexpr int kDefaultRateCode = 1;

constexpr int kOpusBitrateStep = 4000; // type-21 header byte unit [bit/s]

// Mayah codec codes of the compatibility header.
int MayahCodeOfCompCodec(int compcodec) {
    // The codes agree with those BuildMayahBlocks picks by encoder: 2 for MP2, 11 for AACLDOld, 12
    // for AAC and 0 for the HE types. An unknown value also gives 0.
    switch (compcodec) {
    case 0:
        return 2;
    case 1:
        return 11;
    case 2:
        return 0;
    case 3:
        return 12;
    default:
        return 0;
    }
}

// Low byte first, so 48000 (0xBB80) is written as 80 BB. Higher bits are cut off, which PutLe32
// relies on for its lower half.
void PutLe16(uint8_t *p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutLe32(uint8_t *p, uint32_t v) {
    PutLe16(p, v);
    PutLe16(p + 2, v >> 16);
}

} // namespace

bool IsSipProtocol(int protocol) { return protocol == ProtocolSIP || protocol == ProtocolSIPVideo; }

// The range test needs the enumerators from EncoderAACLC to EncoderAACELDv2 to stay contiguous,
// with nothing but AAC types between them.
bool IsAacType(int encoder) {
    return encoder == EncoderAACHE || encoder == EncoderAACHEv2 ||
           (encoder >= EncoderAACLC && encoder <= EncoderAACELDv2);
}

int DefaultPayloadType(int encoder, int channels, int protocol, bool mayah, int netrateHz) {
    switch (encoder) {
    case EncoderG711A:
        return 8;
    case EncoderG711U:
        return 0;
    case EncoderG722:
        return 9;
    case EncoderL16:
        // Over SIP the offer names 10 or 11 at 44100 Hz and 97 at every other
        // rate: send what it names.
        if (IsSipProtocol(protocol) && netrateHz != kL16StaticRateHz) {
            return 97;
        }
        return channels == 2 ? 10 : 11;
    case EncoderVADA:
    case EncoderVADA24:
    case EncoderVADAS:
        return 22;
    case EncoderL24:
        // The choice also decides the packet layout: type 22 gets a header byte from
        // WritePayloadHeader, type 97 gets none.
        return IsSipProtocol(protocol) ? 97 : 22;
    case EncoderOpusLowDelay:
    case EncoderOpusVoice:
    case EncoderOpusAudio:
        return 21;
    default:
        // Layer II and AAC end here. Type 14 brings a four-byte payload header, type 97 in Mayah
        // mode brings none.
        return mayah ? 97 : 14;
    }
}

// Converts a sample count into the step of the RTP timestamp. The count is at the codec's own
// rate, as EncodeFrame reports it, so G.722 passes 320 for 20 ms and gets 160.
uint32_t TimestampUnits(int encoder, int samples, int netrateHz, int argumentPayloadType) {
    switch (encoder) {
    case EncoderG722:
        return static_cast<uint32_t>(samples / 2); // G.722 keeps an 8 kHz RTP clock
    case EncoderG711A:
    case EncoderG711U:
    case EncoderL16:
    case EncoderVADA:
    case EncoderVADA24:
    case EncoderVADAS:
    case EncoderL24:
    case EncoderOpusLowDelay:
    case EncoderOpusVoice:
    case EncoderOpusAudio:
        return static_cast<uint32_t>(samples);
    default:
        // Type 0, types above 95 and an unknown rate count in samples. Other types, including -1
        // for the default, use the 90 kHz clock: 1152 samples at 48000 Hz give 2160.
        if (argumentPayloadType == 0 || argumentPayloadType > 95 || netrateHz <= 0) {
            return static_cast<uint32_t>(samples);
        }
        // The product is formed in 64 bits, because 32 would overflow from 23861 samples on.
        return static_cast<uint32_t>(static_cast<int64_t>(samples) * 90000 / netrateHz);
    }
}

// Writes the header that precedes the payload and returns its size, 0 for types without one. The
// buffer needs room for four bytes.
int WritePayloadHeader(int payloadType, int encoder, int channels, int netrateHz, int bitrate,
                       uint8_t *out) {
    switch (payloadType) {
    case 22: {
        // The low three bits hold the channel count less one, or 2 for VADAS. Stereo L24 at 48000
        // Hz gives 1, plus 8 for the rate code, plus 0x80, so 0x89.
        int b = encoder == EncoderVADAS ? 2 : ((channels - 1) & 7);
        int code = kDefaultRateCode;
        for (const RateCode &rc : kRateCodes) {
            if (rc.rateHz == netrateHz) {
                code = rc.code;
            }
        }
        b |= code << 3;
        if (encoder == EncoderVADA24) {
            b |= 0x40;
        }
        if (encoder == EncoderL24) {
            b |= 0x80;
        }
        out[0] = static_cast<uint8_t>(b);
        return 1;
    }
    case 21:
        // 64000 bit/s is sent as 16; a remainder below one step is lost.
        out[0] = static_cast<uint8_t>(bitrate / kOpusBitrateStep);
        return 1;
    case 14:
        std::memset(out, 0, 4);
        return 4;
    default:
        return 0;
    }
}

int ReportPerMille(int peakJitterMs, int totalLatencyMs) {
    // Before the first measurement the peak is -1: report 0, not a negative
    // figure the far end would read as a large unsigned value.
    if (totalLatencyMs <= 0 || peakJitterMs <= 0) {
        return 0;
    }
    // The division yields whole percent before the scaling, so the result moves in steps of ten: 7
    // ms of 30 ms is 23 percent, reported as 230. Jitter at or above the latency reports 1000.
    const int64_t perMille = (static_cast<int64_t>(peakJitterMs) * 100 / totalLatencyMs) * 10;
    return perMille > 999 ? 1000 : static_cast<int>(perMille);
}

// Reads the leading decimal digits, so "12a4" gives 12 and text without a leading digit gives 0.
// The text needs no terminator within the given size, and one longer than the limit gives 0
// whatever it contains.
uint32_t RelayNumber(const char *text, size_t bytes) {
    if (text == nullptr) {
        return 0;
    }
    const size_t length = strnlen(text, bytes);
    if (length > static_cast<size_t>(kMaxRelayNumberText)) {
        return 0;
    }
    uint32_t number = 0; // wraps like the 32-bit word it becomes
    for (size_t i = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        number = number * 10u + static_cast<uint32_t>(text[i] - '0');
    }
    return number;
}

int Layer2SamplingRateIndex(int rateHz) {
    switch (rateHz) {
    case 44100:
        return 0;
    case 48000:
        return 1;
    case 32000:
        return 2;
    case 22050:
        return 3;
    case 24000:
        return 4;
    case 16000:
        return 5;
    default:
        // Other rates fall back to 48000 Hz from 32000 Hz up and to 24000 Hz below.
        return rateHz >= kLayer2Mpeg1MinRateHz ? 1 : 4;
    }
}

// Rounds the bit rate up to the next table entry: 100000 bit/s gives index 6 (112) at 48000 Hz but
// index 10 at 24000 Hz. A request above the highest entry returns kLayer2BitRateEntries, which is
// not a valid table index.
int Layer2BitRateIndex(int bitrate, int rateHz) {
    const int *table = rateHz >= kLayer2Mpeg1MinRateHz ? kLayer2Mpeg1Kbps : kLayer2HalfRateKbps;
    for (int i = 0; i < kLayer2BitRateEntries; ++i) {
        if (static_cast<int64_t>(table[i]) * 1000 >= bitrate) {
            return i;
        }
    }
    return kLayer2BitRateEntries;
}

// Block A describes the compatibility codec, block B the main encoder. Each buffer must hold
// kMayahBlockBytes, and the two must not overlap.
void BuildMayahBlocks(const MayahSettings &s, uint8_t *a, uint8_t *b) {
    std::memset(a, 0, kMayahBlockBytes);
    Put16(a, kProfileMayah);
    // The length counts 32-bit words after the four-byte extension header, as RTP requires, so the
    // block size has to be a multiple of four.
    Put16(a + 2, (kMayahBlockBytes - 4) / 4);
    PutLe16(a + 4, 1);
    PutLe16(a + 6, 1);
    PutLe16(a + kMayahCodecOffset, static_cast<uint32_t>(MayahCodeOfCompCodec(s.compcodec)));
    PutLe16(a + 10, 48000);
    PutLe32(a + 14, static_cast<uint32_t>(s.compbitrate));
    a[18] = 3;
    a[19] = 0x10;
    a[20] = 1;
    a[21] = 0;
    a[22] = s.compcodec == 0 ? 1 : 0;
    a[23] = 1;

    // B starts as a full copy, so A must be complete by now and the lines below change only the
    // fields that differ.
    std::memcpy(b, a, kMayahBlockBytes);
    PutLe16(b + 6, 0);
    switch (s.encoder) {
    case EncoderMP2:
        PutLe16(b + kMayahCodecOffset, 2);
        b[22] = 1;
        break;
    case EncoderAACLDOld:
        PutLe16(b + kMayahCodecOffset, 11);
        b[22] = 0;
        break;
    case EncoderAAC:
        PutLe16(b + kMayahCodecOffset, 12);
        break;
    case EncoderAACHE:
    case EncoderAACHEv2:
    case EncoderHQSBR:
        PutLe16(b + kMayahCodecOffset, 0);
        break;
    default:
        break; // block A's code stays
    }
    PutLe32(b + 14, static_cast<uint32_t>(s.bitrate));
    b[18] = s.channels == 2 ? 0 : 3;
    b[23] = 0;
}

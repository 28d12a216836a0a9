// The RTP audio wire format of the sender as pure functions: payload types,
// timestamp units, payload headers, the Mayah compatibility blocks, the relay
// number and the Layer II parameter mapping. The receiver reads what these
// write, and far ends of other makes do too, so values never change.
//
// Threads: none of their own; callable from any thread, no allocation.
#pragma once

#include "engine/base/RtpHeaderSize.h"

#include <cstddef>
#include <cstdint>

// Packet sizes. The packet buffer takes the largest datagram our receiver
// accepts below its 2047-byte limit with room to spare; the aggregation buffer
// holds up to four encoder frames.
constexpr int kRtpPacketBytes = 2012;   // header, extension, payload header, payload
constexpr int kAggregationBytes = 3001; // gathered payloads of one packet
constexpr int kMaxAggregatedFrames = 4; // AU headers kept for the HE-AAC case
constexpr int kRedundancySlots = 250;   // 5 s at 50 packets per second
constexpr int kRedundancySlotBytes = kRtpPacketBytes + 4; // a packet and its length
constexpr int kMayahBlockBytes = 40;                      // 4-byte extension head + 9 words
constexpr int kMayahStopPacketBytes = 56;                 // header, block, 4 zero bytes
constexpr int kQualityReportBytes = 8;                    // profile OQ, length 1, two 16-bit values
constexpr int kRelayExtensionBytes = 8;                   // profile VK, length 1, the relay number
constexpr int kKeepAliveRelayBytes = 20;                  // header and relay extension
constexpr int kMaxRelayNumberText = 63;                   // longer texts give relay number 0
constexpr int kMaxPayloadHeaderBytes = 4;                 // payload type 14
constexpr int kMaxAsciiAscBytes = 64;                     // AudioSpecificConfig bytes shown as hex

// Extension profiles, the two ASCII letters.
constexpr uint16_t kProfileQualityReport = 0x4F51; // "OQ"
constexpr uint16_t kProfileRelay = 0x564B;         // "VK"
constexpr uint16_t kProfileRelayReport = 0x564A;   // "VJ", written by the relay only
constexpr uint16_t kProfileMayah = 69;

// Keep-alive payload types of the relay protocol.
constexpr int kKeepAliveRelayPayloadType = 97;
constexpr int kKeepAliveNamePayloadType = 96;

// True for the SIP protocols 34 and 39.
bool IsSipProtocol(int protocol);
// True for the AAC encoder types 3, 4 and 22-25.
bool IsAacType(int encoder);

// The rate of the static L16 payload types 10 and 11.
constexpr int kL16StaticRateHz = 44100;

// The sender's own payload type for an encoder type.
int DefaultPayloadType(int encoder, int channels, int protocol, bool mayah, int netrateHz);

// Timestamp growth of one packet carrying `samples` (as Convert counts them).
// `argumentPayloadType` is the type the caller asked for (-1: the default),
// which decides the 90 kHz rule of the last table row.
uint32_t TimestampUnits(int encoder, int samples, int netrateHz, int argumentPayloadType);

// Writes the payload header of `payloadType` (types 22, 21, 14) into `out`
// (room for kMaxPayloadHeaderBytes) and returns its length; 0 for others.
int WritePayloadHeader(int payloadType, int encoder, int channels, int netrateHz, int bitrate,
                       uint8_t *out);

// The receive-quality figure: peak jitter relative to total latency in per
// mille, in the integer steps the far ends expect; 0..1000.
int ReportPerMille(int peakJitterMs, int totalLatencyMs);

// The decimal number at the start of a relay address ("4711@host"): at most
// `bytes` bytes are looked at (the text need not be zero-ended); a text longer
// than kMaxRelayNumberText gives 0, as does a text without leading digits.
uint32_t RelayNumber(const char *text, size_t bytes);

// Layer II sampling-rate index 0-5 for a network rate.
int Layer2SamplingRateIndex(int rateHz);
// Layer II bit-rate index for a bit rate [bit/s]: the smallest table entry at
// or above it. A bit rate above the last entry gives 14 (one past the table);
// the sender clamps that to 13.
int Layer2BitRateIndex(int bitrate, int rateHz);
constexpr int kLayer2BitRateEntries = 14;

// The two Mayah extension blocks (kMayahBlockBytes each).
struct MayahSettings {
    int compcodec;   // the far end's codec code 0..3
    int compbitrate; // [bit/s] announced for the far end
    int encoder;     // our encoder type
    int bitrate;     // [bit/s]
    int channels;
};
void BuildMayahBlocks(const MayahSettings &settings, uint8_t *blockA, uint8_t *blockB);
// Offset of the codec code inside a block; the stop packets set it to 0xFFFF.
constexpr int kMayahCodecOffset = 8;

// Big-endian stores.
inline void Put16(uint8_t *p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void Put32(uint8_t *p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

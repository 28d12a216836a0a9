// Numbers the engine, the controller and the phone books share. They are
// stored in phone books and sent in SDP, so the values never change.
#pragma once

#include <atomic>
#include <cstdint>

// Codec of one direction: the index into the capability table.
enum EncoderType : int {
    EncoderMP2 = 0,
    EncoderAACLDOld = 1, // not implemented
    EncoderAAC = 2,      // not implemented
    EncoderAACHE = 3,
    EncoderAACHEv2 = 4,
    EncoderHQSBR = 5, // not implemented
    EncoderEAPTX = 6, // not implemented
    EncoderG711A = 7,
    EncoderG711U = 8,
    EncoderG722 = 9,
    EncoderL16 = 10,
    EncoderVADA = 11,
    EncoderVADA24 = 12,
    EncoderAAC13 = 13, // not implemented
    EncoderAAC14 = 14, // not implemented
    EncoderAAC15 = 15, // not implemented
    EncoderVADAS = 16,
    EncoderFLAC = 17, // not implemented
    EncoderOpusLowDelay = 18,
    EncoderOpusVoice = 19,
    EncoderOpusAudio = 20,
    EncoderL24 = 21,
    EncoderAACLC = 22,
    EncoderAACLD = 23,
    EncoderAACELD = 24,
    EncoderAACELDv2 = 25,
    EncoderFollowCaller = 26, // take the codec the far end offers
    EncoderNoEncoding = 27,   // send nothing
};
constexpr int kEncoderTypeCount = 28;

// Connection protocol. Below 32 the stream client runs.
enum ProtocolId : int {
    ProtocolIcecast = 0,
    ProtocolShoutcast = 2,
    ProtocolRTP = 32,
    ProtocolRawUDP = 33,
    ProtocolSIP = 34,
    ProtocolMulticastReceive = 35,
    ProtocolMulticastSource = 36,
    ProtocolVemla = 37, // our own relay protocol
    ProtocolSCRTP = 38, // stream-cloning RTP
    ProtocolSIPVideo = 39,
    ProtocolRTPVideo = 40,
    ProtocolSCRTPVideo = 41,
    ProtocolSRTSend = 42,
    ProtocolSRTReceive = 43,
};
constexpr int kFirstRtpProtocol = 32; // every protocol below is the stream client

// The longest datagram the receiver takes: one byte short of its 2048-byte
// packet slot. Whoever reads datagrams for it needs this much room.
constexpr int kMaxReceivedDatagramBytes = 2047;

// Plain RTP: single socket, multicast and stream cloning, with and without
// video. These carry an SSRC of their own and end with a stop packet.
constexpr bool IsPlainRtpProtocol(int protocol) {
    return protocol == ProtocolRTP || protocol == ProtocolMulticastReceive ||
           protocol == ProtocolMulticastSource || protocol == ProtocolSCRTP ||
           protocol == ProtocolRTPVideo || protocol == ProtocolSCRTPVideo;
}

// The RTP family without SIP: plain RTP, the relay and SRT.
constexpr bool IsRtpFamilyProtocol(int protocol) {
    return IsPlainRtpProtocol(protocol) || protocol == ProtocolVemla ||
           protocol == ProtocolSRTSend || protocol == ProtocolSRTReceive;
}

// The controller's call state.
enum CallState : int {
    CallIdle = 0,
    CallConnecting = 1,
    CallRegistering = 2,
    CallReady = 3,
    CallRinging = 4,
    CallCalling = 5,
    CallListening = 9,
    CallStreaming = 10,
};

// What the playout of received audio met so far, for diagnostics: output
// blocks that broke off a playing stream, by what the receiver was doing
// then, the lost packets concealed and the datagrams refused as malformed.
struct PlayoutCounts {
    uint32_t shortEmptyRing = 0;  // packets were stored, none was decoded in time
    uint32_t shortLatePacket = 0; // nothing stored: the next packet came late
    uint32_t shortLostPacket = 0; // a run of lost packets started buffering over
    uint32_t concealedPackets = 0;
    uint32_t malformedDatagrams = 0;
    uint32_t decodedOnDemand = 0; // blocks the output decoded itself, the receive thread late
};

// The relay protocol's hello record, handed from the receiver to the sender
// and copied whole. Its layout is the one on the wire.
struct OrviHelloMessage {
    int32_t state;   // 0 nothing new, 1 a hello arrived, 2 relay media arrived
    char number[16]; // the hello sender's number as decimal text
    char name[272];  // the hello sender's name, zero-ended, at most 255 written
};
static_assert(sizeof(OrviHelloMessage) == 292, "the hello record is 292 bytes");

// One decoded or rendered audio block.
constexpr int kWavBufSamples = 32768;
struct WavBuf {
    // Non-zero from the moment a decode put samples in until the output path
    // has played it. The output thread clears it with release order outside
    // the receiver's lock; producers read it with acquire order.
    std::atomic<int32_t> inuse;
    int32_t *samples; // kWavBufSamples samples, interleaved, 16-bit value in the upper half
    int32_t count;    // frames (samples per channel) held
};

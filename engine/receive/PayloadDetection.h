// Recognising a received stream's codec from what its first packet and the
// negotiated media say: the payload type, the payload's own header bytes
// (MPEG audio, ADTS, LOAS, our one-byte header of payload type 22), the SDP's
// receive media record, or the station's own codec settings. Pure functions
// over their input; they never read past the length they are given.
#pragma once

#include "engine/base/ReceiveMediaSource.h"

#include <cstdint>

struct initlive;

// The stream parameters a detection found.
struct StreamFormat {
    int codec = -1; // EncoderType, -1 nothing found
    int rateHz = 0;
    int channels = 0;
    int bitrateKbps = 0;
    int mp2BitrateHz = 0;  // MPEG audio: the stream's bit rate for the Layer II decoder
    int mp2FrameBytes = 0; // MPEG audio: length of the first frame
    int headerOffset = 0;  // MPEG audio: bytes before the first frame header (payload header)
};

// Rates and channels the receive path handles: the converter's range, and the
// one- and two-channel forms of decoding, conversion and channel mapping.
constexpr int kMinStreamRateHz = 8000;
constexpr int kMaxStreamRateHz = 384000;
constexpr int kMaxStreamChannels = 2;
bool IsPlayableFormat(const StreamFormat &format);

// One MPEG audio frame header: MPEG-1 Layer II or III, MPEG-2 (LSF) Layer II.
struct MpegAudioHeader {
    int version = 0; // 1 MPEG-1, 2 MPEG-2
    int layer = 0;   // 2 or 3
    int rateHz = 0;
    int bitrateKbps = 0;
    int mode = 0;            // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
    int streamChannels = 0;  // 2 for stereo and joint stereo, 1 for dual channel and mono
    int decodedChannels = 0; // what a decoder writes: 1 for single channel, else 2
    int frameBytes = 0;      // this frame's length, padding included
};
// False for anything else (no sync, Layer I, reserved layer, MPEG-2 Layer III,
// bit-rate index 0 or 15, rate code 3).
bool ParseMpegAudioHeader(const uint8_t *header, MpegAudioHeader *out);

// Payload type 14, or 97 outside SIP: the first four bytes as an MPEG audio,
// ADTS or LOAS header. A first byte of 0 marks a four-byte MPEG payload header
// before the frame (RFC 2250), which is skipped when the payload holds more.
bool DetectMpegFamily(const uint8_t *data, int length, StreamFormat *out);

// Payload type 22: our one-byte payload header.
bool DetectOwnHeader(uint8_t header, StreamFormat *out);

// The static payload types 0, 8, 9, 10 and 11.
bool DetectStaticPayload(int payloadType, StreamFormat *out);

// A dynamic SIP payload from the receive media record's encoding name. OPUS
// comes back with 0 channels: the decoder tells them when it opens.
bool FormatFromMedia(const ReceiveMedia &media, StreamFormat *out);

// The station's own codec settings (clear mode, direction mode 1, raw UDP).
bool FormatFromOwnCodec(const initlive &config, StreamFormat *out);

// The own codec types with an Opus stream.
constexpr bool IsOpusCodec(int codec) { return codec >= 18 && codec <= 20; }

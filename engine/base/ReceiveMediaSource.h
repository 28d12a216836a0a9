// What the receiver reads of the SIP endpoint: the negotiated receive media
// record and the station's clear mode. The SIP endpoint implements it; tests
// use a fake.
//
// Threads: the receiver calls it under its own lock on the receive thread or
// the audio output thread, so implementations answer from memory without
// blocking for long and without allocating.
#pragma once

// Each text field of a media record holds at most 31 characters and its zero,
// as the SDP parser stores them (longer values are stored empty).
constexpr int kMediaTextBytes = 32;

// One media description of the far end's SDP, as the endpoint chose it for
// receiving.
struct ReceiveMedia {
    int payloadType = -1; // -2 in direction mode 1: decode with the station's own codec
    int rateHz = 0;       // clock rate of the rtpmap line
    int channels = 1;
    char encodingName[kMediaTextBytes] = {}; // "mpeg4-generic", "MPA", "OPUS", "L16", ...
    char frameLength[kMediaTextBytes] = {}; // fmtp "constantDuration": "2048", "1024", "512", "480"
    char config[kMediaTextBytes] = {};      // fmtp "config": the AudioSpecificConfig in hex
    char bitrate[kMediaTextBytes] = {};     // fmtp "bitrate" or "maxaveragebitrate" [bit/s]
};

class ReceiveMediaSource {
  public:
    virtual ~ReceiveMediaSource() = default;
    // Clear mode of the station (option 19): decode with the own codec settings.
    virtual bool ClearMode() const = 0;
    // Copies the receive media record.
    virtual void GetReceiveMedia(ReceiveMedia *out) const = 0;
    // In direction mode 1 the first packet tells the payload type: the
    // endpoint's receive payload type becomes this one.
    virtual void SetReceivePayloadType(int payloadType) = 0;
};

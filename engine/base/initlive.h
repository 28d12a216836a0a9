// The engine's configuration and live connection state.
//
// The controller embeds one instance, zero-fills it, sets its defaults and
// hands a pointer to the engine; every engine object reads and writes that one
// instance for the life of the engine. Texts point at zero-ended strings owned
// by someone else (the controller's station copy or its own byte arrays); the
// record never frees them.
#pragma once

#include <cstdint>

struct StationProfile;

// Every outgoing datagram of the sender goes through this; the result is ignored.
using SendFunction = int (*)(const unsigned char *data, int length);

struct initlive {
    StationProfile *station; // when set, Init copies the station's values below
    int encoder;             // EncoderType of the send direction
    int bitrate;             // [bit/s]; below 1 becomes 64000 at Init
    int protocol;            // ProtocolId
    const char *server;
    const char *stunserver;
    const char *user;
    const char *password; // also the source of the RTP SSRC
    const char *mount;
    const char *description;
    const char *streamtitle;
    uint8_t compmode;  // far end's compatibility mode; 1 Mayah
    uint8_t compcodec; // 0..3
    int compbitrate;
    int netrate;     // network sample rate [Hz]; below 1 becomes 48000 at Init
    int channels;    // network channels 1 or 2; below 1 becomes 1 at Init
    uint32_t jitter; // low 16 bits buffer [ms], high 16 bits dynamic maximum [ms]
    uint8_t qos;
    uint8_t frames; // encoded frames per RTP packet; 0 and 1 mean one
    int videoport;
    const char *videosdp;
    const char *sdpextra; // the station's jitter attribute lines
    const char *displayname;
    int ptime; // Opus packet time [ms]; 0: the codec's default
    int opuscbr;
    int bitspersample;
    int audiorate; // input device rate [Hz]
    int outrate;   // output device rate [Hz]
    int inputmode; // 0 as is, 1 left, 2 right, 3 sum (mono from a two-channel block)
    int outchannels;
    int blockms; // device block length [ms]
    SendFunction sendfunc;
    int oemtype;
    const char *useragent;
    const char *sipserver;
    int aliascount;
    const char **aliases; // "a,registrar,c,user,password" each
    int ebuacip;
    int16_t levelattack;  // [ms], 0 instant
    int16_t levelrelease; // [ms]
    const char *localaddress;
    const char *aacconfig; // AudioSpecificConfig as hexadecimal text
    int decoderflags;      // bit 0: the receiver has a decoder open
    int framesize;         // samples per channel of one encoder frame
    int reqrate;
    int reqcodec;
    int reqbitrate;
    int reqchannels;
    int rxssrc;
    int state; // bits 0-2 the receive state; 1 = nothing received yet
    int sendport;
    int farvideoport;
    const char *sendaddress;
};

// Init's copy of the station (when `station` is set) followed by the values
// Init enforces with or without a station.
void CopyStationIntoConfig(initlive *config);

// True for the user text that selects the controller's own SIP account.
bool IsDefaultUser(const char *user);

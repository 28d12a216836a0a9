// One station of a phone book: a far end the program can connect to, with the
// codec settings for both directions.
//
// A plain fixed-size value: no pointers, no owned memory. It is copied whole
// with a byte copy and an all-zero record is a valid empty station. Texts are
// zero-terminated 8-bit strings of at most 255 bytes; a text that does not fit
// is stored empty, never cut. `name`, `mount`, `description` and `streamTitle`
// hold UTF-8, `server`, `user`, `password` and `stunServer` Latin-1.
//
// The field order and widths are what phone-book code and the engine rely on;
// do not reorder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

constexpr std::size_t kStationTextBytes = 256; // 255 characters and the zero

struct StationProfile {
    char folder[kStationTextBytes]; // phone-book group; empty: the file's own book
    char name[kStationTextBytes];   // shown in the station list
    char server[kStationTextBytes]; // host[:port], user@host for SIP, "SRV:..."
    char user[kStationTextBytes];   // "Default user" (any case): the default SIP identity
    char password[kStationTextBytes];
    char mount[kStationTextBytes];         // stream mount point
    char description[kStationTextBytes];   // sent to streaming servers
    char streamTitle[kStationTextBytes];   // the engine uses `name` when empty
    char sdpAttributes[kStationTextBytes]; // "a=ebuacip..." lines replacing our jitter attributes
    char secureSeed[kStationTextBytes];
    int32_t protocol;         // ProtocolId
    uint8_t globalRtpUdp;     // kept and written back only
    uint8_t upload64Max;      // kept and written back only
    uint8_t sendPassword;     // kept and written back only
    uint8_t filterOnPassword; // kept and written back only
    uint32_t jitter;          // low 16 bits base depth [ms], high 16 bits adaptive range [ms]
    int32_t bitrate;          // send bit rate [bit/s]
    uint8_t compMode;         // 0 none, 1 Mayah, 2 Prodys, 3 Comrex
    uint8_t compCodec;        // EncoderType of the compatibility mode
    int32_t compBitrate;      // [bit/s]
    uint8_t encoder;          // EncoderType 0..27; 255: no codec
    uint8_t channels;         // 1 mono, 2 stereo
    int32_t sampleRate;       // [Hz]
    uint8_t reqCodec;         // EncoderType asked of the far end; 255: none
    uint8_t reqChannels;
    int32_t reqBitrate;    // [bit/s]
    int32_t reqSampleRate; // [Hz]
    char stunServer[kStationTextBytes];
    uint8_t answerMode; // 255 symmetric, 0 force format
    uint8_t qos;        // 0 none, 46 EF, 64 Audio/Video, 128 Voice, else a DSCP code point
    uint8_t frames;     // codec frames per RTP packet, 0..4; 0 and 1 mean one
    int32_t locked;     // 1: neither edited nor deleted in the chooser
    int16_t videoHeight;
    int16_t videoWidth;
    int32_t videoBitrate;    // [kbit/s]
    int32_t videoFFInterval; // [ms] between full frames; 0: encoder default
    int32_t videoFramerate;  // frames per second x 1000; 0: the input's own
    int32_t ptime;           // audio packet time [ms]; 0: not set
    uint8_t pushToTalk;
    uint8_t autoRecord;
    int32_t opusCbr; // 0 or 1
    uint8_t streamCloning;
    uint8_t clearMode;
};

static_assert(std::is_trivially_copyable<StationProfile>::value,
              "stations are copied with a byte copy");
static_assert(std::is_standard_layout<StationProfile>::value, "stations are plain records");

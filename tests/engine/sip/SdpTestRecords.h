// What the SDP tests start from: the configuration record as the controller
// leaves it before a call, and our own session's values.
#pragma once

#include "engine/base/EngineTypes.h"
#include "engine/base/initlive.h"
#include "engine/sip/SdpNegotiation.h"

// G.722 out, nothing agreed yet.
inline initlive StartRecord() {
    initlive c{};
    c.encoder = EncoderG722;
    c.netrate = 48000;
    c.channels = 1;
    c.bitrate = 64000;
    c.framesize = 480;
    c.jitter = 100;
    c.reqcodec = -1;
    return c;
}

inline SdpLocalSession Local() {
    SdpLocalSession l;
    l.user = "alice";
    l.sessionId = 42;
    l.address = "192.0.2.10";
    l.sessionName = "OrviLive/test";
    l.rtpPort = 5004;
    return l;
}

// The session lines Local() gives.
constexpr const char *kHead = "v=0\r\no=alice 42 0 IN IP4 192.0.2.10\r\ns=OrviLive/test\r\n"
                              "c=IN IP4 192.0.2.10\r\nt=0 0\r\n";

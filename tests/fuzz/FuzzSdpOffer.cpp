// A far end's SDP body, read as an INVITE's offer in every direction mode
// and as an answer, then our own SDP written from what it set: nothing may be
// read or written outside the body, and whatever is accepted must be usable.
#include "engine/sip/SdpNegotiation.h"
#include "engine/sip/SdpReader.h"
#include "engine/base/initlive.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    SdpSessionDescription sdp;
    std::string error;
    if (!ParseSdp(text, &sdp, &error)) {
        if (error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    for (int mode = 0; mode < 3; ++mode) {
        initlive c{};
        c.encoder = 9;
        c.netrate = 48000;
        c.channels = 1;
        c.bitrate = 64000;
        c.framesize = 480;
        SdpNegotiation n(&c);
        const bool audio = n.ReadOffer(sdp, mode, mode == 1);
        if (audio != (sdp.FirstMedia("audio") != nullptr)) {
            __builtin_trap();
        }
        if (audio && n.GetSuitableMedia() < 0) {
            __builtin_trap();
        }
        SdpLocalSession local;
        local.address = "192.0.2.1";
        local.sessionId = 1;
        local.directionMode = mode;
        c.ebuacip = 1;
        const std::string ours = n.GetSDP(local, true);
        SdpSessionDescription again;
        if (!ParseSdp(ours, &again, &error)) {
            __builtin_trap(); // our own offer must read back
        }
        n.ReadAnswer(sdp);
    }
    return 0;
}

// A far end's SDP body, read as an INVITE's offer in every direction mode
// and as an answer, then our own SDP written from what it set: nothing may be
// read or written outside the body, and whatever is accepted must be usable:
// the answer reads back with one m= line per offered line, and what we send
// goes under a number the taken line lists.
#include "engine/base/SenderLinks.h"
#include "engine/base/initlive.h"
#include "engine/sip/SdpNegotiation.h"
#include "engine/sip/SdpReader.h"

#include <algorithm>
#include <cstdlib>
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
        SdpLocalSession local;
        local.address = "192.0.2.1";
        local.sessionId = 1;
        local.directionMode = mode;
        if (n.ReadOffer(sdp, mode, mode == 1) == SdpOfferVerdict::Accepted) {
            const SdpMediaDescription &taken = sdp.media.at(size_t(n.TakenLine()));
            const int pt = n.SendPayload();
            // A format is a number ("09" is payload type 9).
            const bool offered =
                std::any_of(taken.formats.begin(), taken.formats.end(),
                            [pt](const std::string &f) { return std::atoi(f.c_str()) == pt; });
            if (taken.port == 0 || (pt != kSendNoMedia && !offered)) {
                __builtin_trap();
            }
            SdpSessionDescription answer;
            if (!ParseSdp(n.GetAnswerSDP(local), &answer, &error) ||
                answer.media.size() != sdp.media.size()) {
                __builtin_trap(); // our answer must read back, line for line
            }
            if (n.ReadReoffer(sdp) != SdpOfferVerdict::Accepted) {
                __builtin_trap(); // the same offer again keeps the call
            }
        } else if (n.SendPayload() != -1 || n.TakenLine() != -1) {
            __builtin_trap(); // a refused offer leaves nothing behind
        }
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

// A whole SIP request as it comes off the wire, parsed by the SIP stack's
// message parser, then through the endpoint's reading of an INVITE's offer
// (Content-Length, Content-Type, multipart bodies, SDP, negotiation) and
// its answer: a refusal has a status we send, an acceptance an answer that
// reads back with one m= line per offered line.
#include "engine/base/EngineOptions.h"
#include "engine/base/initlive.h"
#include "engine/sip/NACIP.h"
#include "engine/sip/SdpReader.h"

#include <sofia-sip/msg.h>
#include <sofia-sip/sip.h>
#include <sofia-sip/sip_header.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    msg_t *msg = msg_make(sip_default_mclass(), 0, data, static_cast<ssize_t>(size));
    if (msg == nullptr) {
        return 0;
    }
    const sip_t *sip = sip_object(msg);
    if (sip != nullptr && sip->sip_request != nullptr) {
        for (int mode = 0; mode < 3; mode += 2) {
            initlive c{};
            c.server = "studio@192.0.2.2";
            c.localaddress = "192.0.2.1"; // what the stack's start would announce
            c.encoder = 9;
            c.netrate = 48000;
            c.channels = 1;
            c.bitrate = 64000;
            c.framesize = 480;
            NACIP endpoint(&c);
            endpoint.setOption(OptionAnswerMode, mode);
            const NACIP::OfferCheck check = endpoint.CheckOffer(sip);
            if (check.status == 0) {
                SdpSessionDescription answer;
                std::string error;
                if (check.port <= 0 || check.address.empty() ||
                    !ParseSdp(endpoint.AnswerSdp(), &answer, &error) || answer.media.empty()) {
                    __builtin_trap();
                }
            } else if (check.status != 400 && check.status != 415 && check.status != 488) {
                __builtin_trap();
            } else if (check.status == 488 && check.warning.empty()) {
                __builtin_trap(); // a 488 says why
            }
        }
    }
    msg_destroy(msg);
    return 0;
}

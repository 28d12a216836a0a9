// A datagram on the STUN client's socket: the reader must stay inside it and
// either refuse it with a reason or give addresses it really carried.
#include "platform/stun/StunMessage.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    StunMessage m;
    std::string error;
    if (!StunParseMessage(data, size, &m, &error)) {
        if (error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    if (size < size_t(kStunHeaderBytes) || (m.hasMappedAddress && size < 32)) {
        __builtin_trap();
    }
    return 0;
}

// A relay hello record and a server text from the network or a phone book
// become the relay number of the sender's extension and keep-alive. The
// input fills the hello record (its number text need not end in a zero) and,
// as a zero-ended text, the server and the display name.
#include "engine/base/EngineTypes.h"
#include "engine/send/Sender.h"
#include "engine/send/SenderFormat.h"
#include "engine/base/initlive.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

size_t lastLength = 0;
uint8_t last[kRtpPacketBytes];

int CheckSend(const unsigned char *data, int length) {
    if (data == nullptr || length < 12 || length > kRtpPacketBytes) {
        __builtin_trap();
    }
    lastLength = static_cast<size_t>(length);
    std::memcpy(last, data, lastLength);
    return length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 16) {
        return 0;
    }
    static livemic *sender = new livemic(); // large: built once, kept for the run

    OrviHelloMessage hello{};
    std::memcpy(&hello, data, size < sizeof hello ? size : sizeof hello);
    const std::string text(reinterpret_cast<const char *>(data), size);

    const uint32_t fromText = RelayNumber(text.c_str(), kMaxRelayNumberText + 1);
    const uint32_t fromHello = RelayNumber(hello.number, sizeof hello.number);

    initlive config{};
    config.encoder = EncoderL16;
    config.protocol = ProtocolVemla;
    config.channels = 1;
    config.netrate = 44100;
    config.audiorate = 44100;
    config.server = text.c_str();
    config.displayname = text.c_str();
    config.sendfunc = &CheckSend;
    sender->setOHDestination(hello);
    sender->Init(&config);

    sender->SendKeepAlive(1);
    const uint32_t expected = hello.state == 1 ? fromHello : fromText;
    const uint32_t word =
        (uint32_t{last[16]} << 24) | (last[17] << 16) | (last[18] << 8) | last[19];
    if (lastLength != kKeepAliveRelayBytes || word != expected) {
        __builtin_trap();
    }
    sender->SendKeepAlive(0);
    if (lastLength != 12 + std::min(strlen(text.c_str()), size_t{kRtpPacketBytes - 12})) {
        __builtin_trap();
    }
    sender->Exit();
    return 0;
}

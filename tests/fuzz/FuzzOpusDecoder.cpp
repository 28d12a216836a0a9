// The Opus decoder on a peer's packets: the first byte gives the receiver's
// channel count, the rest are packets, each behind a 2-byte length; the first
// opens the decoder. Nothing may be read or written outside the packet and
// the output buffer.
#include "codecs/adapters/OpusDecoderAdapter.h"

#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 1 << 16) {
        return 0;
    }
    const int channels = 1 + (data[0] & 1);
    size_t pos = 1;
    static OpusDecoderAdapter dec; // its state is allocated once, as in the receiver
    bool opened = false;
    auto out = std::make_unique<int32_t[]>(size_t(kOpusMaxSamplesPerChannel) * channels);
    while (pos + 2 <= size) {
        const size_t length = std::min<size_t>((data[pos] << 8) | data[pos + 1], size - pos - 2);
        pos += 2;
        std::vector<unsigned char> packet(data + pos, data + pos + length);
        if (!opened) {
            opened = dec.OpusDecInit(packet.data(), int(packet.size())) > 0;
        } else {
            const int frames =
                dec.OpusDecode(out.get(), int(packet.size()), channels, packet.data());
            if (frames < 0 || frames > kOpusMaxSamplesPerChannel) {
                __builtin_trap();
            }
        }
        pos += length;
    }
    dec.OpusDecExit();
    return 0;
}

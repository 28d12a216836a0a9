// The Layer II decoder on a peer's packets, walked as the receiver walks
// them: every packet (behind a 2-byte length) is cut into frames by the
// decoder's own lengths, one frame per call, the packet's valid bytes
// passed along. Nothing may be read or written outside the packet, the
// output buffer or the decoder, and every walk must end.
#include "codecs/adapters/Mp2DecLog.h"
#include "codecs/adapters/Mp2DecoderAdapter.h"

#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 16) {
        return 0;
    }
    static bool quiet = (SetMp2DecLogFileName("/dev/null"), true);
    (void)quiet;
    static Mp2DecoderAdapter dec;
    dec.MPDecExit();
    dec.mp2framenrbyte = 0;
    auto out = std::make_unique<int16_t[]>(kMp2MaxOutputSamples);
    size_t pos = 0;
    while (pos + 2 <= size) {
        const size_t length = std::min<size_t>((data[pos] << 8) | data[pos + 1], size - pos - 2);
        pos += 2;
        // An exact copy, so that a read past the packet is seen.
        std::vector<unsigned char> packet(data + pos, data + pos + length);
        pos += length;
        if (packet.size() >= kMp2HeaderBytes) {
            dec.MPDecInit(packet.data());
        }
        size_t offset = 0;
        while (packet.size() - offset >= kMp2HeaderBytes) {
            const int samples =
                dec.DoMPDec(out.get(), packet.data() + offset, int(packet.size() - offset));
            if (samples != 0 && samples != kMp2SamplesPerChannel) {
                __builtin_trap();
            }
            const int step = dec.lastFrameBytes();
            if (step <= 0 || size_t(step) > packet.size() - offset) {
                break; // cut short: the rest of the packet is dropped
            }
            offset += size_t(step);
        }
    }
    FlushMp2DecLog();
    return 0;
}

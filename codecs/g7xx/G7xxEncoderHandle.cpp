/*
 * Allocates a zeroed encoder handle and resets its core, whose scale factors start nonzero; null
 * when memory runs out.
 */
#include "codecs/g7xx/G7xxEncoderHandle.h"

#include <new>

namespace g7xx {

srcG *NewHandle(G7xxCodec codec, int taps) {
    auto *h = new (std::nothrow) srcG{};
    if (h == nullptr) {
        return nullptr;
    }
    h->codec = codec;
    h->taps = taps;
    h->position = 0;
    g722::ResetEncoder(&h->g722Core);
    return h;
}

} // namespace g7xx

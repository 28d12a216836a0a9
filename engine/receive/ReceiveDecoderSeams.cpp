#include "engine/receive/ReceiveDecoderSeams.h"

#include <atomic>

uint8_t mpdecinbuf[kMpDecInBufBytes];

namespace {

std::atomic<Mp2DecoderFactory> mp2Factory{nullptr};
std::atomic<AacDecoderFactory> aacFactory{nullptr};
std::atomic<OpusDecoderFactory> opusFactory{nullptr};
std::atomic<G711DecoderFactory> g711Factory{nullptr};
std::atomic<G722DecoderFactory> g722Factory{nullptr};
std::atomic<VadaDecoderFactory> vadaFactory{nullptr};

template <typename Factory> auto Make(const std::atomic<Factory> &factory) {
    const Factory f = factory.load();
    return f != nullptr ? f() : nullptr;
}

} // namespace

void InstallMp2DecoderFactory(Mp2DecoderFactory factory) { mp2Factory = factory; }
void InstallAacDecoderFactory(AacDecoderFactory factory) { aacFactory = factory; }
void InstallOpusDecoderFactory(OpusDecoderFactory factory) { opusFactory = factory; }
void InstallG711DecoderFactory(G711DecoderFactory factory) { g711Factory = factory; }
void InstallG722DecoderFactory(G722DecoderFactory factory) { g722Factory = factory; }
void InstallVadaDecoderFactory(VadaDecoderFactory factory) { vadaFactory = factory; }

ReceiveDecoders MakeReceiveDecoders() {
    ReceiveDecoders d;
    d.mp2 = Make(mp2Factory);
    d.aac = Make(aacFactory);
    d.opus = Make(opusFactory);
    d.g711 = Make(g711Factory);
    d.g722 = Make(g722Factory);
    d.vada = Make(vadaFactory);
    return d;
}

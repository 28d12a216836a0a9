/*
 * Keeps one factory slot per codec family and lets MakeReceiveDecoders build a separate decoder
 * set from them for each caller. Installing a factory later affects sets made afterwards, not
 * those already built.
 */
#include "engine/receive/ReceiveDecoderSeams.h"

#include "engine/base/SeamSlot.h"

// 2048 + 4 + 8 = 2060 bytes, zero at program start. DoMPDec takes no input pointer and reads from
// here, so the frame must be in place before it is called.
uint8_t mpdecinbuf[kMpDecInBufBytes];

namespace {

SeamSlot<Mp2DecoderFactory> mp2Factory;
SeamSlot<AacDecoderFactory> aacFactory;
SeamSlot<OpusDecoderFactory> opusFactory;
SeamSlot<G711DecoderFactory> g711Factory;
SeamSlot<G722DecoderFactory> g722Factory;
SeamSlot<VadaDecoderFactory> vadaFactory;

} // namespace

void InstallMp2DecoderFactory(Mp2DecoderFactory factory) { mp2Factory.Install(factory); }
void InstallAacDecoderFactory(AacDecoderFactory factory) { aacFactory.Install(factory); }
void InstallOpusDecoderFactory(OpusDecoderFactory factory) { opusFactory.Install(factory); }
void InstallG711DecoderFactory(G711DecoderFactory factory) { g711Factory.Install(factory); }
void InstallG722DecoderFactory(G722DecoderFactory factory) { g722Factory.Install(factory); }
void InstallVadaDecoderFactory(VadaDecoderFactory factory) { vadaFactory.Install(factory); }

ReceiveDecoders MakeReceiveDecoders() {
    ReceiveDecoders d;
    d.mp2 = mp2Factory.Make();
    d.aac = aacFactory.Make();
    d.opus = opusFactory.Make();
    d.g711 = g711Factory.Make();
    d.g722 = g722Factory.Make();
    d.vada = vadaFactory.Make();
    return d;
}

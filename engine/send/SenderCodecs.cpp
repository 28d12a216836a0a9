/*
 * Keeps one factory slot per encoder family, two for VADA, and makes the senders' encoders from
 * them. A Register call puts a plain function pointer into its slot, and the matching Create call
 * runs what the slot holds at that moment and passes ownership of the result to the caller.
 * Registering again therefore changes later encoders, not those already handed out.
 */
#include "engine/send/SenderCodecs.h"

#include "engine/base/SeamSlot.h"

namespace {

// Written at start (or by tests between cases), read at sender Init.
SeamSlot<Layer2EncoderFactory> layer2Factory;
SeamSlot<AacEncoderFactory> aacFactory;
SeamSlot<OpusEncoderFactory> opusFactory;
SeamSlot<G711EncoderFactory> g711Factory;
SeamSlot<G722EncoderFactory> g722Factory;
// The slot types are taken from the struct members, so a changed factory signature there carries
// over to these slots.
SeamSlot<decltype(VadaEncoderFactories::VADAEncInit)> vadaFactory;
SeamSlot<decltype(VadaEncoderFactories::VADASpchEncInit)> vadaSpeechFactory;

} // namespace

void RegisterLayer2Encoder(Layer2EncoderFactory factory) { layer2Factory.Install(factory); }
void RegisterAacEncoder(AacEncoderFactory factory) { aacFactory.Install(factory); }
void RegisterOpusEncoder(OpusEncoderFactory factory) { opusFactory.Install(factory); }
void RegisterG711Encoder(G711EncoderFactory factory) { g711Factory.Install(factory); }
void RegisterG722Encoder(G722EncoderFactory factory) { g722Factory.Install(factory); }
// The two members go into separate slots, so either may be null without affecting the other.
void RegisterVadaEncoder(VadaEncoderFactories factories) {
    vadaFactory.Install(factories.VADAEncInit);
    vadaSpeechFactory.Install(factories.VADASpchEncInit);
}

std::unique_ptr<SenderLayer2Encoder> CreateLayer2Encoder() { return layer2Factory.Make(); }
std::unique_ptr<SenderAacEncoder> CreateAacEncoder() { return aacFactory.Make(); }
std::unique_ptr<SenderOpusEncoder> CreateOpusEncoder() { return opusFactory.Make(); }
std::unique_ptr<SenderG711Encoder> CreateG711Encoder(int law) { return g711Factory.Make(law); }
std::unique_ptr<SenderG722Encoder> CreateG722Encoder() { return g722Factory.Make(); }
std::unique_ptr<SenderVadaEncoder> CreateVadaEncoder(int channels, int bits) {
    return vadaFactory.Make(channels, bits);
}
std::unique_ptr<SenderVadaEncoder> CreateVadaSpeechEncoder() { return vadaSpeechFactory.Make(); }

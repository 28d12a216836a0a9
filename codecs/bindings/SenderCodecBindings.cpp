/*
 * Connects the sender to the concrete codecs through one factory per family, except VADA, which
 * passes a pair: general and speech.
 */
#include "codecs/bindings/SenderCodecBindings.h"

void RegisterSenderCodecs() {
    RegisterLayer2Encoder(&sendercodecs::NewLayer2Encoder);
    RegisterAacEncoder(&sendercodecs::NewAacEncoder);
    RegisterOpusEncoder(&sendercodecs::NewOpusEncoder);
    RegisterG711Encoder(&sendercodecs::NewG711Encoder);
    RegisterG722Encoder(&sendercodecs::NewG722Encoder);
    RegisterVadaEncoder({&sendercodecs::NewVadaEncoder, &sendercodecs::NewVadaSpeechEncoder});
}

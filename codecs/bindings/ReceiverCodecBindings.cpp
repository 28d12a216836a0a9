/*
 * Connects the receiver to the concrete codecs by passing it the address of one factory function
 * for each codec family.
 */
#include "codecs/bindings/ReceiverCodecBindings.h"

void RegisterReceiverCodecs() {
    InstallMp2DecoderFactory(&receivercodecs::NewMp2Decoder);
    InstallAacDecoderFactory(&receivercodecs::NewAacDecoder);
    InstallOpusDecoderFactory(&receivercodecs::NewOpusDecoder);
    InstallG711DecoderFactory(&receivercodecs::NewG711Decoder);
    InstallG722DecoderFactory(&receivercodecs::NewG722Decoder);
    InstallVadaDecoderFactory(&receivercodecs::NewVadaDecoder);
}

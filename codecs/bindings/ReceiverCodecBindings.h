// Our codecs behind the receiver's decoder seams (engine/receive/ReceiveDecoderSeams.h):
// one thin binding per codec family. Each receiver builds one decoder of every
// family when it is constructed and owns them, so the renderer's private
// receiver never shares a decoder state with the live one.
//
// Threads: RegisterReceiverCodecs runs on the main thread at program start,
// beside RegisterSenderCodecs (SenderCodecBindings.h) and before the first
// receiver is built. The factories run where the receiver is constructed;
// the decoder calls under the receiver's lock, on its receive thread or the
// audio output thread. Opening a decoder may allocate (the library states);
// decoding never allocates, blocks or traces.
#pragma once

#include "engine/receive/ReceiveDecoderSeams.h"

#include <memory>

// Installs the factories of all six families (Layer II, AAC, Opus, G.711,
// G.722, VADA) with the receiver.
void RegisterReceiverCodecs();

namespace receivercodecs {

// The factories RegisterReceiverCodecs installs. Each decoder is closed
// until the receiver opens it for a detected stream.
std::unique_ptr<Mp2DecoderSeam> NewMp2Decoder();
std::unique_ptr<AacDecoderSeam> NewAacDecoder();
std::unique_ptr<OpusDecoderSeam> NewOpusDecoder();
std::unique_ptr<G711DecoderSeam> NewG711Decoder();
std::unique_ptr<G722DecoderSeam> NewG722Decoder();
std::unique_ptr<VadaDecoderSeam> NewVadaDecoder();

} // namespace receivercodecs

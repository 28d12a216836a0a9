// Our codecs behind the sender's encoder seams (engine/send/SenderCodecs.h): one
// thin binding per codec family, each an object the sender owns from Init to
// Exit, so the renderer's private sender never shares an encoder with the
// live one.
//
// Threads: RegisterSenderCodecs runs on the main thread at program start,
// beside RegisterReceiverCodecs (ReceiverCodecBindings.h),
// before the first sender Init. The factories run on the sender's
// configuring thread; the encode calls on its encoding thread. No encode
// call allocates, blocks or traces.
#pragma once

#include "engine/send/SenderCodecs.h"

#include <memory>

// Registers the factories of all six families (Layer II, AAC, Opus, G.711,
// G.722, VADA) with the sender.
void RegisterSenderCodecs();

namespace sendercodecs {

// The factories RegisterSenderCodecs installs. Each returns null when its
// codec cannot open an encoder for the arguments (for VADA a channel count
// other than 1 or 2).
std::unique_ptr<SenderLayer2Encoder> NewLayer2Encoder();
std::unique_ptr<SenderAacEncoder> NewAacEncoder();
std::unique_ptr<SenderOpusEncoder> NewOpusEncoder();
std::unique_ptr<SenderG711Encoder> NewG711Encoder(int law);
std::unique_ptr<SenderG722Encoder> NewG722Encoder();
std::unique_ptr<SenderVadaEncoder> NewVadaEncoder(int channels, int bits);
std::unique_ptr<SenderVadaEncoder> NewVadaSpeechEncoder();

} // namespace sendercodecs

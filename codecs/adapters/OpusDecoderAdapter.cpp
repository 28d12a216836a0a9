/*
 * Decodes Opus packets at 48 kHz into 32-bit samples, converting between mono and stereo where
 * stream and output differ. The state's memory is allocated once at construction and initialised
 * in place, so starting or ending a stream allocates nothing. A packet must first go through
 * initialisation, which takes the channel count from it; until then decoding returns 0.
 */
#include "codecs/adapters/OpusDecoderAdapter.h"

#include <cstdlib>

namespace {

constexpr int kOpusDecodeRateHz = 48000;
constexpr int kOpusMaxChannels = 2;

// The 16-bit value lands in the upper half: 1 becomes 65536 and -32768 becomes the lowest 32-bit
// value, without overflow.
int32_t Widen(int16_t sample) { return static_cast<int32_t>(sample) * 65536; }

} // namespace

OpusDecoderAdapter::OpusDecoderAdapter() {
    // A two-channel decoder needs the most room; a mono one fits in it too.
    decoderState_ =
        static_cast<unsigned char *>(std::malloc(opus_decoder_get_size(kOpusMaxChannels)));
}

OpusDecoderAdapter::~OpusDecoderAdapter() {
    OpusDecExit();
    std::free(decoderState_);
}

int OpusDecoderAdapter::OpusDecInit(const unsigned char *packet, int length) {
    if (packet == nullptr || length < 1 || decoderState_ == nullptr) {
        return 0;
    }
    // Dropping the old decoder first means a refused packet leaves none active, whereas the
    // argument check above leaves the current one in place.
    OpusDecExit();
    const int channels = opus_packet_get_nb_channels(packet);
    OpusDecoder *decoder = reinterpret_cast<OpusDecoder *>(decoderState_);
    if (channels < 1 || channels > kOpusMaxChannels ||
        opus_decoder_init(decoder, kOpusDecodeRateHz, channels) != OPUS_OK) {
        return 0;
    }
    decoder_ = decoder;
    decChannels = channels;
    return channels;
}

int OpusDecoderAdapter::OpusDecode(int32_t *out, int length, int channels,
                                   const unsigned char *packet) {
    if (decoder_ == nullptr || out == nullptr || (channels != 1 && channels != 2)) {
        return 0;
    }
    const int samplesPerChannel =
        opus_decode(decoder_, packet, length, betoutput, kOpusMaxSamplesPerChannel, 0);
    if (samplesPerChannel < 0) {
        return 0;
    }
    if (channels == decChannels) {
        for (int i = 0; i < samplesPerChannel * channels; ++i) {
            out[i] = Widen(betoutput[i]);
        }
    } else if (decChannels == 1) { // mono stream, stereo output
        for (int i = 0; i < samplesPerChannel; ++i) {
            out[2 * i] = out[2 * i + 1] = Widen(betoutput[i]);
        }
    } else { // stereo stream, mono output
        for (int i = 0; i < samplesPerChannel; ++i) {
            // Each side is halved before adding, since two full-scale samples would overflow 32
            // bits.
            out[i] = (Widen(betoutput[2 * i]) >> 1) + (Widen(betoutput[2 * i + 1]) >> 1);
        }
    }
    return samplesPerChannel;
}

void OpusDecoderAdapter::OpusDecExit() {
    decoder_ = nullptr; // the state's memory stays with the object
    decChannels = 0;
}

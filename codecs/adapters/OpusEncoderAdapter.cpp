/*
 * Turns blocks of 32-bit samples into Opus packets in place. OpusInit builds the library encoder
 * from a packed flag word, OpusEncode narrows the samples into betinput and lets the library write
 * the packet back over the caller's buffer, and OpusExit frees the encoder. A null encoder_ marks
 * the closed state.
 */
#include "codecs/adapters/OpusEncoderAdapter.h"

#include <algorithm>

namespace {

int ApplicationOf(int flags) {
    switch (flags & kOpusFlagApplicationMask) {
    case 0:
        return OPUS_APPLICATION_RESTRICTED_LOWDELAY;
    case 1:
        return OPUS_APPLICATION_VOIP;
    default:
        return OPUS_APPLICATION_AUDIO;
    }
}

} // namespace

OpusEncoderAdapter::~OpusEncoderAdapter() { OpusExit(); }

void OpusEncoderAdapter::OpusInit(int sampleRateHz, int bitRateBps, int channels, int flags) {
    OpusExit();
    int error = OPUS_OK;
    encoder_ = opus_encoder_create(sampleRateHz, channels, ApplicationOf(flags), &error);
    if (error != OPUS_OK || encoder_ == nullptr) {
        if (encoder_ != nullptr) {
            opus_encoder_destroy(encoder_);
        }
        encoder_ = nullptr;
        return;
    }
    channels_ = channels;
    // Like the library's own defaults, refused values leave a setting as it was.
    opus_encoder_ctl(encoder_, OPUS_SET_BITRATE(bitRateBps));
    opus_encoder_ctl(encoder_, OPUS_SET_DTX((flags & kOpusFlagDtx) ? 1 : 0));
    // The loss is a seven-bit field above the DTX bit: flags of 40 give (40 >> 3) & 0x7F = 5
    // percent.
    opus_encoder_ctl(encoder_,
                     OPUS_SET_PACKET_LOSS_PERC((flags >> kOpusFlagLossShift) & kOpusFlagLossMask));
    opus_encoder_ctl(encoder_, OPUS_SET_VBR((flags & kOpusFlagConstantBitRate) ? 0 : 1));
}

int OpusEncoderAdapter::OpusEncode(int32_t *samples, int samplesPerChannel, int channels) {
    if (encoder_ == nullptr) {
        return OPUS_INVALID_STATE;
    }
    // The library reads samplesPerChannel times its own channel count from betinput, so the larger
    // of the two counts sets the limit. Dividing the room, 11520 / 2 = 5760 for stereo, avoids an
    // overflowing product.
    if (samples == nullptr || samplesPerChannel <= 0 || channels <= 0 ||
        samplesPerChannel > kOpusStagingSamples / std::max(channels, channels_)) {
        return OPUS_BAD_ARG;
    }
    const int count = samplesPerChannel * channels;
    for (int i = 0; i < count; ++i) {
        betinput[i] = static_cast<int16_t>(samples[i] >> 16);
    }
    // The packet goes over the caller's samples: never past their bytes.
    const int roomBytes = std::min(kOpusMaxPacketBytes, count * static_cast<int>(sizeof(int32_t)));
    return opus_encode(encoder_, betinput, samplesPerChannel,
                       reinterpret_cast<unsigned char *>(samples), roomBytes);
}

void OpusEncoderAdapter::OpusExit() {
    if (encoder_ != nullptr) {
        opus_encoder_destroy(encoder_);
    }
    encoder_ = nullptr;
    channels_ = 0;
}

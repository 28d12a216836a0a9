#include "codecs/mp2/Mp2EncoderParams.h"

#include "engine/send/SenderFormat.h"

namespace mp2enc {

namespace {

constexpr int kRateCount = 14;
// Layer II bit rates of ISO/IEC 11172-3 (MPEG-1) and ISO/IEC 13818-3 (half
// rates) in kbit/s, header index 1..14.
constexpr int kMpeg1Kbps[kRateCount] = {32,  48,  56,  64,  80,  96,  112,
                                        128, 160, 192, 224, 256, 320, 384};
constexpr int kMpeg2Kbps[kRateCount] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr int kRatesHz[6] = {44100, 48000, 32000, 22050, 24000, 16000};

} // namespace

// The sender's own mapping, so the encoder and the packets it goes into can
// never disagree.
int SamplingRateIndexFor(int rateHz) { return Layer2SamplingRateIndex(rateHz); }

int BitRateIndexFor(int bitRateBps, int rateHz) {
    const int index = Layer2BitRateIndex(bitRateBps, rateHz);
    return index < kLayer2BitRateEntries ? index : kLayer2BitRateEntries - 1;
}

int LayerTwoBitRateKbps(int samplingRateIndex, int bitRateIndex) {
    if (samplingRateIndex < 0 || samplingRateIndex > 5 || bitRateIndex < 0 ||
        bitRateIndex >= kRateCount) {
        return 0;
    }
    return samplingRateIndex < 3 ? kMpeg1Kbps[bitRateIndex] : kMpeg2Kbps[bitRateIndex];
}

int LayerTwoSampleRateHz(int samplingRateIndex) {
    if (samplingRateIndex < 0 || samplingRateIndex > 5) {
        return 0;
    }
    return kRatesHz[samplingRateIndex];
}

} // namespace mp2enc

/*
 * Scales a frame count to the output rate, turns it into bytes or MPEG frames, and compares the
 * RIFF size with its 32-bit limit. The checks use the sums that BuildPcmHeader and
 * BuildMpegBwfHeader later form in 32 bits, so a render that passes cannot wrap there.
 */
#include "editor/files/RenderSizes.h"

#include "editor/files/WavLayout.h"

#include <limits>

namespace {
constexpr uint64_t kRiffFieldMax = std::numeric_limits<uint32_t>::max();
constexpr uint64_t kPcmRiffOverData = kPcmHeaderBytes - kChunkHeaderBytes; // 36
} // namespace

// Multiplies before dividing and drops the remainder: 1000 frames from 44100 to 48000 Hz give
// 1088.
uint64_t FramesAtRate(uint64_t frames, int inputRateHz, int outputRateHz) {
    if (inputRateHz <= 0 || outputRateHz <= 0) {
        return frames;
    }
    // frames < 2^32 and rates below 2^20 keep the product inside 64 bits.
    return frames * static_cast<uint64_t>(outputRateHz) / static_cast<uint64_t>(inputRateHz);
}

bool PcmDataBytes(uint64_t totalFrames, int inputRateHz, int outputRateHz, int channels,
                  uint64_t levlChunkBytes, uint32_t *dataBytes) {
    const uint64_t bytes = FramesAtRate(totalFrames, inputRateHz, outputRateHz) *
                           static_cast<uint64_t>(channels < 1 ? 1 : channels) * 2;
    // On failure *dataBytes is left untouched.
    if (bytes + kPcmRiffOverData + levlChunkBytes > kRiffFieldMax) {
        return false;
    }
    *dataBytes = static_cast<uint32_t>(bytes);
    return true;
}

uint64_t MpegFrameCount(uint64_t totalFrames, int inputRateHz, int outputRateHz) {
    const uint64_t frames =
        FramesAtRate(totalFrames, inputRateHz, outputRateHz) / kMpegFrameSamples;
    // At equal rates 3000 frames are 2 whole MPEG frames with 696 left over, so 3 are counted.
    return frames + (totalFrames % kMpegFrameSamples != 0 ? 1 : 0);
}

bool MpegBwfFits(uint64_t frames, uint32_t frameBytes, int codingHistoryEvenBytes) {
    const uint64_t fixed = kMpegBwfFixedBytes - kChunkHeaderBytes +
                           static_cast<uint64_t>(codingHistoryEvenBytes); // 704 + E
    return frames * frameBytes + fixed <= kRiffFieldMax;
}

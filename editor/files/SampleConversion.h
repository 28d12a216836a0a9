// Stored WAV samples to the engine's 32-bit samples, and the peak envelope
// of 32-bit samples. Plain loops over whole blocks that the compiler can
// vectorise; no allocation, callable from any thread.
#pragma once

#include <cstdint>

// How one stored sample is coded. Integer samples sit left-justified in
// their container, so a 20-bit sample in 3 bytes reads as 24-bit.
enum class StoredSample {
    Unsigned8, // (byte - 128) << 24
    Signed16,  // value << 16
    Signed24,  // the three bytes become the upper three
    Signed32,  // unchanged
    Float32,   // value x 2^31, truncated, clamped to the 32-bit range
};

// Converts `frames` stored frames of `channels` channels from `stored` into
// `out`. channelMode 1 on a stereo block gives one (left >> 1) + (right >> 1)
// sample per frame; 2 on a mono block gives each sample twice; anything else
// keeps the channels. Returns the samples written.
//
// `stored` may lie inside `out`'s block as long as it starts at or after
// out + 2 x samples (the reader puts it at the top of its slot): the loops
// run forward and never overtake what they still have to read.
int ConvertStoredSamples(const uint8_t *stored, StoredSample coding, int channels, int frames,
                         int channelMode, int32_t *out);

// Collects level bytes: one byte per 256 frames per channel, interleaved by
// channel, the largest magnitude of the 256 frames shifted right by 23
// (full scale gives 255). The 256-frame count runs across blocks; an
// incomplete last group stores nothing.
class LevelScanner {
  public:
    // `out` holds channels x maxBlocks bytes.
    LevelScanner(int channels, uint8_t *out, int64_t maxBlocks);

    void Add(const int32_t *samples, int frames);
    int64_t Blocks() const { return blocks_; }

  private:
    void Store();

    int channels_;
    uint8_t *out_;
    int64_t maxBlocks_;
    int64_t blocks_ = 0;
    int framesInGroup_ = 0;
    uint32_t peak_[2] = {0, 0};
};

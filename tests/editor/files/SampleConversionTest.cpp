/*
 * Checks the conversion of stored samples to 32-bit integers, and the scanner that reduces such
 * samples to one level byte per channel for each 256 frames. Most conversion tests go through a
 * helper that allocates the output block and trims it to the returned count; the in-place test
 * calls the converter directly because its input lies inside the output block. The scanner tests
 * feed blocks in order and then compare both the block count and the level bytes.
 */
#include "editor/files/SampleConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

std::vector<uint8_t> Floats(const std::vector<float> &values) {
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

std::vector<int32_t> Convert(const std::vector<uint8_t> &stored, StoredSample coding, int channels,
                             int frames, int mode) {
    // Two samples per frame is the largest result, reached when mono is doubled. The filler is not
    // zero, so a sample that is counted but not written cannot pass for silence.
    std::vector<int32_t> out(static_cast<std::size_t>(frames) * 2 + 1, 0x5A5A5A5A);
    const int written =
        ConvertStoredSamples(stored.data(), coding, channels, frames, mode, out.data());
    // The count is in samples, not frames: two mono frames in mode 2 give 4.
    out.resize(static_cast<std::size_t>(written));
    return out;
}

TEST(SampleConversion, IntegerContainersBecomeLeftJustified32BitSamples) {
    struct Case {
        StoredSample coding;
        std::vector<uint8_t> stored;
        std::vector<int32_t> expected;
    };
    // Unsigned bytes are centred on 0x80, so 0xFF becomes 127 before the shift by 24. The 20-bit
    // case reads as 0xFFFFF0 and moves up 8 bits to 0xFFFFF000, which is -4096.
    const Case cases[] = {
        {StoredSample::Unsigned8, {0x00, 0x80, 0xFF}, {INT32_MIN, 0, 127 << 24}},
        {StoredSample::Signed16,
         {0x00, 0x80, 0xFF, 0x7F, 0x01, 0x00},
         {INT32_MIN, 0x7FFF0000, 0x10000}},
        {StoredSample::Signed24,
         {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0xF0, 0xFF, 0xFF}, // 20-bit -1 in a 3-byte container
         {INT32_MIN, 0x7FFFFF00, -4096}},
        {StoredSample::Signed32, {0x01, 0x02, 0x03, 0x84}, {static_cast<int32_t>(0x84030201)}},
    };
    for (const Case &c : cases) {
        const int frames = static_cast<int>(c.expected.size());
        EXPECT_EQ(Convert(c.stored, c.coding, 1, frames, 0), c.expected)
            << static_cast<int>(c.coding);
    }
}

TEST(SampleConversion, FloatScalesByTwoToThe31AndClampsToTheIntegerRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> values = {0.5f, -0.5f, 1.0f, -1.0f, 2.0f, -3.0f, 0.0f, nan, 1.0f / 3};
    // 1.0 would be 2^31, one more than an int32_t holds, so it clamps, while -1.0 fits exactly.
    // NaN has no order to clamp by and is expected as 0.
    const std::vector<int32_t> expected = {
        1 << 30,   -(1 << 30), INT32_MAX, INT32_MIN, INT32_MAX,
        INT32_MIN, 0,          0,         715827904}; // float(1/3) x 2^31
    EXPECT_EQ(Convert(Floats(values), StoredSample::Float32, 1, 9, 0), expected);
}

TEST(SampleConversion, ChannelModesMixDownAndDuplicate) {
    // Stereo with both channels at half of full scale gives half of full scale.
    const std::vector<uint8_t> halfStereo = {0x00, 0x40, 0x00, 0x40, 0x00, 0xC0, 0x00, 0x40};
    EXPECT_EQ(Convert(halfStereo, StoredSample::Signed16, 2, 2, 1),
              (std::vector<int32_t>{1 << 30, 0}));
    EXPECT_EQ(Convert(halfStereo, StoredSample::Signed16, 2, 2, 0),
              (std::vector<int32_t>{1 << 30, 1 << 30, -(1 << 30), 1 << 30}));
    // Mono to stereo doubles every sample; mode 1 on mono and 2 on stereo change nothing.
    const std::vector<uint8_t> mono = {0x01, 0x00, 0xFF, 0xFF};
    EXPECT_EQ(Convert(mono, StoredSample::Signed16, 1, 2, 2),
              (std::vector<int32_t>{0x10000, 0x10000, -0x10000, -0x10000}));
    EXPECT_EQ(Convert(mono, StoredSample::Signed16, 1, 2, 1),
              (std::vector<int32_t>{0x10000, -0x10000}));
    EXPECT_EQ(Convert(halfStereo, StoredSample::Signed16, 2, 2, 2).size(), 4u);
}

TEST(SampleConversion, StoredSamplesAtTheTopOfTheOutputBlockConvertInPlace) {
    // The reader's slot: 16384 stored 32-bit mono samples at its top become
    // 32768 stereo samples from its start.
    constexpr int kSamples = 16384;
    std::vector<int32_t> slot(32769);
    // Input starts at byte 65540. Output frame i ends at 8i + 8 and input i starts at 65540 + 4i;
    // at the last i, 16383, both are 131072, so a front-to-back pass never overwrites an unread
    // sample.
    uint8_t *stored = reinterpret_cast<uint8_t *>(slot.data()) + 131076 - kSamples * 4;
    for (int i = 0; i < kSamples; ++i) {
        // The largest product, 16383 * 131071 = 2147336193, still fits an int32_t.
        const int32_t v = i * 131071 - 7;
        std::memcpy(stored + 4 * i, &v, 4);
    }
    ASSERT_EQ(ConvertStoredSamples(stored, StoredSample::Signed32, 1, kSamples, 2, slot.data()),
              2 * kSamples);
    for (int i = 0; i < kSamples; ++i) {
        ASSERT_EQ(slot[2 * i], i * 131071 - 7) << i;
        ASSERT_EQ(slot[2 * i + 1], i * 131071 - 7) << i;
    }
}

TEST(SampleConversion, LevelsStoreOneBytePer256FramesAcrossBlocks) {
    std::vector<int32_t> mono(700, 0);
    mono[10] = 1 << 30;     // group 0: 128
    // The magnitude 2^31 divided by 2^23 would be 256, so this also covers the limit to 255.
    mono[300] = INT32_MIN;  // group 1: full scale, 255
    mono[600] = -(1 << 24); // group 2 is incomplete: stored in no byte
    std::vector<uint8_t> levels(3, 0xEE);
    LevelScanner scanner(1, levels.data(), 3);
    scanner.Add(mono.data(), 100); // the 256-frame count runs across blocks
    scanner.Add(mono.data() + 100, 600);
    EXPECT_EQ(scanner.Blocks(), 2);
    EXPECT_EQ(levels, (std::vector<uint8_t>{128, 255, 0xEE}));
}

TEST(SampleConversion, StereoLevelsAreLeftThenRightAndStopAtTheGivenBlocks) {
    std::vector<int32_t> stereo(2 * 512, 0);
    stereo[2 * 5] = 0x7FFFFFFF;      // left, group 0: 255
    stereo[2 * 7 + 1] = -(1 << 23);  // right, group 0: 1
    // Index 601 belongs to frame 300, which lies in the second group of 256.
    stereo[2 * 300 + 1] = 100 << 23; // right, group 1: 100, beyond the one block asked for
    std::vector<uint8_t> levels(2, 0);
    LevelScanner scanner(2, levels.data(), 1);
    scanner.Add(stereo.data(), 512);
    EXPECT_EQ(scanner.Blocks(), 1);
    EXPECT_EQ(levels, (std::vector<uint8_t>{255, 1}));
}

} // namespace

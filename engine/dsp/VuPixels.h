// Meter positions of a level: 0 is full scale, 79 the bottom of the meter.
#pragma once

#include <cstdint>

constexpr int kVuBottom = 79;
constexpr int kPixVUTableEntries = 512;      // levels from 2^24 up, in steps of 2^22
constexpr int kSmallPixVUTableEntries = 256; // levels below 2^24, in steps of 2^16
// Levels below this use the fine table.
constexpr int64_t kSmallLevelLimit = 0x1000000;

// Built once, on first use (thread-safe).
const uint8_t *PixVUTable();
const uint8_t *SmallPixVUTable();

// The position of a level 0 .. 2^31 (an envelope of 32-bit samples).
int LevelToPixel(int64_t level);

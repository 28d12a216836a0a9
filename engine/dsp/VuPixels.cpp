#include "engine/dsp/VuPixels.h"

#include <cmath>

namespace {

// Full scale down to -30 dB at 2 pixels per dB, below that 0.4 pixel per dB
// from 48: -30 dB is at 60, the bottom at about -77.5 dB.
double PositionOf(double db) { return db >= -30.0 ? -2.0 * db : 48.0 - 0.4 * db; }

uint8_t RoundedPosition(double position) {
    const double rounded = std::floor(position + 0.5);
    return static_cast<uint8_t>(rounded > kVuBottom ? kVuBottom : rounded);
}

struct Tables {
    uint8_t pix[kPixVUTableEntries];
    uint8_t small[kSmallPixVUTableEntries];
    Tables() {
        pix[0] = kVuBottom;
        for (int j = 1; j < kPixVUTableEntries; ++j) {
            pix[j] = RoundedPosition(PositionOf(20.0 * std::log10(j / 511.0)));
        }
        // The fine table spans the 42 dB below the coarse table's first step.
        small[0] = kVuBottom;
        for (int l = 1; l < kSmallPixVUTableEntries; ++l) {
            small[l] = RoundedPosition(48.0 - 0.4 * (20.0 * std::log10(l / 255.0) - 42.0));
        }
    }
};

const Tables &MeterTables() {
    static const Tables tables;
    return tables;
}

} // namespace

const uint8_t *PixVUTable() { return MeterTables().pix; }
const uint8_t *SmallPixVUTable() { return MeterTables().small; }

int LevelToPixel(int64_t level) {
    if (level < kSmallLevelLimit) {
        return SmallPixVUTable()[level > 0 ? level >> 16 : 0];
    }
    // A level of 2^31 (INT32_MIN's magnitude) would be one past the table.
    const int64_t index = level >> 22;
    return PixVUTable()[index < kPixVUTableEntries ? index : kPixVUTableEntries - 1];
}

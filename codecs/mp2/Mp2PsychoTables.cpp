#include "codecs/mp2/Mp2PsychoTables.h"

#include "codecs/mp2/Mp2EncoderTables.h"

#include <cmath>

namespace mp2enc {

namespace {

// The psychoacoustic model 1 tables of ISO/IEC 11172-3 Annex D (Layer II
// frequency tables with the critical band boundaries of Table D.2) and of
// ISO/IEC 13818-3 Annex D for the half rates. The standard prints, per entry, the FFT line's
// frequency (line x fs / 1024), its critical band rate z = 13 atan(0.76 f/kHz) + 3.5 atan((f / 7.5
// kHz)^2) and the threshold in quiet 3.64 (f/kHz)^-0.8 - 6.5 exp(-0.6 (f/kHz - 3.3)^2) + 0.001
// (f/kHz)^4; the entries are built here from those rules at the printed precision (0.001 Bark, 0.01
// dB). The lines are every line up to 48, every second to 96, every fourth to 192 and every eighth
// above, up to the table's last line.
struct RateLayout {
    double rateHz;
    int lastLine;
};
constexpr RateLayout kLayouts[7] = {
    {44100.0, 464}, // 11172-3 Annex D, Layer II at 44.1 kHz: 130 entries
    {48000.0, 432}, // 11172-3 Annex D, Layer II at 48 kHz: 126 entries
    {32000.0, 480}, // 11172-3 Annex D, Layer II at 32 kHz: 132 entries
    {0.0, 0},       // no table at index 3
    {22050.0, 480}, // 13818-3 Annex D, 22.05 kHz: 132 entries
    {24000.0, 480}, // 13818-3 Annex D, 24 kHz: 132 entries
    {16000.0, 480}, // 13818-3 Annex D, 16 kHz: 132 entries
};

double Bark(double hz) {
    const double khz = hz / 1000.0;
    return 13.0 * std::atan(0.76 * khz) + 3.5 * std::atan((hz / 7500.0) * (hz / 7500.0));
}

double ThresholdInQuiet(double hz) {
    const double khz = hz / 1000.0;
    return 3.64 * std::pow(khz, -0.8) - 6.5 * std::exp(-0.6 * (khz - 3.3) * (khz - 3.3)) +
           0.001 * khz * khz * khz * khz;
}

int NextLine(int line) {
    if (line < 48) {
        return line + 1;
    }
    if (line < 96) {
        return line + 2;
    }
    if (line < 192) {
        return line + 4;
    }
    return line + 8;
}

PsychoBandTable MakeBands(const RateLayout &layout) {
    PsychoBandTable table{};
    table.entries[0] = {0, 0, 0};
    int count = 1;
    for (int line = 1; line <= layout.lastLine; line = NextLine(line)) {
        const double hz = line * layout.rateHz / 1024.0;
        const double bark = std::round(Bark(hz) * 1000.0) / 1000.0;
        const double hear = std::round(ThresholdInQuiet(hz) * 100.0) / 100.0;
        table.entries[count].line = line;
        table.entries[count].bark = static_cast<int>(std::trunc(bark * 100.0 + 1e-9));
        table.entries[count].hear =
            static_cast<int>(std::trunc(hear * 100.0 + (hear < 0 ? -1e-9 : 1e-9)));
        ++count;
    }
    table.entryCount = count;
    // Critical band boundaries: the first line, each line where the critical
    // band rate passes a whole Bark, and the last line.
    int boundaries = 0;
    table.boundaries[boundaries++] = table.entries[1].line;
    for (int i = 2; i < count - 1; ++i) {
        if (table.entries[i].bark / 100 > table.entries[i - 1].bark / 100 &&
            boundaries < kMaxCriticalBoundaries - 1) {
            table.boundaries[boundaries++] = table.entries[i].line;
        }
    }
    table.boundaries[boundaries++] = table.entries[count - 1].line;
    table.boundaryCount = boundaries;
    return table;
}

struct AllBands {
    PsychoBandTable tables[7];
    AllBands() {
        for (int i = 0; i < 7; ++i) {
            if (kLayouts[i].rateHz > 0) {
                tables[i] = MakeBands(kLayouts[i]);
            }
        }
    }
};

PsychoTables MakePsycho() {
    PsychoTables t{};
    const double pi = std::acos(-1.0);
    for (int i = 0; i < kFftSize; ++i) {
        t.window[i] = static_cast<int16_t>(std::trunc(16384.0 * std::sqrt(8.0 / 3.0) * 0.5 *
                                                      (1.0 - std::cos(2.0 * pi * i / kFftSize))));
    }
    int row = 0;
    for (int c = 4; c <= 256; c *= 4) {
        for (int i = 1; i < c / 2; ++i) {
            const double theta = i * pi / (2.0 * c);
            t.integertables[row][0] = static_cast<int32_t>(std::trunc(16384.0 * std::cos(theta)));
            t.integertables[row][1] = static_cast<int32_t>(std::trunc(16384.0 * std::sin(theta)));
            t.integertables[row][2] =
                static_cast<int32_t>(std::trunc(16384.0 * std::cos(2.0 * theta)));
            t.integertables[row][3] =
                static_cast<int32_t>(std::trunc(16384.0 * std::sin(2.0 * theta)));
            ++row;
        }
    }
    for (int i = 0; i < 1000; ++i) {
        t.dbtablei[i] = static_cast<int32_t>(
            std::trunc(100.0 * 10.0 * std::log10(1.0 + std::pow(10.0, -i / 100.0))));
    }
    for (int i = 0; i < 100; ++i) {
        t.powtable[i] = static_cast<uint16_t>(std::trunc(32768.0 * std::pow(10.0, -i / 100.0)));
    }
    for (int i = 0; i < 64; ++i) {
        // The standard's scale factor of index i is 2^(1 - i/3); index 63 counts as 1e-20.
        const double s = i == 63 ? 1e-20 : std::pow(2.0, 1.0 - i / 3.0);
        t.multiplei[i] =
            static_cast<int16_t>(std::trunc(100.0 * (20.0 * std::log10(s * 32768.0) - 10.0)));
    }
    return t;
}

} // namespace

const PsychoBandTable *PsychoBands(int tableIndex) {
    static const AllBands bands;
    if (tableIndex < 0 || tableIndex >= 7 || kLayouts[tableIndex].rateHz <= 0) {
        return nullptr;
    }
    return &bands.tables[tableIndex];
}

const PsychoTables &Psycho() {
    static const PsychoTables tables = MakePsycho();
    return tables;
}

int32_t LevelOf(uint64_t energy) {
    if (energy == 0) {
        return -110;
    }
    if (energy == 1) {
        return -20000;
    }
    int p = 63 - __builtin_clzll(energy);
    uint64_t a = energy;
    uint64_t power = uint64_t{1} << p;
    if (p > 20) {
        a >>= (p - 20);
        power >>= (p - 20);
    }
    return static_cast<int32_t>(301 * p + static_cast<int64_t>((a - power) * 301 / power));
}

int32_t AddDbi(int32_t a, int32_t b) { return AddDbiWith(Psycho().dbtablei, a, b); }

} // namespace mp2enc

/*
 * Estimates how far the signal in a subband stands above its masking threshold, with levels in
 * hundredths of a dB. For each channel, RunChannel cuts a block from the sample history, Transform
 * turns it into a spectrum, FindTonal and FindNoise reduce that to a few components, Decimate
 * thins them out and MaskingThreshold spreads the rest over the band table's entries. The steps
 * hand data on through members such as power_, tonal_ and noise_, so their order is fixed. Init
 * has to succeed before Run has an effect.
 */
#include "codecs/mp2/Mp2Psycho.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace mp2enc {

namespace {

constexpr int kSqrt2Q12 = 5793; // sqrt(2) x 4096

// Mirrors ten bits, which ties it to a 1024-point transform: 1 becomes 512 and 6 (binary 110)
// becomes 384.
int BitReverse10(int i) {
    int r = 0;
    for (int b = 0; b < 10; ++b) {
        r = (r << 1) | ((i >> b) & 1);
    }
    return r;
}

// Of the 1024 indexes 32 read the same both ways, which leaves (1024 - 32) / 2 = 496 pairs and
// fills the array exactly.
struct BitReversal {
    int16_t pairs[496][2];
    BitReversal() {
        int n = 0;
        for (int i = 0; i < kFftSize; ++i) {
            const int r = BitReverse10(i);
            // Records a pair from its lower index; recording it from both sides would swap the
            // values back.
            if (r > i) {
                pairs[n][0] = static_cast<int16_t>(i);
                pairs[n][1] = static_cast<int16_t>(r);
                ++n;
            }
        }
    }
};

const BitReversal &Reversal() {
    static const BitReversal reversal;
    return reversal;
}

// One half of a rotation with Q14 factors, shifted after the sum so that it rounds once. Callers
// get the other half by exchanging the factors and negating one.
inline int32_t Twiddle(int32_t c, int32_t x, int32_t s, int32_t y) {
    // 64-bit products: loud blocks push the stage values past what a 32-bit
    // product of a Q14 factor holds.
    return static_cast<int32_t>((static_cast<int64_t>(c) * x + static_cast<int64_t>(s) * y) >> 14);
}

inline int32_t TimesSqrt2(int32_t x) {
    return static_cast<int32_t>((static_cast<int64_t>(x) * kSqrt2Q12) >> 12);
}

// Tonal neighbourhood: lines on each side a tonal component must exceed by 7 dB.
int TonalRange(int k) {
    if (k >= 3 && k <= 62) {
        return 2;
    }
    if (k >= 63 && k <= 126) {
        return 3;
    }
    if (k >= 127 && k <= 254) {
        return 6;
    }
    if (k >= 255 && k <= 500) {
        return 12;
    }
    return 0;
}

} // namespace

// Starts a stream with silent history. When no band table exists for tableIndex, bands_ stays null
// and Run does nothing.
bool Mp2Psycho::Init(int tableIndex, int bitRatePerChannelKbps) {
    for (int ch = 0; ch < kMaxChannels; ++ch) {
        std::memset(history_[ch], 0, sizeof(history_[ch]));
        writePos_[ch] = kStartWrite;
    }
    // The Reversal call below is made for its side effect: the pair table is built now and not
    // during the first frame.
    tables_ = &Psycho();
    (void)Reversal();
    // True from 96 kbit/s per channel; MaskingThreshold then takes 12 dB off the threshold in
    // quiet.
    lowerThreshold_ = bitRatePerChannelKbps > 95;
    bands_ = PsychoBands(tableIndex);
    if (bands_ == nullptr) {
        std::fputs("Internal error (read_cbound())\n", stderr);
        std::fputs("Internal error (read_freq_band())\n", stderr);
        return false;
    }
    // Line j belongs to the last entry i with line(i - 1) <= j <= line(i);
    // lines past the last entry belong to the last entry.
    for (int j = 0; j < kFftLines; ++j) {
        lineMap_[j] = bands_->entryCount - 1;
    }
    for (int i = 1; i < bands_->entryCount; ++i) {
        for (int j = bands_->entries[i - 1].line; j <= bands_->entries[i].line; ++j) {
            lineMap_[j] = i;
        }
    }
    return true;
}

// Windows the block, then runs an in-place Hartley transform, the real-valued relative of the
// Fourier transform. The two parts of line k end up in z[k] and z[kFftSize - k], where RunChannel
// picks them up.
void Mp2Psycho::Transform(const int16_t *block, int32_t *z) {
    const PsychoTables &t = Psycho();
    for (int i = 0; i < kFftSize; ++i) {
        z[i] = (static_cast<int32_t>(block[i]) * t.window[i]) >> 19;
    }
    for (const auto &pair : Reversal().pairs) {
        std::swap(z[pair[0]], z[pair[1]]);
    }
    // First pass: 4-point butterflies, no scaling.
    for (int k = 0; k < kFftSize; k += 4) {
        const int32_t f1 = z[k] - z[k + 1];
        const int32_t f0 = z[k] + z[k + 1];
        const int32_t f3 = z[k + 2] - z[k + 3];
        const int32_t f2 = z[k + 2] + z[k + 3];
        z[k + 2] = f0 - f2;
        z[k] = f0 + f2;
        z[k + 3] = f1 - f3;
        z[k + 1] = f1 + f3;
    }
    // Radix-4 stages with quarter lengths 4, 16, 64 and 256.
    const int32_t(*tri)[4] = t.integertables;
    for (int k1 = 4; k1 < kFftSize; k1 <<= 2) {
        const int k2 = k1 << 1;
        const int k3 = k2 + k1;
        const int k4 = k2 << 1;
        const int kx = k1 >> 1;
        for (int fi = 0; fi < kFftSize; fi += k4) {
            // Position fi needs no rotation and gi, one eighth into the group of k4 values, needs
            // 45 degrees, where the factors collapse to sqrt(2). Both are done here without the
            // table, so the loop below covers i = 1 to kx - 1.
            const int gi = fi + kx;
            int32_t f1 = z[fi] - z[fi + k1];
            int32_t f0 = z[fi] + z[fi + k1];
            int32_t f3 = z[fi + k2] - z[fi + k3];
            int32_t f2 = z[fi + k2] + z[fi + k3];
            z[fi + k2] = f0 - f2;
            z[fi] = f0 + f2;
            z[fi + k3] = f1 - f3;
            z[fi + k1] = f1 + f3;
            f1 = z[gi] - z[gi + k1];
            f0 = z[gi] + z[gi + k1];
            f3 = TimesSqrt2(z[gi + k3]);
            f2 = TimesSqrt2(z[gi + k2]);
            z[gi + k2] = f0 - f2;
            z[gi] = f0 + f2;
            z[gi + k3] = f1 - f3;
            z[gi + k1] = f1 + f3;
        }
        // tri runs on across the stages, taking 1 + 7 + 31 + 127 = 166 rows in all, so the rows
        // must lie in stage order.
        for (int i = 1; i < kx; ++i, ++tri) {
            const int32_t c1 = (*tri)[0];
            const int32_t s1 = (*tri)[1];
            const int32_t c2 = (*tri)[2];
            const int32_t s2 = (*tri)[3];
            for (int base = 0; base < kFftSize; base += k4) {
                // fi and gi mirror each other within a quarter, so one row of factors serves both.
                const int fi = base + i;
                const int gi = base + k1 - i;
                int32_t b = Twiddle(s2, z[fi + k1], -c2, z[gi + k1]);
                int32_t a = Twiddle(c2, z[fi + k1], s2, z[gi + k1]);
                const int32_t f1 = z[fi] - a;
                const int32_t f0 = z[fi] + a;
                const int32_t g1 = z[gi] - b;
                const int32_t g0 = z[gi] + b;
                b = Twiddle(s2, z[fi + k3], -c2, z[gi + k3]);
                a = Twiddle(c2, z[fi + k3], s2, z[gi + k3]);
                const int32_t f3 = z[fi + k2] - a;
                const int32_t f2 = z[fi + k2] + a;
                const int32_t g3 = z[gi + k2] - b;
                const int32_t g2 = z[gi + k2] + b;
                b = Twiddle(s1, f2, -c1, g3);
                a = Twiddle(c1, f2, s1, g3);
                // From here on the code reads locals alone. A write moved above the last read of z
                // would destroy an input of this in-place step.
                z[fi + k2] = f0 - a;
                z[fi] = f0 + a;
                z[gi + k3] = g1 - b;
                z[gi + k1] = g1 + b;
                b = Twiddle(c1, g2, -s1, f3);
                a = Twiddle(s1, g2, c1, f3);
                z[gi + k2] = g0 - a;
                z[gi] = g0 + a;
                z[fi + k3] = f1 - b;
                z[fi + k1] = f1 + b;
            }
        }
    }
}

void Mp2Psycho::Run(const int16_t (*samples)[kFrameSamples], int channels, int sblimit,
                    const int (*sfMin)[kSubbands], int32_t (*smr)[kSubbands]) {
    // smr is left untouched in this case.
    if (bands_ == nullptr) {
        return;
    }
    for (int ch = 0; ch < channels; ++ch) {
        RunChannel(ch, samples[ch], sblimit, sfMin[ch], smr[ch]);
    }
}

void Mp2Psycho::RunChannel(int ch, const int16_t *samples, int sblimit, const int *sfMin,
                           int32_t *smr) {
    // History: the block starts 192 samples before the frame's first new sample.
    int16_t *ring = history_[ch];
    int w = writePos_[ch];
    // The copy is split where the ring ends; without a wrap the second part has length 0.
    const int firstRun = std::min(kFrameSamples, kHistory - w);
    std::memcpy(ring + w, samples, static_cast<size_t>(firstRun) * sizeof(int16_t));
    std::memcpy(ring, samples + firstRun,
                static_cast<size_t>(kFrameSamples - firstRun) * sizeof(int16_t));
    // With 192 samples of lead the 1024-sample block ends at the frame's sample 831. The next
    // block starts at sample 960 of this frame, which is why the ring has to keep the tail.
    const int start = (w + 1216) % kHistory;
    const int blockRun = std::min(kFftSize, kHistory - start);
    std::memcpy(block_, ring + start, static_cast<size_t>(blockRun) * sizeof(int16_t));
    std::memcpy(block_ + blockRun, ring,
                static_cast<size_t>(kFftSize - blockRun) * sizeof(int16_t));
    writePos_[ch] = (w + kFrameSamples) % kHistory;

    // Window and transform.
    Transform(block_, h_);

    // Energies, line levels and subband sums.
    for (int k = 0; k < kFftLines; ++k) {
        uint64_t e;
        if (k == 0) {
            const int64_t v = h_[0] >> 5;
            e = static_cast<uint64_t>(v * v);
        } else {
            const int64_t re = h_[k] >> 5;
            const int64_t im = h_[kFftSize - k] >> 5;
            // The squares of a Hartley pair add up to twice the Fourier energy, hence the shift by
            // 1.
            e = static_cast<uint64_t>(re * re + im * im) >> 1;
        }
        // Saturates, since a wrapped value would make a very loud line look quiet.
        energy_[k] = static_cast<uint32_t>(std::min<uint64_t>(e, UINT32_MAX));
        power_[k].level = LevelOf(energy_[k]);
        power_[k].type = kNone;
    }
    for (int sb = 0; sb < kSubbands; ++sb) {
        // Starting at 1 keeps the sum of a silent subband above zero.
        uint64_t sum = 1;
        for (int j = 0; j < 16; ++j) {
            sum += energy_[16 * sb + j];
        }
        spike_[sb] = LevelOf(sum);
    }

    // Tones go first: FindNoise skips them and their cleared neighbours, so their energy is not
    // counted twice.
    FindTonal();
    FindNoise();
    Decimate();
    MaskingThreshold();

    // Smallest masking threshold per subband.
    int32_t ltMin[kSubbands];
    const int n = bands_->entryCount;
    int j = 1;
    for (int sb = 0; sb < kSubbands; ++sb) {
        // From the last entry on, the remaining subbands take its threshold in quiet.
        if (j >= n - 1) {
            ltMin[sb] = bands_->entries[n - 1].hear;
            continue;
        }
        int32_t minimum = threshold_[j];
        while (j < n && (bands_->entries[j].line >> 4) == sb) {
            minimum = std::min(minimum, threshold_[j]);
            ++j;
        }
        ltMin[sb] = minimum;
    }

    // Signal-to-mask ratio.
    for (int sb = 0; sb < sblimit; ++sb) {
        // The scale factor's level can exceed the spectrum's, for instance when a peak falls
        // outside the block. A negative ratio means the signal lies below the threshold.
        const int32_t signal = std::max<int32_t>(spike_[sb], tables_->multiplei[sfMin[sb]]);
        smr[sb] = signal - ltMin[sb];
    }
}

// Gathers the candidates before judging them, because accepting one changes the levels around it.
void Mp2Psycho::FindTonal() {
    int candidates[kFftLines];
    int candidateCount = 0;
    for (int k = 2; k < 500; ++k) {
        // The unequal comparisons make a flat top count once: of 500, 600, 600, 500 the first 600
        // is taken.
        if (power_[k].level > power_[k - 1].level && power_[k].level >= power_[k + 1].level) {
            candidates[candidateCount++] = k;
        }
    }
    tonalCount_ = 0;
    int coveredUpTo = -1; // candidates up to here left the list with a kept component
    for (int c = 0; c < candidateCount; ++c) {
        const int k = candidates[c];
        if (k <= coveredUpTo) {
            continue;
        }
        const int r = TonalRange(k);
        // At level 5000 a neighbour of 4300 still passes and 4301 fails. The test starts two lines
        // away, as the adjacent lines belong to the peak and are added to it.
        const int32_t floor = power_[k].level - 700;
        bool tonal = true;
        for (int j = 2; j <= r; ++j) {
            if (floor < power_[k - j].level || floor < power_[k + j].level) {
                tonal = false;
                break;
            }
        }
        if (!tonal) {
            continue;
        }
        power_[k].level =
            AddDbiWith(tables_->dbtablei, power_[k].level,
                       AddDbiWith(tables_->dbtablei, power_[k - 1].level, power_[k + 1].level));
        // Must follow the summing above, which still needs the two adjacent levels.
        for (int j = 1; j <= r; ++j) {
            power_[k - j] = {kLowest, kNone};
            power_[k + j] = {kLowest, kNone};
        }
        coveredUpTo = k + r;
        // The previous component, now cleared, leaves the list unless it heads it.
        if (tonalCount_ > 1 && tonal_[tonalCount_ - 1] >= k - r) {
            --tonalCount_;
        }
        power_[k].type = kTone;
        tonal_[tonalCount_++] = k;
    }
}

// Merges what the tones left in a band into one noise component, placed by the energy-weighted
// mean offset of its lines.
void Mp2Psycho::FindNoise() {
    noiseCount_ = 0;
    for (int i = 0; i + 1 < bands_->boundaryCount; ++i) {
        const int lo = bands_->boundaries[i];
        const int hi = bands_->boundaries[i + 1];
        const int width = hi - lo;
        int32_t sum = kLowest;
        // 64 bits: loud wideband noise overflows a 32-bit weight.
        int64_t weight = 0;
        for (int j = lo; j < hi; ++j) {
            if (power_[j].type != kTone && power_[j].level != kLowest) {
                sum = AddDbiWith(tables_->dbtablei, power_[j].level, sum);
                weight += static_cast<int64_t>(j - lo) * energy_[j] / width;
                power_[j].level = kLowest;
            }
        }
        int centre;
        if (sum == kLowest) {
            centre = (lo + hi) / 2;
        } else {
            const int32_t weightLevel =
                weight == 0 ? kLowest : LevelOf(static_cast<uint64_t>(weight));
            // The level difference stands for the mean offset as a fraction of the width, in steps
            // of 0.1 dB: energy centred half way up gives about 301 / 10 = 30. The clamp keeps the
            // table index valid, also when weight is 0.
            const int32_t t = std::clamp<int32_t>((sum - weightLevel) / 10, 0, 99);
            centre = lo + ((width * tables_->powtable[t]) >> 15);
        }
        // Steps aside so that the noise component does not overwrite a tone.
        if (power_[centre].type == kTone) {
            if (power_[centre + 1].type == kTone) {
                --centre;
            } else {
                ++centre;
            }
        }
        power_[centre] = {sum, kNoise};
        noise_[noiseCount_++] = centre;
    }
}

void Mp2Psycho::Decimate() {
    auto belowThreshold = [this](int *list, int *count) {
        int kept = 0;
        for (int i = 0; i < *count; ++i) {
            const int line = list[i];
            if (power_[line].level < Hear(line)) {
                power_[line] = {kLowest, kNone};
            } else {
                // Compacts the list in place; kept never passes i, so no unread element is
                // overwritten.
                list[kept++] = line;
            }
        }
        *count = kept;
    };
    belowThreshold(tonal_, &tonalCount_);
    belowThreshold(noise_, &noiseCount_);

    // Of two tonal neighbours closer than 0.5 Bark the weaker goes.
    int kept = 0;
    for (int i = 0; i < tonalCount_; ++i) {
        const int line = tonal_[i];
        if (kept > 0) {
            const int previous = tonal_[kept - 1];
            // Bark values are in hundredths, so 50 is half a Bark. The comparison is with the last
            // survivor: at 300, 340 and 380, if 340 loses to 300, then 380 is 80 away and stays.
            // Equal levels keep the lower line.
            if (BarkOf(line) - BarkOf(previous) < 50) {
                if (power_[line].level > power_[previous].level) {
                    power_[previous] = {kLowest, kNone};
                    tonal_[kept - 1] = line;
                } else {
                    power_[line] = {kLowest, kNone};
                }
                continue;
            }
        }
        tonal_[kept++] = line;
    }
    tonalCount_ = kept;
}

void Mp2Psycho::MaskingThreshold() {
    const int n = bands_->entryCount;
    const int32_t *db = tables_->dbtablei;
    int32_t x[kMaxThresholdEntries];
    for (int k = 1; k < n; ++k) {
        x[k] = kLowest;
    }
    // Component by component (tonal ones first, then noise), each entry's sum
    // takes the contributions in the same order as entry by entry; only the
    // entries from 3 Bark below to 8 Bark above the component are reached.
    for (int pass = 0; pass < 2; ++pass) {
        const bool tonalPass = pass == 0;
        const int *list = tonalPass ? tonal_ : noise_;
        const int count = tonalPass ? tonalCount_ : noiseCount_;
        for (int c = 0; c < count; ++c) {
            const int line = list[c];
            const int32_t zc = BarkOf(line);
            const int32_t level = power_[line].level;
            // The mask starts below the component, and further below for tones. At 10 Bark (zc =
            // 1000) a tone loses 274 + 603 = 877, noise 174 + 203 = 377.
            const int32_t base =
                tonalPass ? level - ((zc * 9011) >> 15) - 603 : level - ((zc * 5734) >> 15) - 203;
            const int32_t fortyPercent = (level * 13107) >> 15;
            const int32_t fifteenPercent = (level * 4915) >> 15;
            for (int k = 1; k < n; ++k) {
                // The break relies on entries in rising Bark order.
                const int32_t dz = bands_->entries[k].bark - zc;
                if (dz < -300) {
                    continue;
                }
                if (dz >= 800) {
                    break;
                }
                int32_t vf;
                // The four slopes meet at their borders: at dz = -100 both formulas give -600 -
                // fortyPercent, at 0 both give 0, at 100 both give -1700. Louder components spread
                // further upwards: at level 6000 and dz = 200 the last one gives -801 - 1700 =
                // -2501.
                if (dz < -100) {
                    vf = 17 * dz + 1100 - fortyPercent;
                } else if (dz < 0) {
                    vf = dz * (fortyPercent + 600) / 100;
                } else if (dz < 100) {
                    vf = -17 * dz;
                } else {
                    vf = (1700 - fifteenPercent) * (100 - dz) / 100 - 1700;
                }
                x[k] = AddDbiWith(db, x[k], base + vf);
            }
        }
    }
    const int32_t lowering = lowerThreshold_ ? 1200 : 0;
    threshold_[0] = 0;
    for (int k = 1; k < n; ++k) {
        // The threshold in quiet is added as one more masker, so an entry that no component
        // reaches still gets a usable threshold.
        threshold_[k] = AddDbiWith(db, bands_->entries[k].hear - lowering, x[k]);
    }
}

} // namespace mp2enc

#include "codecs/mp2/Mp2Allocation.h"

#include <algorithm>
#include <cstdlib>

namespace mp2enc {

int ScaleFactorIndex(const int32_t *samples, int stride, int count) {
    int64_t maximum = 0;
    for (int i = 0; i < count; ++i) {
        maximum = std::max<int64_t>(maximum, std::llabs(samples[i * stride]));
    }
    // Binary search for the largest index whose scale factor still covers the
    // maximum (the factors fall with the index).
    int lo = 0;  // scalefactori[lo] >= maximum holds unless maximum > scalefactori[0]
    int hi = 63; // candidate range [lo, hi]
    if (maximum > scalefactori[0]) {
        return 0;
    }
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (scalefactori[mid] >= maximum) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

namespace {

int DifferenceClass(int d) {
    if (d <= -3) {
        return 0;
    }
    if (d < 0) {
        return 1;
    }
    if (d == 0) {
        return 2;
    }
    if (d <= 2) {
        return 3;
    }
    return 4;
}

enum Pattern { k123, k122, k133, k113, k111, k222, k333, k444 };

// ISO/IEC 11172-3 Table 3-C.4: transmission pattern by the classes of the
// two scale factor index differences.
constexpr Pattern kPatterns[5][5] = {{k123, k122, k122, k133, k123},
                                     {k113, k111, k111, k444, k113},
                                     {k111, k111, k111, k333, k113},
                                     {k222, k222, k222, k333, k123},
                                     {k123, k122, k122, k133, k123}};

} // namespace

SelectChoice ChooseSelect(int index1, int index2, int index3) {
    const Pattern pattern =
        kPatterns[DifferenceClass(index1 - index2)][DifferenceClass(index2 - index3)];
    switch (pattern) {
    case k123:
        return {0, {index1, index2, index3}};
    case k122:
        return {3, {index1, index2, index2}};
    case k133:
        return {3, {index1, index3, index3}};
    case k113:
        return {1, {index1, index1, index3}};
    case k111:
        return {2, {index1, index1, index1}};
    case k222:
        return {2, {index2, index2, index2}};
    case k333:
        return {2, {index3, index3, index3}};
    case k444:
    default: {
        const int smaller = std::min(index1, index3);
        return {2, {smaller, smaller, smaller}};
    }
    }
}

namespace {

constexpr int kGranules = 12;
constexpr int kNoEntry = 999999;

int SampleBits(int q) {
    const QuantClass &c = quantClasses[q];
    return kGranules * (c.grouped ? 1 : 3) * c.bitsPerCode;
}

} // namespace

int AllocateBits(const AllocationInput &in, int (*alloc)[kSubbands]) {
    const AllocTable &table = *in.table;
    const int sblimit = table.sblimit;
    int available = in.frameBits - 32;
    for (int sb = 0; sb < sblimit; ++sb) {
        available -= table.nbal[sb] * in.channels;
    }
    for (int ch = 0; ch < kMaxChannels; ++ch) {
        for (int sb = 0; sb < kSubbands; ++sb) {
            alloc[ch][sb] = 0;
        }
    }
    // Noise-to-mask values of the open entries, channel 0's subbands first;
    // a closed entry holds kNoEntry, so the first smallest value below it is
    // the next entry (ties keep the earlier one).
    const int entries = in.channels * sblimit;
    int32_t mnr[kMaxChannels * kSubbands];
    for (int ch = 0; ch < in.channels; ++ch) {
        for (int sb = 0; sb < sblimit; ++sb) {
            mnr[ch * sblimit + sb] = classSnr[0] - in.smr[ch][sb];
        }
    }
    int spent = 0; // samples, scale factors and select information
    for (;;) {
        int32_t smallest = kNoEntry;
        int best = -1;
        for (int e = 0; e < entries; ++e) {
            if (mnr[e] < smallest) {
                smallest = mnr[e];
                best = e;
            }
        }
        if (best < 0) {
            break;
        }
        const int ch = best / sblimit;
        const int sb = best % sblimit;
        int &a = alloc[ch][sb];
        const int nextClass = table.classOf[sb][a + 1];
        int cost = SampleBits(nextClass);
        if (a > 0) {
            cost -= SampleBits(table.classOf[sb][a]);
        } else {
            cost += 2 + 6 * scaleFactorsPerSelect[in.select[ch][sb]];
        }
        if (spent + cost <= available) {
            ++a;
            spent += cost;
            mnr[best] =
                a >= (1 << table.nbal[sb]) - 1 ? kNoEntry : classSnr[nextClass] - in.smr[ch][sb];
        } else {
            mnr[best] = kNoEntry;
        }
    }
    return available - spent;
}

uint32_t QuantiseSample(int32_t sample, int sfIndex, int q) {
    const int32_t f = scalefactori[sfIndex];
    int64_t r;
    if (f > 256) {
        // 32-bit division whenever the product fits (every sample up to 2^24).
        if (sample > -(1 << 24) && sample < (1 << 24)) {
            r = (sample * 128) / (f / 256 + 1);
        } else {
            r = (static_cast<int64_t>(sample) * 128) / (f / 256 + 1);
        }
    } else {
        r = (static_cast<int64_t>(sample) * 32768) / f;
    }
    // A sample beyond its scale factor (only possible above the largest one)
    // is held at full scale so its code word stays inside its field.
    r = std::clamp<int64_t>(r, -32768, 32767);
    const int32_t d = static_cast<int32_t>(((r * ai[q] + 16384) >> 15) + bi[q]);
    const int n = quantClasses[q].n;
    uint32_t code;
    if (d < 0) {
        code = static_cast<uint32_t>(std::max(d + 32768, 0)) >> (15 - n);
    } else {
        code = (static_cast<uint32_t>(d) >> (15 - n)) | (1u << n);
    }
    // The integer rounding lets a sample right at its scale factor reach the
    // all-ones word, which the format does not allow: hold it at the top step.
    return std::min<uint32_t>(code, static_cast<uint32_t>(quantClasses[q].steps - 1));
}

} // namespace mp2enc

// The encoder handle of the G.722 and G.711 adapters: the decimation
// filter's history of 48 kHz input samples and, for G.722, the ADPCM encoder
// core of the stream.
//
// Threads: a handle belongs to the one thread that encodes its stream (the
// encoder worker for G.722, the audio input thread for G.711); Init and Exit
// run while it does not encode.
#pragma once

#include "codecs/g7xx/G722Core.h"

#include <cstdint>

constexpr int kG722FirTaps = 27; // 48 -> 16 kHz decimation filter
constexpr int kG711FirTaps = 51; // 48 -> 8 kHz decimation filter

enum class G7xxCodec : int { G722, G711 };

struct srcG {
    G7xxCodec codec;
    int taps;                   // history length: 27 (G.722) or 51 (G.711)
    int position;               // where the next input sample goes
    int history[kG711FirTaps];  // the last `taps` inputs rounded to 16 bits
    g722::EncoderCore g722Core; // G.722 only: each stream has its own core
};

namespace g7xx {

// (s + 32768) >> 16, saturating at 32767 instead of wrapping at the top.
inline int RoundTo16(int32_t s) {
    return s >= 0x7FFF8000 ? 32767 : static_cast<int>((s + 32768) >> 16);
}

inline void PushSample(srcG *h, int v) {
    h->history[h->position] = v;
    if (++h->position == h->taps) {
        h->position = 0;
    }
}

// Sum over j of table[j] x history[(position + j) mod taps]: the most recent
// `taps` samples with the oldest at tap 0. The sum of absolute coefficients
// times 32768 stays below 2^31 for both tables.
inline int32_t FilterHistory(const srcG *h, const int *table) {
    int32_t sum = 0;
    const int older = h->taps - h->position; // entries from position to the end
    for (int j = 0; j < older; ++j) {
        sum += table[j] * h->history[h->position + j];
    }
    for (int j = older; j < h->taps; ++j) {
        sum += table[j] * h->history[j - older];
    }
    return sum;
}

srcG *NewHandle(G7xxCodec codec, int taps);

} // namespace g7xx

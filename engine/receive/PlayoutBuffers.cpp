/*
 * Moves decoded audio from a receiver to the output through a fixed pool of blocks and a ring of
 * pointers to them. LoadUdp fills a block and marks it in use, PlayWriteUdp queues it, GetWavBuf
 * hands it over, and LoadUnprepare makes it free again after playing. InitWavBuf must come first,
 * as it supplies the sample memory.
 */
#include "engine/receive/PlayoutBuffers.h"

#include "engine/receive/liveudp.h"

#include <cstring>

WavBuf aWavBuf[kPlayoutBlocks];
WavBuf *SendWavBufNr[kPlayoutBlocks];
std::atomic<int> SendWavBufRp{0};
std::atomic<int> SendWavBufWp{0};

namespace {
std::atomic<bool> wavBufReady{false};
}

void InitWavBuf() {
    for (WavBuf &b : aWavBuf) {
        if (b.samples == nullptr) {
            b.samples = new int32_t[kWavBufSamples];
        }
        std::memset(b.samples, 0, sizeof(int32_t) * kWavBufSamples);
        b.count = 0;
        b.inuse.store(0, std::memory_order_release);
    }
    for (WavBuf *&entry : SendWavBufNr) {
        entry = nullptr;
    }
    SendWavBufRp.store(0);
    SendWavBufWp.store(0);
    // Stored last, so whoever sees true also sees the sample pointers. A repeated call leaves it
    // true throughout.
    wavBufReady.store(true, std::memory_order_release);
}

bool WavBufReady() { return wavBufReady.load(std::memory_order_acquire); }

int LoadUdp(WavBuf *block, liveudp *receiver) {
    block->count = 0;
    const int frames = receiver->WavLoadUdp(block->samples);
    if (frames != 0) {
        block->count = frames;
        block->inuse.store(1, std::memory_order_release);
    }
    return frames;
}

bool PlayWriteUdp(WavBuf *block) {
    const int wp = SendWavBufWp.load(std::memory_order_relaxed);
    const int next = (wp + 1) % kPlayoutBlocks;
    // One slot stays unused to tell full from empty: with read index 0 and write index 31, next is
    // 0 and the block is refused.
    if (next == SendWavBufRp.load(std::memory_order_acquire)) {
        LoadUnprepare(block); // ring full
        return false;
    }
    SendWavBufNr[wp] = block;
    SendWavBufWp.store(next, std::memory_order_release);
    return true;
}

bool PlayUdp(WavBuf *block, liveudp *receiver) {
    return LoadUdp(block, receiver) > 0 && PlayWriteUdp(block);
}

void LoadUnprepare(WavBuf *block) { block->inuse.store(0, std::memory_order_release); }

int GetWavBuf(WavBuf **out, int maxCount) {
    const int wp = SendWavBufWp.load(std::memory_order_acquire);
    int rp = SendWavBufRp.load(std::memory_order_relaxed);
    int count = 0;
    while (rp != wp && count < maxCount) {
        out[count++] = SendWavBufNr[rp];
        // Cleared before the read index is published; afterwards the slot belongs to the producer,
        // and clearing it could wipe out a newly queued block.
        SendWavBufNr[rp] = nullptr;
        rp = (rp + 1) % kPlayoutBlocks;
    }
    SendWavBufRp.store(rp, std::memory_order_release);
    return count;
}

int CountWavBufInUse() {
    int n = 0;
    for (const WavBuf &b : aWavBuf) {
        if (b.inuse.load(std::memory_order_acquire) != 0) {
            ++n;
        }
    }
    return n;
}

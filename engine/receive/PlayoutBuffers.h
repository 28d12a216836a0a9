// The process-wide playout blocks and the ring that hands decoded blocks to
// the audio output path.
//
// Threads: InitWavBuf runs on the GUI thread while no receiver decodes and no
// output fetches (engine Init and ReInit). The ring has one producer and one
// consumer: the receiver queues blocks (PlayWriteUdp, under its lock: on the
// receive thread, or on the output thread when it decodes on demand) and the
// audio output thread takes them (GetWavBuf) without any lock. Each side
// writes only its own index, after the entries it concerns (release order),
// and reads the other's with acquire order. The output path clears a block's
// in-use flag once it has played the block (release order); producers read
// the flag with acquire order.
#pragma once

#include "engine/base/EngineTypes.h"

#include <atomic>

class liveudp;

// Enough blocks for the deepest output queue (16) and a full ring behind it.
constexpr int kPlayoutBlocks = 32;
// The receiver decodes ahead of the output only while fewer blocks than this
// are in use: the output path keeps at most this many of them.
constexpr int kPlayoutDecodedMax = 16;

extern WavBuf aWavBuf[kPlayoutBlocks];
extern WavBuf *SendWavBufNr[kPlayoutBlocks];
// Equal indices mean empty; at most kPlayoutBlocks - 1 entries wait.
extern std::atomic<int> SendWavBufRp;
extern std::atomic<int> SendWavBufWp;

// Clears every block (not in use, no frames, samples zeroed; the sample blocks
// are allocated on the first call and kept for the life of the process) and
// empties the ring.
void InitWavBuf();

// True once InitWavBuf has given every block its samples.
bool WavBufReady();

// Decodes the receiver's next stored packet into the block after clearing its
// count; a non-zero result sets the count and the in-use flag. The block is
// not queued. Returns the frames.
int LoadUdp(WavBuf *block, liveudp *receiver);

// Queues the block at the write index; true when it was. A full ring takes
// nothing: the block is freed again.
bool PlayWriteUdp(WavBuf *block);

// LoadUdp, then PlayWriteUdp when the decode gave frames: an empty block stays
// free, so it can never be queued twice. True when a block was queued.
bool PlayUdp(WavBuf *block, liveudp *receiver);

// Clears the block's in-use flag.
void LoadUnprepare(WavBuf *block);

// Hands the queued blocks over, in order and at most `maxCount` of them, into
// `out` (room for that many) and takes them off the ring. Returns the count.
int GetWavBuf(WavBuf **out, int maxCount = kPlayoutBlocks);

// Blocks in use, counted over the pool.
int CountWavBufInUse();

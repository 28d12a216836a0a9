// The stream client's write queue: bytes the socket did not take yet, in
// blocks of a pool made once per login, so the encoder thread that queues
// audio never allocates.
//
// The queue remembers which bytes came from which call (a "chunk"). While the
// server does not read, audio beyond the bound pushes out the oldest whole
// chunks of audio, so the listener hears a gap instead of ever older sound
// and memory stays bounded. A chunk whose first bytes already went out and
// login bytes are never dropped: the server would get a cut frame or a cut
// request.
//
// Threads: the control thread reserves, fills with the login and releases;
// afterwards only the thread that sends (the encoder thread, serialised by
// the stream client's lock) appends and consumes.
#pragma once

#include <cstddef>
#include <cstdint>

// Large enough to take several audio frames per block, small enough that a
// mostly empty block wastes little.
constexpr size_t kShoutQueueBlockBytes = 4096;

struct shout_queue_block {
    uint8_t data[kShoutQueueBlockBytes];
    size_t len; // bytes filled
    size_t pos; // next unsent byte
    shout_queue_block *prev;
    shout_queue_block *next;
};

enum class ShoutChunkKind : uint8_t { Login, Audio };

struct ShoutChunk {
    uint32_t bytes; // still unsent
    ShoutChunkKind kind;
    bool started; // some of its bytes went out already
};

struct shout_queue {
    shout_queue_block *head;
    shout_queue_block *tail;
    size_t len; // unsent bytes in all blocks

    shout_queue_block *spare; // the pool's unused blocks, linked through next
    size_t spareCount;
    size_t boundBytes; // 0 until reserved

    ShoutChunk *chunks; // ring of the queued chunks, oldest first
    size_t chunkCapacity;
    size_t chunkFirst;
    size_t chunkCount;

    bool dropping;          // inside an overflow episode (traced once)
    uint64_t droppedChunks; // for diagnostics and tests
};

// The bound for an announced bit rate: 10 s of audio at it, at least 64 KiB.
size_t ShoutQueueBoundBytes(long bitrateKbps);

// Makes the pool for boundBytes of audio. 0, or -5 when memory ran out (the
// queue is then left empty and unreserved).
int ShoutQueueReserve(shout_queue *q, size_t boundBytes);
// Frees every block and the chunk ring; the queue is empty and unreserved.
void ShoutQueueRelease(shout_queue *q);

// Appends first and then second as one chunk. Login chunks take new blocks
// from the heap when the pool runs out (control thread only); audio chunks
// never allocate and make room by dropping the oldest audio as described
// above. `started` marks the unsent rest of a chunk whose start went out.
// Returns 0, or -5 when a login chunk found no memory or audio was queued
// before a reserve.
int ShoutQueueAppend(shout_queue *q, const uint8_t *first, size_t firstLength,
                     const uint8_t *second, size_t secondLength, ShoutChunkKind kind, bool started);

// The socket took n bytes from the head block (n at most its unsent bytes).
void ShoutQueueConsume(shout_queue *q, size_t n);

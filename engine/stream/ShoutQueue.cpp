/*
 * Holds unsent bytes in a linked list of fixed-size blocks, next to a ring of records that tell
 * how many unsent bytes each append still has. A reserve fills the spare list, an append moves
 * blocks from there to the tail, and a consume or a drop hands emptied ones back. The record sizes
 * add up to the queue's byte count, so bytes and records have to change together. A reserve has to
 * come before the first append.
 */
#include "engine/stream/ShoutQueue.h"

#include "engine/stream/ShoutConnection.h"
#include "engine/base/Trace.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Seconds of audio the queue holds before the oldest goes.
constexpr long kQueueSeconds = 10;
// Bytes per second for one kbit/s.
constexpr long kBytesPerKbps = 125;
// Small streams still get room for a burst of blocks.
constexpr size_t kMinBoundBytes = 64 * 1024;
// Blocks beyond the bound: the head block's sent part, the block a dropped
// chunk left half full and the tail's free part.
constexpr size_t kSlackBlocks = 4;
// One chunk record per 64 bytes of bound covers frames down to 64 bytes;
// smaller calls merge into the newest chunk once the ring is full.
constexpr size_t kBoundBytesPerChunk = 64;
constexpr size_t kMinChunks = 256;

// Links an empty block in as the new tail, or returns null with the list unchanged. A heap block
// taken for a login later joins the spare list through Unlink, so the pool can grow past its
// reserved size.
shout_queue_block *TakeBlock(shout_queue *q, ShoutChunkKind kind) {
    shout_queue_block *b = q->spare;
    if (b != nullptr) {
        q->spare = b->next;
        --q->spareCount;
    } else if (kind == ShoutChunkKind::Login) {
        b = static_cast<shout_queue_block *>(std::malloc(sizeof(shout_queue_block)));
        if (b == nullptr) {
            return nullptr;
        }
    } else {
        return nullptr;
    }
    b->len = 0;
    b->pos = 0;
    b->prev = q->tail;
    b->next = nullptr;
    if (q->tail != nullptr) {
        q->tail->next = b;
    } else {
        q->head = b;
    }
    q->tail = b;
    return b;
}

// Its next pointer runs through the spare list afterwards, so a caller walking the queue has to
// read next beforehand. The queue's byte count is left to the caller.
void Unlink(shout_queue *q, shout_queue_block *b) {
    if (b->prev != nullptr) {
        b->prev->next = b->next;
    } else {
        q->head = b->next;
    }
    if (b->next != nullptr) {
        b->next->prev = b->prev;
    } else {
        q->tail = b->prev;
    }
    b->prev = nullptr;
    b->next = q->spare;
    q->spare = b;
    ++q->spareCount;
}

ShoutChunk &ChunkAt(shout_queue *q, size_t index) {
    return q->chunks[(q->chunkFirst + index) % q->chunkCapacity];
}

// Counts only room that CopyIn can reach: the end of the tail block and the spare blocks. Gaps
// that RemoveRange leaves in earlier blocks are not refilled and come back only when their block
// is unlinked.
size_t FreeBytes(const shout_queue *q) {
    const size_t tailFree = q->tail != nullptr ? kShoutQueueBlockBytes - q->tail->len : 0;
    return tailFree + q->spareCount * kShoutQueueBlockBytes;
}

// Removes count bytes starting offset bytes after the first unsent byte.
void RemoveRange(shout_queue *q, size_t offset, size_t count) {
    shout_queue_block *b = q->head;
    while (b != nullptr && offset >= b->len - b->pos) {
        offset -= b->len - b->pos;
        b = b->next;
    }
    size_t remaining = count;
    while (b != nullptr && remaining > 0) {
        shout_queue_block *next = b->next;
        const size_t avail = b->len - b->pos - offset;
        if (offset == 0 && remaining >= avail) {
            remaining -= avail;
            Unlink(q, b);
        } else {
            const size_t take = std::min(avail, remaining);
            const size_t start = b->pos + offset;
            // The bytes behind the cut slide down over it. With pos 0, len 4096, offset 1000 and
            // 500 bytes to remove, bytes 1500 to 4095 move to 1000 and len becomes 3596. Later
            // blocks are cut from their first unsent byte, hence the zero offset.
            std::memmove(b->data + start, b->data + start + take, b->len - (start + take));
            b->len -= take;
            remaining -= take;
            offset = 0;
        }
        b = next;
    }
    q->len -= count;
}

// Drops the oldest audio chunk that has not started going out.
bool DropOldestAudio(shout_queue *q) {
    if (q->chunkCount == 0) {
        return false;
    }
    size_t index = 0;
    if (ChunkAt(q, 0).started) {
        if (q->chunkCount < 2) {
            return false;
        }
        index = 1;
    }
    const ShoutChunk victim = ChunkAt(q, index);
    if (victim.kind != ShoutChunkKind::Audio || victim.started) {
        return false;
    }
    const size_t offset = index == 0 ? 0 : ChunkAt(q, 0).bytes;
    RemoveRange(q, offset, victim.bytes);
    if (index == 1) {
        // The started chunk's record replaces the victim's, so the ring can advance by one slot in
        // both cases. With a capacity of 256 and chunkFirst at 255, the record in slot 255 is
        // copied to slot 0 and chunkFirst becomes 0.
        ChunkAt(q, 1) = ChunkAt(q, 0);
    }
    q->chunkFirst = (q->chunkFirst + 1) % q->chunkCapacity;
    --q->chunkCount;
    ++q->droppedChunks;
    return true;
}

void NoteDrop(shout_queue *q) {
    if (!q->dropping) {
        q->dropping = true;
        TraceL(1, "Stream queue full, dropping oldest audio");
    }
}

void CopyIn(shout_queue *q, const uint8_t *bytes, size_t length, ShoutChunkKind kind, bool *ok) {
    while (length > 0 && *ok) {
        shout_queue_block *b = q->tail;
        if (b == nullptr || b->len == kShoutQueueBlockBytes) {
            b = TakeBlock(q, kind);
            if (b == nullptr) {
                *ok = false;
                return;
            }
        }
        const size_t n = std::min(length, kShoutQueueBlockBytes - b->len);
        std::memcpy(b->data + b->len, bytes, n);
        b->len += n;
        q->len += n;
        bytes += n;
        length -= n;
    }
}

void PushChunk(shout_queue *q, size_t bytes, ShoutChunkKind kind, bool started) {
    if (q->chunkCount == q->chunkCapacity) {
        // Full ring: the newest chunk grows. Its bytes still go out in order;
        // only a later drop takes them together.
        ChunkAt(q, q->chunkCount - 1).bytes += static_cast<uint32_t>(bytes);
        return;
    }
    ChunkAt(q, q->chunkCount) = ShoutChunk{static_cast<uint32_t>(bytes), kind, started};
    ++q->chunkCount;
}

} // namespace

size_t ShoutQueueBoundBytes(long bitrateKbps) {
    // 128 kbit/s gives 128 * 125 * 10 = 160000 bytes; 48 kbit/s gives 60000 and is raised to
    // 65536. Rates of zero or less, or from 1000000 up, get the minimum too, and the upper limit
    // keeps the product inside a 32-bit long.
    const long perTenSeconds =
        bitrateKbps > 0 && bitrateKbps < 1000000 ? bitrateKbps * kBytesPerKbps * kQueueSeconds : 0;
    return std::max(kMinBoundBytes, static_cast<size_t>(perTenSeconds));
}

int ShoutQueueReserve(shout_queue *q, size_t boundBytes) {
    ShoutQueueRelease(q);
    // Rounds up to whole blocks before adding the slack: a bound of 160000 bytes needs 40 blocks
    // and gets 44, along with 160000 / 64 = 2500 chunk records.
    const size_t blocks =
        (boundBytes + kShoutQueueBlockBytes - 1) / kShoutQueueBlockBytes + kSlackBlocks;
    const size_t chunks = std::max(kMinChunks, boundBytes / kBoundBytesPerChunk);
    q->chunks = static_cast<ShoutChunk *>(std::calloc(chunks, sizeof(ShoutChunk)));
    if (q->chunks == nullptr) {
        return ShoutErrMalloc;
    }
    q->chunkCapacity = chunks;
    for (size_t i = 0; i < blocks; ++i) {
        auto *b = static_cast<shout_queue_block *>(std::calloc(1, sizeof(shout_queue_block)));
        if (b == nullptr) {
            ShoutQueueRelease(q);
            return ShoutErrMalloc;
        }
        b->next = q->spare;
        q->spare = b;
        ++q->spareCount;
    }
    q->boundBytes = boundBytes;
    return ShoutOk;
}

void ShoutQueueRelease(shout_queue *q) {
    for (shout_queue_block *list : {q->head, q->spare}) {
        while (list != nullptr) {
            shout_queue_block *next = list->next;
            std::free(list);
            list = next;
        }
    }
    std::free(q->chunks);
    *q = shout_queue{};
}

int ShoutQueueAppend(shout_queue *q, const uint8_t *first, size_t firstLength,
                     const uint8_t *second, size_t secondLength, ShoutChunkKind kind,
                     bool started) {
    size_t length = firstLength + secondLength;
    if (length == 0) {
        return ShoutOk;
    }
    if (q->chunkCapacity == 0) {
        return ShoutErrMalloc;
    }
    if (kind == ShoutChunkKind::Audio) {
        // Both tests are needed: gaps inside blocks can use up the pool while the byte count is
        // still under the bound. Each pass removes one chunk, and the loop gives up once nothing
        // more may be dropped.
        while (q->len + length > q->boundBytes || FreeBytes(q) < length) {
            if (!DropOldestAudio(q)) {
                break;
            }
            NoteDrop(q);
        }
        const size_t room = FreeBytes(q);
        if (room < length) {
            // Only a single call larger than the whole pool gets here.
            NoteDrop(q);
            if (!started) {
                ++q->droppedChunks;
                return ShoutOk;
            }
            // Its start is on the wire: keep what fits, lose the rest.
            length = room;
            // The first piece has priority. With 100 bytes of room, pieces of 7 and 400 bytes
            // become 7 and 93; with 5 bytes of room they become 5 and 0.
            if (firstLength > length) {
                firstLength = length;
            }
            secondLength = length - firstLength;
            if (length == 0) {
                return ShoutOk;
            }
        }
    }
    bool ok = true;
    const size_t before = q->len;
    CopyIn(q, first, firstLength, kind, &ok);
    CopyIn(q, second, secondLength, kind, &ok);
    const size_t added = q->len - before;
    if (added > 0) {
        PushChunk(q, added, kind, started);
    }
    return ok ? ShoutOk : ShoutErrMalloc;
}

void ShoutQueueConsume(shout_queue *q, size_t n) {
    shout_queue_block *b = q->head;
    if (b == nullptr || n == 0) {
        return;
    }
    b->pos += n;
    q->len -= n;
    // One send can finish several chunks. Taking 150 bytes from chunks of 100 and 200 retires the
    // first and leaves the second with 150 and marked as started, which protects it from being
    // dropped.
    while (n > 0 && q->chunkCount > 0) {
        ShoutChunk &c = ChunkAt(q, 0);
        const size_t take = std::min<size_t>(c.bytes, n);
        c.bytes -= static_cast<uint32_t>(take);
        c.started = true;
        n -= take;
        if (c.bytes == 0) {
            q->chunkFirst = (q->chunkFirst + 1) % q->chunkCapacity;
            --q->chunkCount;
        }
    }
    if (b->pos == b->len) {
        Unlink(q, b);
    }
    if (q->len == 0) {
        q->dropping = false;
    }
}

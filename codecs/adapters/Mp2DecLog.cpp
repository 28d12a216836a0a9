/*
 * Passes log lines from decoder threads to a file through a fixed ring of slots, so that file
 * access stays off the decoding path. A producer claims a position with a compare-and-swap,
 * formats into the slot and publishes it through the slot's sequence number; the flush takes
 * published slots in order and hands them back for the next lap. A background thread flushes
 * periodically while the user count is above zero, and the last user stops it, joins it and
 * flushes once more.
 */
#include "codecs/adapters/Mp2DecLog.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr int kFileNameBytes = 256;

// A bounded lock-free queue of lines (many producers, one consumer at a
// time): each slot's sequence number tells whether it is free for the
// producer at that position or filled for the consumer.
struct LogQueue {
    struct Slot {
        std::atomic<uint64_t> sequence;
        char text[kMp2DecLogLineBytes];
    };
    Slot slots[kMp2DecLogQueueLines];
    std::atomic<uint64_t> enqueuePos{0};
    uint64_t dequeuePos = 0; // under consumerMutex
    std::mutex consumerMutex;
    std::atomic<uint64_t> dropped{0};
    char fileName[kFileNameBytes] = "mp2dec.txt";

    LogQueue() {
        // A sequence equal to the position means free, so slot 0 starts at 0 and slot 63 at 63.
        for (uint64_t i = 0; i < kMp2DecLogQueueLines; ++i) {
            slots[i].sequence.store(i, std::memory_order_relaxed);
        }
    }
};

LogQueue gQueue;

struct Writer {
    std::mutex lifecycle; // serialises starting and ending the thread; guards users, thread
    std::thread thread;
    int users = 0;
    std::mutex mutex; // guards stop
    std::condition_variable wake;
    bool stop = false;
};

Writer gWriter;

void WriterLoop() {
    std::unique_lock<std::mutex> lock(gWriter.mutex);
    while (!gWriter.stop) {
        gWriter.wake.wait_for(lock, std::chrono::milliseconds(kMp2DecLogWritePeriodMs),
                              [] { return gWriter.stop; });
        lock.unlock();
        FlushMp2DecLog();
        lock.lock();
    }
}

} // namespace

bool Mp2DecLogLine(const char *format, ...) {
    uint64_t pos = gQueue.enqueuePos.load(std::memory_order_relaxed);
    LogQueue::Slot *slot;
    for (;;) {
        slot = &gQueue.slots[pos % kMp2DecLogQueueLines];
        const uint64_t sequence = slot->sequence.load(std::memory_order_acquire);
        // With 64 slots, position 64 maps to slot 0 again. A sequence of 64 there gives 0, free; 1
        // gives -63, meaning the line from the last lap is still unread and the queue is full. A
        // positive value means another producer has already taken this position.
        const int64_t diff = static_cast<int64_t>(sequence - pos);
        if (diff == 0) {
            // On failure the exchange reloads pos, so the loop retries with the current position.
            if (gQueue.enqueuePos.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                break;
            }
        } else if (diff < 0) {
            gQueue.dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        } else {
            pos = gQueue.enqueuePos.load(std::memory_order_relaxed);
        }
    }
    va_list args;
    va_start(args, format);
    std::vsnprintf(slot->text, sizeof slot->text, format, args);
    va_end(args);
    // Release order makes the finished text visible to the consumer, which waits for exactly pos +
    // 1.
    slot->sequence.store(pos + 1, std::memory_order_release);
    return true;
}

int FlushMp2DecLog() {
    std::lock_guard<std::mutex> lock(gQueue.consumerMutex);
    std::FILE *file = nullptr;
    int written = 0;
    for (;;) {
        LogQueue::Slot &slot = gQueue.slots[gQueue.dequeuePos % kMp2DecLogQueueLines];
        // A slot claimed but not yet published also stops the flush; lines behind it wait for a
        // later one, which keeps the file in queue order.
        if (slot.sequence.load(std::memory_order_acquire) != gQueue.dequeuePos + 1) {
            break;
        }
        // Opened only once a line is found, so an empty flush leaves the file alone. After a
        // failed open, written is no longer 0 and the open is not retried in this flush.
        if (file == nullptr && written == 0) {
            file = std::fopen(gQueue.fileName, "a");
        }
        if (file != nullptr) { // lines that cannot be written are dropped, as before
            std::fputs(slot.text, file);
            std::fputc('\n', file);
        }
        ++written;
        // Frees the slot for the producer one lap on: position 0 stores 64. This must follow the
        // copy to the file, or a producer could overwrite the text.
        slot.sequence.store(gQueue.dequeuePos + kMp2DecLogQueueLines, std::memory_order_release);
        ++gQueue.dequeuePos;
    }
    if (file != nullptr) {
        std::fclose(file);
    }
    return written;
}

uint64_t Mp2DecLogDropped() { return gQueue.dropped.load(std::memory_order_relaxed); }

void SetMp2DecLogFileName(const char *name) {
    // The flush reads the name under this same mutex. Names over 255 characters are cut.
    std::lock_guard<std::mutex> lock(gQueue.consumerMutex);
    std::snprintf(gQueue.fileName, sizeof gQueue.fileName, "%s", name);
}

Mp2DecLogUser::Mp2DecLogUser() {
    std::lock_guard<std::mutex> lifecycle(gWriter.lifecycle);
    if (gWriter.users++ == 0) {
        {
            std::lock_guard<std::mutex> lock(gWriter.mutex);
            // The previous last user left this true; without the reset a new thread would end at
            // once.
            gWriter.stop = false;
        }
        try {
            gWriter.thread = std::thread(WriterLoop);
        } catch (const std::system_error &) {
            // Without a writer the lines wait for FlushMp2DecLog, or are dropped.
        }
    }
}

Mp2DecLogUser::~Mp2DecLogUser() {
    std::lock_guard<std::mutex> lifecycle(gWriter.lifecycle);
    // The lifecycle lock stays held through the join, so a new user cannot assign a thread over
    // one still running. The writer never takes that lock, so the join cannot deadlock.
    if (--gWriter.users > 0) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(gWriter.mutex);
        gWriter.stop = true;
    }
    gWriter.wake.notify_all();
    if (gWriter.thread.joinable()) {
        gWriter.thread.join();
    }
    // Picks up lines queued after the thread's last pass, or all waiting lines if no thread could
    // be started.
    FlushMp2DecLog();
}

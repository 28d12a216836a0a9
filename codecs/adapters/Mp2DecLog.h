// The Layer II decoder's error log "mp2dec.txt" (beside "libtrace.txt", in
// the working directory). Decoders run on audio threads, so they only queue a
// line: never blocking, dropped when the queue is full. A writer thread of
// the log appends queued lines to the file; it runs while at least one
// Mp2DecLogUser exists.
//
// Threads: Mp2DecLogLine from any thread (lock-free, no allocation, no system
// call); FlushMp2DecLog and the users' construction and destruction from
// non-real-time threads.
#pragma once

#include <cstdint>

// One line with its line feed; longer lines are cut.
constexpr int kMp2DecLogLineBytes = 512;
// Lines waiting for the writer; a burst of damaged frames beyond this is
// dropped rather than blocking the decoder.
constexpr int kMp2DecLogQueueLines = 64;
// How often the writer thread looks for queued lines.
constexpr int kMp2DecLogWritePeriodMs = 100;

// Queues one line. Returns false when the queue was full and the line dropped.
bool Mp2DecLogLine(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Appends every queued line to the file now. Returns the lines written.
int FlushMp2DecLog();

// Lines dropped because the queue was full, since the program started.
uint64_t Mp2DecLogDropped();

// Points the log at another file; only tests call this. Not while lines are
// being written.
void SetMp2DecLogFileName(const char *name);

// Keeps the writer thread running while it exists; the last one to go ends
// the thread after writing what is queued.
class Mp2DecLogUser {
  public:
    Mp2DecLogUser();
    ~Mp2DecLogUser();
    Mp2DecLogUser(const Mp2DecLogUser &) = delete;
    Mp2DecLogUser &operator=(const Mp2DecLogUser &) = delete;
};

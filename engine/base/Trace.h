// The engine's trace log: one line per call appended to a text file, off by
// default. Callable from every thread; lines of concurrent calls never mix.
//
// Level 1 events and errors, 2 resets, starts and parsing notes, 3 per-packet
// detail. Texts from peers or files go through "%s", never as the format, and
// no trace line ever prints a password.
#pragma once

#include <atomic>
#include <sys/time.h>

constexpr int kTraceFileNameBytes = 256;

// Nothing the user can do raises it; only tests and debugging builds do.
extern std::atomic<int> TraceLevel;
// "libtrace.txt" in the working directory unless a test points elsewhere.
extern char TraceFileName[kTraceFileNameBytes];

// Writes one line when level <= TraceLevel; below the level it returns at once
// without touching the file system, so it is cheap enough for audio threads.
void TraceL(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));

// The line prefix: milliseconds within the current minute (0..59999).
long TraceMsWithinMinute(const timeval &now);

// Points the trace at another file; only tests call this.
void SetTraceFileName(const char *name);

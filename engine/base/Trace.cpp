/*
 * Appends trace lines to a text file, with one mutex guarding both the file name and the writing.
 * The level is tested before the clock, lock or file is touched.
 */
#include "engine/base/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

std::atomic<int> TraceLevel{0};
char TraceFileName[kTraceFileNameBytes] = "libtrace.txt";

namespace {

std::mutex &TraceMutex() {
    static std::mutex m;
    return m;
}

} // namespace

long TraceMsWithinMinute(const timeval &now) {
    // 125 s and 250000 us give 5 * 1000 + 250 = 5250.
    return static_cast<long>(now.tv_sec % 60) * 1000 + static_cast<long>(now.tv_usec / 1000);
}

void SetTraceFileName(const char *name) {
    std::lock_guard<std::mutex> lock(TraceMutex());
    // A name longer than 255 characters is cut to fit and stays zero-ended.
    std::snprintf(TraceFileName, sizeof TraceFileName, "%s", name);
}

void TraceL(int level, const char *format, ...) {
    if (level > TraceLevel.load(std::memory_order_relaxed)) {
        return;
    }
    // Taken before the lock, so the prefix shows when the call came, not how long it waited.
    timeval now{};
    gettimeofday(&now, nullptr);

    // Open, append and close per call so the file is complete whenever the
    // program stops; the lock keeps concurrent lines whole.
    std::lock_guard<std::mutex> lock(TraceMutex());
    FILE *f = std::fopen(TraceFileName, "a");
    if (f == nullptr) {
        return;
    }
    std::fprintf(f, "%ld ", TraceMsWithinMinute(now));
    va_list args;
    va_start(args, format);
    std::vfprintf(f, format, args);
    va_end(args);
    std::fputc('\n', f);
    std::fclose(f);
}

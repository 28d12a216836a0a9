#pragma once

// Counts the allocations made between Start and Stop: every C++ operator new
// and every call of malloc, calloc, realloc, posix_memalign, aligned_alloc,
// memalign, valloc and pvalloc, from our code, the codec libraries and Qt
// alike. CountingAllocator.cpp replaces the C allocation functions (in
// sanitizer builds it hooks the sanitizer's allocator instead): it goes into
// the SOURCES of a test binary that counts, never into a library, where it
// would count in every test. It brings a test of its own that shows the
// counter sees each function.
namespace testsupport {

// Which threads count.
enum class CountOn {
    AllThreads,     // every thread of the process
    WatchedThreads, // only threads inside a WatchAllocations scope
};

// Sets the count to 0 and starts counting.
void StartCountingAllocations(CountOn on = CountOn::AllThreads);
// Stops counting; the allocations since the start.
long StopCountingAllocations();
// The allocations since the start, counting on.
long CountedAllocations();
// The largest size asked for since the start [bytes].
unsigned long LargestCountedAllocation();

// While one lives on a thread, that thread is watched (scopes nest).
class WatchAllocations {
  public:
    WatchAllocations();
    ~WatchAllocations();
    WatchAllocations(const WatchAllocations &) = delete;
    WatchAllocations &operator=(const WatchAllocations &) = delete;
};

} // namespace testsupport

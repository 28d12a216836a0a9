#pragma once

// Counts the calls of the global operator new (every form) between Start and
// Stop, on every thread. CountingNew.cpp replaces the global allocation
// functions: it goes into the SOURCES of the one test binary that counts,
// never into a library, where it would replace them in every test.
namespace testsupport {

// Sets the count to 0 and starts counting.
void StartCountingAllocations();
// Stops counting; the allocations since the start.
long StopCountingAllocations();
// The largest size asked for since the start [bytes].
unsigned long LargestCountedAllocation();

} // namespace testsupport

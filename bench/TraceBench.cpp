// The trace call is made per packet on audio threads; below its level it must
// cost no more than about twice an empty out-of-line call with the same
// arguments.
#include "engine/base/Trace.h"

#include <benchmark/benchmark.h>

void EmptyTraceLikeCall(int level, const char *format, ...);

static void BM_TraceBelowLevel(benchmark::State &state) {
    TraceLevel = 0;
    int seq = 0;
    for (auto _ : state) {
        TraceL(3, "rtp seq %d ts %u len %d", seq, 160u * seq, 172);
        ++seq;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TraceBelowLevel);

static void BM_EmptyOutOfLineCall(benchmark::State &state) {
    int seq = 0;
    for (auto _ : state) {
        EmptyTraceLikeCall(3, "rtp seq %d ts %u len %d", seq, 160u * seq, 172);
        ++seq;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EmptyOutOfLineCall);

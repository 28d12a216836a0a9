// A broken invariant in a fuzz target names itself, then aborts so libFuzzer
// keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>

#define Check(condition)                                                                           \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "broken: %s (line %d)\n", #condition, __LINE__);                  \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <thread>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVI_ALLOCATOR_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORVI_ALLOCATOR_HOOKS 1
#endif
#endif

namespace {

std::atomic<bool> counting{false};
std::atomic<bool> allThreads{true};
std::atomic<long> allocations{0};
std::atomic<std::size_t> largest{0};
// Constant-initialised, so reading it inside malloc needs nothing allocated.
thread_local int watchDepth = 0;

inline void Count(std::size_t size) {
    if (counting.load(std::memory_order_relaxed) &&
        (allThreads.load(std::memory_order_relaxed) || watchDepth > 0)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        std::size_t seen = largest.load(std::memory_order_relaxed);
        while (size > seen && !largest.compare_exchange_weak(seen, size)) {
        }
    }
}

} // namespace

#ifdef ORVI_ALLOCATOR_HOOKS

// The sanitizers own malloc: they tell us about every allocation of theirs
// (operator new included) through this hook.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void *,
                                                                            size_t),
                                                         void (*freeHook)(const volatile void *));

namespace {
// Set while an aligned allocation below counts itself.
thread_local bool countedByCaller = false;
void MallocHook(const volatile void *, size_t size) {
    if (!countedByCaller) {
        Count(size);
    }
}
void FreeHook(const volatile void *) {}
__attribute__((constructor)) void InstallHooks() {
    __sanitizer_install_malloc_and_free_hooks(&MallocHook, &FreeHook);
}
} // namespace

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer's runtime calls no hook for the aligned allocations: they
// count here and hand on to its own functions (which it exports weakly
// under the plain names).
extern "C" {
void *__interceptor_memalign(size_t alignment, size_t size);
void *__interceptor_aligned_alloc(size_t alignment, size_t size);
int __interceptor_posix_memalign(void **out, size_t alignment, size_t size);

void *memalign(size_t alignment, size_t size) {
    countedByCaller = true;
    void *p = __interceptor_memalign(alignment, size);
    countedByCaller = false;
    Count(size);
    return p;
}
void *aligned_alloc(size_t alignment, size_t size) {
    countedByCaller = true;
    void *p = __interceptor_aligned_alloc(alignment, size);
    countedByCaller = false;
    Count(size);
    return p;
}
int posix_memalign(void **out, size_t alignment, size_t size) {
    countedByCaller = true;
    const int result = __interceptor_posix_memalign(out, alignment, size);
    countedByCaller = false;
    Count(size);
    return result;
}
}
#endif

#else

// glibc's own allocator under its exported names; the replacements count and
// hand on. operator new of libstdc++ calls malloc, so it is counted here too.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
void __libc_free(void *p);
void *__libc_memalign(size_t alignment, size_t size);

void *malloc(size_t size) {
    Count(size);
    return __libc_malloc(size);
}
void *calloc(size_t count, size_t size) {
    Count(count * size);
    return __libc_calloc(count, size);
}
void *realloc(void *p, size_t size) {
    Count(size);
    return __libc_realloc(p, size);
}
void free(void *p) { __libc_free(p); }
void *memalign(size_t alignment, size_t size) {
    Count(size);
    return __libc_memalign(alignment, size);
}
void *aligned_alloc(size_t alignment, size_t size) {
    Count(size);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void **out, size_t alignment, size_t size) {
    Count(size);
    if (alignment < sizeof(void *) || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void *p = __libc_memalign(alignment, size);
    if (p == nullptr) {
        return ENOMEM;
    }
    *out = p;
    return 0;
}
}

#endif

namespace testsupport {

void StartCountingAllocations(CountOn on) {
    allocations = 0;
    largest = 0;
    allThreads = on == CountOn::AllThreads;
    counting = true;
}

long StopCountingAllocations() {
    counting = false;
    return allocations.load();
}

long CountedAllocations() { return allocations.load(); }

unsigned long LargestCountedAllocation() { return largest.load(); }

WatchAllocations::WatchAllocations() { ++watchDepth; }
WatchAllocations::~WatchAllocations() { --watchDepth; }

} // namespace testsupport

namespace {

// Each allocation function once, on a watched thread; through volatile
// pointers, so the compiler cannot drop an allocation it sees freed.
TEST(CountingAllocator, SeesEveryAllocationFunctionOnAWatchedThreadOnly) {
    void *(*volatile mallocFn)(size_t) = &std::malloc;
    void *(*volatile callocFn)(size_t, size_t) = &std::calloc;
    void *(*volatile reallocFn)(void *, size_t) = &std::realloc;
    int (*volatile posixMemalignFn)(void **, size_t, size_t) = &posix_memalign;
    void *(*volatile alignedAllocFn)(size_t, size_t) = &aligned_alloc;
    void *(*volatile memalignFn)(size_t, size_t) = &memalign;
    struct Case {
        const char *name;
        std::function<void()> allocate;
    };
    const Case cases[] = {
        {"operator new",
         [] {
             int *volatile p = new int(7);
             delete p;
         }},
        {"malloc", [&] { std::free(mallocFn(100)); }},
        {"calloc", [&] { std::free(callocFn(10, 10)); }},
        {"realloc", [&] { std::free(reallocFn(nullptr, 100)); }},
        {"posix_memalign",
         [&] {
             void *p = nullptr;
             ASSERT_EQ(posixMemalignFn(&p, 64, 100), 0);
             std::free(p);
         }},
        {"aligned_alloc", [&] { std::free(alignedAllocFn(64, 128)); }},
        {"memalign", [&] { std::free(memalignFn(64, 100)); }},
    };
    for (const Case &c : cases) {
        testsupport::StartCountingAllocations(testsupport::CountOn::WatchedThreads);
        c.allocate(); // not watched
        {
            testsupport::WatchAllocations watch;
            c.allocate();
        }
        EXPECT_EQ(testsupport::StopCountingAllocations(), 1) << c.name;
    }
    // Every thread counts unless only watched ones do.
    std::atomic<int> step{0}; // 1 the thread runs, 2 it may allocate, 3 it did
    std::thread other([&] {
        step = 1;
        while (step.load() != 2) {
            std::this_thread::yield();
        }
        std::free(mallocFn(100));
        step = 3;
    });
    while (step.load() != 1) {
        std::this_thread::yield();
    }
    testsupport::StartCountingAllocations(testsupport::CountOn::AllThreads);
    step = 2;
    while (step.load() != 3) {
        std::this_thread::yield();
    }
    EXPECT_EQ(testsupport::StopCountingAllocations(), 1);
    other.join();
}

} // namespace

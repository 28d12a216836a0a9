// Test tool: keeps a machine busy, one spinning thread per core asked for,
// for the real-time tests' figures under load ("every core but one").
//
//   busy_spinner [threads, default: cores - 1] [seconds, default: until killed]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char **argv) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const int threads = argc > 1 ? std::atoi(argv[1]) : std::max(1, cores - 1);
    const double seconds = argc > 2 ? std::atof(argv[2]) : -1;
    if (threads < 1) {
        std::fprintf(stderr, "usage: busy_spinner [threads] [seconds]\n");
        return 2;
    }
    std::printf("spinning %d threads on %d cores\n", threads, cores);
    std::fflush(stdout);
    std::atomic<bool> stop{false};
    std::vector<std::thread> spinners;
    for (int i = 0; i < threads; ++i) {
        spinners.emplace_back([&stop] {
            volatile unsigned long n = 0;
            while (!stop.load(std::memory_order_relaxed)) {
                n = n + 1;
            }
        });
    }
    if (seconds > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        stop = true;
    }
    for (std::thread &t : spinners) {
        t.join();
    }
    return 0;
}

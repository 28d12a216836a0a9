// Test tool: a UDP relay on loopback that delays every datagram by a random
// time (so datagrams also overtake each other) and drops some, between a
// sender and our receiver. Seeded and printing its seed, so a run can be
// repeated.
//
//   rtp_loss_jitter_relay <listen port> <forward port> <min delay ms>
//                         <max delay ms> <loss percent> <seed, 0 = random>
//                         <idle seconds before it ends>
//
// It ends once datagrams stopped coming for the idle time (after the first
// one), and prints what it received, dropped and forwarded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <queue>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Pending {
    Clock::time_point due;
    long order; // arrival order, for equal due times
    std::vector<unsigned char> bytes;
    bool operator>(const Pending &o) const { return due != o.due ? due > o.due : order > o.order; }
};

int Usage() {
    std::fprintf(stderr, "usage: rtp_loss_jitter_relay <listen port> <forward port> <min ms> "
                         "<max ms> <loss %%> <seed, 0 = random> <idle s>\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 8) {
        return Usage();
    }
    const int listenPort = std::atoi(argv[1]);
    const int forwardPort = std::atoi(argv[2]);
    const int minDelayMs = std::atoi(argv[3]);
    const int maxDelayMs = std::atoi(argv[4]);
    const double lossPercent = std::atof(argv[5]);
    unsigned seed = static_cast<unsigned>(std::strtoul(argv[6], nullptr, 10));
    const int idleSeconds = std::atoi(argv[7]);
    if (listenPort <= 0 || forwardPort <= 0 || minDelayMs < 0 || maxDelayMs < minDelayMs) {
        return Usage();
    }
    if (seed == 0) {
        seed = std::random_device{}();
    }
    std::printf("relay seed=%u delay=%d..%d ms loss=%.1f%%\n", seed, minDelayMs, maxDelayMs,
                lossPercent);
    std::fflush(stdout);

    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    local.sin_port = htons(static_cast<uint16_t>(listenPort));
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
        std::perror("relay bind");
        return 1;
    }
    sockaddr_in target = local;
    target.sin_port = htons(static_cast<uint16_t>(forwardPort));

    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(minDelayMs * 1000, maxDelayMs * 1000);
    std::uniform_real_distribution<double> chance(0.0, 100.0);
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> queue;
    long received = 0, dropped = 0, forwarded = 0;
    Clock::time_point lastArrival = Clock::now();
    std::vector<unsigned char> buffer(65536);

    for (;;) {
        const Clock::time_point now = Clock::now();
        while (!queue.empty() && queue.top().due <= now) {
            const Pending &p = queue.top();
            sendto(fd, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<sockaddr *>(&target),
                   sizeof target);
            ++forwarded;
            queue.pop();
        }
        if (received > 0 && queue.empty() &&
            now - lastArrival > std::chrono::seconds(idleSeconds)) {
            break;
        }
        int waitMs = 100;
        if (!queue.empty()) {
            const auto untilDue =
                std::chrono::duration_cast<std::chrono::milliseconds>(queue.top().due - now);
            waitMs = static_cast<int>(std::clamp<long>(untilDue.count(), 0, 100));
        }
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, waitMs) <= 0) {
            continue;
        }
        const ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
        if (n < 0) {
            continue;
        }
        ++received;
        lastArrival = Clock::now();
        if (chance(rng) < lossPercent) {
            ++dropped;
            continue;
        }
        queue.push(Pending{lastArrival + std::chrono::microseconds(delayUs(rng)), received,
                           std::vector<unsigned char>(buffer.begin(), buffer.begin() + n)});
    }
    std::printf("relay seed=%u received=%ld dropped=%ld forwarded=%ld\n", seed, received, dropped,
                forwarded);
    close(fd);
    return 0;
}

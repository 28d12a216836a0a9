// Test tool: a UDP relay on loopback between a sender and our receiver. It
// delays every datagram by a random time (so datagrams also overtake each
// other) and drops some; on request it also holds single datagrams back
// past the next one, sends copies, drops bursts, and plays a sender that
// restarts (new SSRC, sequence and timestamps) or changes its payload type.
// Seeded and printing its seed, so a run can be repeated.
//
//   rtp_loss_jitter_relay <listen port> <forward port> <min delay ms>
//                         <max delay ms> <loss percent> <seed, 0 = random>
//                         <idle seconds before it ends> [options]
//   options:
//     --reorder P           P % of the datagrams come 30 ms late, after the next one
//     --duplicate P         P % of the datagrams are sent twice, the copy up to 20 ms later
//     --burst P:N           about P % lost in bursts of 1 to N datagrams
//     --ssrc-change-at S    from S seconds after the first datagram: a new SSRC,
//                           sequence numbers and time stamps, as from a restarted sender
//     --pt-change-at S:PT   from S seconds on: payload type PT; G.711 A-law
//                           payloads become u-law when PT is 0
//
// Datagrams coming from the forward port (the receiver's own stream back)
// are dropped. It ends once datagrams stopped coming for the idle time
// (after the first one), and prints what it received, dropped and
// forwarded, the longest gap between two datagrams from the sender, and how
// unevenly the sender's audio came against its own clock (the RTP time
// stamps of G.711 and L16): the spread between the latest and the earliest
// arrival. A sender or relay held up on a busy machine shows there; audio
// that came later than the receiver holds ahead could not be played in
// time, and a backlog sent at once is latency the receiver may drop.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReorderDelayMs = 30; // past a 20 ms packet's successor
constexpr int kDuplicateDelayMs = 20;
constexpr int kRtpHeaderBytes = 12;
constexpr int kPcmuPayloadType = 0;
constexpr int kPcmaPayloadType = 8;

struct Pending {
    Clock::time_point due;
    long order; // arrival order, for equal due times
    std::vector<unsigned char> bytes;
    bool operator>(const Pending &o) const { return due != o.due ? due > o.due : order > o.order; }
};

struct Options {
    double reorderPercent = 0;
    double duplicatePercent = 0;
    double burstPercent = 0;
    int burstMax = 1;
    double ssrcChangeAt = -1; // seconds; below 0: never
    double ptChangeAt = -1;
    int newPayloadType = -1;
};

// Arrival against the sender's own clock: for each datagram, its arrival
// less the audio time its RTP time stamp stands for.
class SenderPace {
  public:
    void Arrived(const unsigned char *d, ssize_t n, double arrivalMs) {
        if (n < kRtpHeaderBytes) {
            return;
        }
        const int pt = d[1] & 0x7F;
        const int rateHz = pt == kPcmuPayloadType || pt == kPcmaPayloadType ? 8000
                           : pt == 10 || pt == 11                           ? 44100
                                                                            : 0;
        if (rateHz == 0) {
            return;
        }
        const uint32_t ts =
            (uint32_t{d[4]} << 24) | (uint32_t{d[5]} << 16) | (uint32_t{d[6]} << 8) | d[7];
        if (!started_) {
            started_ = true;
            lastTs_ = ts;
        }
        // Unwrapped; a datagram overtaken by its successor steps back.
        ticks_ += static_cast<int32_t>(ts - lastTs_);
        lastTs_ = ts;
        const double lagMs = arrivalMs - ticks_ * 1000.0 / rateHz;
        lowestLagMs_ = std::min(lowestLagMs_, lagMs);
        highestLagMs_ = std::max(highestLagMs_, lagMs);
    }
    double SpreadMs() const { return started_ ? highestLagMs_ - lowestLagMs_ : 0; }

  private:
    bool started_ = false;
    uint32_t lastTs_ = 0;
    int64_t ticks_ = 0;
    double lowestLagMs_ = 1e18;
    double highestLagMs_ = -1e18;
};

int Usage() {
    std::fprintf(stderr, "usage: rtp_loss_jitter_relay <listen port> <forward port> <min ms> "
                         "<max ms> <loss %%> <seed, 0 = random> <idle s> [--reorder P] "
                         "[--duplicate P] [--burst P:N] [--ssrc-change-at S] "
                         "[--pt-change-at S:PT]\n");
    return 2;
}

bool ParseOptions(int argc, char **argv, Options *o) {
    for (int i = 8; i < argc; i += 2) {
        if (i + 1 >= argc) {
            return false;
        }
        const std::string name = argv[i];
        const char *value = argv[i + 1];
        if (name == "--reorder") {
            o->reorderPercent = std::atof(value);
        } else if (name == "--duplicate") {
            o->duplicatePercent = std::atof(value);
        } else if (name == "--burst" &&
                   std::sscanf(value, "%lf:%d", &o->burstPercent, &o->burstMax) == 2 &&
                   o->burstMax >= 1) {
        } else if (name == "--ssrc-change-at") {
            o->ssrcChangeAt = std::atof(value);
        } else if (name == "--pt-change-at" &&
                   std::sscanf(value, "%lf:%d", &o->ptChangeAt, &o->newPayloadType) == 2 &&
                   o->newPayloadType >= 0 && o->newPayloadType < 128) {
        } else {
            return false;
        }
    }
    return true;
}

// G.711 (ITU-T G.711 tables, by the usual bit arithmetic).
int AlawToLinear(unsigned char a) {
    a ^= 0x55;
    int magnitude = (a & 0x0F) << 4;
    const int segment = (a & 0x70) >> 4;
    if (segment == 0) {
        magnitude += 8;
    } else {
        magnitude = (magnitude + 0x108) << (segment - 1);
    }
    return (a & 0x80) != 0 ? magnitude : -magnitude;
}

unsigned char LinearToUlaw(int sample) {
    constexpr int kBias = 0x84;
    constexpr int kClip = 32635;
    const int sign = sample < 0 ? 0x80 : 0;
    int magnitude = std::min(sample < 0 ? -sample : sample, kClip) + kBias;
    int exponent = 7;
    for (int mask = 0x4000; (magnitude & mask) == 0 && exponent > 0; mask >>= 1) {
        --exponent;
    }
    const int mantissa = (magnitude >> (exponent + 3)) & 0x0F;
    return static_cast<unsigned char>(~(sign | (exponent << 4) | mantissa));
}

// What a sender that restarted or changed its payload type would have sent.
class SenderChanges {
  public:
    SenderChanges(const Options &o, std::mt19937 &rng) : o_(o) {
        ssrc_ = static_cast<uint32_t>(rng());
        sequenceOffset_ = static_cast<uint16_t>(rng());
        timestampOffset_ = static_cast<uint32_t>(rng());
    }
    void Apply(std::vector<unsigned char> &d, double seconds) {
        if (d.size() < kRtpHeaderBytes || (d[0] & 0xC0) != 0x80) {
            return;
        }
        if (o_.ssrcChangeAt >= 0 && seconds >= o_.ssrcChangeAt) {
            const uint16_t seq = static_cast<uint16_t>(((d[2] << 8) | d[3]) + sequenceOffset_);
            d[2] = static_cast<unsigned char>(seq >> 8);
            d[3] = static_cast<unsigned char>(seq);
            uint32_t ts =
                (uint32_t{d[4]} << 24) | (uint32_t{d[5]} << 16) | (uint32_t{d[6]} << 8) | d[7];
            ts += timestampOffset_;
            for (int i = 0; i < 4; ++i) {
                d[4 + i] = static_cast<unsigned char>(ts >> (24 - 8 * i));
                d[8 + i] = static_cast<unsigned char>(ssrc_ >> (24 - 8 * i));
            }
        }
        if (o_.ptChangeAt >= 0 && seconds >= o_.ptChangeAt) {
            const int from = d[1] & 0x7F;
            d[1] = static_cast<unsigned char>((d[1] & 0x80) | o_.newPayloadType);
            if (from == kPcmaPayloadType && o_.newPayloadType == kPcmuPayloadType) {
                const size_t header = kRtpHeaderBytes + 4 * (d[0] & 0x0F);
                for (size_t i = header; i < d.size(); ++i) {
                    d[i] = LinearToUlaw(AlawToLinear(d[i]));
                }
            }
        }
    }

  private:
    Options o_;
    uint32_t ssrc_;
    uint16_t sequenceOffset_;
    uint32_t timestampOffset_;
};

} // namespace

int main(int argc, char **argv) {
    Options options;
    if (argc < 8 || !ParseOptions(argc, argv, &options)) {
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
    std::uniform_int_distribution<int> copyDelayUs(0, kDuplicateDelayMs * 1000);
    std::uniform_int_distribution<int> burstLength(1, options.burstMax);
    std::uniform_real_distribution<double> chance(0.0, 100.0);
    SenderChanges changes(options, rng);
    // A burst starts so often that its mean length makes up the share asked for.
    const double burstStartPercent = options.burstPercent * 2.0 / (1 + options.burstMax);
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> queue;
    long received = 0, dropped = 0, forwarded = 0, bursts = 0, duplicated = 0, reordered = 0;
    int burstLeft = 0;
    Clock::time_point first{};
    Clock::time_point lastArrival = Clock::now();
    Clock::duration longestGap{};
    SenderPace pace;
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
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = recvfrom(fd, buffer.data(), buffer.size(), 0,
                                   reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (n < 0 || from.sin_port == target.sin_port) {
            continue; // the receiver's own stream back
        }
        const Clock::time_point arrival = Clock::now();
        if (received++ == 0) {
            first = arrival;
        } else {
            longestGap = std::max(longestGap, arrival - lastArrival);
        }
        lastArrival = arrival;
        pace.Arrived(buffer.data(), n,
                     std::chrono::duration<double, std::milli>(arrival - first).count());
        if (chance(rng) < lossPercent) {
            ++dropped;
            continue;
        }
        if (burstLeft == 0 && chance(rng) < burstStartPercent) {
            burstLeft = burstLength(rng);
            ++bursts;
        }
        if (burstLeft > 0) {
            --burstLeft;
            ++dropped;
            continue;
        }
        std::vector<unsigned char> bytes(buffer.begin(), buffer.begin() + n);
        changes.Apply(bytes, std::chrono::duration<double>(lastArrival - first).count());
        auto due = lastArrival + std::chrono::microseconds(delayUs(rng));
        if (chance(rng) < options.reorderPercent) {
            due += std::chrono::milliseconds(kReorderDelayMs);
            ++reordered;
        }
        if (chance(rng) < options.duplicatePercent) {
            queue.push(Pending{due + std::chrono::microseconds(copyDelayUs(rng)), received, bytes});
            ++duplicated;
        }
        queue.push(Pending{due, received, std::move(bytes)});
    }
    std::printf("relay seed=%u received=%ld dropped=%ld forwarded=%ld bursts=%ld duplicated=%ld "
                "reordered=%ld longest_gap_ms=%ld spread_ms=%ld\n",
                seed, received, dropped, forwarded, bursts, duplicated, reordered,
                static_cast<long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(longestGap).count()),
                static_cast<long>(pace.SpreadMs()));
    close(fd);
    return 0;
}

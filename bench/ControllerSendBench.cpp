// The controller's send path (the engine's send callback, the receive lock
// tried, every destination of every socket written) against a bare sendto
// of the same datagram to the same loopback destination, in the same run.
// The "ratio" counter is SendUDP's time over sendto's; it should stay at
// most 1.2: the walk of the lists must cost little beside the system call.
#include "controller/CLiveLib.h"
#include "engine/base/EngineTypes.h"
#include "engine/base/initlive.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kDatagramBytes = 172; // 20 ms of G.711 in RTP
constexpr int kBurst = 64;          // datagrams per timed stretch

// A loopback socket that takes the datagrams and never reads them: the
// kernel drops what does not fit, the same for both senders.
struct Sink {
    Sink() {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    }
    ~Sink() { close(fd); }
    int Port() const { return ntohs(address.sin_port); }
    int fd = -1;
    sockaddr_in address{};
};

// A controller streaming RTP to the sink, without an engine.
struct StreamingController {
    explicit StreamingController(int port) {
        std::memset(&station, 0, sizeof(station));
        station.protocol = ProtocolRTP;
        std::snprintf(station.server, sizeof(station.server), "127.0.0.1:%d", port);
        controller.NewProfile(&station);
        CopyStationIntoConfig(&controller.config);
        ControlLiveLib = &controller;
        ok = controller.Connect(true).isEmpty() && controller.callState == CallStreaming;
    }
    ~StreamingController() {
        controller.Connect(false);
        ControlLiveLib = nullptr;
    }
    StationProfile station;
    CLiveLib controller;
    bool ok = false;
};

void BM_SendUDPAgainstBareSendto(benchmark::State &state) {
    Sink sink;
    StreamingController streaming(sink.Port());
    if (!streaming.ok) {
        state.SkipWithError("the controller did not connect");
        return;
    }
    const int bare = socket(AF_INET, SOCK_DGRAM, 0);
    std::vector<unsigned char> datagram(kDatagramBytes, 0x55);
    datagram[0] = 0x80;
    const SendFunction send = streaming.controller.config.sendfunc;
    using Clock = std::chrono::steady_clock;
    Clock::duration viaController{};
    Clock::duration viaSendto{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kBurst; ++i) {
            send(datagram.data(), kDatagramBytes);
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < kBurst; ++i) {
            sendto(bare, datagram.data(), kDatagramBytes, MSG_DONTWAIT,
                   reinterpret_cast<const sockaddr *>(&sink.address), sizeof sink.address);
        }
        const auto t2 = Clock::now();
        viaController += t1 - t0;
        viaSendto += t2 - t1;
    }
    close(bare);
    state.counters["ratio"] =
        static_cast<double>(viaController.count()) / static_cast<double>(viaSendto.count());
    state.counters["sendudp_ns"] =
        static_cast<double>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(viaController).count()) /
        static_cast<double>(state.iterations() * kBurst);
    state.counters["sendto_ns"] =
        static_cast<double>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(viaSendto).count()) /
        static_cast<double>(state.iterations() * kBurst);
}
BENCHMARK(BM_SendUDPAgainstBareSendto);

} // namespace

// Two engines in one process make a linear-PCM RTP connection over loopback
// UDP. A clocked source drives the entries at the real-time cadence of a
// 48 kHz device with 256-frame blocks: A's input sends a 1 kHz tone, B's
// input runs with send off (its record buffer mixes in what it receives) and
// B's output plays. sox measures what B played. The test also counts
// allocations inside the two entries and prints latency and entry times.
//
// The playout pool and the encoder worker are process-wide, so only one
// direction runs: A's output entry is not driven.
#include "tests/engine/core/EngineCoreTestKit.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/FreePort.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/SoxStat.h"
#include "tests/support/TempDir.h"

#include "engine/base/EngineOptions.h"
#include "engine/core/live2lib.h"
#include "engine/core/livelib.h"
#include "engine/dsp/ConnectionQuality.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace {

// The sanitizers slow every block by a varying amount, so a real-time pace
// can only be held to account in ordinary builds; sanitizer builds still
// check the tone, the level and that nothing allocates.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPaceIsChecked = false;
#else
constexpr bool kPaceIsChecked = true;
#endif
} // namespace

using namespace coretest;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRateHz = 48000;
constexpr int kBlockFrames = 256;
constexpr int kLeadInBlocks = 38; // about 200 ms of silence before the tone
constexpr int kToneBlocks = 1875; // 10 s
constexpr int kTailBlocks = 94;   // 500 ms for the tone to come through
constexpr int kBlocks = kLeadInBlocks + kToneBlocks + kTailBlocks;
constexpr double kToneAmplitude = 0.501187;  // -6 dBFS
constexpr double kConverterGain = 0.919;     // the receiver's 44.1 -> 48 kHz conversion
constexpr int kWindowFrames = kRateHz / 200; // 5 ms

// A's socket sends to B's port: the send callback is a plain function.
int sendSocket = -1;
sockaddr_in sendTo{};
int SendToB(const unsigned char *data, int length) {
    return static_cast<int>(::sendto(sendSocket, data, static_cast<size_t>(length), 0,
                                     reinterpret_cast<const sockaddr *>(&sendTo), sizeof sendTo));
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * (v.size() - 1))];
}

void WriteRaw(const std::string &path, const int32_t *samples, size_t count) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char *>(samples), static_cast<std::streamsize>(count * 4));
}

testsupport::SoxStat ChannelStat(const std::string &path, int channel) {
    std::string output;
    const int code = testsupport::RunProgram("sox",
                                             {"-t", "raw", "-r", std::to_string(kRateHz), "-e",
                                              "signed-integer", "-b", "32", "-c", "2", path, "-n",
                                              "remix", std::to_string(channel), "stat"},
                                             &output);
    EXPECT_EQ(code, 0) << output;
    return testsupport::ParseSoxStat(output);
}

// The lowest RMS of any run of `window` frames (right channel), relative to
// the RMS of the whole range, in dB.
double LowestWindowDb(const int32_t *stereo, int frames, int window) {
    std::vector<double> cumulative(static_cast<size_t>(frames) + 1, 0.0);
    for (int i = 0; i < frames; ++i) {
        const double v = stereo[2 * i + 1] / 2147483648.0;
        cumulative[i + 1] = cumulative[i] + v * v;
    }
    double lowest = cumulative[window];
    for (int at = 1; at + window <= frames; ++at) {
        lowest = std::min(lowest, cumulative[at + window] - cumulative[at]);
    }
    const double whole = cumulative[frames] / frames;
    return 10 * std::log10(lowest / window / whole);
}

double Rms(const int32_t *stereo, int frames, int channel) {
    double sum = 0;
    for (int i = 0; i < frames; ++i) {
        const double v = stereo[2 * i + channel] / 2147483648.0;
        sum += v * v;
    }
    return std::sqrt(sum / frames);
}

TEST(EngineLoopback, L16ToneCrossesTwoEnginesWithoutGapsOrAllocations) {
    testsupport::TempDir dir;
    const int portA = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
    const int portB = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
    sendSocket = testsupport::BoundLoopbackSocket(testsupport::PortKind::Udp, portA);
    const int receiveSocket = testsupport::BoundLoopbackSocket(testsupport::PortKind::Udp, portB);
    ASSERT_GE(sendSocket, 0);
    ASSERT_GE(receiveSocket, 0);
    sendTo.sin_family = AF_INET;
    sendTo.sin_port = htons(static_cast<uint16_t>(portB));
    sendTo.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

    initlive configA = HeadlessConfig(ProtocolRTP);
    configA.netrate = 44100;
    configA.inputmode = 1; // two-channel device input, left sent
    configA.sendfunc = SendToB;
    initlive configB = configA;
    configB.sendfunc = CaptureSend; // B sends nothing: its input runs with send off
    livelib a, b;
    ASSERT_EQ(a.Init(&configA), 0);
    ASSERT_EQ(b.Init(&configB), 0);
    for (livelib *e : {&a, &b}) {
        e->SetProcessing(ChainOnly(), 0, 0, 0);
    }
    b.setOption(OptionJitterBounds, 40 | (200 << 16));
    b.setOption(OptionRecordMix, 4);

    // Everything the source thread keeps is allocated before it starts.
    std::vector<int32_t> input(2 * kBlockFrames), silence(2 * kBlockFrames, 0);
    std::vector<int32_t> played(static_cast<size_t>(2) * kBlocks * kBlockFrames);
    std::vector<int32_t> recorded(static_cast<size_t>(2) * kBlocks * kBlockFrames);
    std::vector<uint32_t> underrunsAfter(kBlocks);
    std::vector<double> inAMicros(kBlocks), inBMicros(kBlocks), outBMicros(kBlocks);

    testsupport::StartCountingAllocations(testsupport::CountOn::WatchedThreads);
    std::atomic<bool> receiving{true};
    // How long each thread was held up at worst (ms): the receive thread
    // between two passes, the source behind its block clock.
    double receiverHeldMs = 0;
    double sourceLateMs = 0;
    std::thread receiver([&] {
        std::vector<uint8_t> datagram(2048);
        pollfd p{receiveSocket, POLLIN, 0};
        auto lastPass = Clock::now();
        // Like the controller's receive thread: what arrived, then the
        // decoding the output needs next.
        while (receiving.load()) {
            const auto now = Clock::now();
            receiverHeldMs = std::max(
                receiverHeldMs, std::chrono::duration<double, std::milli>(now - lastPass).count());
            lastPass = now;
            if (::poll(&p, 1, 10) > 0) {
                const ssize_t n =
                    ::recv(receiveSocket, datagram.data(), datagram.size(), MSG_DONTWAIT);
                if (n > 0) {
                    b.ReceiveUDP(datagram.data(), static_cast<int>(n));
                }
            }
            b.FillPlayout();
        }
    });

    auto micros = [](Clock::time_point from) {
        return std::chrono::duration<double, std::micro>(Clock::now() - from).count();
    };
    std::thread source([&] {
        const auto period = std::chrono::nanoseconds(1000000000LL * kBlockFrames / kRateHz);
        auto due = Clock::now();
        for (int n = 0; n < kBlocks; ++n) {
            sourceLateMs =
                std::max(sourceLateMs,
                         std::chrono::duration<double, std::milli>(Clock::now() - due).count());
            const bool tone = n >= kLeadInBlocks && n < kLeadInBlocks + kToneBlocks;
            for (int i = 0; i < kBlockFrames; ++i) {
                const long t = static_cast<long>(n - kLeadInBlocks) * kBlockFrames + i;
                const int32_t s = tone ? Sine(kToneAmplitude, 1000, kRateHz, t) : 0;
                input[2 * i] = input[2 * i + 1] = s;
            }
            std::fill(silence.begin(), silence.end(), 0);
            int32_t *out = played.data() + static_cast<size_t>(2) * n * kBlockFrames;

            const int32_t *record = nullptr;
            {
                testsupport::WatchAllocations watch; // only inside the entries
                auto start = Clock::now();
                a.ASIOAudioIn(input.data(), kBlockFrames, true);
                inAMicros[n] = micros(start);
                start = Clock::now();
                record = b.ASIOAudioIn(silence.data(), kBlockFrames, false);
                inBMicros[n] = micros(start);
                start = Clock::now();
                b.ASIOAudioOut(out, kBlockFrames);
                outBMicros[n] = micros(start);
            }

            std::copy(record, record + 2 * kBlockFrames,
                      recorded.data() + static_cast<size_t>(2) * n * kBlockFrames);
            underrunsAfter[n] = b.Core()->OutputUnderruns();
            due += period;
            std::this_thread::sleep_until(due);
        }
    });
    source.join();
    receiving = false;
    receiver.join();
    ::close(sendSocket);
    ::close(receiveSocket);

    EXPECT_EQ(testsupport::StopCountingAllocations(), 0) << "the entries must not allocate";

    // Onsets: where the tone starts at A's input and at B's output.
    const int inputOnset = kLeadInBlocks * kBlockFrames;
    int outputOnset = -1;
    for (size_t i = 0; i < played.size() / 2; ++i) {
        if (std::abs(played[2 * i + 1]) > (1 << 26)) {
            outputOnset = static_cast<int>(i);
            break;
        }
    }
    ASSERT_GT(outputOnset, inputOnset) << "B never played the tone";
    const int latencyFrames = outputOnset - inputOnset;
    const int steadyFrom = outputOnset + kRateHz / 50; // past the onset's edge
    const int steadyTo = outputOnset + kToneBlocks * kBlockFrames - kRateHz / 50;
    ASSERT_LT(steadyTo, kBlocks * kBlockFrames) << "latency " << latencyFrames << " frames";

    std::printf("end-to-end latency: %.1f ms\n", latencyFrames * 1000.0 / kRateHz);
    std::printf("A input entry: median %.1f us, p99 %.1f us\n", Percentile(inAMicros, 0.5),
                Percentile(inAMicros, 0.99));
    std::printf("B input entry: median %.1f us, p99 %.1f us\n", Percentile(inBMicros, 0.5),
                Percentile(inBMicros, 0.99));
    std::printf("B output entry: median %.1f us, p99 %.1f us\n", Percentile(outBMicros, 0.5),
                Percentile(outBMicros, 0.99));

    // sox: frequency and level on both channels of what B played.
    const std::string playedFile = dir.File("played.raw");
    WriteRaw(playedFile, played.data() + 2 * static_cast<size_t>(steadyFrom),
             2 * static_cast<size_t>(steadyTo - steadyFrom));
    std::vector<int32_t> tone(2 * static_cast<size_t>(kToneBlocks) * kBlockFrames);
    for (size_t i = 0; i < tone.size() / 2; ++i) {
        tone[2 * i] = tone[2 * i + 1] = Sine(kToneAmplitude, 1000, kRateHz, long(i));
    }
    const std::string inputFile = dir.File("input.raw");
    WriteRaw(inputFile, tone.data(), tone.size());
    const double inputRms = ChannelStat(inputFile, 1).Get("RMS     amplitude");
    for (int channel : {1, 2}) {
        SCOPED_TRACE(channel);
        const testsupport::SoxStat stat = ChannelStat(playedFile, channel);
        EXPECT_NEAR(stat.Get("Rough   frequency"), 1000, 2);
        const double ratioDb =
            20 * std::log10(stat.Get("RMS     amplitude") / (inputRms * kConverterGain));
        EXPECT_NEAR(ratioDb, 0, 0.2);
    }

    // No gap: every 5 ms window within 3 dB of the steady level; no
    // underrun once playout has started.
    const int32_t *steady = played.data() + 2 * static_cast<size_t>(steadyFrom);
    const double steadyRms = Rms(steady, steadyTo - steadyFrom, 1);
    const double lowestWindowDb = LowestWindowDb(steady, steadyTo - steadyFrom, kWindowFrames);
    int playoutStart = 1;
    while (playoutStart < kBlocks &&
           underrunsAfter[playoutStart] != underrunsAfter[playoutStart - 1]) {
        ++playoutStart;
    }
    const int lastToneBlock = steadyTo / kBlockFrames;
    EXPECT_LT(playoutStart, outputOnset / kBlockFrames);
    const int lateUnderruns = underrunsAfter[lastToneBlock] - underrunsAfter[playoutStart];
    ConnectionQuality far{}, local{};
    b.GetConnectionQuality(&far, &local);
    // A source that falls behind catches up with blocks back to back: B's
    // output then plays in an instant what A only just sent. A thread held
    // up for longer than B holds ahead (the end-to-end latency less the
    // packet A fills) must leave a gap, whatever the engines do; shorter
    // hold-ups must not.
    const double aheadMs = latencyFrames * 1000.0 / kRateHz - 20;
    const bool threadsKeptPace = receiverHeldMs < aheadMs && sourceLateMs < aheadMs;
    std::printf("held up at worst: receive thread %.1f ms, source %.1f ms (B holds %.1f ms)\n",
                receiverHeldMs, sourceLateMs, aheadMs);
    if (kPaceIsChecked && threadsKeptPace) {
        EXPECT_GT(lowestWindowDb, -3);
        EXPECT_EQ(lateUnderruns, 0) << "output underruns after playout started";
        EXPECT_EQ(local.underruns, 0);
        EXPECT_EQ(local.errors, 0);
    } else {
        std::printf("%s, pace not checked: lowest window %.2f dB, %d late "
                    "underruns, %d receiver underruns, %d errors\n",
                    kPaceIsChecked ? "a thread held up past the buffer" : "sanitizer build",
                    lowestWindowDb, lateUnderruns, local.underruns, local.errors);
    }

    // B's record buffer: its own (silent) input left, the tone right.
    const int recordFrom = steadyFrom + kRateHz / 10; // the return ring's 50 ms behind
    for (int at = recordFrom; at < steadyTo; ++at) {
        ASSERT_EQ(recorded[2 * static_cast<size_t>(at)], 0) << "frame " << at;
    }
    const double recordedRight =
        Rms(recorded.data() + 2 * static_cast<size_t>(recordFrom), steadyTo - recordFrom, 1);
    EXPECT_NEAR(20 * std::log10(recordedRight / steadyRms), 0, 0.5);
}

} // namespace

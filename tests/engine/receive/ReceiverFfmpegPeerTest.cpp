// ffmpeg sends a 1 kHz tone as L16 RTP to our receiver, directly or through
// a relay that delays, reorders and drops datagrams; a test receive thread
// hands the datagrams in, and a pump
// plays 256-frame blocks at the real-time pace of 48 kHz, as the output
// device would. sox measures what was played.
#include "engine/base/EngineTypes.h"
#include "engine/receive/PlayoutBuffers.h"
#include "engine/base/initlive.h"
#include "engine/receive/liveudp.h"
#include "tests/support/FreePort.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/SoxStat.h"
#include "tests/support/TempDir.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kOutRateHz = 48000;
constexpr int kOutChannels = 2;
constexpr int kTickFrames = 256; // one device block
constexpr int kToneSeconds = 10;
constexpr int kInputFrames = kToneSeconds * kOutRateHz;
const std::string kRelayTool = ORVI_RTP_RELAY_TOOL;

struct DryRun {
    size_t startFrame; // in the recording
    size_t frames;
};

struct BufferSample {
    double seconds; // since the first datagram
    int bufferMs;
};

// The receiver with its receive thread and its output pump.
class PlayoutRig {
  public:
    explicit PlayoutRig(uint32_t jitter) {
        InitWavBuf();
        config.protocol = ProtocolRTP;
        config.outrate = kOutRateHz;
        config.outchannels = kOutChannels;
        config.blockms = 20;
        config.jitter = jitter;
        config.state = 1;
        rx = std::make_unique<liveudp>(&config);
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
        port = ntohs(addr.sin_port);
        recording.reserve(static_cast<size_t>(kToneSeconds + 5) * kOutRateHz * kOutChannels);
        receiver = std::thread([this] { ReceiveLoop(); });
        pump = std::thread([this] { PumpLoop(); });
    }

    ~PlayoutRig() {
        Stop();
        close(fd);
    }

    // Waits until datagrams stopped and everything was played, then stops.
    void Finish() {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const auto quiet = Clock::now() - lastDatagram.load();
            if (datagrams > 0 && quiet > std::chrono::milliseconds(700) && !holding) {
                break;
            }
        }
        Stop();
        // The final dry run lasts to the end: the stream is over.
        if (!dryRuns.empty() &&
            dryRuns.back().startFrame + dryRuns.back().frames == recording.size() / kOutChannels) {
            recording.resize(dryRuns.back().startFrame * kOutChannels);
            dryRuns.pop_back();
        }
    }

    void Stop() {
        running = false;
        if (receiver.joinable()) {
            receiver.join();
        }
        if (pump.joinable()) {
            pump.join();
        }
    }

    size_t RecordedFrames() const { return recording.size() / kOutChannels; }

    // The longest run of played frames (dry ticks left out) whose left
    // sample is exactly 0: what the receiver itself put out as silence.
    size_t LongestPlayedSilence() const {
        size_t longest = 0, run = 0;
        size_t dry = 0; // index into dryRuns
        for (size_t frame = 0; frame < RecordedFrames(); ++frame) {
            while (dry < dryRuns.size() && dryRuns[dry].startFrame + dryRuns[dry].frames <= frame) {
                ++dry;
            }
            if (dry < dryRuns.size() && frame >= dryRuns[dry].startFrame) {
                run = 0;
                continue;
            }
            run = recording[frame * kOutChannels] == 0 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    }

    size_t DryFrames() const {
        size_t n = 0;
        for (const DryRun &d : dryRuns) {
            n += d.frames;
        }
        return n;
    }

    initlive config{};
    std::unique_ptr<liveudp> rx;
    int port = 0;
    std::vector<int32_t> recording; // from the first played block
    std::vector<DryRun> dryRuns;    // pump ran dry after playout started
    std::vector<BufferSample> bufferMs;
    std::atomic<long> datagrams{0};

  private:
    // Hands each datagram in as it arrives: the relay's jitter is what the
    // receiver is tested against, so the rig adds none of its own.
    void ReceiveLoop() {
        std::vector<uint8_t> buffer(kSlotBytes + 64);
        Clock::time_point first{};
        while (running) {
            pollfd pfd{fd, POLLIN, 0};
            if (poll(&pfd, 1, 10) <= 0) {
                continue;
            }
            const ssize_t n = recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (n < 0) {
                continue;
            }
            const auto now = Clock::now();
            if (datagrams++ == 0) {
                first = now;
            }
            lastDatagram = now;
            rx->ReceiveUDP(buffer.data(), static_cast<int>(n));
            bufferMs.push_back(
                {std::chrono::duration<double>(now - first).count(), rx->BufferMs()});
        }
    }

    // Plays like the output device: it fetches when the alarm is up, and
    // while playing whenever what it holds does not fill the next device
    // block. A fetch that finds nothing ends playing (the receiver buffers
    // again) until the next alarm. It waits for the lock: the output path's
    // non-blocking fetch has its own test, here a rare busy lock would be
    // counted against the jitter buffer.
    void PumpLoop() {
        WavBuf *held[64];
        size_t heldCount = 0, heldOffset = 0;
        int heldFrames = 0;
        bool started = false; // recording since the first block
        bool playing = false;
        auto fetch = [&] {
            WavBuf *blocks[kPlayoutBlocks];
            const int n = rx->SendAudio(blocks);
            for (int i = 0; i < n && heldCount < 64; ++i) {
                held[heldCount++] = blocks[i];
                heldFrames += blocks[i]->count;
            }
            return n;
        };
        const auto period = std::chrono::nanoseconds(1000000000LL * kTickFrames / kOutRateHz);
        auto next = Clock::now();
        while (running) {
            next += period;
            std::this_thread::sleep_until(next);
            if (rx->PlayoutReady() && fetch() > 0) {
                rx->ClearPlayoutReady();
                playing = true;
            }
            if (playing && heldFrames < kTickFrames && fetch() == 0 && heldFrames == 0) {
                playing = false;
            }
            started = started || heldFrames > 0;
            holding = heldFrames > 0;
            if (!started) {
                continue;
            }
            int frames = 0;
            while (frames < kTickFrames && heldCount > 0) {
                WavBuf *b = held[0];
                const int take =
                    std::min<int>(kTickFrames - frames, b->count - static_cast<int>(heldOffset));
                recording.insert(recording.end(), b->samples + heldOffset * kOutChannels,
                                 b->samples + (heldOffset + take) * kOutChannels);
                heldOffset += take;
                frames += take;
                heldFrames -= take;
                if (static_cast<int>(heldOffset) == b->count) {
                    LoadUnprepare(b); // played
                    std::move(held + 1, held + heldCount, held);
                    --heldCount;
                    heldOffset = 0;
                }
            }
            if (frames < kTickFrames) {
                const size_t at = RecordedFrames();
                recording.insert(recording.end(),
                                 static_cast<size_t>(kTickFrames - frames) * kOutChannels, 0);
                if (!dryRuns.empty() && dryRuns.back().startFrame + dryRuns.back().frames == at) {
                    dryRuns.back().frames += kTickFrames - frames;
                } else {
                    dryRuns.push_back({at, static_cast<size_t>(kTickFrames - frames)});
                }
            }
        }
        for (size_t i = 0; i < heldCount; ++i) {
            LoadUnprepare(held[i]);
        }
    }

    int fd = -1;
    std::atomic<bool> running{true};
    std::atomic<bool> holding{false};
    std::atomic<Clock::time_point> lastDatagram{Clock::now()};
    std::thread receiver;
    std::thread pump;
};

std::vector<std::string> Ffmpeg(int port, int channels, const std::string &source) {
    return {"-hide_banner",
            "-loglevel",
            "error",
            "-re",
            "-f",
            "lavfi",
            "-i",
            source,
            "-t",
            std::to_string(kToneSeconds),
            "-c:a",
            "pcm_s16be",
            "-ac",
            std::to_string(channels),
            "-f",
            "rtp",
            "rtp://127.0.0.1:" + std::to_string(port)};
}

void RunFfmpeg(const std::vector<std::string> &args) {
    testsupport::PeerProcess ffmpeg("ffmpeg", args);
    std::string error;
    ASSERT_TRUE(ffmpeg.Start(&error)) << error;
    EXPECT_EQ(ffmpeg.Wait(std::chrono::seconds(kToneSeconds + 15)), 0) << ffmpeg.Log();
}

// sox's figures of one channel of the recording.
testsupport::SoxStat Measure(const PlayoutRig &rig, int channel) {
    testsupport::TempDir dir;
    const std::string file = dir.File("played.raw");
    testsupport::WriteFile(file, std::string(reinterpret_cast<const char *>(rig.recording.data()),
                                             rig.recording.size() * sizeof(int32_t)));
    std::string output;
    const int code = testsupport::RunProgram(
        "sox",
        {"-t", "raw", "-r", std::to_string(kOutRateHz), "-e", "signed-integer", "-b", "32", "-c",
         std::to_string(kOutChannels), file, "-n", "remix", std::to_string(channel), "stat"},
        &output);
    EXPECT_EQ(code, 0) << output;
    return testsupport::ParseSoxStat(output);
}

void ExpectTone(const PlayoutRig &rig, int channel) {
    const testsupport::SoxStat stat = Measure(rig, channel);
    ASSERT_TRUE(stat.Has("Rough   frequency")) << "channel " << channel;
    EXPECT_NEAR(stat.Get("Rough   frequency"), 1000, 2) << "channel " << channel;
}

// The audio played (waits for the buffer left out) against the tone sent,
// within the buffer's latency and the converter's look-ahead: a lost packet
// must be replaced by a block of the same length. Where the output had to
// wait for the buffer, packets that came too late for the restart are
// dropped: up to the time it waited.
void ExpectLength(const PlayoutRig &rig) {
    const size_t played = rig.RecordedFrames() - rig.DryFrames();
    const int latencyMs = rig.rx->Quality().totalLatencyMs;
    const double tolerance = latencyMs * kOutRateHz / 1000 + 100 + rig.DryFrames();
    std::printf("played %zu frames for %d sent, latency %d ms\n", played, kInputFrames, latencyMs);
    EXPECT_NEAR(static_cast<double>(played), kInputFrames, tolerance);
}

void Report(const PlayoutRig &rig) {
    const ReceiverQuality q = rig.rx->Quality();
    size_t dryFrames = 0;
    for (const DryRun &d : rig.dryRuns) {
        dryFrames += d.frames;
    }
    std::printf("datagrams %ld, lost reads (underruns) %d, sequence errors %d, pump dry %zu times "
                "(%zu frames), buffer now %d ms\n",
                rig.datagrams.load(), q.underruns, q.sequenceErrors, rig.dryRuns.size(), dryFrames,
                rig.rx->BufferMs());
    for (const DryRun &d : rig.dryRuns) {
        std::printf("  dry at %.3f s for %zu frames\n", d.startFrame / double(kOutRateHz),
                    d.frames);
    }
}

class FfmpegL16 : public testing::TestWithParam<int> {};

TEST_P(FfmpegL16, PlaysTheToneWithoutAGap) {
    const int channels = GetParam(); // payload type 11 mono, 10 stereo
    PlayoutRig rig(100);
    RunFfmpeg(Ffmpeg(rig.port, channels, "sine=f=1000:r=44100"));
    rig.Finish();
    Report(rig);
    EXPECT_EQ(rig.rx->ReceivedCodec(), EncoderL16);
    EXPECT_EQ(rig.rx->ReceivedChannels(), channels);
    EXPECT_EQ(rig.rx->LastPayloadType(), channels == 1 ? 11 : 10);
    EXPECT_TRUE(rig.dryRuns.empty()) << "the pump ran dry at frame " << rig.dryRuns[0].startFrame;
    EXPECT_EQ(rig.rx->Quality().underruns, 0);
    ExpectTone(rig, 1);
    ExpectTone(rig, 2);
    ExpectLength(rig);
}

INSTANTIATE_TEST_SUITE_P(Channels, FfmpegL16, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int> &i) {
                             return i.param == 1 ? "mono_pt11" : "stereo_pt10";
                         });

unsigned RelaySeed() {
    const char *fixed = std::getenv("ORVI_RELAY_SEED");
    const unsigned seed = fixed != nullptr ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10))
                                           : std::random_device{}();
    std::printf("relay seed %u (repeat with ORVI_RELAY_SEED=%u)\n", seed, seed);
    return seed;
}

// ffmpeg -> relay (0-40 ms delay, some loss) -> receiver with a jitter
// minimum of 20 ms and a maximum of 200 ms. Packets of 512 samples, as our
// own L16 sender makes them.
void RunThroughRelay(double lossPercent, PlayoutRig *rig) {
    const int relayPort = testsupport::FreeRtpPortPair();
    testsupport::PeerProcess relay(kRelayTool,
                                   {std::to_string(relayPort), std::to_string(rig->port), "0", "40",
                                    std::to_string(lossPercent), std::to_string(RelaySeed()), "1"});
    std::string error;
    ASSERT_TRUE(relay.Start(&error)) << error;
    ASSERT_TRUE(relay.WaitUntil([&] { return relay.Log().find("seed=") != std::string::npos; },
                                std::chrono::seconds(5)));
    RunFfmpeg(Ffmpeg(relayPort, 1, "sine=f=1000:r=44100:samples_per_frame=512"));
    EXPECT_EQ(relay.Wait(std::chrono::seconds(10)), 0);
    std::printf("%s", relay.Log().c_str());
    rig->Finish();
    Report(*rig);
}

void ExpectBufferFollowsTheJitter(const PlayoutRig &rig) {
    constexpr int kMinMs = 20, kMaxMs = 200;
    double risenAt = -1;
    int highest = 0;
    for (const BufferSample &s : rig.bufferMs) {
        if (risenAt < 0 && s.bufferMs > kMinMs) {
            risenAt = s.seconds;
        }
        highest = std::max(highest, s.bufferMs);
    }
    std::printf("buffer above the minimum after %.2f s, at most %d ms\n", risenAt, highest);
    EXPECT_GE(risenAt, 0);
    EXPECT_LE(risenAt, 5.0);
    EXPECT_LE(highest, kMinMs + kMaxMs);
}

constexpr uint32_t kRelayJitter = (200u << 16) | 20u;

TEST(FfmpegRelay, JitterRaisesTheBufferWithinItsMaximum) {
    PlayoutRig rig(kRelayJitter);
    RunThroughRelay(0, &rig);
    ExpectBufferFollowsTheJitter(rig);
    ExpectLength(rig);
}

TEST(FfmpegRelay, LossesAreConcealedWithoutSilence) {
    PlayoutRig rig(kRelayJitter);
    RunThroughRelay(5, &rig);
    ExpectBufferFollowsTheJitter(rig);
    EXPECT_GT(rig.rx->Quality().underruns, 0);
    EXPECT_GT(rig.rx->Quality().sequenceErrors, 0);
    // A lost packet repeats the last block: the receiver never plays silence.
    EXPECT_LE(rig.LongestPlayedSilence(), 2u);
    // Where a loss meets a run of late packets the store can run empty at a
    // 20 ms minimum; the output then waits for the buffer. Printed, as the
    // buffering arithmetic allows it.
    size_t longestDry = 0;
    for (const DryRun &d : rig.dryRuns) {
        longestDry = std::max(longestDry, d.frames);
    }
    std::printf("longest wait for the buffer %zu frames (one packet: %d)\n", longestDry,
                512 * kOutRateHz / 44100);
    ExpectLength(rig);
}

} // namespace

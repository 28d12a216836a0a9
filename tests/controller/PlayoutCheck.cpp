#include "tests/controller/PlayoutCheck.h"

#include "platform/audio/WavFile.h"
#include "tests/support/FreePort.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

namespace playoutcheck {

namespace {

using namespace std::chrono_literals;

constexpr int kRateHz = 48000;
constexpr int kHoleFrames = kRateHz / 1000; // 1 ms
constexpr int kPacketFrames = kRateHz / 50; // 20 ms
// The driver's station buffers 100 ms (jitter minimum 100, maximum 0).
constexpr int kBufferTargetFrames = kRateHz / 10;
// The least the receiver holds ahead while playing: the buffer target and
// the output queue (three packets' blocks, the oldest partly played, so two
// whole ones), so audio that comes later than this leaves a hole whatever
// the receiver does.
constexpr int kAheadMs = 100 + 2 * 20;
// The relay ends once datagrams stopped for this long.
constexpr int kRelayIdleSeconds = 2;

std::vector<std::string> SenderArgs(const std::string &source, int seconds, int port) {
    std::vector<std::string> args = {"-hide_banner", "-loglevel", "error", "-re", "-f", "lavfi"};
    if (source == "l16") {
        // Standard L16 at 44.1 kHz, mono, 20 ms: 1776-byte datagrams.
        args.insert(args.end(), {"-i", "sine=f=1000:r=44100:samples_per_frame=882", "-t",
                                 std::to_string(seconds), "-ac", "1", "-c:a", "pcm_s16be"});
    } else {
        args.insert(args.end(),
                    {"-i", "sine=f=1000:r=8000:samples_per_frame=160", "-t",
                     std::to_string(seconds), "-ac", "1", "-ar", "8000", "-c:a", "pcm_alaw"});
    }
    args.insert(args.end(),
                {"-f", "rtp", "rtp://127.0.0.1:" + std::to_string(port) + "?pkt_size=2000"});
    return args;
}

// The number after "name=" or "name " in text; -1 when absent.
long Field(const std::string &text, const std::string &name) {
    const size_t at = text.rfind(name);
    if (at == std::string::npos) {
        return -1;
    }
    return std::strtol(text.c_str() + at + name.size(), nullptr, 10);
}

// Holes, length: the left channel from its first to its last sound.
void Judge(const orviaudio::WavAudio &wav, int seconds, Result *r) {
    const int channels = std::max(wav.channels, 1);
    const size_t frames = wav.samples.size() / static_cast<size_t>(channels);
    auto left = [&](size_t f) { return wav.samples[f * channels]; };
    size_t first = 0;
    while (first < frames && left(first) == 0) {
        ++first;
    }
    size_t last = frames;
    while (last > first && left(last - 1) == 0) {
        --last;
    }
    r->sentSeconds = seconds;
    r->playedSeconds = static_cast<double>(last - first) / kRateHz;
    size_t run = 0;
    auto endRun = [&] {
        if (run >= static_cast<size_t>(kHoleFrames)) {
            ++r->holes;
            const double ms = run * 1000.0 / kRateHz;
            r->holeMs += ms;
            r->longestHoleMs = std::max(r->longestHoleMs, ms);
        }
        run = 0;
    };
    for (size_t f = first; f < last; ++f) {
        if (left(f) == 0) {
            ++run;
        } else {
            endRun();
        }
    }
    endRun();
    // Audio the sender delivered unevenly can come out that much longer (a
    // late stretch) or shorter (a backlog dropped to keep the latency). A
    // lost packet the receiver did not conceal (lost while it was still
    // buffering, or bridged by what it held ahead) shortens the audio by
    // its length instead of leaving a hole.
    const long excessFrames =
        std::labs(static_cast<long>(last - first) - static_cast<long>(seconds) * kRateHz);
    const long lostNotConcealed = std::max(0L, r->lostPackets - r->concealed);
    r->lengthOk = excessFrames <= kBufferTargetFrames + kPacketFrames +
                                      r->senderSpreadMs * (kRateHz / 1000) +
                                      lostNotConcealed * kPacketFrames;
}

void Decide(const Condition &c, Result *r) {
    std::vector<std::string> failed;
    // Audio that came later than the receiver holds ahead is one late
    // stretch: the hole it leaves counts as a lost packet would.
    const long senderLate = r->senderSpreadMs > kAheadMs ? 1 : 0;
    if (r->lostPackets == 0 && senderLate == 0 && !c.senderChange && r->holes > 0) {
        failed.push_back("holes without a lost packet");
    }
    if (r->holes > std::max<long>(r->lostPackets + senderLate, c.senderChange ? 1 : 0)) {
        failed.push_back("more holes than lost packets");
    }
    if (!r->lengthOk && !c.senderChange) {
        failed.push_back("length off by more than the buffer and a packet");
    }
    if (r->keptOutInput != 0 || r->keptOutOutput != 0) {
        failed.push_back("audio blocks kept out of the engine");
    }
    if (r->playedSeconds < r->sentSeconds / 2) {
        failed.push_back("the tone was hardly played");
    }
    r->passed = failed.empty();
    for (const std::string &f : failed) {
        r->why += (r->why.empty() ? "" : "; ") + f;
    }
}

} // namespace

const std::vector<Condition> &Conditions() {
    static const std::vector<Condition> all = [] {
        std::vector<Condition> c;
        c.push_back({"clean", "pcma", 0, 0, 0, {}, false});
        c.push_back({"jitter20", "pcma", 0, 20, 0, {}, false});
        c.push_back({"jitter40", "pcma", 0, 40, 0, {}, false});
        c.push_back({"reorder5", "pcma", 0, 0, 0, {"--reorder", "5"}, false});
        c.push_back({"duplicate5", "pcma", 0, 0, 0, {"--duplicate", "5"}, false});
        c.push_back({"loss2", "pcma", 0, 0, 2, {}, false});
        c.push_back({"burst5", "pcma", 0, 0, 0, {"--burst", "5:4"}, false});
        c.push_back({"ssrc", "pcma", 0, 0, 0, {"--ssrc-change-at", "HALF"}, true});
        c.push_back({"ptchange", "pcma", 0, 0, 0, {"--pt-change-at", "HALF:0"}, true});
        c.push_back({"large", "l16", 0, 0, 0, {}, false});
        return c;
    }();
    return all;
}

const Condition *FindCondition(const std::string &name) {
    for (const Condition &c : Conditions()) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

Result Run(const Condition &c, const Setup &setup) {
    Result r;
    r.seed = setup.seed != 0 ? setup.seed : std::random_device{}();
    std::unique_ptr<testsupport::TempDir> temp;
    std::string dir = setup.keepDir;
    if (dir.empty()) {
        temp = std::make_unique<testsupport::TempDir>();
        dir = temp->path();
    }
    const std::string capture = dir + "/" + c.name + "-" + setup.phase + ".wav";
    const int relayPort = testsupport::FreeRtpPortPair();
    int driverPort = testsupport::FreeRtpPortPair();
    while (driverPort == relayPort) {
        driverPort = testsupport::FreeRtpPortPair();
    }

    std::vector<std::string> relayArgs = {
        std::to_string(relayPort),        std::to_string(driverPort),
        std::to_string(c.minDelayMs),     std::to_string(c.maxDelayMs),
        std::to_string(c.lossPercent),    std::to_string(r.seed),
        std::to_string(kRelayIdleSeconds)};
    for (std::string option : c.relayOptions) {
        const size_t half = option.find("HALF");
        if (half != std::string::npos) {
            option.replace(half, 4, std::to_string(setup.seconds / 2.0));
        }
        relayArgs.push_back(option);
    }
    // The driver listens until told the tone is over (a file appears), at
    // most for the tone and a long margin for a slow start of the sender on
    // a busy machine, then reports its counts.
    const std::string doneFile = dir + "/" + c.name + "-" + setup.phase + ".done";
    const int listenMs = setup.seconds * 1000 + 30000;
    std::vector<std::string> driverArgs = {"--protocol",
                                           "32",
                                           "--server",
                                           ":" + std::to_string(driverPort),
                                           "--phase",
                                           setup.phase,
                                           "--out",
                                           capture,
                                           "--script",
                                           "profile,press-connect,until-file:" + doneFile + ":" +
                                               std::to_string(listenMs) +
                                               ",counts,wait:1500,release-connect"};
    if (!setup.keepDir.empty()) {
        driverArgs.insert(driverArgs.end(),
                          {"--trace", dir + "/" + c.name + "-" + setup.phase + "-trace.txt"});
    }

    testsupport::PeerProcess relay(setup.relay, relayArgs);
    testsupport::PeerProcess driver(setup.driver, driverArgs);
    testsupport::PeerProcess sender("ffmpeg", SenderArgs(c.source, setup.seconds, relayPort));
    std::string error;
    if (!relay.Start(&error) || !driver.Start(&error)) {
        r.error = error;
        return r;
    }
    if (!driver.WaitUntil([&] { return driver.Log().find("state 9") != std::string::npos; }, 10s)) {
        r.error = "the driver did not listen: " + driver.Log();
        return r;
    }
    if (!sender.Start(&error)) {
        r.error = error;
        return r;
    }
    // The counts come when the relay has forwarded the last datagram and the
    // driver plays its buffer out; later the listening connection's receive
    // time-out restarts the decoder, a reconfiguration, whose blocks kept
    // out of the engine are no fault. The driver plays on for 1.5 s.
    const auto secondsMs = std::chrono::milliseconds(setup.seconds * 1000);
    const int senderCode = sender.Wait(secondsMs + 20s);
    std::this_thread::sleep_for(300ms); // past the relay's longest delay
    testsupport::WriteFile(doneFile, "");
    const int relayCode = relay.Wait(20s);
    const int driverCode = driver.Wait(30s);
    if (senderCode != 0 || relayCode != 0 || driverCode != 0) {
        r.error = "sender " + std::to_string(senderCode) + ", relay " + std::to_string(relayCode) +
                  ", driver " + std::to_string(driverCode) + "\n" + sender.Log() + relay.Log() +
                  driver.Log();
        return r;
    }
    const std::string relayLog = relay.Log();
    const std::string driverLog = driver.Log();
    if (!setup.keepDir.empty()) {
        const std::string stem = dir + "/" + c.name + "-" + setup.phase;
        testsupport::WriteFile(stem + "-driver.txt", driverLog);
        testsupport::WriteFile(stem + "-relay.txt", relayLog);
    }
    const size_t countsAt = driverLog.rfind("counts ");
    if (countsAt == std::string::npos) {
        r.error = "the driver gave no counts: " + driverLog;
        return r;
    }
    const std::string counts = driverLog.substr(countsAt);
    r.lostPackets = Field(relayLog, "dropped=");
    r.senderGapMs = Field(relayLog, "longest_gap_ms=");
    r.senderSpreadMs = Field(relayLog, "spread_ms=");
    r.concealed = Field(counts, "concealed ");
    r.shortEmptyRing = Field(counts, "short-empty-ring ");
    r.shortLate = Field(counts, "short-late ");
    r.shortLost = Field(counts, "short-lost ");
    r.decodedOnDemand = Field(counts, "on-demand ");
    r.keptOutInput = Field(counts, "kept-out-input ");
    r.keptOutOutput = Field(counts, "kept-out-output ");
    r.outputLateMs = Field(counts, "output-late-ms ");

    orviaudio::WavAudio wav;
    if (!orviaudio::ReadWavFile(capture, &wav, &error)) {
        r.error = "capture: " + error;
        return r;
    }
    r.ran = true;
    Judge(wav, setup.seconds, &r);
    Decide(c, &r);
    return r;
}

int HolesIn(const std::string &wavPath, double fromSeconds, double seconds, int channel) {
    orviaudio::WavAudio wav;
    std::string error;
    if (!orviaudio::ReadWavFile(wavPath, &wav, &error) || channel >= wav.channels) {
        return -1;
    }
    const size_t frames = wav.samples.size() / static_cast<size_t>(wav.channels);
    const auto first = static_cast<size_t>(fromSeconds * wav.rateHz);
    const size_t last = std::min(frames, first + static_cast<size_t>(seconds * wav.rateHz));
    const size_t holeFrames = static_cast<size_t>(wav.rateHz / 1000);
    int holes = 0;
    size_t run = 0;
    for (size_t f = first; f < last; ++f) {
        if (wav.samples[f * wav.channels + channel] == 0) {
            holes += ++run == holeFrames ? 1 : 0;
        } else {
            run = 0;
        }
    }
    return holes;
}

std::string Describe(const Condition &c, const Setup &setup, const Result &r) {
    char line[512];
    std::snprintf(line, sizeof line,
                  "%-10s %-4s seed=%-10u sent=%.3f played=%.3f holes=%d hole_ms=%.1f "
                  "longest_ms=%.1f lost=%ld sender_gap_ms=%ld spread_ms=%ld concealed=%ld "
                  "short(ring/late/lost)=%ld/%ld/%ld "
                  "on_demand=%ld kept_out(in/out)=%ld/%ld output_late_ms=%ld %s%s%s",
                  c.name.c_str(), setup.phase.c_str(), r.seed, r.sentSeconds, r.playedSeconds,
                  r.holes, r.holeMs, r.longestHoleMs, r.lostPackets, r.senderGapMs,
                  r.senderSpreadMs, r.concealed, r.shortEmptyRing, r.shortLate, r.shortLost,
                  r.decodedOnDemand, r.keptOutInput, r.keptOutOutput, r.outputLateMs,
                  !r.ran     ? "DID-NOT-RUN"
                  : r.passed ? "PASS"
                             : "FAIL",
                  r.why.empty() ? "" : ": ", r.why.c_str());
    return line;
}

} // namespace playoutcheck

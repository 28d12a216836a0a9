/*
 * Drives an RTP receiver in simulated time, records what it plays and measures the recording.
 * Datagrams come in live through Drain, or are taken with their times by Capture and given back
 * later through Feed. For each step the caller moves the clock, hands over the datagrams due by
 * then and calls PlayBlock, which moves blocks from the receiver through a queue into the
 * recording. Each PlayBlock adds exactly one device block, padded with zeros if need be, so a
 * position in the recording is also a device time. The measuring functions rely on that to find
 * the tone's start and cut out its steady part.
 */
#include "tests/codecs/bindings/ReceiverLoopbackKit.h"

#include "engine/receive/PlayoutBuffers.h"
#include "tests/codecs/Wav16File.h"
#include "tests/support/SoxStat.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rxloop {

namespace {

// recv cuts off whatever exceeds this, so a datagram must fit in it whole.
constexpr int kDatagramBytes = 2048;
// Where the tone counts as arrived: about -30 dBFS.
constexpr int32_t kOnsetLevel = 1 << 26;
// What a steady tone may stray by: sox's rough frequency and the RMS level.
constexpr double kFrequencyToleranceHz = 2;
constexpr double kLevelToleranceDb = 1.5;
// Zero samples in a row that a tone never has: half a millisecond.
constexpr int kZeroRunLimit = kOutputRateHz / 2000;

} // namespace

// startMs_ is read from the harness's clock, so harness_ must stay declared before it. If the
// socket or the bind fails, fd_ keeps its -1 and Ok() reports it.
LoopbackReceiver::LoopbackReceiver(int port)
    : harness_(ProtocolRTP), startMs_(harness_.clock.now.load()) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) {
        fd_ = fd;
    } else if (fd >= 0) {
        ::close(fd);
    }
}

LoopbackReceiver::~LoopbackReceiver() {
    // Blocks fetched but not played out go back while harness_ still exists; members are destroyed
    // only after this body.
    for (WavBuf *b : queue_) {
        LoadUnprepare(b);
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// `expected` is a running total since construction, not a number for this call, and datagrams
// given to Feed count too. The timeout is in real time, whatever the receiver's clock says.
int LoopbackReceiver::Drain(int expected, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    uint8_t datagram[kDatagramBytes];
    for (;;) {
        const ssize_t n = ::recv(fd_, datagram, sizeof datagram, MSG_DONTWAIT);
        if (n > 0) {
            Receiver().ReceiveUDP(datagram, static_cast<int>(n));
            ++received_;
            continue;
        }
        // Checked only once the socket is empty, so datagrams beyond `expected` are taken as well.
        // After a timeout the smaller count tells the caller of the loss.
        if (received_ >= expected || std::chrono::steady_clock::now() >= until) {
            return received_;
        }
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, 5);
    }
}

std::vector<std::pair<std::vector<uint8_t>, std::chrono::steady_clock::time_point>>
LoopbackReceiver::Capture(const std::function<bool()> &running) {
    std::vector<std::pair<std::vector<uint8_t>, std::chrono::steady_clock::time_point>> got;
    uint8_t datagram[kDatagramBytes];
    bool last = false;
    while (!last) {
        // Asked before the socket is read: once the peer has ended, one more pass without waiting
        // picks up what it sent just before. Asking afterwards could drop those last datagrams.
        last = !running();
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, last ? 0 : 20) <= 0) {
            continue;
        }
        ssize_t n;
        while ((n = ::recv(fd_, datagram, sizeof datagram, MSG_DONTWAIT)) > 0) {
            got.emplace_back(std::vector<uint8_t>(datagram, datagram + n),
                             std::chrono::steady_clock::now());
        }
    }
    return got;
}

void LoopbackReceiver::AdvanceTo(int64_t frame) {
    // Counted from the start each time, so rounding to milliseconds does not add up: frames 256,
    // 512 and 768 give 5, 10 and 16 ms.
    harness_.clock.now = startMs_ + frame * 1000 / kOutputRateHz;
}

void LoopbackReceiver::Feed(const std::vector<uint8_t> &datagram) {
    Receiver().ReceiveUDP(datagram.data(), static_cast<int>(datagram.size()));
    ++received_;
}

int LoopbackReceiver::Fetch() {
    WavBuf *blocks[kPlayoutBlocks];
    const int n = Receiver().SendAudio(blocks);
    queue_.insert(queue_.end(), blocks, blocks + n);
    return n;
}

// As the engine's output path: fetch on the receiver's alarm, play from the
// queue, refill once inside the block when it runs dry, fetch again when the
// last queued block was used up.
void LoopbackReceiver::PlayBlock() {
    // The alarm is cleared only when blocks came; otherwise it stays set and the next device block
    // tries again.
    if (Receiver().PlayoutReady() && Fetch() >= 1) {
        Receiver().ClearPlayoutReady();
    }
    const int channels = harness_.config.outchannels;
    int done = 0;
    bool fetchedAgain = false;
    bool usedLast = false;
    while (done < kDeviceBlockFrames) {
        if (queue_.empty()) {
            // Refills at most once, and only after something was played in this block. The refill
            // stands in for the fetch at the end, so usedLast is cleared until another block
            // empties the queue.
            if (!fetchedAgain && done > 0) {
                fetchedAgain = true;
                usedLast = false;
                if (Fetch() > 0) {
                    continue;
                }
            }
            break;
        }
        WavBuf *block = queue_.front();
        // offset_ counts frames and carries over between calls. A block of 1152 frames fills four
        // device blocks and gives 128 frames to a fifth, which takes its other 128 from the next
        // block.
        const int n = std::min(block->count - offset_, kDeviceBlockFrames - done);
        played_.insert(played_.end(), block->samples + offset_ * channels,
                       block->samples + (offset_ + n) * channels);
        done += n;
        offset_ += n;
        if (offset_ >= block->count) {
            LoadUnprepare(block);
            queue_.pop_front();
            offset_ = 0;
            usedLast = queue_.empty();
        }
    }
    // Set before the check for a shortfall: silence before the stream is no underrun, but a first
    // block that runs dry halfway is.
    if (done > 0) {
        started_ = true;
    }
    if (done < kDeviceBlockFrames) {
        played_.insert(played_.end(), static_cast<size_t>(kDeviceBlockFrames - done) * channels, 0);
        Receiver().SetError(ReceiveStateNothingToPlay);
        if (started_) {
            ++underrunsAfterStart_;
        }
    }
    if (usedLast) {
        Fetch();
    }
}

std::vector<ToneMeasure> MeasureSteadyTone(const std::vector<int32_t> &played, int frames,
                                           const std::string &directory) {
    const int total = static_cast<int>(played.size() / 2);
    int onset = 0;
    // Either channel reaching the level ends the search.
    while (onset < total && std::abs(played[2 * static_cast<size_t>(onset) + 1]) < kOnsetLevel &&
           std::abs(played[2 * static_cast<size_t>(onset)]) < kOnsetLevel) {
        ++onset;
    }
    // With an onset at frame 4800 and 57600 frames to measure, the part runs from 52800 to 110400.
    const int from = onset + kOutputRateHz; // after the first second
    const int to = from + frames;
    if (onset >= total) {
        ADD_FAILURE() << "no tone was played";
        return {};
    }
    if (to > total) {
        ADD_FAILURE() << "the tone began late: at " << onset * 1000 / kOutputRateHz << " ms";
        return {};
    }
    codectest::Wav16 wav;
    wav.rateHz = kOutputRateHz;
    wav.channels = 2;
    for (int i = 2 * from; i < 2 * to; ++i) {
        // sox gets the upper 16 bits only; the zero runs below are counted on the full 32-bit
        // samples, where a very quiet sample is not taken for a gap.
        wav.samples.push_back(static_cast<int16_t>(played[static_cast<size_t>(i)] >> 16));
    }
    const std::string path = directory + "/played.wav";
    std::string error;
    if (!codectest::WriteWav16(path, wav, &error)) {
        ADD_FAILURE() << error;
        return {};
    }
    std::vector<ToneMeasure> measures;
    for (int channel = 0; channel < 2; ++channel) {
        ToneMeasure m;
        testsupport::SoxStat stat;
        if (!testsupport::RunSoxChannelStat(path, channel + 1, &stat, &error)) {
            ADD_FAILURE() << error;
            return {};
        }
        // The key must match sox's own label, inner spaces included.
        m.frequencyHz = stat.Get("Rough   frequency");
        // The floor keeps log10 away from zero; pure silence reads as -200 dBFS.
        m.rmsDbfs = 20 * std::log10(std::max(stat.Get("RMS     amplitude"), 1e-10));
        int run = 0;
        for (int i = from; i < to; ++i) {
            run = played[2 * static_cast<size_t>(i) + channel] == 0 ? run + 1 : 0;
            m.longestZeroRun = std::max(m.longestZeroRun, run);
        }
        measures.push_back(m);
    }
    return measures;
}

std::vector<ToneMeasure> ExpectSteadyTone(const std::vector<int32_t> &played, int frames,
                                          double toneHz, double rmsDbfs) {
    testsupport::TempDir dir;
    const std::vector<ToneMeasure> measures = MeasureSteadyTone(played, frames, dir.path());
    // An ASSERT cannot be used in a function that returns a value. After a failed measurement the
    // list is empty and the loop is skipped.
    EXPECT_EQ(measures.size(), 2u);
    for (size_t channel = 0; channel < measures.size(); ++channel) {
        SCOPED_TRACE(channel == 0 ? "left" : "right");
        EXPECT_NEAR(measures[channel].frequencyHz, toneHz, kFrequencyToleranceHz);
        EXPECT_NEAR(measures[channel].rmsDbfs, rmsDbfs, kLevelToleranceDb);
        // The limit is 48000 / 2000 = 24 samples, so a run of 23 passes and one of 24 fails.
        EXPECT_LT(measures[channel].longestZeroRun, kZeroRunLimit);
    }
    return measures;
}

} // namespace rxloop

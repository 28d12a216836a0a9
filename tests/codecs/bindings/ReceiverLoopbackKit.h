// The receiving end of the codec loopback tests: a UDP socket on 127.0.0.1,
// the RTP receiver on an injected clock, and an output that takes playout
// blocks the way the engine's audio output does (256-frame device blocks at
// 48 kHz, blocks released once played, a refill inside a block). What it
// played is measured by sox.
#pragma once

#include "tests/engine/receive/ReceiverTestSupport.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace rxloop {

constexpr int kOutputRateHz = 48000;
constexpr int kDeviceBlockFrames = 256;

// One datagram and when it arrived, in output frames since the run began.
struct Arrival {
    std::vector<uint8_t> bytes;
    int64_t atFrame;
};

class LoopbackReceiver {
  public:
    // Binds 127.0.0.1:port; the receiver runs plain RTP into a stereo output.
    explicit LoopbackReceiver(int port);
    ~LoopbackReceiver();
    LoopbackReceiver(const LoopbackReceiver &) = delete;
    LoopbackReceiver &operator=(const LoopbackReceiver &) = delete;

    bool Ok() const { return fd_ >= 0; }

    // Hands the receiver every datagram waiting on the socket, waiting up to
    // `timeout` until `expected` datagrams in all have arrived. Returns the
    // count taken so far.
    int Drain(int expected, std::chrono::milliseconds timeout = std::chrono::milliseconds(500));
    // Collects datagrams with their arrival times (steady clock) until
    // `running` turns false; for peers that keep their own time.
    std::vector<std::pair<std::vector<uint8_t>, std::chrono::steady_clock::time_point>>
    Capture(const std::function<bool()> &running);

    // Moves the receiver's clock to `frame` output frames after the start.
    void AdvanceTo(int64_t frame);
    // Plays one device block into `played`.
    void PlayBlock();
    // Feeds one datagram straight in (a captured one).
    void Feed(const std::vector<uint8_t> &datagram);

    liveudp &Receiver() { return *harness_.rx; }
    const std::vector<int32_t> &Played() const { return played_; }
    // Device blocks that found nothing to play after the first one that did.
    int UnderrunsAfterStart() const { return underrunsAfterStart_; }
    int Received() const { return received_; }

  private:
    int Fetch();

    rxtest::Harness harness_;
    int fd_ = -1;
    int received_ = 0;
    int64_t startMs_;
    std::deque<WavBuf *> queue_; // fetched blocks, oldest first
    int offset_ = 0;             // frames of the front block played
    std::vector<int32_t> played_;
    bool started_ = false;
    int underrunsAfterStart_ = 0;
};

// What one channel of the played tone measured.
struct ToneMeasure {
    double frequencyHz = 0;
    double rmsDbfs = -200; // RMS level against full scale
    int longestZeroRun = 0;
};

// Measures each channel of `played` (stereo) from one second after the tone
// first appears for `frames` frames, with sox. Fails the test (and returns
// an empty list) when there is no tone or not enough of it.
std::vector<ToneMeasure> MeasureSteadyTone(const std::vector<int32_t> &played, int frames,
                                           const std::string &directory);

// Measures as MeasureSteadyTone does (in a folder of its own) and fails the
// test unless both channels hold the tone: within 2 Hz of toneHz, within
// 1.5 dB of rmsDbfs, and no run of zero samples half a millisecond long,
// which a tone never has. Returns the measures for printing.
std::vector<ToneMeasure> ExpectSteadyTone(const std::vector<int32_t> &played, int frames,
                                          double toneHz, double rmsDbfs);

} // namespace rxloop

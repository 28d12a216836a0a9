// The process-wide encoder worker `audiothread`: the codecs with a heavy or
// bursty encoding cost (Layer II, AAC, G.722, Opus) are not run on the audio
// input thread. The input path copies each full encoder frame into an 8-slot
// ring; the worker wakes every 5 ms and encodes and sends what is waiting.
//
// Threads:
// - configuring (GUI) thread: init and stop, while the audio input does not
//   enter the engine;
// - audio input thread (the one producer): QueueFrame, which never blocks,
//   allocates or traces;
// - worker thread (the one consumer): Run, which calls livemic::ReceiveAudio;
// - any thread: Running, DroppedFrames.
// Slots are handed over by the two frame counters: the producer writes a
// slot and then publishes the write counter (release); the worker reads it
// (acquire), encodes the slot and only then publishes the read counter.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

class livemic;
struct initlive;

// Encoder types the worker encodes; all others are encoded inline.
bool IsWorkerEncoderType(int encoder);

class Threads {
  public:
    static constexpr int kSlots = 8;
    // One slot holds the largest frame of a worker type, two channels
    // (Opus 120 ms at 48 kHz mono is 5760; AAC-HE stereo 4096).
    static constexpr int kSlotSamples = 8192;
    static constexpr int kPollMs = 5;
    // Stop waits at most this many polls before it joins the thread anyway.
    static constexpr int kStopPolls = 199;

    // Waits one poll interval; tests hand in a shorter wait.
    using PollFunction = void (*)();

    explicit Threads(PollFunction poll = nullptr);
    ~Threads();
    Threads(const Threads &) = delete;
    Threads &operator=(const Threads &) = delete;

    // After every sender Init. For a worker type: keeps the sender, starts
    // the worker unless one runs; true when a worker runs for this sender.
    // For an inline type: stops a running worker; false.
    bool init(livemic *sender, initlive *config);
    // Clears the sender and the ring and ends the worker thread. Returns only
    // once the worker can no longer touch the sender.
    void stop();

    // Producer side: copies one frame (`count` samples, all channels) into
    // the next slot. Returns 1 when queued; 0 when the worker does not run
    // for `sender`, or when 8 frames wait (the frame is dropped and counted).
    int QueueFrame(livemic *sender, const int32_t *frame, int count);

    bool Running() const { return running_.load(std::memory_order_acquire); }
    uint32_t DroppedFrames() const { return dropped_.load(std::memory_order_relaxed); }

  private:
    void Run();

    // Allocated with the object (static storage for the global): nothing is
    // allocated while audio runs.
    int32_t slots_[kSlots][kSlotSamples] = {};
    int counts_[kSlots] = {};
    // Frame counters; the slot is the counter modulo 8, so 8 frames may wait.
    std::atomic<uint32_t> read_{0};
    std::atomic<uint32_t> write_{0};
    std::atomic<livemic *> sender_{nullptr};
    std::atomic<bool> running_{false}; // a worker thread exists
    std::atomic<bool> run_{false};     // the worker shall go on; frames may be queued
    std::atomic<uint32_t> dropped_{0};
    PollFunction poll_;
    std::thread thread_;
};

// The one worker of the process.
extern Threads audiothread;

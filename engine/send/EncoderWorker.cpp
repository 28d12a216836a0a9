#include "engine/send/EncoderWorker.h"

#include "engine/base/EngineTypes.h"
#include "engine/send/Sender.h"
#include "engine/base/Trace.h"
#include "engine/base/initlive.h"

#include <chrono>
#include <cstring>
#include <system_error>

Threads audiothread;

// The worker hands a slot to livemic::ReceiveAudio, which reads one frame of
// the sender's frame size; Init keeps every frame within this bound.
static_assert(Threads::kSlotSamples >= kMaxFrameSamples, "a slot holds the largest frame");

bool IsWorkerEncoderType(int encoder) {
    switch (encoder) {
    case EncoderMP2:
    case EncoderAAC:
    case EncoderAACHE:
    case EncoderAACHEv2:
    case EncoderG722:
    case EncoderOpusLowDelay:
    case EncoderOpusVoice:
    case EncoderOpusAudio:
    case EncoderAACLC:
    case EncoderAACLD:
    case EncoderAACELD:
    case EncoderAACELDv2:
    case EncoderFollowCaller:
    case EncoderNoEncoding:
        return true;
    default:
        return false;
    }
}

namespace {

void SleepOnePoll() { std::this_thread::sleep_for(std::chrono::milliseconds(Threads::kPollMs)); }

} // namespace

Threads::Threads(PollFunction poll) : poll_(poll != nullptr ? poll : &SleepOnePoll) {}

Threads::~Threads() { stop(); }

bool Threads::init(livemic *sender, initlive *config) {
    const bool worker = config != nullptr && IsWorkerEncoderType(config->encoder);
    if (!worker) {
        stop();
        return false;
    }
    sender_.store(sender, std::memory_order_release);
    read_.store(0, std::memory_order_relaxed);
    write_.store(0, std::memory_order_release);
    if (running_.load(std::memory_order_acquire)) {
        run_.store(true, std::memory_order_release);
        return true;
    }
    if (thread_.joinable()) {
        thread_.join(); // an earlier worker that has already ended
    }
    run_.store(true, std::memory_order_release);
    running_.store(true, std::memory_order_release);
    try {
        thread_ = std::thread(&Threads::Run, this);
    } catch (const std::system_error &e) {
        TraceL(1, "encoder worker could not start: %s", e.what());
        running_.store(false, std::memory_order_release);
        run_.store(false, std::memory_order_release);
        sender_.store(nullptr, std::memory_order_release);
        return false;
    }
    return true;
}

void Threads::stop() {
    run_.store(false, std::memory_order_release);
    sender_.store(nullptr, std::memory_order_release);
    read_.store(0, std::memory_order_relaxed);
    write_.store(0, std::memory_order_release);
    for (int i = 0; i < kStopPolls && running_.load(std::memory_order_acquire); ++i) {
        run_.store(false, std::memory_order_release);
        poll_();
    }
    if (thread_.joinable()) {
        if (running_.load(std::memory_order_acquire)) {
            // The worker is still inside an encode; the caller is about to
            // release the sender, so wait until it has left.
            TraceL(1, "encoder worker still busy after %d polls, waiting for it", kStopPolls);
        }
        thread_.join();
    }
    running_.store(false, std::memory_order_release);
    read_.store(0, std::memory_order_relaxed);
    write_.store(0, std::memory_order_release);
}

int Threads::QueueFrame(livemic *sender, const int32_t *frame, int count) {
    if (!run_.load(std::memory_order_acquire) || sender == nullptr ||
        sender_.load(std::memory_order_acquire) != sender) {
        return 0;
    }
    const uint32_t write = write_.load(std::memory_order_relaxed);
    const uint32_t read = read_.load(std::memory_order_acquire);
    if (count < 0 || count > kSlotSamples || write - read >= kSlots) {
        // Never block the audio input and never overwrite a frame the
        // worker has not taken: the new frame goes.
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    const uint32_t slot = write % kSlots;
    std::memcpy(slots_[slot], frame, sizeof(int32_t) * static_cast<size_t>(count));
    counts_[slot] = count;
    write_.store(write + 1, std::memory_order_release);
    return 1;
}

void Threads::Run() {
    // init set the run flag before the thread existed; setting it here again
    // could undo a stop that came before the thread got going.
    for (;;) {
        poll_();
        for (;;) {
            const uint32_t read = read_.load(std::memory_order_relaxed);
            if (read == write_.load(std::memory_order_acquire) ||
                !run_.load(std::memory_order_acquire)) {
                break;
            }
            livemic *sender = sender_.load(std::memory_order_acquire);
            if (sender == nullptr) {
                break;
            }
            sender->ReceiveAudio(slots_[read % kSlots]);
            read_.store(read + 1, std::memory_order_release);
        }
        if (!run_.load(std::memory_order_acquire)) {
            break;
        }
    }
    running_.store(false, std::memory_order_release);
}

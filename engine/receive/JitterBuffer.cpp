// The jitter buffer: the jitter estimate, the targets that follow it, the
// start of playout, the output fetch with its drift control, and resync.
#include "engine/base/Trace.h"
#include "engine/receive/PlayoutBuffers.h"
#include "engine/receive/ReceiverClock.h"
#include "engine/receive/liveudp.h"

#include <algorithm>
#include <cstdlib>

namespace {

// An arrival gap this long or longer counts as this long.
constexpr int64_t kMaxIntervalMs = 20000;
// The smoothed jitter moves 1/20 of the way towards a smaller deviation.
constexpr int kJitterSmoothing = 20;
// The peak follows the jitter down, and the dynamic latency decays by 1/256,
// once this long has passed since the last step.
constexpr int64_t kPeakHoldMs = 1001;
constexpr int kDynamicScale = 256; // dynamic latency in 1/256 ms
constexpr int kMinOutputQueueBlocks = 3;
constexpr int kMaxOutputQueueBlocks = 16;
// The store keeps a few slots free beyond the deepest target.
constexpr int kMaxBufferTargetPackets = 507;
constexpr int kAverageShift = 3; // the average block moves 1/8 of the way

int FirstBlockNotInUse(int from) {
    for (int i = from; i < kPlayoutBlocks; ++i) {
        if (aWavBuf[i].inuse.load(std::memory_order_acquire) == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

void liveudp::CheckJitter() {
    const int64_t now = NowMs();
    TraceL(3, "tick:%d", static_cast<int>(now));
    JitterEstimator &j = jitter_;
    if (!j.started) {
        j.started = true;
        j.lastArrivalMs = now;
        j.peakMs = -1;
        j.jitterMs = 0;
        j.lastIntervalMs = 0;
        j.peakTimeMs = now;
        j.decayTimeMs = now;
        j.sequenceErrors = 0;
        j.lastSeq = currentSeq_;
        PublishFigures();
        return;
    }
    if (currentSeq_ == j.lastSeq) {
        return;
    }
    if (currentSeq_ != ((j.lastSeq + 1) & 0xFFFF)) {
        ++j.sequenceErrors;
        TraceL(2, "sequence error,new:%d - old:%d", currentSeq_, j.lastSeq);
        j.lastSeq = currentSeq_;
        j.peakTimeMs = now;
        j.lastArrivalMs = now;
        PublishFigures();
        return;
    }
    j.lastSeq = currentSeq_;
    int64_t interval = now - j.lastArrivalMs;
    if (interval < 0) {
        interval = j.jitterMs;
    }
    interval = std::min(interval, kMaxIntervalMs);
    if (!j.intervalKnown) {
        // The first interval has nothing to deviate from: it only becomes
        // the reference for the next one.
        j.intervalKnown = true;
        j.lastIntervalMs = interval;
        j.lastArrivalMs = now;
        PublishFigures();
        return;
    }
    const int d = static_cast<int>(std::abs(j.lastIntervalMs - interval));
    j.lastIntervalMs = interval;
    if (d > j.jitterMs) {
        j.jitterMs = d;
    } else if (d < j.jitterMs) {
        // 1/20 of the way down, at least 1 ms: the truncated step alone
        // would leave an estimate below 20 ms where it stands for ever.
        j.jitterMs -= std::max(1, (j.jitterMs - d) / kJitterSmoothing);
    }
    if (j.jitterMs > j.peakMs) {
        j.peakMs = j.jitterMs;
        j.peakTimeMs = now;
    } else if (now - j.peakTimeMs >= kPeakHoldMs) {
        j.peakMs = j.jitterMs;
    }
    const int before = dynLatency_;
    const int target = (j.peakMs - jitterMinMs_) * kDynamicScale;
    if (target > dynLatency_) {
        dynLatency_ = target;
    } else if (now - j.decayTimeMs >= kPeakHoldMs) {
        // Loses 1/256 of itself, rounded up: value + floor(-value / 256).
        const int step = dynLatency_ > 0 ? -((dynLatency_ + kDynamicScale - 1) / kDynamicScale)
                                         : -(dynLatency_ / kDynamicScale);
        dynLatency_ += step;
        j.decayTimeMs = now;
    }
    if (dynLatency_ / kDynamicScale > jitterMaxMs_) {
        dynLatency_ = jitterMaxMs_ * kDynamicScale;
    }
    if (dynLatency_ != before) {
        TraceL(3, "New dyn latency:%d", dynLatency_ / kDynamicScale);
    }
    j.lastArrivalMs = now;
    PublishFigures();
}

void liveudp::CheckLatency(int frames) {
    if (frames <= 0) {
        return;
    }
    if (averageBlock_ == 0) {
        averageBlock_ = frames;
    } else {
        averageBlock_ += (frames - averageBlock_) >> kAverageShift;
    }
    const int64_t rate = outRateHz_;
    const int64_t blockPerSecond = int64_t{averageBlock_} * 1000;
    outputQueueTarget_ = static_cast<int>(std::clamp<int64_t>(
        blockMs_ * rate / blockPerSecond, kMinOutputQueueBlocks, kMaxOutputQueueBlocks));
    packetsPerSecond_ = static_cast<int>(rate / averageBlock_);
    const int64_t latencyMs = int64_t{jitterMinMs_} + dynLatency_ / kDynamicScale;
    int64_t target = latencyMs * rate / blockPerSecond;
    TraceL(3, "iLatency=%d,AverageScnt=%d,buflatency=%d,womlatency=%d", static_cast<int>(latencyMs),
           averageBlock_, static_cast<int>(target), outputQueueTarget_);
    bufferTarget_ = static_cast<int>(std::clamp<int64_t>(target, 0, kMaxBufferTargetPackets));
    totalLatencyMs_ =
        static_cast<int>((int64_t{bufferTarget_} + outputQueueTarget_) * blockPerSecond / rate);
    PublishFigures();
}

void liveudp::WomDoneMsg() {
    TraceL(3, "WomDoneMsg");
    if (!WavBufReady()) {
        return;
    }
    if (startPending_) {
        const int stored = StoredPackets();
        if (stored < bufferTarget_) {
            SetError(ReceiveStateBuffering);
            TraceL(3, "Bufferlatency not met yet,have %d UDP buffers available for decoding",
                   stored);
            return;
        }
        TraceL(3, "have %d UDP buffers available for decoding", stored);
        const int block = FirstBlockNotInUse(0);
        if (stored > 0 && outputQueueTarget_ > 0 && block >= 0) {
            const int targetBefore = bufferTarget_;
            const int frames = LoadUdp(&aWavBuf[block], this);
            TraceL(3, "Decoding WomDoneMsg.LoadUdp=%d", frames);
            if (frames > 0) {
                startBlocks_ |= 1u << block;
            }
            if (bufferTarget_ < targetBefore) {
                // The first decode fixed the real block size: start over with
                // the store at the new target, dropping rather than waiting.
                for (int i = 0; i < kPlayoutBlocks; ++i) {
                    if ((startBlocks_ & (1u << i)) != 0) {
                        LoadUnprepare(&aWavBuf[i]);
                    }
                }
                startBlocks_ = 0;
                for (int n = StoredPackets(); n > bufferTarget_; --n) {
                    DropOldestPacket();
                    SetError(ReceiveStateBuffering);
                }
            }
        }
        // Only the blocks this start decoded count and are queued: blocks the
        // output still plays from before a restart must not be queued twice.
        int ready = 0;
        for (int i = 0; i < kPlayoutBlocks; ++i) {
            if ((startBlocks_ & (1u << i)) != 0 &&
                aWavBuf[i].inuse.load(std::memory_order_acquire) != 0) {
                ++ready;
            }
        }
        if (ready < outputQueueTarget_) {
            return;
        }
        for (int i = 0; i < kPlayoutBlocks; ++i) {
            if ((startBlocks_ & (1u << i)) != 0 &&
                aWavBuf[i].inuse.load(std::memory_order_acquire) != 0) {
                PlayWriteUdp(&aWavBuf[i]);
            }
        }
        startBlocks_ = 0;
        payloadCheckPending_ = false;
        startPending_ = false;
        resyncWarning_ = false;
        phase_.store(PlayoutPhase::Playing, std::memory_order_release);
        playoutReady_.store(1, std::memory_order_release);
        return;
    }
    if (resyncWarning_) {
        for (int i = 0; i < kPlayoutBlocks; ++i) {
            if (CountWavBufInUse() >= outputQueueTarget_ || StoredPackets() == 0) {
                break;
            }
            if (aWavBuf[i].inuse.load(std::memory_order_acquire) == 0) {
                PlayUdp(&aWavBuf[i], this);
            }
        }
        TraceL(3, "WomDoneMsg,SendAudioAlarm");
        playoutReady_.store(1, std::memory_order_release);
        resyncWarning_ = false;
    }
}

int liveudp::SendAudio(WavBuf **blocks) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!WavBufReady()) {
        return 0;
    }
    Fetch();
    const int count = GetWavBuf(blocks);
    PublishFigures();
    return count;
}

int liveudp::FillPlayout() {
    std::lock_guard<std::mutex> guard(lock_);
    // Buffering is the start logic's (one stored packet at a time); and a
    // fetch only comes once the output has played blocks (the blocks decoded
    // ahead still count as stored).
    if (!WavBufReady() || startPending_) {
        return 0;
    }
    int queued = 0;
    const int inUse = CountWavBufInUse();
    if (inUse - std::min(aheadBlocks_, inUse) < outputQueueTarget_) {
        queued = Fetch();
    }
    queued += DecodeAhead();
    PublishFigures();
    return queued;
}

bool liveudp::NextStoredIsDue() const {
    for (int i = 0; i < kPacketSlots; ++i) {
        if (tags_[i] < 0) {
            return true; // a dummy is read first, wherever the sequence stands
        }
    }
    const int slot = OldestSlot();
    return slot >= 0 &&
           tags_[slot] - 1 == ((readHistory_[kReadHistory - 1] + 1) & 0xFFFF);
}

void liveudp::TakePendingDrops() {
    while (dropsPending_ > 0 && StoredPackets() > 0) {
        DropOldestPacket();
        --dropsPending_;
    }
}

int liveudp::DecodeAhead() {
    // Only the packet that follows the last one read, in sequence: a packet
    // behind a gap waits in the store for its turn, as a late one may still
    // fill the gap; and never while the stream is still to be detected.
    TakePendingDrops();
    int queued = 0;
    while (!startPending_ && !payloadCheckPending_ && CountWavBufInUse() < kPlayoutDecodedMax &&
           NextStoredIsDue()) {
        const int block = FirstBlockNotInUse(0);
        if (block < 0 || !PlayUdp(&aWavBuf[block], this)) {
            break;
        }
        ++aheadBlocks_;
        ++queued;
    }
    return queued;
}

bool liveudp::DecodeOnDemand() {
    std::unique_lock<std::mutex> guard(lock_, std::try_to_lock);
    // A busy lock means the receive thread is at it: its blocks come soon.
    // Buffering, a stream still to be detected (opening a decoder may
    // allocate) and an empty store are the receive thread's.
    if (!guard.owns_lock() || !WavBufReady() || startPending_ || payloadCheckPending_ ||
        StoredPackets() == 0) {
        return false;
    }
    const int block = FirstBlockNotInUse(0);
    onOutputThread_ = true;
    const bool queued = block >= 0 && PlayUdp(&aWavBuf[block], this);
    onOutputThread_ = false;
    if (!queued) {
        return false;
    }
    decodedOnDemand_.fetch_add(1, std::memory_order_relaxed);
    PublishFigures();
    return true;
}

int liveudp::Fetch() {
    const int64_t heldMs = clock_->NowMs() - errorSinceMs_.load(std::memory_order_relaxed);
    if (errorHeld_.load(std::memory_order_relaxed) && heldMs < kErrorHoldMs) {
        TraceL(3, "diff=%d", static_cast<int>(heldMs));
    } else {
        SetError(ReceiveStateOk);
    }

    int inUse = CountWavBufInUse();
    // The output played the oldest blocks first: blocks decoded ahead that
    // the queue now needs become queue blocks, and those it played already
    // (the receive thread was held up) are gone.
    aheadBlocks_ = std::min(aheadBlocks_, std::max(0, inUse - outputQueueTarget_));
    TakePendingDrops();
    int stored = StoredPackets();
    TraceL(3, "rbiu=%d", inUse);
    int queued = 0;
    for (int next = FirstBlockNotInUse(0); stored > 0 && inUse < outputQueueTarget_ && next >= 0;
         next = next + 1 < kPlayoutBlocks ? FirstBlockNotInUse(next + 1) : -1) {
        queued += PlayUdp(&aWavBuf[next], this) ? 1 : 0;
        stored = StoredPackets();
        inUse = CountWavBufInUse();
    }
    TraceL(3, "rbiu=%d", inUse);
    TraceL(3, "emptywom2 =%d", inUse);
    blocksInUse_ = inUse;
    totalBuffered_ = inUse + stored;

    if (!payloadCheckPending_) {
        // Blocks decoded ahead are packets the store would still hold; a drop
        // they cover waits for the next packet stored.
        stored += aheadBlocks_ - dropsPending_;
        if (driftCounter_ > 2 * packetsPerSecond_) {
            SetError(ReceiveStateBuffering);
            while (stored > bufferTarget_) {
                driftCounter_ = 0;
                if (StoredPackets() > 0) {
                    DropOldestPacket();
                } else {
                    ++dropsPending_;
                }
                --stored;
                TraceL(3, "Skp buff,bufinuse=%d", stored);
            }
            while (stored < bufferTarget_) {
                if (dropsPending_ > 0) {
                    driftCounter_ = 0;
                    --dropsPending_;
                    ++stored;
                    continue;
                }
                const int slot = FirstFreeSlot();
                if (slot < 0) {
                    break;
                }
                driftCounter_ = 0;
                tags_[slot] = -1;
                ++stored;
                TraceL(3, "add dummy buff,bufinuse=%d", stored);
            }
        } else if (std::abs(stored - bufferTarget_) >= packetsPerSecond_ / 64 + 2) {
            ++driftCounter_;
        } else {
            driftCounter_ = 0;
        }
    }

    if (inUse == 1) {
        TraceL(2, "warn resync");
        resyncWarning_ = true;
    } else if (inUse == 0) {
        TraceL(2, "Resync");
        ResetReceiver(1);
        // Ran dry with nothing stored: the packets are late (unless a run
        // of losses restarted buffering already).
        StartBuffering(startPending_ ? phase_.load(std::memory_order_relaxed)
                                     : PlayoutPhase::RebufferLate);
    }
    return queued;
}

void liveudp::StartBuffering(PlayoutPhase why) {
    startPending_ = true;
    startBlocks_ = 0;
    phase_.store(why, std::memory_order_release);
}

void liveudp::PublishFigures() {
    figPeakJitter_.store(std::max(jitter_.peakMs, 0), std::memory_order_relaxed);
    figTotalLatency_.store(totalLatencyMs_, std::memory_order_relaxed);
    figSequenceErrors_.store(jitter_.sequenceErrors, std::memory_order_relaxed);
    figJitterMin_.store(jitterMinMs_, std::memory_order_relaxed);
    figDynLatencyMs_.store(dynLatency_ / kDynamicScale, std::memory_order_relaxed);
    figPacketsPerSecond_.store(packetsPerSecond_, std::memory_order_relaxed);
    figTotalBuffered_.store(totalBuffered_, std::memory_order_relaxed);
    figUnderruns_.store(underruns_, std::memory_order_relaxed);
    figStored_.store(StoredPackets(), std::memory_order_relaxed);
}

int liveudp::BufferMs() const {
    return figJitterMin_.load(std::memory_order_relaxed) +
           figDynLatencyMs_.load(std::memory_order_relaxed);
}

ReceiverQuality liveudp::Quality() const {
    ReceiverQuality q{};
    q.peakJitterMs = figPeakJitter_.load(std::memory_order_relaxed);
    q.totalLatencyMs = figTotalLatency_.load(std::memory_order_relaxed);
    q.sequenceErrors = figSequenceErrors_.load(std::memory_order_relaxed);
    q.jitterMinMs = figJitterMin_.load(std::memory_order_relaxed);
    q.dynamicLatencyMs = figDynLatencyMs_.load(std::memory_order_relaxed);
    q.packetsPerSecond = figPacketsPerSecond_.load(std::memory_order_relaxed);
    q.totalBuffered = figTotalBuffered_.load(std::memory_order_relaxed);
    q.underruns = figUnderruns_.load(std::memory_order_relaxed);
    q.duplicates = duplicatesLastWindow_.load(std::memory_order_relaxed);
    q.farJitterRatio = farReport_[0].load(std::memory_order_relaxed);
    q.farErrors = farReport_[1].load(std::memory_order_relaxed);
    return q;
}

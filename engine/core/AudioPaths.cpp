// The engine core's two real-time entries: the input entry (processing,
// metering, local monitor, transmit delay, frame accumulation, encoding,
// record mix) and the output entry (local monitor, network audio through the
// output limiter, cross-talk). Neither allocates, blocks or takes a lock.
#include "engine/core/AudioCopy.h"
#include "engine/send/EncoderWorker.h"
#include "engine/receive/PlayoutBuffers.h"
#include "engine/send/Sender.h"
#include "engine/base/Trace.h"
#include "engine/base/initlive.h"
#include "engine/core/live2lib.h"
#include "engine/receive/liveudp.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int kDelayLineMask = kDelayLineSamples - 1;
constexpr int kReceiveRingMask = kReceiveRingEntries - 1;
// The receiver's look-ahead stops at this many blocks in use, so the ring
// here never has to drop one of them.
static_assert(kReceiveRingEntries >= kPlayoutDecodedMax, "the output ring holds the look-ahead");
// A monitor distance of this many frames or more means the reader overtook
// the writer (the ring holds twice as many).
constexpr int kMonitorOvertaken = kRingFrames / 2 + 1;

int ReceiveStateOf(const initlive *config) {
    return __atomic_load_n(&config->state, __ATOMIC_RELAXED) & 7;
}

// Negation that keeps the most negative sample in range.
inline int32_t Invert(int32_t x) { return x == INT32_MIN ? INT32_MAX : -x; }

} // namespace

int32_t *live2lib::ASIOAudioIn(int32_t *block, int frames, bool send) {
    // Nothing to do without a receiver or a block.
    if (receiver_ == nullptr || block == nullptr || frames <= 0) {
        return record_;
    }
    if (frames > kMaxBlockFrames) {
        TraceL(1, "input block of %d frames refused", frames);
        return record_;
    }
    // Receive time-out, counted in input frames at the output rate.
    const int timeoutS = options_.Get(OptionReceiveTimeout);
    if (timeoutS != 0 && send && ReceiveStateOf(config_) == ReceiveStateNothingToPlay) {
        timeoutFrames_ = timeoutFrames_ > INT_MAX - frames ? INT_MAX : timeoutFrames_ + frames;
        if (static_cast<int64_t>(timeoutFrames_) > static_cast<int64_t>(timeoutS) * outrate_) {
            receiver_->SetError(ReceiveStateTimeout);
        }
    } else {
        timeoutFrames_ = 0;
    }
    // Processing into the record buffer, then the sent channels.
    sender_->PreProcess(block, frames, record_);
    sender_->ChannelProcess(record_, frames, block);
    // A playing file replaces what is sent.
    if (playing_.load(std::memory_order_acquire) && player_ != nullptr) {
        player_->GetAudio(block, frames);
    }
    // The microphone level of what is sent.
    micLevel_.Measure(block, frames, channels_);
    // Local monitor.
    int wp = monitorWrite_.load(std::memory_order_relaxed);
    if (wp < 0) {
        wp = (monitorRead_.load(std::memory_order_acquire) +
              monitorDelay_.load(std::memory_order_relaxed)) &
             kRingMask;
    }
    const int first = std::min(frames, kRingFrames - wp);
    std::memcpy(monitorRing_ + wp * channels_, block, sizeof(int32_t) * first * channels_);
    std::memcpy(monitorRing_, block + first * channels_,
                sizeof(int32_t) * (frames - first) * channels_);
    monitorWrite_.store((wp + frames) & kRingMask, std::memory_order_release);
    // Into the encoder, through the transmit delay.
    if (send) {
        SendBlock(block, frames);
    }
    // The far end's audio joins the recording as the record mix says.
    MixReturnIntoRecord(frames);
    return record_;
}

void live2lib::SendBlock(int32_t *block, int frames) {
    const int samples = frames * channels_;
    // The line always runs, so a delay switched on later starts from real
    // history rather than silence.
    const int delay = options_.TransmitDelaySamples();
    for (int i = 0; i < samples; ++i) {
        delayLine_[delayWrite_] = block[i];
        if (delay > 0) {
            block[i] = delayLine_[(delayWrite_ - delay) & kDelayLineMask];
        }
        delayWrite_ = (delayWrite_ + 1) & kDelayLineMask;
    }
    if (accumulator_ == nullptr) {
        return;
    }
    for (int i = 0; i < samples;) {
        const int n = std::min(samples - i, accumulatorSamples_ - accumulatorFill_);
        std::memcpy(accumulator_.get() + accumulatorFill_, block + i, sizeof(int32_t) * n);
        accumulatorFill_ += n;
        i += n;
        if (accumulatorFill_ == accumulatorSamples_) {
            if (workerRuns_) {
                audiothread.QueueFrame(sender_.get(), accumulator_.get(), accumulatorSamples_);
            } else {
                sender_->ReceiveAudio(accumulator_.get());
            }
            accumulatorFill_ = 0;
        }
    }
}

void live2lib::MixReturnIntoRecord(int frames) {
    const int mode = options_.Get(OptionRecordMix);
    if (mode < 1 || mode > 4) {
        return;
    }
    const int wp = returnWrite_.load(std::memory_order_acquire);
    if (wp < 0) {
        return;
    }
    int rp = returnRead_.load(std::memory_order_relaxed);
    const int distance = ((wp - rp) & kRingMask) - frames;
    if (2 * distance > 3 * returnTarget_) {
        rp = (rp + returnTarget_ / 2) & kRingMask;
    }
    if (2 * distance >= returnTarget_) {
        const int first = std::min(frames, kRingFrames - rp);
        const int32_t *segments[2] = {returnRing_ + rp * outChannels_, returnRing_};
        const int lengths[2] = {first, frames - first};
        int32_t *dest = record_;
        for (int s = 0; s < 2; ++s) {
            if (mode == 2) {
                CopyAudio(dest, recordChannels_, segments[s], outChannels_, lengths[s]);
            } else if (mode == 4 && recordChannels_ == 2) {
                MixAudio2(dest, segments[s], outChannels_, lengths[s]);
            } else {
                MixAudio(dest, recordChannels_, segments[s], outChannels_, lengths[s]);
            }
            dest += lengths[s] * recordChannels_;
        }
        rp = (rp + frames) & kRingMask;
    }
    returnRead_.store(rp, std::memory_order_release);
}

void live2lib::ASIOAudioOut(int32_t *block, int frames) {
    // Nothing to do without a receiver or a block.
    if (receiver_ == nullptr || block == nullptr || frames <= 0) {
        return;
    }
    if (frames > kMaxBlockFrames) {
        TraceL(1, "output block of %d frames refused", frames);
        std::memset(block, 0, sizeof(int32_t) * frames * outChannels_);
        return;
    }
    // The receiver emptied its store: the received level starts from zero.
    const uint32_t resets = receiver_->LevelResets();
    if (resets != levelResetsSeen_) {
        levelResetsSeen_ = resets;
        netLevel_.Clear();
    }
    // The local monitor first; the network audio is mixed over it.
    CopyMonitor(block, frames);
    // A fresh playout buffer when the receiver has one ready (the gains are
    // applied in the mix).
    if (receiver_->PlayoutReady()) {
        TraceL(3, "ASIOGetAudio from Alarm");
        if (ASIOGetAudio(1) >= 1) {
            receiver_->ClearPlayoutReady();
        }
    }
    // Received audio, return and cue into the device block.
    const bool usedLast = MixNetworkAudio(block, frames);
    // Cross-talk: the left channel inverted.
    if (outChannels_ == 2 && outputMix_.CrossTalk()) {
        for (int i = 0; i < frames; ++i) {
            block[2 * i] = Invert(block[2 * i]);
        }
    }
    // The buffer ran out during this block: fetch the next one now.
    if (usedLast) {
        ASIOGetAudio(1);
    }
}

void live2lib::CopyMonitor(int32_t *block, int frames) {
    const int wp = monitorWrite_.load(std::memory_order_acquire);
    if (wp < 0) {
        std::memset(block, 0, sizeof(int32_t) * frames * outChannels_);
        return;
    }
    int rp = monitorRead_.load(std::memory_order_relaxed);
    int distance = ((wp - rp) & kRingMask) - frames;
    if (distance >= kMonitorOvertaken) {
        TraceL(3, "rp ahead of wp");
        rp = (wp - frames) & kRingMask;
        distance = frames;
    }
    const int delay = monitorDelay_.load(std::memory_order_relaxed);
    const int half = delay / 2;
    if (distance > delay + half) {
        rp = (rp + half) & kRingMask;
        TraceL(3, "rp too far from wp:%d", distance);
    }
    if (distance < half) {
        TraceL(3, "rp too close to wp:%d", distance);
        std::memset(block, 0, sizeof(int32_t) * frames * outChannels_);
        monitorRead_.store(rp, std::memory_order_release);
        return;
    }
    const int first = std::min(frames, kRingFrames - rp);
    CopyAudio(block, outChannels_, monitorRing_ + rp * channels_, channels_, first);
    CopyAudio(block + first * outChannels_, outChannels_, monitorRing_, channels_, frames - first);
    monitorRead_.store((rp + frames) & kRingMask, std::memory_order_release);
}

bool live2lib::MixNetworkAudio(int32_t *block, int frames) {
    const bool playing = playing_.load(std::memory_order_relaxed);
    auto mix = [&](int32_t *out, const int32_t *network, int n) {
        if (outChannels_ == 2) {
            outputMix_.StereoMixOutput(out, out, network, n, playing);
        } else {
            outputMix_.MixOutput(out, out, network, n, playing);
        }
    };
    bool usedLast = false;
    bool decodeTried = false;
    int done = 0;
    while (done < frames) {
        WavBuf *buffer = receiveRing_[receiveRead_];
        if (buffer == nullptr) {
            // Whatever the receive thread decoded since: taking it costs no
            // lock, and waiting for the block's end would put silence into
            // the rest of it every time the queue runs out. The receive
            // thread decodes every packet stored in sequence; when it
            // decoded nothing (packets wait behind a gap while it is held
            // up), the next stored packet is decoded here, if the receiver
            // is free. Each take moves one block on, so taking again
            // after a block that did not fill this one ends.
            usedLast = false;
            if (ASIOGetAudio(1) > 0) {
                continue;
            }
            if (!decodeTried) {
                decodeTried = true;
                if (receiver_->DecodeOnDemand() && ASIOGetAudio(1) > 0) {
                    continue;
                }
            }
            break;
        }
        const int n = std::min(buffer->count - receiveOffset_, frames - done);
        if (n > 0) {
            mix(block + done * outChannels_, buffer->samples + receiveOffset_ * outChannels_, n);
            done += n;
            receiveOffset_ += n;
        }
        if (receiveOffset_ >= buffer->count) {
            LoadUnprepare(buffer);
            receiveRing_[receiveRead_] = nullptr;
            receiveRead_ = (receiveRead_ + 1) & kReceiveRingMask;
            receiveOffset_ = 0;
            usedLast = receiveRing_[receiveRead_] == nullptr;
        }
    }
    if (done > 0) {
        CommitShortBlocks(); // the stream plays again: what it missed was a hole
    }
    if (done < frames) {
        mix(block + done * outChannels_, nullptr, frames - done);
        receiver_->SetError(ReceiveStateNothingToPlay);
        underruns_.fetch_add(1, std::memory_order_relaxed);
        NoteShortBlock();
    }
    return usedLast;
}

void live2lib::NoteShortBlock() {
    switch (receiver_->Phase()) {
    case PlayoutPhase::Waiting:
        break; // no stream yet: nothing broke off
    case PlayoutPhase::Playing:
        ++(receiver_->StoredAtLastLook() > 0 ? pendingShort_.emptyRing : pendingShort_.latePacket);
        break;
    case PlayoutPhase::RebufferLate:
        ++pendingShort_.latePacket;
        break;
    case PlayoutPhase::RebufferLost:
        ++pendingShort_.lostPacket;
        break;
    }
}

void live2lib::CommitShortBlocks() {
    if (pendingShort_.emptyRing + pendingShort_.latePacket + pendingShort_.lostPacket == 0) {
        return;
    }
    shortEmptyRing_.fetch_add(pendingShort_.emptyRing, std::memory_order_relaxed);
    shortLatePacket_.fetch_add(pendingShort_.latePacket, std::memory_order_relaxed);
    shortLostPacket_.fetch_add(pendingShort_.lostPacket, std::memory_order_relaxed);
    pendingShort_ = PendingShortBlocks{};
}

PlayoutCounts live2lib::GetPlayoutCounts() const {
    PlayoutCounts counts;
    counts.shortEmptyRing = shortEmptyRing_.load(std::memory_order_relaxed);
    counts.shortLatePacket = shortLatePacket_.load(std::memory_order_relaxed);
    counts.shortLostPacket = shortLostPacket_.load(std::memory_order_relaxed);
    if (receiver_ != nullptr) {
        counts.concealedPackets = receiver_->ConcealedPackets();
        counts.malformedDatagrams = receiver_->MalformedDatagrams();
        counts.decodedOnDemand = receiver_->DecodedOnDemand();
    }
    return counts;
}

int live2lib::ASIOGetAudio(int maxBlocks) {
    if (receiver_ == nullptr) {
        return 0;
    }
    // The receive thread decodes and queues; the output only takes what is
    // queued, without a lock.
    WavBuf *taken[kPlayoutBlocks];
    const int count = GetWavBuf(taken, std::clamp(maxBlocks, 0, kPlayoutBlocks));
    TraceL(3, "SendAudio,size=%d", count);
    for (int i = 0; i < count; ++i) {
        if (receiveRing_[receiveWrite_] != nullptr) {
            // All 16 entries wait: the block cannot be kept, so it is freed.
            LoadUnprepare(taken[i]);
            ringDrops_.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        receiveRing_[receiveWrite_] = taken[i];
        receiveWrite_ = (receiveWrite_ + 1) & kReceiveRingMask;
        TakeIntoReturnRing(taken[i]);
    }
    return count;
}

void live2lib::TakeIntoReturnRing(const WavBuf *buffer) {
    int wp = returnWrite_.load(std::memory_order_relaxed);
    if (wp < 0) {
        wp = (returnRead_.load(std::memory_order_acquire) + returnTarget_) & kRingMask;
    }
    const int frames = std::clamp(buffer->count, 0, kRingFrames);
    const bool recordLevels = options_.Get(OptionRecordMix) == 3;
    if (!recordLevels) {
        netLevel_.Measure(buffer->samples, frames, outChannels_);
    }
    const int first = std::min(frames, kRingFrames - wp);
    int32_t *dest[2] = {returnRing_ + wp * outChannels_, returnRing_};
    const int32_t *src[2] = {buffer->samples, buffer->samples + first * outChannels_};
    const int lengths[2] = {first, frames - first};
    for (int s = 0; s < 2; ++s) {
        if (lengths[s] == 0) {
            continue;
        }
        if (recordLevels) {
            if (outChannels_ == 2) {
                outputMix_.StereoApplyRecAudioLevel(dest[s], src[s], lengths[s]);
            } else {
                outputMix_.ApplyRecAudioLevel(dest[s], src[s], lengths[s]);
            }
            netLevel_.Measure(dest[s], lengths[s], outChannels_);
        } else {
            std::memcpy(dest[s], src[s], sizeof(int32_t) * lengths[s] * outChannels_);
        }
    }
    returnWrite_.store((wp + frames) & kRingMask, std::memory_order_release);
}

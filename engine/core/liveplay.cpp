/*
 * Plays a list of files in place of the captured input: rendered blocks wait in a small ring, and
 * the audio side copies or resamples them into the device block. Init builds the renderer and
 * queues the first blocks, Run opens the gate, repeated CheckBuffers calls keep the ring stocked,
 * and GetAudio drains it. lock_ serialises Init, CheckBuffers and destruction; GetAudio and Status
 * work without it, through atomics and fields of their own.
 */
#include "engine/core/liveplay.h"

#include "engine/base/Trace.h"
#include "engine/base/initlive.h"
#include "engine/core/AudioCopy.h"

#include <algorithm>
#include <cstring>

liveplay::liveplay()
    : converter_(std::make_unique<srcconvinst>()), convIn_(new int32_t[kConverterSamples]()) {
    InitSRCUni(converter_.get(), fileRate_, deviceRate_);
}

liveplay::~liveplay() {
    std::lock_guard<std::mutex> guard(lock_);
    DropRenderer();
    FreeList();
}

// Called with lock_ held. The flag falls first, so Status answers null before the renderer is
// destroyed.
void liveplay::DropRenderer() {
    hasRenderer_.store(false, std::memory_order_release);
    renderer_.reset();
}

void liveplay::FreeList() {
    // The entry blocks are freed before clear() destroys the entries that point to them. The
    // renderer must be gone by now, since render_.files points into this vector.
    FreeEntryBlocks(files_.data(), static_cast<int>(files_.size()));
    files_.clear();
}

int liveplay::Init(const initplay &play, initlive *config) {
    std::lock_guard<std::mutex> guard(lock_);
    play_ = play;
    played_.store(0, std::memory_order_relaxed);
    channels_ = std::clamp(config->channels, 1, 2);
    deviceRate_ = config->audiorate > 0 ? config->audiorate : 44100;
    fileChannels_ = std::clamp(play.channels, 1, 2);
    // A missing file rate falls back to the device rate, which also selects GetAudio's direct path
    // without conversion.
    fileRate_ = play.samplerate > 0 ? play.samplerate : deviceRate_;
    for (auto &entry : ring_) {
        entry.store(nullptr, std::memory_order_relaxed);
    }
    write_.store(0, std::memory_order_relaxed);
    read_.store(0, std::memory_order_relaxed);
    readOffset_ = 0;
    // convFill_ counts all frames waiting in convIn_, convReal_ only those that came from files.
    // Left over, they would let the old list's tail into the new one.
    convFill_ = 0;
    convReal_ = 0;
    TraceL(1, "Init play,FileFs=%d,AudioFs=%d", fileRate_, deviceRate_);
    InitSRCUni(converter_.get(), fileRate_, deviceRate_);
    converter_->channels = channels_;
    // Each Init leaves playback stopped, so Run(true) has to follow it.
    running_.store(false, std::memory_order_release);
    TraceL(1, "init with fs=%d, chns=%d", fileRate_, fileChannels_);

    // The old render goes before the list it renders from.
    DropRenderer();
    FreeList();
    playLength_.store(0, std::memory_order_relaxed);
    if (play.filecount <= 0 || play.files == nullptr) {
        return 0;
    }
    // Our own copy: the caller may free its list while we play.
    files_.assign(play.files, play.files + play.filecount);
    // The assignment above copied only the pointers. Each entry gets its own parts and levels
    // arrays here, and a count without an array, or an array without a count, becomes null and 0.
    for (FileToPublish &entry : files_) {
        if (entry.partCount > 0 && entry.parts != nullptr) {
            PublishPart *parts = new PublishPart[static_cast<std::size_t>(entry.partCount)];
            std::memcpy(parts, entry.parts, sizeof(PublishPart) * static_cast<std::size_t>(entry.partCount));
            entry.parts = parts;
        } else {
            entry.parts = nullptr;
            entry.partCount = 0;
        }
        if (entry.levelCount > 0 && entry.levels != nullptr) {
            uint8_t *levels = new uint8_t[static_cast<std::size_t>(entry.levelCount)];
            std::memcpy(levels, entry.levels, static_cast<std::size_t>(entry.levelCount));
            entry.levels = levels;
        } else {
            entry.levels = nullptr;
            entry.levelCount = 0;
        }
    }
    render_ = initpublish{};
    render_.mode = RenderPlain;
    render_.channels = channels_;
    render_.inputRateHz = fileRate_;
    // Equal rates leave the renderer at the file's rate; GetAudio does the conversion to the
    // device rate.
    render_.outputRateHz = fileRate_;
    render_.codec = kRenderCodecNone;
    render_.bitrate = 1000; // nothing is encoded; a rate as the record has always carried
    render_.fileIndex = play.startindex < 0 ? -1 : play.startindex;
    render_.cursorMs = play.position < 0 ? -1 : play.position;
    render_.fileCount = static_cast<int32_t>(files_.size());
    render_.files = files_.data();
    renderer_ = MakePlayoutRenderer(&render_);
    const uint32_t total = renderer_ ? renderer_->TotalSamples() : 0;
    TraceL(1, "total samples=%d", static_cast<int>(total));
    int64_t length = total;
    // A valid start index narrows the length from the whole list to that file, and to its first
    // part if it has parts. With total 480000 and a part from 48000 to 600000, the end is cut to
    // 480000 and the length is 432000.
    if (play.startindex >= 0 && play.startindex < play.filecount) {
        const FileToPublish &start = files_[static_cast<std::size_t>(play.startindex)];
        if (start.partCount > 0 && start.parts != nullptr) {
            const int64_t end = std::min<int64_t>(start.parts[0].end, start.total);
            length = std::max<int64_t>(0, end - std::max<int64_t>(0, start.parts[0].start));
        } else {
            length = start.total;
        }
    }
    playLength_.store(static_cast<int>(std::min<int64_t>(length, INT32_MAX)), std::memory_order_relaxed);
    if (total == 0) {
        DropRenderer();
        return 0;
    }
    // The renderer seeks to the start (the cursor in 64-bit frames).
    renderer_->Position();
    hasRenderer_.store(true, std::memory_order_release);
    PublishStatus();
    // Up to two blocks are queued before Run, so the first GetAudio finds audio waiting; a very
    // short list may give fewer.
    for (int i = 0; i < 2; ++i) {
        WavBuf *block = renderer_->Pull();
        if (block == nullptr) {
            break;
        }
        const int w = write_.load(std::memory_order_relaxed);
        // The block is marked before write_ publishes it. Marked afterwards, it could already have
        // been played and released, and would then stay in use.
        block->inuse.store(1, std::memory_order_release);
        ring_[w].store(block, std::memory_order_relaxed);
        write_.store((w + 1) % kRingSize, std::memory_order_release);
    }
    return 0;
}

void liveplay::Run(bool running) { running_.store(running, std::memory_order_release); }

int liveplay::Queued() const {
    // Adding kRingSize keeps the difference from going negative: write 0 and read kRingSize - 1
    // give 1. Equal indices mean empty, and no more than two blocks are ever queued, so the ring
    // needs at least three slots.
    return (write_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire) + kRingSize) %
           kRingSize;
}

// Adds at most one block per call, and only when fewer than two are queued. Returns 0 when there
// is no renderer, or when it has nothing more and the ring was empty; otherwise 1.
int liveplay::CheckBuffers() {
    std::lock_guard<std::mutex> guard(lock_);
    if (!renderer_) {
        return 0;
    }
    const int queued = Queued();
    if (queued > 1) {
        return 1;
    }
    WavBuf *block = renderer_->Pull();
    PublishStatus();
    if (block == nullptr) {
        return queued == 0 ? 0 : 1;
    }
    const int w = write_.load(std::memory_order_relaxed);
    block->inuse.store(1, std::memory_order_release);
    ring_[w].store(block, std::memory_order_relaxed);
    write_.store((w + 1) % kRingSize, std::memory_order_release);
    return 1;
}

// Needs lock_ and a live renderer. The figures describe what was rendered, which runs ahead of
// what is heard by the queued blocks. An index outside the list reports 0 file samples.
void liveplay::PublishStatus() {
    const initpublish *status = renderer_->Status();
    fileIndex_.store(status->fileIndex, std::memory_order_relaxed);
    sample_.store(static_cast<int>(status->partPosition), std::memory_order_relaxed);
    const int index = status->fileIndex;
    const int samples = index >= 0 && index < static_cast<int>(files_.size())
                            ? static_cast<int>(files_[static_cast<std::size_t>(index)].total)
                            : 0;
    fileSamples_.store(samples, std::memory_order_relaxed);
    rendered_.store(static_cast<int>(status->progress), std::memory_order_relaxed);
}

playstatus *liveplay::Status() {
    if (!hasRenderer_.load(std::memory_order_acquire)) {
        return nullptr;
    }
    status_.fileindex = fileIndex_.load(std::memory_order_relaxed);
    status_.sample = sample_.load(std::memory_order_relaxed);
    status_.filesamples = fileSamples_.load(std::memory_order_relaxed);
    status_.rendered = rendered_.load(std::memory_order_relaxed);
    status_.playlength = playLength_.load(std::memory_order_relaxed);
    // The record is a member that the next call overwrites. Its fields are loaded one by one, so
    // they may straddle two publications.
    return &status_;
}

// Returns the frames copied, fewer than asked when the ring runs dry, and leaves padding to the
// caller. With 152 frames left in a block and 480 wanted, it takes 152, releases the block on the
// next turn and takes 328 from the following one.
int liveplay::CopyFromRing(int32_t *dest, int frames) {
    int done = 0;
    while (done < frames) {
        const int r = read_.load(std::memory_order_relaxed);
        if (r == write_.load(std::memory_order_acquire)) {
            break;
        }
        WavBuf *block = ring_[r].load(std::memory_order_relaxed);
        const int available = block != nullptr ? block->count - readOffset_ : 0;
        if (available <= 0) {
            if (block != nullptr) {
                block->inuse.store(0, std::memory_order_release);
            }
            ring_[r].store(nullptr, std::memory_order_relaxed);
            readOffset_ = 0;
            // The slot is emptied and the block released before read_ moves on, because the writer
            // may reuse the slot from then on.
            read_.store((r + 1) % kRingSize, std::memory_order_release);
            continue;
        }
        const int n = std::min(available, frames - done);
        // The renderer delivers the engine's channel count.
        CopyAudio(dest + static_cast<std::size_t>(done) * channels_, channels_,
                  block->samples + static_cast<std::size_t>(readOffset_) * channels_, channels_, n);
        readOffset_ += n;
        done += n;
    }
    return done;
}

void liveplay::GetAudio(int32_t *block, int frames) {
    if (!running_.load(std::memory_order_acquire) || frames <= 0) {
        return;
    }
    // Counts device frames while running, even if nothing is queued. The test below lets captured
    // input through only when no file frames remain in convIn_ either.
    played_.fetch_add(frames, std::memory_order_relaxed);
    // Nothing queued: the captured input stays.
    if (read_.load(std::memory_order_relaxed) == write_.load(std::memory_order_acquire) &&
        (fileRate_ == deviceRate_ || convReal_ == 0)) {
        return;
    }
    const int channels = channels_;
    if (fileRate_ == deviceRate_) {
        const int done = CopyFromRing(block, frames);
        // A partly filled block ends in silence, not captured input: 300 frames found of 480 leave
        // 180 zeros.
        std::fill(block + static_cast<std::size_t>(done) * channels,
                  block + static_cast<std::size_t>(frames) * channels, 0);
        return;
    }
    // Converted in pieces whose input fits the converter's buffer.
    const int capacityFrames = kConverterSamples / channels;
    srcconvinst *conv = converter_.get();
    int outDone = 0;
    while (outDone < frames) {
        int piece = frames - outDone;
        const int maxPiece = static_cast<int>(
            static_cast<int64_t>(capacityFrames - kLookAheadFrames - conv->lookahead - 2) *
            conv->outrate / std::max(1, conv->inrate));
        // maxPiece is an estimate, so the loop below halves the piece until its real input need
        // fits. At least one frame is kept, or the outer loop would never finish.
        piece = std::max(1, std::min(piece, maxPiece));
        while (piece > 1 && SRCUniInputNeeded(conv, piece) > capacityFrames) {
            piece /= 2;
        }
        // The proportional share plus look-ahead: 480 frames at 48000 from a 44100 file need 441 +
        // kLookAheadFrames. The cap keeps this estimate within convIn_.
        const int needed = std::min(capacityFrames,
                                    static_cast<int>(static_cast<int64_t>(piece) * fileRate_ / deviceRate_) +
                                        kLookAheadFrames);
        const int want = std::max(needed, SRCUniInputNeeded(conv, piece));
        if (convFill_ < want) {
            const int got = CopyFromRing(convIn_.get() + static_cast<std::size_t>(convFill_) * channels,
                                         want - convFill_);
            convFill_ += got;
            convReal_ += got;
            if (convFill_ < want) {
                // The list ran out: silence after its last sample.
                std::fill(convIn_.get() + static_cast<std::size_t>(convFill_) * channels,
                          convIn_.get() + static_cast<std::size_t>(want) * channels, 0);
                // Padding raises convFill_ but not convReal_. With 100 file frames padded to 500
                // and 441 consumed, 59 frames stay buffered but convReal_ drops to 0, so captured
                // input can return.
                convFill_ = want;
            }
        }
        int32_t *out = block + static_cast<std::size_t>(outDone) * channels;
        const int consumed = channels == 2 ? DoSRCUnis(convIn_.get(), out, piece, conv)
                                           : DoSRCUni(convIn_.get(), out, piece, conv);
        convFill_ -= consumed;
        convReal_ = std::max(0, convReal_ - consumed);
        // Unused input moves to the front for the next piece. The ranges can overlap, hence
        // memmove, and convFill_ must already be reduced because it gives the size.
        std::memmove(convIn_.get(), convIn_.get() + static_cast<std::size_t>(consumed) * channels,
                     sizeof(int32_t) * static_cast<std::size_t>(convFill_) * channels);
        outDone += piece;
    }
}

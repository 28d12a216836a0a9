// Live writing: the encoder's output appended sample by sample to a
// recording's companion .mp4, the sample tables growing in memory, `moov`
// written at the stop. Also the table bookkeeping the muxer shares.
#include "video/mp4/BigEndian.h"
#include "video/mp4/MP4lib.h"

#include <QTime>

#include <algorithm>
#include <cassert>

namespace {

// Timestamps are microseconds of the local day: a step back by more than
// half a day is the clock passing midnight, not a frame from the past.
constexpr int64_t kDayUs = 86400000000;
// The same day in milliseconds, for the delay arithmetic in WriteVideodata, which works in
// milliseconds while noteTimestamp works in microseconds.
constexpr int64_t kDayMs = 86400000;

// avcC counts sequence parameter sets in 5 bits and picture parameter sets
// in 8; a set is stored with a 16-bit length.
constexpr std::size_t kMaxSps = 31;
constexpr std::size_t kMaxPps = 255;
constexpr uint32_t kMaxParameterSetBytes = 0xFFFF;

} // namespace

// Only names the file; StartWriting opens it. NewFile runs first because InitMP4parameters adds a
// track and an `mdat` entry to whatever file_ already holds.
void MP4lib::PrepareForWriting(const QString &path) {
    NewFile();
    output_.setFileName(path);
    InitMP4parameters();
}

void MP4lib::InitMP4parameters() {
    file_.majorBrand = Mp4Type("mp42");
    file_.minorVersion = 0;
    file_.compatibleBrands = {Mp4Type("mp42"), Mp4Type("isom")};
    createTrack(Mp4Type("vide"));
    // The write paths add to mdats[0].size without checking that it exists, so the entry has to be
    // there before the first sample.
    file_.mdats.push_back(MdatInfo{});
}

// The rate is in thousandths of a frame per second. It also seeds the delay with two frame
// periods, so 25000 gives 2000000 / 25000 = 80 ms, until the first buffer with a timestamp
// replaces it. A rate of zero leaves the delay alone.
void MP4lib::SetPreknownVideoParameters(uint16_t width, uint16_t height, uint32_t frameRateMilliHz,
                                        uint32_t timescale) {
    width_ = width;
    height_ = height;
    frameRate_ = frameRateMilliHz;
    videoTimescale_ = timescale;
    if (frameRateMilliHz != 0) {
        videoDelayMs_.store(2000000 / frameRateMilliHz, std::memory_order_relaxed);
    }
}

void MP4lib::SetPreknownAudioParameters(uint16_t channels, uint16_t bitsPerSample,
                                        uint32_t sampleRateHz) {
    channels_ = channels;
    bitsPerSample_ = bitsPerSample;
    audioTimescale_ = sampleRateHz;
    audioEntryRate_ = sampleRateHz;
}

// Only the writer's own output_ is opened here. Another device behind out_ has to be open already,
// since the write calls return at once on a closed one.
bool MP4lib::StartWriting() {
    if (out_ == &output_ && !output_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ok_ = false;
        return false;
    }
    if (PrepareMP4parameters()) {
        PrepareWriteMP4boxes();
        live_ = true;
    }
    return ok_;
}

bool MP4lib::PrepareMP4parameters() {
    file_.creationTime = nowSince1904();
    file_.modificationTime = file_.creationTime;
    // With the movie on the video timescale, setDurationFromTrack can take the video duration over
    // without converting it.
    file_.timescale = videoTimescale_;
    TrackInfo *video = track(file_.videoTrackId);
    if (video == nullptr) {
        return false;
    }
    file_.currentTrackId = file_.videoTrackId;
    video->rate = frameRate_;
    video->creationTime = video->mediaCreationTime = file_.creationTime;
    video->modificationTime = video->mediaModificationTime = file_.modificationTime;
    // Track dimensions are 16.16 fixed point, so 1920 becomes 1920 * 65536 = 125829120, while the
    // sample entry below keeps plain pixels.
    video->width = static_cast<uint32_t>(width_) << 16;
    video->height = static_cast<uint32_t>(height_) << 16;
    video->entryWidth = width_;
    video->entryHeight = height_;
    video->timescale = videoTimescale_;
    return true;
}

// Lays down `ftyp`, an empty 8-byte `wide` and an `mdat` header of size zero. The last two have to
// stay adjacent: EndWriteMP4boxes counts back 8 or 16 bytes from the payload to rewrite the
// header.
void MP4lib::PrepareWriteMP4boxes() {
    WriteMP4boxes(Mp4Type("ftyp"), 0);
    WriteMP4boxheader(Mp4Type("wide"), 0);
    WriteMP4boxheader(Mp4Type("mdat"), 0);
    if (file_.mdats.empty()) {
        file_.mdats.push_back(MdatInfo{});
    }
    // Taken after the `mdat` header, so this is the position of the first payload byte.
    file_.mdats[0].offset = outputPos();
    samplesInChunk_ = 0;
    chunkNumber_ = 0;
}

// Takes a buffer of NAL units, each behind a 4-byte big-endian length, and stores them one by one
// through writeVideoNAL. A timestamp of zero leaves the reported delay as it was.
void MP4lib::WriteVideodata(const char *data, int length, int64_t timestampUs) {
    if (!out_->isOpen()) {
        return;
    }
    writingVideo_.store(true, std::memory_order_relaxed);
    if (timestampUs != 0) {
        int64_t delayMs = msOfLocalDay() - timestampUs / 1000;
        // For example, a frame captured at 86399990 ms and written at 50 ms gives -86399940, and
        // adding a day makes that 60 ms.
        if (delayMs < -kDayMs / 2) {
            delayMs += kDayMs; // captured before midnight, written after it
        }
        videoDelayMs_.store(static_cast<uint32_t>(delayMs), std::memory_order_relaxed);
    }
    uint64_t written = 0;
    int pos = 0;
    // A length of 0, or one that runs past the buffer, ends the walk.
    while (length - pos >= 4) {
        const uint32_t n = GetBe32(reinterpret_cast<const uint8_t *>(data + pos));
        // The loop condition keeps length - pos - 4 from being negative, so the cast to unsigned
        // cannot turn it into a huge limit.
        if (n == 0 || n > static_cast<uint32_t>(length - pos - 4)) {
            break;
        }
        // The prefix is passed along with the payload it precedes, so both can go out in a single
        // write.
        written += writeVideoNAL(data + pos + 4, n, timestampUs, data + pos);
        pos += 4 + static_cast<int>(n);
    }
    if (written != 0) {
        file_.mdats[0].size += written;
    }
    writingVideo_.store(false, std::memory_order_relaxed);
}

// Takes one NAL unit without a length prefix. A parameter set may have another unit glued on
// behind a start code, so types 7 and 8 are searched for one and split there.
void MP4lib::WriteVideoNAL(const char *payload, int length, int64_t timestampUs) {
    if (!out_->isOpen() || length <= 0) {
        return;
    }
    uint64_t written = 0;
    const uint32_t type = static_cast<uint8_t>(payload[0]) & 0x1F;
    int code = -1; // where the first start code begins
    int codeEnd = 0;
    if (type == 7 || type == 8) {
        for (int i = 0; i + 2 < length; ++i) {
            if (payload[i] == 0 && payload[i + 1] == 0 && payload[i + 2] == 1) {
                // A zero before 00 00 01 belongs to a four-byte start code and not to the set.
                // With a 10-byte set followed by 00 00 00 01, the match is at i = 11, code becomes
                // 10 and codeEnd 14.
                code = (i > 0 && payload[i - 1] == 0) ? i - 1 : i;
                codeEnd = i + 3;
                break;
            }
        }
    }
    if (code >= 0) {
        // A start code at the very end leaves a length of zero here, which writeVideoNAL drops.
        // The head is a parameter set, so it goes to the track's lists and adds no bytes to
        // `mdat`.
        written += writeVideoNAL(payload + codeEnd, static_cast<uint32_t>(length - codeEnd),
                                 timestampUs, nullptr);
        written += writeVideoNAL(payload, static_cast<uint32_t>(code), timestampUs, nullptr);
    } else {
        written += writeVideoNAL(payload, static_cast<uint32_t>(length), timestampUs, nullptr);
    }
    if (written != 0) {
        file_.mdats[0].size += written;
    }
}

// Stays true while live until writeVideoNAL meets an IDR picture; other slices are dropped up to
// then.
bool MP4lib::WaitForSyncFrame() const {
    return live_ && waitingForSync_.load(std::memory_order_relaxed);
}

uint32_t MP4lib::GetVideoDelay() const { return videoDelayMs_.load(std::memory_order_relaxed); }

// Stores one NAL unit as one sample and returns the bytes it adds to `mdat`, or 0 when nothing was
// stored. A non-null lengthPrefix must point at the four bytes directly before nal.
uint32_t MP4lib::writeVideoNAL(const char *nal, uint32_t length, int64_t timestampUs,
                               const char *lengthPrefix) {
    file_.currentTrackId = file_.videoTrackId;
    // An empty unit gets header 0, which fails the reference test below. A header of 0x65 passes
    // and is type 5, while 0x06 and 0x01 have no reference bits and are dropped.
    const uint8_t header = length != 0 ? static_cast<uint8_t>(nal[0]) : 0;
    // Supplemental information, delimiters and non-reference pictures never
    // reach the file.
    if ((header & 0x80) != 0 || (header & 0x60) == 0) {
        return 0;
    }
    const uint32_t type = header & 0x1F;
    if (type == 5) {
        // Each IDR unit opens a new chunk, so chunks begin at points where decoding can start.
        newChunk_ = true;
        waitingForSync_.store(false, std::memory_order_relaxed);
    } else if (type == 7 || type == 8) {
        // The constructor copies the bytes, so the stored set outlives the caller's buffer.
        const QByteArray set(nal, static_cast<int>(length));
        type == 7 ? handleSPSnal(set) : handlePPSnal(set);
        return 0;
    } else if (waitingForSync_.load(std::memory_order_relaxed)) {
        return 0;
    }
    TrackInfo &t = getCurrentTrack();
    if (newChunk_) {
        // The offset must be read before the sample is written, while the output position is still
        // the chunk's first byte.
        parametersAddChunkOffet(outputPos());
        // Only an IDR picture is a sync sample: a cut stream may begin
        // with other slices.
        if (type == 5) {
            // Sample numbers start at 1 and this sample is not counted yet: after 50 stored
            // samples the new one is 51.
            t.syncSamples.push_back(t.sampleCount + 1);
            t.syncSampleCount = static_cast<uint32_t>(t.syncSamples.size());
        }
        // This closes the previous chunk, whose sample count is known only now. On the first chunk
        // the count is zero, which just restarts the numbering.
        parametersAddChunkCounter(samplesInChunk_);
        samplesInChunk_ = 0;
        newChunk_ = false;
    }
    if (lengthPrefix != nullptr) {
        writeBytes(lengthPrefix, 4 + static_cast<int64_t>(length));
    } else {
        uint8_t prefix[4];
        PutBe32(prefix, length);
        writeBytes(reinterpret_cast<const char *>(prefix), 4) && writeBytes(nal, length);
    }
    // The length prefix is part of the sample, so the size table and the `mdat` total both include
    // its 4 bytes.
    const uint32_t size = length + 4;
    noteTimestamp(timestampUs);
    // A delta of zero asks for the track's own duration per sample.
    parametersAddSampleDuration(0, 1);
    t.sampleSizes.push_back(size);
    t.sampleCount = static_cast<uint32_t>(t.sampleSizes.size());
    // Zero tells readers that sizes vary and are to be looked up in the per-sample table.
    t.fixedSampleSize = 0;
    ++samplesInChunk_;
    return size;
}

// Keeps the mean of the forward steps between timestamps, which repairFrameRate later compares
// with the declared rate. An averageInterval_ of zero means that measuring has not begun; the 1
// set here keeps the next call from starting over.
void MP4lib::noteTimestamp(int64_t timestampUs) {
    if (averageInterval_ == 0) {
        stepSum_ = 0;
        stepCount_ = 0;
        lastTimestamp_ = timestampUs;
        averageInterval_ = 1;
    }
    int64_t step = timestampUs - lastTimestamp_;
    if (step < -kDayUs / 2) {
        // Going from 86399980000 to 20000 gives -86399960000, and a day added makes it the true
        // 40000 us.
        step += kDayUs;
    }
    // Equal or backward timestamps say nothing about the frame rate.
    if (step > 0) {
        stepSum_ += static_cast<uint64_t>(step);
        ++stepCount_;
    }
    // Updated even after a backward step, so the next step is measured from the newest timestamp.
    lastTimestamp_ = timestampUs;
    if (stepCount_ != 0) {
        averageInterval_ = static_cast<uint32_t>(stepSum_ / stepCount_);
    }
}

void MP4lib::handleSPSnal(const QByteArray &nal) {
    TrackInfo &t = getCurrentTrack();
    const auto byteAt = [&nal](int i) {
        return nal.size() > i ? static_cast<uint8_t>(nal[i]) : uint8_t{0};
    };
    // The three bytes after the NAL header are profile, compatibility flags and level: 67 42 00 1E
    // gives 66, 0 and 30. They are read before the checks below, so a set that is not stored still
    // updates them, and missing bytes read as 0.
    t.profile = byteAt(1);
    t.profileCompatibility = byteAt(2);
    t.level = byteAt(3);
    // Encoders tend to repeat their sets before each IDR picture; comparing whole sets keeps one
    // copy of each. The limit on the count also keeps it within its field.
    if (static_cast<uint32_t>(nal.size()) > kMaxParameterSetBytes || t.spsUnits.size() >= kMaxSps ||
        std::find(t.spsUnits.begin(), t.spsUnits.end(), nal) != t.spsUnits.end()) {
        return;
    }
    t.spsLengths.push_back(static_cast<uint16_t>(nal.size()));
    t.spsUnits.push_back(nal);
    t.spsCount = static_cast<uint8_t>(t.spsUnits.size());
}

// Same rules as for sequence sets, with lengths and units growing in step so that an index refers
// to the same set in both.
void MP4lib::handlePPSnal(const QByteArray &nal) {
    TrackInfo &t = getCurrentTrack();
    if (static_cast<uint32_t>(nal.size()) > kMaxParameterSetBytes || t.ppsUnits.size() >= kMaxPps ||
        std::find(t.ppsUnits.begin(), t.ppsUnits.end(), nal) != t.ppsUnits.end()) {
        return;
    }
    t.ppsLengths.push_back(static_cast<uint16_t>(nal.size()));
    t.ppsUnits.push_back(nal);
    t.ppsCount = static_cast<uint8_t>(t.ppsUnits.size());
}

// Run-length coding of samples per chunk: a new entry is made only when the count changes. Chunks
// of 50, 50 and 30 samples give the entries (1, 50) and (3, 30).
void MP4lib::parametersAddChunkCounter(uint32_t samples) {
    if (samples == 0) {
        chunkNumber_ = 0;
        return;
    }
    ++chunkNumber_;
    TrackInfo &t = getCurrentTrack();
    if (t.stscSamplesPerChunk.empty() || t.stscSamplesPerChunk.back() != samples) {
        t.stscFirstChunk.push_back(chunkNumber_);
        t.stscSamplesPerChunk.push_back(samples);
        t.stscDescriptionIndex.push_back(1);
        t.stscEntries = static_cast<uint32_t>(t.stscFirstChunk.size());
    }
}

void MP4lib::parametersAddChunkOffet(uint64_t offset) {
    TrackInfo &t = getCurrentTrack();
    t.chunkOffsets.push_back(offset);
    t.chunkOffsetCount = static_cast<uint32_t>(t.chunkOffsets.size());
}

// Adds count samples to the duration table and to the media duration, in the track's timescale. An
// explicit delta extends the last run if equal and opens a new one otherwise.
void MP4lib::parametersAddSampleDuration(uint32_t delta, uint32_t count) {
    TrackInfo &t = getCurrentTrack();
    if (delta != 0) {
        t.mediaDuration += static_cast<uint64_t>(delta) * count;
        if (!t.sttsDeltas.empty() && t.sttsDeltas.back() == delta) {
            t.sttsCounts.back() += count;
        } else {
            t.sttsCounts.push_back(count);
            t.sttsDeltas.push_back(delta);
        }
    } else {
        // Every sample of a track shares the track's own delta.
        if (t.trackId == file_.videoTrackId) {
            // At timescale 90000 and rate 25000 this is 90000000 / 25000 = 3600 ticks. The product
            // is taken in 64 bits because a large timescale times 1000 would overflow 32. An
            // unknown rate gives 0, which repairFrameRate can replace at the stop.
            delta = t.rate != 0
                        ? static_cast<uint32_t>(static_cast<uint64_t>(t.timescale) * 1000 / t.rate)
                        : 0;
        } else {
            delta = 1024; // one AAC access unit
        }
        t.mediaDuration += static_cast<uint64_t>(count) * delta;
        if (t.sttsCounts.empty()) {
            t.sttsCounts.push_back(count);
            t.sttsDeltas.push_back(delta);
        } else {
            t.sttsCounts[0] += count;
        }
    }
    t.sttsEntries = static_cast<uint32_t>(t.sttsCounts.size());
}

bool MP4lib::StopWriting() {
    // The owner hands no buffer in while the file is being finished.
    assert(!writingVideo_.load(std::memory_order_relaxed));
    if (out_->isOpen()) {
        // After a failure the file is closed without the final header and `moov`.
        if (ok_) {
            EndWriteMP4boxes();
        }
        out_->close();
    }
    live_ = false;
    return ok_;
}

void MP4lib::EndWriteMP4boxes() {
    file_.currentTrackId = file_.videoTrackId;
    // A chunk is normally counted when the next one opens, so the last one has to be counted here,
    // before the tables are written.
    parametersAddChunkCounter(samplesInChunk_);
    samplesInChunk_ = 0;
    // Covers a picture size that was not known at the start. It has to precede repairFrameRate,
    // because it resets the track's rate to the declared one.
    if (getCurrentTrack().entryWidth == 0) {
        PrepareMP4parameters();
    }
    repairFrameRate();
    setDurationFromTrack();
    const MdatInfo video = file_.mdats[0];
    // The 32-bit size field covers the 8-byte header too, so the short form serves payloads up to
    // 4294967287 bytes.
    if (video.size + 8 <= 0xFFFFFFFF) {
        WriteMP4boxheader(Mp4Type("mdat"), video.size, static_cast<int64_t>(video.offset - 8), 8);
    } else {
        // The 16-byte header starts where `wide` is, so the payload stays.
        WriteMP4boxheader(Mp4Type("mdat"), video.size, static_cast<int64_t>(video.offset - 16), 16);
    }
    WriteMP4mdata(Mp4Type("mdat"), Mp4Type("soun"));
    // Written last, once the tables, rate and durations are final.
    WriteMP4boxes(Mp4Type("moov"), 0);
}

void MP4lib::repairFrameRate() {
    // Without a measured step (one sample, equal timestamps) there is
    // nothing to repair from.
    if (averageInterval_ == 0 || stepCount_ == 0) {
        return;
    }
    // Microsecond steps give thousandths of fps; without a declared rate
    // the steps count as 90 kHz ticks.
    const uint32_t measured = (frameRate_ != 0 ? 1000000000u : 90000000u) / averageInterval_;
    // One percent either way counts as jitter: a declared 25000 is kept for measurements from
    // 24750 to 25250.
    const uint32_t band = frameRate_ / 100;
    if (measured == 0 ||
        (frameRate_ != 0 && measured >= frameRate_ - band && measured <= frameRate_ + band)) {
        return;
    }
    TrackInfo &t = getCurrentTrack();
    t.rate = frameRate_ = measured;
    // A single run can be rescaled as a whole. At timescale 90000 a measured 20000 gives 4500
    // ticks, and 300 samples then last 1350000. This must happen before setDurationFromTrack reads
    // the media duration.
    if (t.sttsDeltas.size() == 1) {
        t.sttsDeltas[0] =
            static_cast<uint32_t>(static_cast<uint64_t>(t.timescale) * 1000 / measured);
        t.mediaDuration = static_cast<uint64_t>(t.sttsDeltas[0]) * t.sttsCounts[0];
    }
}

void MP4lib::setDurationFromTrack() {
    TrackInfo &t = getCurrentTrack();
    uint64_t duration = t.mediaDuration;
    if (t.timescale != 0 && t.timescale != file_.timescale) {
        // The product is formed in 128 bits so that a long recording cannot overflow it. For
        // example, 480000 units at 48000 become 900000 at a movie timescale of 90000.
        duration = static_cast<uint64_t>(static_cast<unsigned __int128>(t.mediaDuration) *
                                         file_.timescale / t.timescale);
    }
    t.duration = duration;
    // The movie lasts as long as its longest track.
    file_.duration = std::max(file_.duration, duration);
    // An existing edit is updated in place, so a repeated call adds no second one. A new edit
    // plays the track from media time 0 at normal speed.
    if (!t.editSegmentDurations.empty()) {
        t.editSegmentDurations[0] = duration;
    } else {
        t.editSegmentDurations.push_back(duration);
        t.editMediaTimes.push_back(0);
        t.editRateIntegers.push_back(1);
        t.editRateFractions.push_back(0);
    }
    t.editEntries = static_cast<uint32_t>(t.editSegmentDurations.size());
}

/*
 * Renders a list of audio files, or the chosen parts of them, into one stream of 32-bit samples or
 * encoded bytes. The constructor does the planning: it parses the files, settles rate, channels
 * and length, then sets up encoder, headers and buffers in that order. The caller fetches the
 * header, which also opens and positions the start file, and then pulls blocks, each cut to its
 * part, resampled if needed, faded, measured for levels and encoded. A total_ of 0 marks a render
 * with nothing to give. For formats whose header states a size, budgetBytes_ counts down the bytes
 * still owed, and the stream is cut or padded to match.
 */
#include "editor/files/publish.h"

#include "editor/files/RenderSizes.h"
#include "editor/files/WavLayout.h"
#include "editor/files/readwavefile.h"
#include "engine/base/Trace.h"
#include "engine/send/Sender.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// The sender sends nothing for this protocol: the render takes its bytes.
constexpr int kProtocolNone = 255;
constexpr int kMaxReadFrames = readwavefile::kSamplesPerRead; // a mono file made stereo
// Converted blocks are handed out without a copy, so they rotate through a ring: a block stays
// intact during the next seven Resample calls and is overwritten by the eighth.
constexpr int kConvertedSlots = 8;
// Spare bytes behind the levels: CollectLevels stops before them and GetLastChunks leaves them out
// of its size.
constexpr int kLevelMarginBytes = 2;
// Level bytes that CollectLevels does not reach keep this value.
constexpr uint8_t kLevelPrefill = 127;
// Sample frames the Layer II and AAC encoders hold back: the fade-out ends
// one encoder frame before the end.
constexpr int kMp2FadeOffsetFrames = 1152;
constexpr int kAacFadeOffsetFrames = 2048;

bool IsAacHe(int codec) { return codec == EncoderAACHE || codec == EncoderAACHEv2; }

// Output with a header that states its size, which the data then matches.
bool HasSizedHeader(int mode, int codec) {
    if (mode == RenderMpegBwf) {
        return true;
    }
    return mode == RenderPlain && codec != kRenderCodecNone && codec != EncoderMP2 &&
           !IsAacHe(codec);
}

int64_t Length(int64_t start, int64_t end) { return std::max<int64_t>(0, end - start); }
} // namespace

publish::publish(initpublish *caller) {
    // A shallow copy: record_.files is still the caller's array, so what the parse stores in the
    // entries is visible to the caller, and the array has to outlive the render.
    record_ = *caller;
    mode_ = record_.mode;
    codec_ = record_.codec;
    startFile_ = std::max(0, record_.fileIndex);
    // A negative index plays the whole list. Otherwise one file is played, although ParseList
    // still reads from that file to the end of the list.
    filesLeft_ = record_.fileIndex < 0 ? record_.fileCount : 1;
    if (record_.fileCount <= 0 || record_.files == nullptr || startFile_ >= record_.fileCount) {
        filesLeft_ = 0;
        return;
    }
    ParseList(caller);
    if (total_ == 0) {
        filesLeft_ = 0;
        return;
    }
    TraceL(1, "End of parsing headers");
    if (mode_ == RenderParseOnly) {
        return;
    }
    // The encoder comes first because the buffers below need the frame size it reports.
    // SetUpHeaders can still refuse the render by clearing total_, hence the second check.
    SetUpEncoder();
    SetUpHeaders();
    if (total_ == 0) {
        filesLeft_ = 0;
        return;
    }
    // Buffers: one encoder frame, the encoded output of the largest block,
    // a block of padding and, for mixed rates, the converter's.
    const int frameSamples = std::max(frameSize_, 1) * channels_ + 256;
    frameBuffer_.reset(new int32_t[static_cast<std::size_t>(frameSamples)]());
    fill_ = 0;
    const int64_t largestBlockFrames = std::max(kMaxReadFrames, convOutCapacity_);
    // Growth from the working rate to the output rate, rounded up: 44100 to 48000 gives 2, 8000 to
    // 48000 gives 6.
    const int64_t rateFactor = outputRate_ > inputRate_ && inputRate_ > 0
                                   ? (outputRate_ + inputRate_ - 1) / inputRate_
                                   : 1;
    // Allows two bytes per output sample, hence the halving into 32-bit words. The two extra
    // encoder frames cover samples waiting from an earlier block and the frame completed with
    // silence at the end of the list.
    const int64_t words =
        ((largestBlockFrames + 2 * std::max(frameSize_, 1) + 64) * channels_ * rateFactor + 1) / 2 +
        64;
    encodedCapacity_ = static_cast<int>(words * 4);
    encoded_.samples = new int32_t[static_cast<std::size_t>(words)]();
    encoded_.count = 0;
    padSamples_.reset(new int32_t[kWavBufSamples]());
    padBlock_.samples = padSamples_.get();
    // Levels.
    levelBlocks_ = static_cast<int>(std::min<int64_t>(renderFrames_ / kLevlBlockFrames, INT32_MAX / 4));
    if (levelBlocks_ >= 1) {
        // The first 128 bytes stay reserved for the chunk header, which GetLastChunks writes once
        // the levels are in.
        levelBuffer_.assign(kLevlHeaderBytes +
                                static_cast<std::size_t>(channels_) * levelBlocks_ + kLevelMarginBytes,
                            kLevelPrefill);
        levelWrite_ = kLevlHeaderBytes;
    }
    framesEncoded_ = 0;
}

publish::~publish() {
    TraceL(1, "Stopping publish");
    if (reader_) {
        reader_->StopFile();
    }
    if (encoder_) {
        encoder_->Exit();
    }
    delete[] encoded_.samples;
    delete[] convOut_.samples;
}

// Measures each file, resolves its parts and fixes the working rate, channel count, lengths and
// fades. It walks from the last file back to the start file, so that the start file is parsed
// last: inputRate_ then ends up as its rate, and the reader still holds it when OpenFile asks for
// it. If the start file is unreadable, the rate of the next readable one stands.
void publish::ParseList(initpublish *caller) {
    reader_ = std::make_unique<readwavefile>();
    const int count = record_.fileCount;
    parts_.assign(static_cast<std::size_t>(count), {});
    std::vector<int64_t> ownFrames(static_cast<std::size_t>(count), 0);
    partsToPlay_.assign(static_cast<std::size_t>(count), 0);
    firstPart_.assign(static_cast<std::size_t>(count), 0);
    const int asked = record_.channels;
    int chosen = asked > 0 ? std::min(asked, 2) : 0;
    const bool hasCursor = record_.cursorMs >= 0;
    int minRate = 0;
    for (int i = count - 1; i >= startFile_; --i) {
        FileToPublish &entry = record_.files[i];
        entry.path[kEditListPathBytes - 1] = '\0';
        reader_->parseheader(entry.path);
        const bool readable = reader_->ErrorCode() == WavReadOk && reader_->Total() > 0;
        const int64_t fileTotal =
            readable ? std::min<int64_t>(reader_->Total(), std::numeric_limits<uint32_t>::max()) : 0;
        entry.total = static_cast<uint32_t>(fileTotal);
        entry.sampleRate = readable ? static_cast<uint32_t>(reader_->SampleRate()) : 0;
        entry.channels = readable ? static_cast<uint32_t>(reader_->Channels()) : 0;
        // An unreadable file keeps an empty part list and zero frames. It stays in its place in
        // the list, and NextPart passes through it without taking audio.
        if (!readable) {
            continue;
        }
        if (asked <= 0) {
            chosen = std::max(chosen, reader_->Channels());
        }
        minRate = minRate == 0 ? reader_->SampleRate() : std::min(minRate, reader_->SampleRate());
        // Levels stored in the file fill in just where the caller gave none. The new block belongs
        // to the entry, so whoever owns the entries frees it; the same goes for the parts below.
        if ((entry.levelCount <= 0 || entry.levels == nullptr) && reader_->Levels() != nullptr) {
            delete[] entry.levels;
            entry.levelCount = reader_->Channels() * reader_->LevelBlocks();
            entry.levels = new uint8_t[static_cast<std::size_t>(entry.levelCount)];
            std::memcpy(entry.levels, reader_->Levels(), static_cast<std::size_t>(entry.levelCount));
        }
        if ((entry.partCount <= 0 || entry.parts == nullptr) && reader_->PartCount() > 0) {
            delete[] entry.parts;
            entry.partCount = reader_->PartCount();
            entry.parts = new PublishPart[static_cast<std::size_t>(entry.partCount)];
            std::memcpy(entry.parts, reader_->Parts(),
                        sizeof(PublishPart) * static_cast<std::size_t>(entry.partCount));
            TraceL(1, "Found %d parts in file", entry.partCount);
        }
        // The render's own parts, inside the file: a part past the end stops
        // at it, a reversed one is empty. A file without parts is one part.
        std::vector<Part> &own = parts_[static_cast<std::size_t>(i)];
        const bool cursorFile = hasCursor && i == startFile_;
        if (entry.partCount > 0 && entry.parts != nullptr) {
            own.reserve(static_cast<std::size_t>(entry.partCount));
            for (int k = 0; k < entry.partCount; ++k) {
                int64_t start = entry.parts[k].start;
                int64_t end = entry.parts[k].end;
                // An empty part is widened to one frame. The clamping afterwards can undo this at
                // the end of the file: 500 to 500 becomes 500 to 501, but in a file of 500 frames
                // both ends land on 500 again.
                if (!cursorFile && start == end) {
                    end = start + 1;
                    TraceL(1, "partnr %d: start=%d,end=%d", k, static_cast<int>(start),
                           static_cast<int>(end));
                }
                start = std::clamp<int64_t>(start, 0, fileTotal);
                end = std::clamp<int64_t>(end, 0, fileTotal);
                own.push_back({start, std::max(start, end)});
            }
        } else {
            own.push_back({0, fileTotal});
        }
        const int partCount = static_cast<int>(own.size());
        int64_t frames = 0;
        // Starting at a cursor: the search finds the first part that does not end before it, and
        // playing runs from the cursor to that part's end. Behind the last part it runs to the end
        // of the file. With parts 0 to 1000 and 2000 to 3000 in a file of 4000 frames, a cursor at
        // 1500 gives 1500 frames of the second part, and one at 3500 gives the last 500 frames of
        // the file.
        if (cursorFile) {
            // Milliseconds to frames at the file's own rate: 1500 ms at 44100 Hz is frame 66150.
            cursorFrame_ = static_cast<int64_t>(record_.cursorMs) * reader_->SampleRate() / 1000;
            int p = 0;
            while (p < partCount && own[static_cast<std::size_t>(p)].end < cursorFrame_) {
                ++p;
            }
            int toPlay = 0;
            if (p < partCount) {
                frames = own[static_cast<std::size_t>(p)].end - cursorFrame_;
                toPlay = 1;
                for (int q = p + 1; q < partCount && own[static_cast<std::size_t>(q)].end < cursorFrame_;
                     ++q) {
                    frames += Length(own[static_cast<std::size_t>(q)].start,
                                     own[static_cast<std::size_t>(q)].end);
                    ++toPlay;
                }
            } else {
                p = 0;
            }
            if (frames == 0) {
                ++toPlay;
                frames = std::max<int64_t>(0, fileTotal - cursorFrame_);
            }
            firstPart_[static_cast<std::size_t>(i)] = p;
            partsToPlay_[static_cast<std::size_t>(i)] = toPlay;
        } else {
            for (const Part &part : own) {
                frames += Length(part.start, part.end);
            }
            partsToPlay_[static_cast<std::size_t>(i)] = partCount;
        }
        ownFrames[static_cast<std::size_t>(i)] = frames;
        inputRate_ = reader_->SampleRate();
    }
    // Every file counts at the start file's rate; its blocks are converted.
    uint64_t total = 0;
    for (int i = startFile_; i < count && inputRate_ > 0; ++i) {
        const int rate = static_cast<int>(record_.files[i].sampleRate);
        const uint64_t frames =
            FramesAtRate(static_cast<uint64_t>(ownFrames[static_cast<std::size_t>(i)]), rate, inputRate_);
        total += frames;
        // total_ runs to the end of the list even when a single file is played, while
        // renderFrames_ covers what this render delivers. Headers, fades and levels are sized from
        // renderFrames_.
        if (i == startFile_) {
            renderFrames_ = static_cast<int64_t>(frames);
        }
    }
    if (record_.fileIndex < 0) {
        renderFrames_ = static_cast<int64_t>(total);
    }
    // A length that does not fit 32 bits is refused in the same way as an empty list: total_ and
    // the caller's totalsamples become 0.
    if (total == 0 || total > std::numeric_limits<uint32_t>::max() || renderFrames_ == 0) {
        caller->totalsamples = 0;
        record_.totalsamples = 0;
        TraceL(1, "No samples in list");
        reader_.reset();
        total_ = 0;
        return;
    }
    total_ = static_cast<uint32_t>(total);
    caller->totalsamples = total_;
    record_.totalsamples = total_;
    outputRate_ = record_.outputRateHz > 0 ? record_.outputRateHz : inputRate_;
    channels_ = std::max(1, chosen);
    // From here on the record's inputRateHz names the output rate. Code that needs the rate the
    // samples are processed at has to use inputRate_.
    record_.inputRateHz = outputRate_;
    caller->inputRateHz = outputRate_;
    record_.channels = channels_;
    caller->channels = channels_;

    // Fades.
    const int64_t fadeInFrames =
        static_cast<int64_t>(record_.fadeIn & kFadeLengthMask) * inputRate_ / 1000;
    const int64_t fadeOutFrames =
        static_cast<int64_t>(record_.fadeOut & kFadeLengthMask) * inputRate_ / 1000;
    fadeIn_.Build(fadeInFrames, (record_.fadeIn >> kFadeCurveShift) & 0xFF);
    fadeOut_.Build(fadeOutFrames, (record_.fadeOut >> kFadeCurveShift) & 0xFF);
    int64_t offset = 0;
    if (codec_ == EncoderMP2) {
        offset = kMp2FadeOffsetFrames;
    } else if (IsAacHe(codec_)) {
        offset = kAacFadeOffsetFrames;
    }
    // A fade longer than the list starts with it.
    fadeOutStart_ = std::max<int64_t>(0, renderFrames_ - fadeOutFrames - offset);
    fadeInPosition_ = 0;
    fadeOutRemaining_ = 0;

    // Mixed rates: the converter and its buffers, sized for the slowest file.
    bool mixedRates = false;
    for (int i = startFile_; i < count; ++i) {
        const int rate = static_cast<int>(record_.files[i].sampleRate);
        mixedRates = mixedRates || (rate > 0 && rate != inputRate_);
    }
    minRate = std::min(minRate, inputRate_);
    if (mixedRates && mode_ != RenderParseOnly) {
        converter_ = std::make_unique<srcconvinst>();
        // Room for two reads, so that frames the converter has not used yet can wait in front of
        // the next block.
        convInCapacity_ = kMaxReadFrames * 2;
        convIn_.reset(new int32_t[static_cast<std::size_t>(convInCapacity_) * channels_]());
        // The slowest file grows most: from 8000 Hz to a working rate of 48000 Hz, six frames come
        // out for each one going in. The 64 frames are slack.
        convOutCapacity_ = static_cast<int>(
            static_cast<int64_t>(convInCapacity_) * inputRate_ / minRate + 64);
        convOut_.samples = new int32_t[static_cast<std::size_t>(convOutCapacity_) * channels_ *
                                       kConvertedSlots]();
        for (auto &slot : convSlots_) {
            slot.inuse.store(0, std::memory_order_relaxed);
            slot.count = 0;
        }
        for (int s = 0; s < kConvertedSlots; ++s) {
            convSlots_[static_cast<std::size_t>(s)].samples =
                convOut_.samples + static_cast<std::size_t>(s) * convOutCapacity_ * channels_;
        }
    }

    // The start: file, part and its length.
    fileIndex_ = startFile_;
    partIndex_ = firstPart_[static_cast<std::size_t>(startFile_)];
    partsLeft_ = partsToPlay_[static_cast<std::size_t>(startFile_)];
    const std::vector<Part> &startParts = parts_[static_cast<std::size_t>(startFile_)];
    const FileToPublish &start = record_.files[startFile_];
    if (cursorFrame_ >= 0) {
        // Has to agree with the cursor case above. When the chosen part ends at or before the
        // cursor, the length is what remains of the file: with the first part ending at 1000, a
        // cursor at 3500 and 4000 frames in total, that is 500.
        const int64_t toEnd =
            startParts.empty() ? 0 : startParts[static_cast<std::size_t>(partIndex_)].end - cursorFrame_;
        partLength_ = toEnd >= 1 ? toEnd : std::max<int64_t>(0, int64_t{start.total} - cursorFrame_);
    } else {
        partLength_ = startParts.empty() ? 0
                                         : Length(startParts[static_cast<std::size_t>(partIndex_)].start,
                                                  startParts[static_cast<std::size_t>(partIndex_)].end);
    }
    partDone_ = 0;
    listDone_ = 0;
    TraceL(1, "totalsamplenrs=%d", static_cast<int>(partLength_));
}

void publish::SetUpEncoder() {
    if (codec_ == kRenderCodecNone) {
        frameSize_ = 0;
        return;
    }
    std::memset(&live_, 0, sizeof live_);
    live_.protocol = kProtocolNone;
    live_.encoder = codec_;
    live_.bitrate = record_.bitrate;
    live_.netrate = outputRate_;
    live_.channels = channels_;
    live_.bitspersample = 16;
    live_.audiorate = inputRate_;
    encoder_ = std::make_unique<livemic>();
    // Samples go in at inputRate_ and come out for outputRate_. Init leaves its frame size in
    // live_, and a minimum of 1 keeps the loop in EncodeFrames moving forward.
    encoder_->Init(&live_);
    frameSize_ = std::max(1, live_.framesize);
}

// Works out the output size before anything is rendered, because the header goes out first.
// Formats with a stated size get a byte budget to be met exactly; raw streams get a budget of 0,
// which is not looked at.
void publish::SetUpHeaders() {
    const bool sized = HasSizedHeader(mode_, codec_);
    const uint64_t levlWorst =
        static_cast<uint64_t>(channels_) * (static_cast<uint64_t>(renderFrames_) / kLevlBlockFrames) +
        kLevlHeaderBytes;
    uint32_t dataBytes = 0;
    const bool pcmFits = PcmDataBytes(static_cast<uint64_t>(renderFrames_), inputRate_, outputRate_,
                                      channels_, mode_ == RenderPlain ? levlWorst : 0, &dataBytes);
    if (mode_ == RenderMpegBwf) {
        char history[kCodingHistoryMaxChars + 1];
        MpegBwfCodingHistory(history, inputRate_, channels_, outputRate_, channels_);
        mpegFrames_ = MpegFrameCount(static_cast<uint64_t>(renderFrames_), inputRate_, outputRate_);
        // Bytes in one Layer II frame, which lasts 24 ms at 48 kHz: 256000 bit/s gives 768.
        mpegFrameBytes_ = static_cast<uint32_t>(std::max(0, record_.bitrate)) * 3 / 1000;
        const int even = static_cast<int>(std::strlen(history)) & ~1;
        if (MpegBwfFits(mpegFrames_, mpegFrameBytes_, even)) {
            TraceL(1, "Frames to publish:%d", static_cast<int>(mpegFrames_));
            mpegHeader_.assign(kMpegBwfHeaderMaxBytes, 0);
            mpegHeaderBytes_ = BuildMpegBwfHeader(mpegHeader_.data(), record_, channels_,
                                                  static_cast<uint32_t>(mpegFrames_), history);
            budgetBytes_ = mpegFrames_ * mpegFrameBytes_;
            return;
        }
    } else if (!sized || pcmFits) {
        dataBytes_ = dataBytes;
        BuildPcmHeader(pcmHeader_, channels_, outputRate_, dataBytes_, 0);
        budgetBytes_ = sized ? dataBytes_ : 0;
        return;
    }
    // The data would not fit its size field: refused as an empty list.
    TraceL(1, "No samples in list");
    total_ = 0;
    reader_.reset();
}

bool publish::Budgeted() const { return HasSizedHeader(mode_, codec_); }

// Opens the start file and seeks to the cursor or to the first part, then builds the header. It
// has to run before the first block, and GetDataForFiles calls it if the caller did not. Part and
// list counters are not rewound here, so it does not restart a render that is under way.
const uint8_t *publish::GetHeaderForFiles(int *size, char *extension, bool withLevels) {
    *size = 0;
    if (total_ == 0 || !reader_) {
        return nullptr;
    }
    if (!OpenFile(startFile_)) {
        // The start file went away since it was parsed: its parts render empty.
    }
    if (cursorFrame_ >= 0) {
        reader_->GoToSample(static_cast<uint64_t>(cursorFrame_));
    } else {
        const std::vector<Part> &parts = parts_[static_cast<std::size_t>(startFile_)];
        // StartFile stands at frame 0; a seek there would only cost a refill.
        if (!parts.empty() && parts[static_cast<std::size_t>(partIndex_)].start > 0) {
            reader_->GoToSample(static_cast<uint64_t>(parts[static_cast<std::size_t>(partIndex_)].start));
        }
    }
    headerFetched_ = true;
    return Header(size, extension, withLevels);
}

// For a raw AAC or Layer II stream the result is null with size 0 while the extension is still
// set, so null does not by itself mean failure. extension needs five bytes.
const uint8_t *publish::Header(int *size, char *extension, bool withLevels) {
    *size = 0;
    if (total_ == 0) {
        return nullptr;
    }
    if (mode_ == RenderMpegBwf) {
        *size = mpegHeaderBytes_;
        std::strcpy(extension, ".bwf");
        return mpegHeader_.data();
    }
    if (mode_ != RenderPlain) {
        return nullptr;
    }
    if (IsAacHe(codec_)) {
        std::strcpy(extension, ".aac");
        return nullptr;
    }
    if (codec_ == EncoderMP2) {
        std::strcpy(extension, ".mp2");
        return nullptr;
    }
    std::strcpy(extension, ".wav");
    const uint32_t levl = withLevels && levelBlocks_ >= 1
                              ? static_cast<uint32_t>(channels_ * levelBlocks_ + kLevlHeaderBytes)
                              : 0;
    // Built again because the RIFF size now depends on whether levels follow; the data size stays
    // as planned.
    BuildPcmHeader(pcmHeader_, channels_, outputRate_, dataBytes_, levl);
    *size = kPcmHeaderBytes;
    return pcmHeader_;
}

bool publish::OpenFile(int index) {
    // The start file was parsed last, so the reader normally still holds it and a second parse is
    // saved.
    if (index != startFile_ || std::strcmp(reader_->Path(), record_.files[index].path) != 0) {
        reader_->parseheader(record_.files[index].path);
    }
    const int rate = reader_->SampleRate();
    converting_ = converter_ != nullptr && rate > 0 && rate != inputRate_;
    if (converting_) {
        // Each file has its own rate, so the converter starts afresh. Input left over from the
        // previous file is dropped and cannot run into this one.
        InitSRCUni(converter_.get(), rate, inputRate_);
        converter_->channels = channels_;
        convFill_ = 0;
    }
    return reader_->StartFile(false) == 0;
}

// Moves to the next part, or to the first part of the next file, and seeks there. False means the
// list is over; filesLeft_ is then 0, which ends later pulls. A part of length 0 still returns
// true, and the pull loop steps over it because there is nothing to take.
bool publish::NextPart() {
    ++partIndex_;
    --partsLeft_;
    const std::vector<Part> *parts = &parts_[static_cast<std::size_t>(fileIndex_)];
    if (partsLeft_ <= 0 || partIndex_ >= static_cast<int>(parts->size())) {
        partIndex_ = 0;
        ++fileIndex_;
        --filesLeft_;
        if (filesLeft_ <= 0 || fileIndex_ >= record_.fileCount) {
            filesLeft_ = 0;
            return false;
        }
        TraceL(1, "switching to next file:%s", record_.files[fileIndex_].path);
        reader_->StopFile();
        OpenFile(fileIndex_);
        partsLeft_ = partsToPlay_[static_cast<std::size_t>(fileIndex_)];
        parts = &parts_[static_cast<std::size_t>(fileIndex_)];
    }
    partDone_ = 0;
    if (parts->empty()) {
        partLength_ = 0; // an unreadable file: nothing to take from it
        return true;
    }
    const Part &part = (*parts)[static_cast<std::size_t>(partIndex_)];
    partLength_ = Length(part.start, part.end);
    if (partLength_ > 0) {
        reader_->GoToSample(static_cast<uint64_t>(part.start));
    }
    return true;
}

// Applies the fades to one block in place and counts its frames into listDone_. The fade positions
// are members, so a fade runs on across blocks. A block that begins inside the fade-in returns
// before the fade-out is looked at.
void publish::ApplyFades(int32_t *samples, int frames) {
    const int64_t before = listDone_;
    listDone_ += frames;
    const int channels = channels_;
    if (fadeIn_.Length() > 0 && fadeInPosition_ < fadeIn_.Length()) {
        for (int f = 0; f < frames && fadeInPosition_ < fadeIn_.Length(); ++f) {
            for (int c = 0; c < channels; ++c) {
                int32_t &s = samples[f * channels + c];
                s = fadeIn_.Apply(s, fadeInPosition_);
            }
            ++fadeInPosition_;
        }
        return;
    }
    if (fadeOut_.Length() == 0 || fadeOutStart_ >= listDone_) {
        return;
    }
    int first = 0;
    if (fadeOutRemaining_ == 0) {
        // The fade starts here, or started in a block that was fading in:
        // it goes on where it would be by now, inside this block only.
        const int64_t late = std::max<int64_t>(0, before - fadeOutStart_);
        // With the fade-out starting at frame 1000 and a block of 256 frames beginning at 900,
        // first is 100. If the block begins at 1200 instead, first is 0 and 200 frames of the fade
        // count as already gone.
        first = static_cast<int>(std::max<int64_t>(0, fadeOutStart_ - before));
        fadeOutRemaining_ = std::max<int64_t>(1, fadeOut_.Length() - late);
    }
    for (int f = first; f < frames; ++f) {
        // The fade-out runs its curve backwards, so the count drops before use and the last frame
        // gets position 0.
        --fadeOutRemaining_;
        for (int c = 0; c < channels; ++c) {
            int32_t &s = samples[f * channels + c];
            s = fadeOut_.Apply(s, fadeOutRemaining_);
        }
        // Zero stands for a fade that has not started. Holding the count at 1 keeps further frames
        // at position 0 instead of starting the fade again.
        if (fadeOutRemaining_ == 0) {
            fadeOutRemaining_ = 1;
        }
    }
}

// Stores one peak byte per channel for each full group of 256 frames, channels interleaved. Groups
// are counted from the start of the block passed in, not across blocks.
void publish::CollectLevels(const int32_t *samples, int frames) {
    if (levelBuffer_.empty()) {
        return;
    }
    const std::size_t end = levelBuffer_.size() - kLevelMarginBytes;
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels_; ++c) {
            // Widened to 64 bits because the magnitude of INT32_MIN does not fit 32; it is then
            // capped at INT32_MAX.
            const int64_t v = samples[f * channels_ + c];
            const int32_t a = static_cast<int32_t>(std::min<int64_t>(v < 0 ? -v : v, INT32_MAX));
            levelMax_[c] = std::max(levelMax_[c], a);
        }
        if ((f & (kLevlBlockFrames - 1)) == kLevlBlockFrames - 1) {
            for (int c = 0; c < channels_; ++c) {
                if (levelWrite_ < end) {
                    // Keeps the top eight of the 31 magnitude bits: half scale, 0x40000000, gives
                    // 128 and full scale gives 255.
                    levelBuffer_[levelWrite_++] = static_cast<uint8_t>(levelMax_[c] >> 23);
                }
                levelMax_[c] = 0;
            }
        }
    }
    // An incomplete group at the end of a block is dropped.
    levelMax_[0] = levelMax_[1] = 0;
}

// Queues the block behind input left from earlier calls and converts as much as the converter's
// look-ahead allows. The result's count is in frames and is 0 while too little input has gathered.
WavBuf *publish::Resample(const int32_t *samples, int frames) {
    WavBuf &slot = convSlots_[static_cast<std::size_t>(convSlot_)];
    const int channels = channels_;
    const int room = convInCapacity_ - convFill_;
    const int taken = std::min(frames, room);
    std::memcpy(convIn_.get() + static_cast<std::size_t>(convFill_) * channels, samples,
                sizeof(int32_t) * static_cast<std::size_t>(taken) * channels);
    convFill_ += taken;
    srcconvinst *conv = converter_.get();
    // A first estimate from the rate ratio: 1000 usable frames from 24000 to 48000 Hz suggest
    // 2000. The loop below lowers it until the converter needs no more input than is there.
    int64_t n = static_cast<int64_t>(std::max(0, convFill_ - conv->lookahead - 1)) * conv->outrate /
                std::max(1, conv->inrate);
    n = std::min<int64_t>(n, convOutCapacity_);
    while (n > 0 && SRCUniInputNeeded(conv, static_cast<int>(n)) > convFill_) {
        --n;
    }
    slot.count = 0;
    if (n > 0) {
        const int consumed =
            channels == 2 ? DoSRCUnis(convIn_.get(), slot.samples, static_cast<int>(n), conv)
                          : DoSRCUni(convIn_.get(), slot.samples, static_cast<int>(n), conv);
        convFill_ -= consumed;
        // The unused tail moves to the front for the next call; source and target can overlap,
        // hence memmove.
        std::memmove(convIn_.get(), convIn_.get() + static_cast<std::size_t>(consumed) * channels,
                     sizeof(int32_t) * static_cast<std::size_t>(convFill_) * channels);
        slot.count = static_cast<int32_t>(n);
    }
    convSlot_ = (convSlot_ + 1) % kConvertedSlots;
    return &slot;
}

// Encodes frameBuffer_ in place, so the samples are gone afterwards and fill_ restarts at 0 even
// when no bytes come out. The result is 0 when the encoder returns nothing for this frame.
int publish::EncodeOneFrame(uint8_t *out, int capacity) {
    int bytes = encoder_->ReceiveAudio(frameBuffer_.get());
    fill_ = 0;
    ++framesEncoded_;
    if (bytes <= 0) {
        return 0;
    }
    uint8_t *encoded = reinterpret_cast<uint8_t *>(frameBuffer_.get());
    if (codec_ == EncoderL16) {
        // The sender writes network order; a WAV file holds little-endian.
        for (int i = 0; i + 1 < bytes; i += 2) {
            std::swap(encoded[i], encoded[i + 1]);
        }
    }
    bytes = std::min(bytes, capacity);
    std::memcpy(out, encoded, static_cast<std::size_t>(bytes));
    return bytes;
}

// Cuts blocks of any length into encoder frames and keeps the remainder in frameBuffer_ for the
// next call. With a frame size of 1152, 200 frames waiting and 2400 new ones, it takes 952, then
// 1152, and leaves 296.
int publish::EncodeFrames(const int32_t *samples, int frames, uint8_t *out, int capacity) {
    if (!encoder_) {
        return 0;
    }
    const int channels = channels_;
    int bytes = 0;
    int pos = 0;
    while (fill_ + (frames - pos) >= frameSize_) {
        const int take = frameSize_ - fill_;
        std::memcpy(frameBuffer_.get() + static_cast<std::size_t>(fill_) * channels,
                    samples + static_cast<std::size_t>(pos) * channels,
                    sizeof(int32_t) * static_cast<std::size_t>(take) * channels);
        pos += take;
        bytes += EncodeOneFrame(out + bytes, capacity - bytes);
    }
    const int rest = frames - pos;
    std::memcpy(frameBuffer_.get() + static_cast<std::size_t>(fill_) * channels,
                samples + static_cast<std::size_t>(pos) * channels,
                sizeof(int32_t) * static_cast<std::size_t>(rest) * channels);
    fill_ += rest;
    return bytes;
}

// Completes a partly filled frame with silence and encodes it. With no frames waiting it adds
// nothing.
int publish::EncodeWaiting(uint8_t *out, int capacity) {
    if (!encoder_ || fill_ == 0) {
        return 0;
    }
    std::fill(frameBuffer_.get() + static_cast<std::size_t>(fill_) * channels_,
              frameBuffer_.get() + static_cast<std::size_t>(frameSize_) * channels_, 0);
    return EncodeOneFrame(out, capacity);
}

// Cuts a block to the bytes still owed and returns null when none are left: with 1000 owed, a
// block of 1536 bytes shrinks to 1000 and the next one to 0.
WavBuf *publish::FinishBlock(WavBuf *block) {
    if (Budgeted()) {
        block->count = static_cast<int32_t>(std::min<uint64_t>(static_cast<uint64_t>(block->count), budgetBytes_));
        budgetBytes_ -= static_cast<uint64_t>(block->count);
    }
    block->inuse.store(0, std::memory_order_release);
    return block->count > 0 ? block : nullptr;
}

// Supplies filler once the list is over, one block per call, until the size stated in the header
// is reached. PCM gets zero bytes. An MPEG stream needs real encoded frames, and since the encoder
// may return nothing at first, several are tried.
WavBuf *publish::PadBlock() {
    if (!Budgeted() || budgetBytes_ == 0) {
        padding_ = false;
        return nullptr;
    }
    uint8_t *bytes = reinterpret_cast<uint8_t *>(padBlock_.samples);
    const int capacity = kWavBufSamples * 4;
    int count = 0;
    if (mode_ == RenderMpegBwf) {
        // Silent Layer II frames until the announced count is reached.
        for (int tries = 0; count == 0 && tries < 8; ++tries) {
            std::fill(frameBuffer_.get(), frameBuffer_.get() + static_cast<std::size_t>(frameSize_) * channels_, 0);
            fill_ = frameSize_;
            count = EncodeOneFrame(bytes, capacity);
        }
        if (count == 0) {
            budgetBytes_ = 0; // the encoder makes nothing: stop rather than spin
            return nullptr;
        }
    } else {
        count = static_cast<int>(std::min<uint64_t>(budgetBytes_, static_cast<uint64_t>(capacity)));
        std::memset(bytes, 0, static_cast<std::size_t>(count));
    }
    padBlock_.count = count;
    return FinishBlock(&padBlock_);
}

// Returns the next block. Its count is in frames when there is no codec and in bytes otherwise.
// Rounds that produce nothing, such as empty parts or an encoder still gathering a frame, loop on
// instead of returning null, because null ends the stream for the caller unless the reader is
// waiting for a slot.
WavBuf *publish::GetDataForFiles(int collectLevels) {
    if (total_ == 0 || !reader_) {
        return nullptr;
    }
    // Comes before the filesLeft_ check, since padding starts after the list has ended and
    // filesLeft_ is already 0.
    if (padding_) {
        return PadBlock();
    }
    if (filesLeft_ == 0) {
        return nullptr;
    }
    if (!headerFetched_) {
        int size = 0;
        char extension[5] = {};
        GetHeaderForFiles(&size, extension, false);
    }
    const int channelMode = channels_ == 1 ? WavChannelsMono : WavChannelsStereo;
    for (;;) {
        WavBuf *in = reader_->GetBuf(channelMode);
        if (in == nullptr) {
            return nullptr; // its slot is still played out
        }
        in->inuse.store(0, std::memory_order_release);
        // Takes no more than the part has left: with 900 of 1000 frames done, a block of 256
        // yields 100.
        const int take =
            static_cast<int>(std::min<int64_t>(in->count, std::max<int64_t>(0, partLength_ - partDone_)));
        WavBuf *out = in;
        int frames = 0;
        if (take > 0) {
            partDone_ += take;
            if (converting_) {
                out = Resample(in->samples, take);
                frames = out->count;
            } else {
                in->count = take;
                frames = take;
            }
            if (frames > 0) {
                ApplyFades(out->samples, frames);
                if (collectLevels != 0) {
                    CollectLevels(out->samples, frames);
                }
            }
        }
        out->count = frames;
        // An empty part, or a file that ended early, moves on at once.
        const bool partOver = take == 0 || partDone_ >= partLength_;
        // NextPart runs just when the part is over, and its false marks this block as the last one
        // with audio.
        const bool listOver = partOver && !NextPart();
        if (codec_ == kRenderCodecNone) {
            if (frames > 0) {
                return out;
            }
            if (listOver) {
                return nullptr;
            }
            continue;
        }
        uint8_t *bytes = reinterpret_cast<uint8_t *>(encoded_.samples);
        int count = frames > 0 ? EncodeFrames(out->samples, frames, bytes, encodedCapacity_) : 0;
        if (listOver) {
            TraceL(1, "Left over samples p1,bytestowrite=%d", fill_);
            // Waiting samples are completed with silence at the end of the list alone. Between
            // parts and files they stay in the frame, so the joins have no gap.
            count += EncodeWaiting(bytes + count, encodedCapacity_ - count);
        }
        encoded_.count = count;
        WavBuf *result = FinishBlock(&encoded_);
        if (listOver) {
            // Whatever the header announced and the list did not fill.
            padding_ = Budgeted() && budgetBytes_ > 0;
            // When the last round gave no bytes, padding has to begin in this call, as null would
            // end the stream short of the stated size.
            if (result == nullptr && padding_) {
                return PadBlock();
            }
            return result;
        }
        if (result != nullptr) {
            return result;
        }
    }
}

// Refreshes the render's own record and returns a pointer into this object. Part position and
// length count frames at the current file's rate, while progress counts frames after conversion to
// the start file's rate.
initpublish *publish::GetStatus() {
    record_.fileIndex = fileIndex_;
    record_.partIndex = static_cast<uint32_t>(partIndex_);
    record_.partPosition = static_cast<uint32_t>(partDone_);
    record_.partPositionCopy = static_cast<uint32_t>(partDone_);
    record_.partLength = static_cast<uint32_t>(partLength_);
    record_.progress = static_cast<uint32_t>(std::min<int64_t>(listDone_, UINT32_MAX));
    return &record_;
}

// To be called after the last block, once the levels are complete. Writes the header in front of
// the collected bytes: 1000 stereo blocks give 2000 + 128 = 2128 bytes.
const uint8_t *publish::GetLastChunks(int *size) {
    *size = 0;
    if (levelBlocks_ < 1 || levelBuffer_.empty()) {
        return nullptr;
    }
    const uint32_t levelBytes = static_cast<uint32_t>(channels_ * levelBlocks_);
    BuildLevlHeader(levelBuffer_.data(), channels_, levelBytes, kLevlBlockFrames, 0xFFFFFFFFu,
                    nullptr);
    *size = static_cast<int>(levelBytes) + kLevlHeaderBytes;
    return levelBuffer_.data();
}

// Encodes a caller's block in place: count goes in as frames and comes out as bytes. It shares the
// frame and output buffers with GetDataForFiles, so the two are not to be mixed on one render. An
// empty block forces out one frame, which is pure silence if nothing was waiting.
void publish::Convert(WavBuf *block) {
    if (!encoder_ || block == nullptr) {
        return;
    }
    uint8_t *bytes = reinterpret_cast<uint8_t *>(encoded_.samples);
    int count = 0;
    if (block->count > 0) {
        count = EncodeFrames(block->samples, block->count, bytes, encodedCapacity_);
    } else {
        // No frames: one frame is completed with silence.
        std::fill(frameBuffer_.get() + static_cast<std::size_t>(fill_) * channels_,
                  frameBuffer_.get() + static_cast<std::size_t>(frameSize_) * channels_, 0);
        count = EncodeOneFrame(bytes, encodedCapacity_);
    }
    // The block is taken to hold kWavBufSamples 32-bit words; encoded bytes beyond that are cut.
    count = std::min(count, kWavBufSamples * 4);
    std::memcpy(block->samples, bytes, static_cast<std::size_t>(count));
    block->count = count;
    block->inuse.store(0, std::memory_order_release);
}

void publish::ConvertAppendLast(WavBuf *block) {
    if (!encoder_ || block == nullptr) {
        return;
    }
    // count is used as a byte offset here, so this has to follow Convert on the same block.
    uint8_t *tail = reinterpret_cast<uint8_t *>(block->samples) + block->count;
    const int room = kWavBufSamples * 4 - block->count;
    block->count += EncodeWaiting(tail, room);
}

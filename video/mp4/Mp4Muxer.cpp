// Offline muxing: a raw H.264 stream (or an MP4's video track cut to a time
// range) with an ADTS or WAV file into a new MP4, and an audio track added
// to a copy of an existing MP4.
#include "video/mp4/BigEndian.h"
#include "video/mp4/MP4lib.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>

namespace {

// The cut copies media data in reads of at most this many bytes.
constexpr qint64 kCopyBytes = 1000000;
// The raw stream is scanned for start codes in blocks of this size.
constexpr qint64 kScanBytes = 1 << 20;

} // namespace

bool MP4lib::WriteMP4File(const QString &output, const QString &video, const QString &audio) {
    NewFile();
    QString videoPath = video;
    const int64_t startMs = extractStartMs;
    const int64_t endMs = extractEndMs;
    QByteArray sps;
    QByteArray pps;
    bool cut = false;
    if (startMs >= 0 || endMs >= 0) {
        if (!ExtractH264File(videoPath, startMs, endMs)) {
            return false;
        }
        cut = videoPath != video;
        // The cut stream holds the samples without their parameter sets.
        sps = PlayMP4FileNextSPSNal();
        pps = PlayMP4FileNextPPSNal();
        NewFile();
    }
    if (!QFileInfo(videoPath).suffix().contains(QLatin1String("h264"))) {
        return MergeMP4File(output, videoPath, audio);
    }
    waitingForSync_.store(false, std::memory_order_relaxed);
    output_.setFileName(output);
    videoInput_.setFileName(videoPath);
    audioInput_.setFileName(audio);
    if (out_ == &output_ && !output_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ok_ = false;
        cutFile_.reset();
        return false;
    }
    SetMP4parametersFromFiles();
    if (cut) {
        file_.currentTrackId = file_.videoTrackId;
        if (!sps.isEmpty()) {
            handleSPSnal(sps);
        }
        if (!pps.isEmpty()) {
            handlePPSnal(pps);
        }
    }
    WriteMP4boxes(kFourSpaces, Mp4Type("mp42"));
    out_->close();
    videoInput_.close();
    audioInput_.close();
    cutFile_.reset();
    return ok_;
}

bool MP4lib::ExtractH264File(QString &videoPath, int64_t startMs, int64_t endMs) {
    if (videoPath.contains(QLatin1String(".h264"))) {
        return true;
    }
    if (!ReadMP4File(videoPath) || track(file_.videoTrackId) == nullptr || file_.mdats.empty()) {
        ok_ = false;
        return false;
    }
    file_.currentTrackId = file_.videoTrackId;
    const MdatInfo mdat = file_.mdats[0];
    const uint64_t begin =
        mdat.offset + (startMs >= 0 ? calculateFrameDataOffset(startMs, true) : 0);
    const uint64_t stop =
        mdat.offset + (endMs < 0 ? mdat.size : calculateFrameDataOffset(endMs, false));
    uint64_t left = stop > begin ? stop - begin : 0;

    QFile source(videoPath);
    // A file of its own for every cut, beside the video, removed after the mux.
    cutFile_ = std::make_unique<QTemporaryFile>(QFileInfo(videoPath).absolutePath() +
                                                QLatin1String("/orvi-cut-XXXXXX.h264"));
    if (!source.open(QIODevice::ReadOnly) || !source.seek(static_cast<qint64>(begin)) ||
        !cutFile_->open()) {
        cutFile_.reset();
        return false;
    }
    QByteArray buffer;
    while (left > 0) {
        buffer = source.read(std::min<qint64>(kCopyBytes, static_cast<qint64>(left)));
        if (buffer.isEmpty() || cutFile_->write(buffer) != buffer.size()) {
            cutFile_.reset();
            return false;
        }
        left -= static_cast<uint64_t>(buffer.size());
    }
    source.close();
    cutFile_->close();
    videoPath = QFileInfo(cutFile_->fileName()).absoluteFilePath();
    return true;
}

uint64_t MP4lib::calculateFrameDataOffset(int64_t ms, bool fromSyncSample) {
    const TrackInfo &t = getCurrentTrack();
    const uint64_t target = t.timescale == 1000 ? static_cast<uint64_t>(ms)
                                                : static_cast<uint64_t>(ms) * t.timescale / 1000;
    uint64_t entryStart = 0;
    uint64_t samplesBefore = 0;
    bool found = false;
    uint64_t n = 0;
    for (std::size_t i = 0; i < t.sttsCounts.size(); ++i) {
        const uint64_t delta = t.sttsDeltas[i];
        const uint64_t span = delta * t.sttsCounts[i];
        if (delta != 0 && entryStart + span > target) {
            n = samplesBefore + (target - entryStart) / delta;
            found = true;
            break;
        }
        entryStart += span;
        samplesBefore += t.sttsCounts[i];
    }
    if (!found) {
        return file_.mdats.empty() ? 0 : file_.mdats[0].size;
    }
    // A cut begins at a key frame: the last sync sample at or before the
    // one holding the start time (without a sync table every sample is one).
    if (fromSyncSample && !t.syncSamples.empty()) {
        uint64_t sync = 0;
        for (uint32_t number : t.syncSamples) {
            if (number >= 1 && number <= n + 1) {
                sync = std::max<uint64_t>(sync, number - 1);
            }
        }
        n = sync;
    }
    if (t.fixedSampleSize != 0) {
        return n * t.fixedSampleSize;
    }
    uint64_t offset = 0;
    const std::size_t count = std::min<std::size_t>(n, t.sampleSizes.size());
    for (std::size_t i = 0; i < count; ++i) {
        offset += t.sampleSizes[i];
    }
    return offset;
}

bool MP4lib::MergeMP4File(const QString &output, const QString &mp4, const QString &audio) {
    NewFile();
    if (!ReadMP4File(mp4) || track(file_.videoTrackId) == nullptr || file_.mdats.empty()) {
        ok_ = false;
        return false;
    }
    output_.setFileName(output);
    videoInput_.setFileName(mp4);
    audioInput_.setFileName(audio);
    if (QFileInfo(output).absoluteFilePath() != QFileInfo(mp4).absoluteFilePath()) {
        QFile::remove(output);
        if (!QFile::copy(mp4, output)) {
            ok_ = false;
            return false;
        }
    }
    if (!output_.open(QIODevice::ReadWrite)) {
        ok_ = false;
        return false;
    }
    SetMP4parametersFromFiles();
    // Everything up to the end of the first `mdat` stays as it is.
    seekOutput(file_.mdats[0].offset + file_.mdats[0].size);
    WriteMP4mdata(Mp4Type("mdat"), Mp4Type("soun"));
    WriteMP4boxes(Mp4Type("moov"), 0);
    // The new tail may be shorter than the old one: nothing old stays
    // behind the new `moov`.
    if (!output_.resize(static_cast<qint64>(outputPos()))) {
        ok_ = false;
    }
    output_.close();
    videoInput_.close();
    audioInput_.close();
    return ok_;
}

bool MP4lib::SetMP4parametersFromFiles() {
    file_.majorBrand = Mp4Type("mp42");
    file_.minorVersion = 0;
    // A merge keeps the file's own `ftyp`: its brands are listed once.
    for (uint32_t brand : {Mp4Type("mp42"), Mp4Type("isom")}) {
        if (std::find(file_.compatibleBrands.begin(), file_.compatibleBrands.end(), brand) ==
            file_.compatibleBrands.end()) {
            file_.compatibleBrands.push_back(brand);
        }
    }
    file_.creationTime = nowSince1904();
    file_.modificationTime = file_.creationTime;
    file_.timescale = videoTimescale_;
    if (!videoInput_.fileName().isEmpty() && videoInput_.open(QIODevice::ReadOnly) &&
        track(file_.videoTrackId) == nullptr) {
        TrackInfo &t = file_.tracks[createTrack(Mp4Type("vide"))];
        t.rate = frameRate_;
        t.creationTime = t.mediaCreationTime = fileTimeSince1904(videoInput_.fileName(), true);
        t.modificationTime = t.mediaModificationTime =
            fileTimeSince1904(videoInput_.fileName(), false);
        t.width = static_cast<uint32_t>(width_) << 16;
        t.height = static_cast<uint32_t>(height_) << 16;
        t.entryWidth = width_;
        t.entryHeight = height_;
        t.timescale = videoTimescale_;
        file_.mdats.push_back(MdatInfo{0, static_cast<uint64_t>(videoInput_.size())});
    }
    if (!audioInput_.fileName().isEmpty() && audioInput_.open(QIODevice::ReadOnly) &&
        track(file_.audioTrackId) == nullptr) {
        TrackInfo &t = file_.tracks[createTrack(Mp4Type("soun"))];
        t.rate = audioEntryRate_;
        t.creationTime = t.mediaCreationTime = fileTimeSince1904(audioInput_.fileName(), true);
        t.modificationTime = t.mediaModificationTime =
            fileTimeSince1904(audioInput_.fileName(), false);
        t.volume = 0x0100;
        t.timescale = audioTimescale_;
        file_.mdats.push_back(MdatInfo{0, static_cast<uint64_t>(audioInput_.size())});
    }
    return true;
}

uint64_t MP4lib::parseMP4Video() {
    samplesInChunk_ = 0;
    chunkNumber_ = 0;
    file_.currentTrackId = file_.videoTrackId;
    QFile &in = videoInput_;
    in.seek(0);
    uint64_t written = 0;
    const QByteArray first = in.read(4);
    const uint32_t head =
        first.size() == 4 ? GetBe32(reinterpret_cast<const uint8_t *>(first.constData())) : 0;
    if (head == 1 || (head >> 8) == 1) {
        // Annex B: a NAL unit runs to the next start code or to the end of
        // the file. Start codes of three bytes count too (x264 writes them in
        // front of slices); emulation prevention keeps 00 00 01 out of every
        // NAL unit, and the zero byte of a four-byte code is trailing.
        static const QByteArray startCode("\0\0\1", 3);
        QByteArray buffer;
        in.seek(head == 1 ? 4 : 3);
        int nalStart = 0;
        int scanFrom = 0;
        for (;;) {
            const int next = buffer.indexOf(startCode, scanFrom);
            if (next < 0 && !in.atEnd()) {
                buffer.remove(0, nalStart);
                scanFrom = std::max(0, buffer.size() - 2);
                nalStart = 0;
                buffer.append(in.read(kScanBytes));
                continue;
            }
            int end = next < 0 ? buffer.size() : next;
            while (next >= 0 && end > nalStart && buffer.at(end - 1) == '\0') {
                --end;
            }
            if (end == nalStart) {
                break; // an empty NAL unit ends the stream
            }
            written += writeVideoNAL(buffer.constData() + nalStart,
                                     static_cast<uint32_t>(end - nalStart), -1, nullptr);
            if (next < 0) {
                break;
            }
            nalStart = next + 3;
            scanFrom = nalStart;
        }
    } else if (first.size() == 4) {
        // Length-prefixed: every NAL unit behind its u32 length.
        uint32_t length = GetBe32(reinterpret_cast<const uint8_t *>(first.constData()));
        while (length != 0 && length <= static_cast<uint64_t>(in.size() - in.pos())) {
            const QByteArray nal = in.read(length);
            if (nal.size() != static_cast<int>(length)) {
                break;
            }
            written += writeVideoNAL(nal.constData(), length, -1, nullptr);
            const QByteArray next = in.read(4);
            if (next.size() != 4) {
                break;
            }
            length = GetBe32(reinterpret_cast<const uint8_t *>(next.constData()));
        }
    }
    file_.currentTrackId = file_.videoTrackId;
    parametersAddChunkCounter(samplesInChunk_);
    samplesInChunk_ = 0;
    setDurationFromTrack();
    return written;
}

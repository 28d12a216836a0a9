// Edited parts stored into their file as `cue ` and `plst` chunks: in place
// where the file holds this system's own chunks for as many parts, otherwise
// appended, keeping every cue point of other makers.
#include "editor/files/readwavefile.h"

#include "engine/base/Trace.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace {

// The first cue point of that name (and, when asked, at that sample), or -1.
int FindPoint(const std::vector<CuePoint> &points, uint32_t name, const uint32_t *sampleOffset) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].name == name &&
            (sampleOffset == nullptr || points[i].sampleOffset == *sampleOffset)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The first of `needed` consecutive cue-point names that no kept point uses:
// our parts are found again by name, so a name another maker's point already
// carries would read that point's position back. Names follow the highest in
// use when they fit below 2^32, else the lowest free run.
uint32_t FreeNameRun(const std::vector<CuePoint> &kept, uint32_t highestName, uint32_t needed) {
    if (highestName < UINT32_MAX - needed) {
        return highestName + 1;
    }
    auto freeFrom = [&](uint32_t first) {
        if (first == 0 || first > UINT32_MAX - needed) {
            return false;
        }
        for (const CuePoint &p : kept) {
            if (p.name >= first && p.name - first < needed) {
                return false;
            }
        }
        return true;
    };
    if (freeFrom(1)) {
        return 1;
    }
    for (const CuePoint &p : kept) {
        if (p.name < UINT32_MAX && freeFrom(p.name + 1)) {
            return p.name + 1;
        }
    }
    return 0; // more points than names: cannot happen with a chunk's size
}

} // namespace

void readwavefile::WriteNewParts(const FileToPublish *entry) {
    if (entry == nullptr) {
        return;
    }
    parseheader(entry->path);
    const int count = entry->partCount;
    if (error_ != WavReadOk || total_ <= 0 || count <= 0 || entry->parts == nullptr) {
        return;
    }
    file_ = std::fopen(path_, "rb+");
    if (file_ == nullptr) {
        return; // a read-only file or medium keeps its parts
    }
    fileWritable_ = true;
    bool stored = false;
    if (OwnChunksFit(count)) {
        stored = RewriteOwnParts(*entry);
    } else if (ChunksEndAtFileEnd()) {
        stored = AppendNewParts(*entry);
    }
    StopFile();
    if (!stored) {
        return;
    }
    parts_.clear();
    for (int k = 0; k < count; ++k) {
        parts_.push_back(MakePublishPart(entry->parts[k].start, entry->parts[k].end));
    }
}

// Our own chunks hold parts 1..n as cue points named 1..2n in order and
// segments naming 1, 3, ...; rewriting them in place is exact only when the
// new parts are as many as the old ones.
bool readwavefile::OwnChunksFit(int parts) const {
    if (cuePos_ < 0 || plstPos_ < 0 || cuePoints_.size() != 2 * static_cast<std::size_t>(parts) ||
        segments_.size() != static_cast<std::size_t>(parts)) {
        return false;
    }
    for (std::size_t i = 0; i < cuePoints_.size(); ++i) {
        if (cuePoints_[i].name != i + 1) {
            return false;
        }
    }
    for (std::size_t k = 0; k < segments_.size(); ++k) {
        if (segments_[k].name != 2 * k + 1) {
            return false;
        }
    }
    return true;
}

bool readwavefile::RewriteOwnParts(const FileToPublish &entry) {
    TraceL(1, "Cuechunkp:%X", static_cast<unsigned>(cuePos_));
    for (int k = 0; k < entry.partCount; ++k) {
        const uint32_t start = static_cast<uint32_t>(entry.parts[k].start);
        const uint32_t end = static_cast<uint32_t>(entry.parts[k].end);
        cuePoints_[2 * k].position = cuePoints_[2 * k].sampleOffset = start;
        cuePoints_[2 * k + 1].position = cuePoints_[2 * k + 1].sampleOffset = end;
        segments_[k].name = 2 * static_cast<uint32_t>(k) + 1;
        segments_[k].length = end - start;
    }
    std::vector<uint8_t> points(cuePoints_.size() * kCuePointBytes);
    for (std::size_t i = 0; i < cuePoints_.size(); ++i) {
        WriteCuePoint(points.data() + i * kCuePointBytes, cuePoints_[i]);
    }
    if (!WriteAt(cuePos_ + 12, points.data(), points.size())) {
        TraceL(1, "fwrite error cue chunk:%d", errno);
        return false;
    }
    std::vector<uint8_t> segments(segments_.size() * kPlstSegmentBytes);
    for (std::size_t k = 0; k < segments_.size(); ++k) {
        WritePlstSegment(segments.data() + k * kPlstSegmentBytes, segments_[k]);
    }
    return WriteAt(plstPos_ + 12, segments.data(), segments.size()) && std::fflush(file_) == 0;
}

// Appends a `cue ` chunk with the file's foreign cue points unchanged and
// the new parts' points named above them, and a `plst` naming those; the
// old chunks become JUNK, which every RIFF reader skips. Points that the old
// segments name (a part's start, and its end right after it) were ours and
// are dropped.
bool readwavefile::AppendNewParts(const FileToPublish &entry) {
    std::vector<bool> ours(cuePoints_.size(), false);
    for (const PlstSegment &segment : segments_) {
        const int start = FindPoint(cuePoints_, segment.name, nullptr);
        if (start < 0) {
            continue;
        }
        ours[static_cast<std::size_t>(start)] = true;
        const uint32_t endSample =
            cuePoints_[static_cast<std::size_t>(start)].sampleOffset + segment.length;
        const int end = FindPoint(cuePoints_, segment.name + 1, &endSample);
        if (end >= 0) {
            ours[static_cast<std::size_t>(end)] = true;
        }
    }
    std::vector<CuePoint> points;
    uint32_t highestName = 0;
    for (std::size_t i = 0; i < cuePoints_.size(); ++i) {
        if (!ours[i]) {
            points.push_back(cuePoints_[i]);
            highestName = std::max(highestName, cuePoints_[i].name);
        }
    }
    const std::size_t foreign = points.size();
    const int count = entry.partCount;
    points.resize(foreign + 2 * static_cast<std::size_t>(count));
    std::vector<PlstSegment> segments(static_cast<std::size_t>(count));
    const uint32_t firstName =
        FreeNameRun(points, highestName, 2 * static_cast<uint32_t>(count));
    PartsToCuePoints(entry.parts, count, firstName, points.data() + foreign, segments.data());

    const int pointCount = static_cast<int>(points.size());
    std::vector<uint8_t> chunks(CueChunkBytes(pointCount) + PlstChunkBytes(count));
    BuildCueChunk(chunks.data(), points.data(), pointCount);
    BuildPlstChunk(chunks.data() + CueChunkBytes(pointCount), segments.data(), count);
    if (!AppendChunk(chunks.data(), chunks.size())) {
        TraceL(1, "fwrite error cue chunk:%d", errno);
        return false;
    }
    // From here on our reader finds the new chunks, as the last ones.
    PatchRiffSize();
    for (const int64_t old : {cuePos_, plstPos_}) {
        if (old >= 0) {
            WriteAt(old, "JUNK", 4);
        }
    }
    std::fflush(file_);
    return true;
}

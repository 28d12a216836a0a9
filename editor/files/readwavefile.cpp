// Parsing and block reading. What the reader writes into files is in
// ReadWaveLevels.cpp and ReadWaveParts.cpp.
#include "editor/files/readwavefile.h"

#include "editor/files/LittleEndian.h"
#include "editor/files/SampleConversion.h"
#include "engine/base/Trace.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int64_t kMinRateHz = 8000;
constexpr int64_t kMaxRateHz = 192000;
constexpr int kMinBits = 8;
constexpr int kMaxBits = 32;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kFormatBasicBytes = 16;
// Only a body of 40 bytes holds the whole sub-format GUID: it starts at byte 24 and is 16 bytes
// long.
constexpr uint32_t kFormatExtensibleBytes = 40;
constexpr int kSubFormatOffset = 24;
// KSDATAFORMAT_SUBTYPE_IEEE_FLOAT: format code 3, then the common tail.
constexpr uint8_t kFloatSubFormat[16] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                         0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// The most level bytes a `data` chunk can need: 2^32 frames of stereo.
constexpr int64_t kMaxLevelBytes = 2 * ((int64_t{1} << 32) / kLevlBlockFrames + 1);

bool ReadExact(std::FILE *file, void *out, std::size_t bytes) {
    return std::fread(out, 1, bytes, file) == bytes;
}

// Returns -1 on failure and leaves the position at the end of the file, so ReadChunks seeks back
// to 0 before its first read.
int64_t FileLength(std::FILE *file) {
    if (fseeko(file, 0, SEEK_END) != 0) {
        return -1;
    }
    return ftello(file);
}

// Goes by the container and not by the bit count: 20-bit samples in 3 bytes are read as Signed24.
// The float flag matters only for 4-byte containers, the one size CheckFormat accepts for float.
StoredSample CodingOf(int containerBytes, bool isFloat) {
    switch (containerBytes) {
    case 1:
        return StoredSample::Unsigned8;
    case 2:
        return StoredSample::Signed16;
    case 3:
        return StoredSample::Signed24;
    default:
        return isFloat ? StoredSample::Float32 : StoredSample::Signed32;
    }
}

// Reads `count` records of `recordBytes` that follow a 4-byte count field,
// no more than the chunk and the file hold.
template <typename Record, typename ReadRecord>
bool ReadRecords(std::FILE *file, uint32_t size, int64_t bytesLeft, int recordBytes,
                 ReadRecord read, std::vector<Record> *out) {
    out->clear();
    // Signed arithmetic matters: a chunk of size 0 gives -4 here and ends as an empty list, not as
    // a huge count.
    const int64_t available = std::min<int64_t>(size, bytesLeft) - 4;
    // A chunk too small for one record counts as empty, so the file still loads.
    if (available < recordBytes) {
        return true;
    }
    uint8_t countField[4];
    // The stored count is read only to step over it; the number of records comes from the bytes
    // present. With 24-byte records, a size of 52 leaves 48 bytes, so 2 records.
    if (!ReadExact(file, countField, sizeof countField)) {
        return false;
    }
    const int64_t count = available / recordBytes;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(count * recordBytes));
    if (!ReadExact(file, bytes.data(), bytes.size())) {
        return false;
    }
    out->reserve(static_cast<std::size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        out->push_back(read(bytes.data() + i * recordBytes));
    }
    return true;
}

} // namespace

readwavefile::readwavefile(const char *path)
    : slotMemory_(new int32_t[kSlots * (kSlotBytes / sizeof(int32_t))]) {
    for (int i = 0; i < kSlots; ++i) {
        ring_[i].inuse.store(0, std::memory_order_relaxed);
        ring_[i].samples = slotMemory_.get() + i * (kSlotBytes / sizeof(int32_t));
        ring_[i].count = 0;
    }
    if (path != nullptr) {
        parseheader(path);
    }
}

readwavefile::~readwavefile() { StopFile(); }

// Resets everything a parse fills in except path_, which parseheader may still need as its own
// argument. A position of -1 means the chunk was not found.
void readwavefile::ForgetFile() {
    StopFile();
    error_ = WavReadOk;
    total_ = 0;
    float_ = false;
    channels_ = rateHz_ = bits_ = blockAlign_ = containerBytes_ = 0;
    levels_.clear();
    levelBlocks_ = 0;
    cuePoints_.clear();
    segments_.clear();
    parts_.clear();
    cuePos_ = plstPos_ = dataPos_ = -1;
    dataBytes_ = 0;
    dataEnd_ = readPos_ = 0;
    fileBytes_ = chunksEnd_ = 0;
    lastChunkUnpadded_ = false;
    riffAtStart_ = false;
}

// Loads the description of a file with a handle of its own and closes it again; StartFile opens
// the one used for reading blocks. A path that is null, too long or cannot be opened, and an empty
// file, leave error_ at WavReadOk with total_ at 0, so callers need both to tell whether there is
// audio.
void readwavefile::parseheader(const char *path) {
    ForgetFile();
    if (path != path_) { // parsing Path() again keeps it
        path_[0] = '\0';
        if (path != nullptr && std::strlen(path) < sizeof path_) {
            std::strcpy(path_, path);
        }
    }
    std::FILE *file = path_[0] != '\0' ? std::fopen(path_, "rb") : nullptr;
    if (file == nullptr) {
        return;
    }
    const int64_t fileBytes = FileLength(file);
    const bool read = fileBytes > 0 && ReadChunks(file, fileBytes);
    std::fclose(file);
    if (fileBytes <= 0) {
        return;
    }
    if (!read) {
        error_ = WavReadFailed;
        return;
    }
    fileBytes_ = fileBytes;
    // Runs before the format check, so the parts are available even for a file that is then
    // rejected.
    PartsFromSegments();
    CheckFormat(fileBytes);
    if (error_ != WavReadOk) {
        return;
    }
    // CheckFormat has ruled out a blockAlign_ of 0. The division drops an incomplete last frame:
    // 1002 bytes at 4 per frame give 250 frames, and dataEnd_ lies 1000 bytes after dataPos_.
    total_ = dataBytes_ / static_cast<uint32_t>(blockAlign_);
    dataEnd_ = dataPos_ + total_ * blockAlign_;
    if (parts_.empty()) {
        parts_.push_back(MakePublishPart(0, total_));
    }
    WriteLevels();
}

// Walks the chunks in file order, with pos as the one reliable position, since the chunk readers
// may stop anywhere inside a body. When a chunk id occurs twice, the later `data`, `cue ` or
// `plst` replaces the earlier one. A `data` size that runs past the end just ends the loop;
// CheckFormat reports it.
bool readwavefile::ReadChunks(std::FILE *file, int64_t fileBytes) {
    if (fseeko(file, 0, SEEK_SET) != 0) {
        return false;
    }
    int64_t pos = 0;
    uint8_t head[8];
    while (fileBytes - pos >= 4) {
        if (!ReadExact(file, head, 4)) {
            return false;
        }
        pos += 4;
        if (IsId(head, "WAVE")) {
            continue; // the form type has no size
        }
        if (!ReadExact(file, head + 4, 4)) {
            return false;
        }
        pos += 4;
        if (IsId(head, "RIFF")) {
            // True only if the first 8 bytes of the file are the RIFF header; a later one neither
            // sets nor clears it.
            riffAtStart_ = riffAtStart_ || pos == kChunkHeaderBytes;
            continue; // its size is not used: the chunks run to the end of the file
        }
        const uint32_t size = GetLe32(head + 4);
        const int64_t bytesLeft = fileBytes - pos;
        bool ok = true;
        if (IsId(head, "fmt ")) {
            ok = ReadFormat(file, size);
        } else if (IsId(head, "data")) {
            // Points at the first sample byte, whereas cuePos_ and plstPos_ point at the chunk id.
            dataPos_ = pos;
            dataBytes_ = size;
        } else if (IsId(head, "cue ")) {
            cuePos_ = pos - kChunkHeaderBytes;
            ok = ReadRecords(file, size, bytesLeft, kCuePointBytes, ReadCuePoint, &cuePoints_);
        } else if (IsId(head, "plst")) {
            plstPos_ = pos - kChunkHeaderBytes;
            ok = ReadRecords(file, size, bytesLeft, kPlstSegmentBytes, ReadPlstSegment, &segments_);
        } else if (IsId(head, "levl")) {
            ok = ReadLevels(file, size, bytesLeft);
        }
        if (!ok) {
            return false;
        }
        pos += size;
        // An odd chunk may be followed by a pad byte. Chunk ids never start
        // with a zero byte, so a zero here is the pad.
        bool padded = false;
        if ((size & 1) != 0 && pos < fileBytes) {
            // For an odd chunk ending at 105, a zero at 105 moves the next header to 106; any
            // other byte there is already the start of the next id.
            padded = fseeko(file, pos, SEEK_SET) == 0 && std::fgetc(file) == 0;
            pos += padded ? 1 : 0;
        }
        chunksEnd_ = pos;
        lastChunkUnpadded_ = (size & 1) != 0 && !padded;
        // Brings the file back in step with pos, because bodies are skipped or read in part and
        // the pad test may have consumed the first byte of an id.
        if (pos < fileBytes && fseeko(file, pos, SEEK_SET) != 0) {
            return false;
        }
    }
    return true;
}

bool readwavefile::ReadFormat(std::FILE *file, uint32_t size) {
    uint8_t body[kFormatExtensibleBytes] = {};
    // A body of 18 bytes is read as 16. One shorter than 16 leaves the remaining fields at zero,
    // which CheckFormat then rejects.
    const uint32_t wanted =
        size >= kFormatExtensibleBytes ? kFormatExtensibleBytes : std::min(size, kFormatBasicBytes);
    if (!ReadExact(file, body, wanted)) {
        return false;
    }
    const uint16_t formatTag = GetLe16(body);
    channels_ = GetLe16(body + 2);
    const uint32_t rateHz = GetLe32(body + 4);
    // A rate above the limit might not fit an int, so it becomes -1 and fails the lower bound in
    // CheckFormat.
    rateHz_ = rateHz > static_cast<uint32_t>(kMaxRateHz) ? -1 : static_cast<int>(rateHz);
    blockAlign_ = GetLe16(body + 12);
    bits_ = GetLe16(body + 14);
    // WAVE_FORMAT_EXTENSIBLE says float or integer in its sub-format GUID.
    if (formatTag == kFormatExtensible && wanted == kFormatExtensibleBytes) {
        float_ = std::memcmp(body + kSubFormatOffset, kFloatSubFormat, 16) == 0;
    } else {
        float_ = formatTag == kFormatFloat;
    }
    return true;
}

bool readwavefile::ReadLevels(std::FILE *file, uint32_t size, int64_t bytesLeft) {
    // Without a `fmt ` before it the levels cannot be split into channels.
    if (channels_ == 0 || size <= kLevlHeaderBodyBytes) {
        return true;
    }
    uint8_t header[kLevlHeaderBodyBytes];
    if (!ReadExact(file, header, sizeof header)) {
        return false;
    }
    // The smallest of the claimed size, what the file holds and the most any `data` chunk needs,
    // so a false size cannot force a huge allocation.
    const int64_t bytes = std::min(
        {int64_t{size} - kLevlHeaderBodyBytes, bytesLeft - kLevlHeaderBodyBytes, kMaxLevelBytes});
    levels_.assign(static_cast<std::size_t>(std::max<int64_t>(bytes, 0)), 0);
    if (!ReadExact(file, levels_.data(), levels_.size())) {
        return false;
    }
    // Each block has one byte per channel and an incomplete one is not counted: 7 bytes of stereo
    // make 3 blocks.
    levelBlocks_ = static_cast<int>(static_cast<int64_t>(levels_.size()) / channels_);
    if (levelBlocks_ == 0) {
        levels_.clear();
    }
    return true;
}

// Joins each play list segment with the first cue point of the same name, in play list order; a
// segment without one is dropped. The ranges are not compared with the file's length here, as
// total_ is not known yet.
void readwavefile::PartsFromSegments() {
    for (const PlstSegment &segment : segments_) {
        const auto point = std::find_if(cuePoints_.begin(), cuePoints_.end(),
                                        [&](const CuePoint &p) { return p.name == segment.name; });
        if (point == cuePoints_.end()) {
            continue;
        }
        // Positions are unsigned 32-bit: a part stored with its end before
        // its start comes back with the two swapped.
        const uint32_t from = point->sampleOffset;
        // Wraps modulo 2^32: start 1000 and end 400 are stored as length 4294966696, the sum is
        // 400, and the part becomes 400 to 1000.
        const uint32_t to = from + segment.length;
        parts_.push_back(MakePublishPart(std::min(from, to), std::max(from, to)));
    }
}

// Sets containerBytes_ and records the first rule that fails. Past it, parseheader can divide by
// blockAlign_, and GetBuf meets only mono or stereo in containers of 1 to 4 bytes.
void readwavefile::CheckFormat(int64_t fileBytes) {
    containerBytes_ = channels_ > 0 ? blockAlign_ / channels_ : 0;
    if (rateHz_ < kMinRateHz || rateHz_ > kMaxRateHz) {
        error_ = WavRateOutOfRange;
    } else if (bits_ < kMinBits || bits_ > kMaxBits) {
        error_ = WavBitsOutOfRange;
    } else if (channels_ < 1 || channels_ > 2 || blockAlign_ == 0 || blockAlign_ % channels_ != 0 ||
               containerBytes_ > 4 || containerBytes_ * 8 < bits_ ||
               (float_ && containerBytes_ != 4)) {
        error_ = WavUnsupportedLayout;
    } else if (dataBytes_ == 0) {
        error_ = WavDataEmpty;
    } else if (dataBytes_ > fileBytes - dataPos_) {
        TraceL(1, "Can not load file.datachunk size=%d,according to filesize:%d",
               static_cast<int>(dataBytes_), static_cast<int>(fileBytes - dataPos_));
        error_ = WavDataBeyondFile;
    }
}

// Opens the file if needed and goes to the first frame; returns 0 on success and 1 on failure. If
// the file is already open, update has no effect and the handle keeps its mode.
int readwavefile::StartFile(bool update) {
    if (file_ == nullptr) {
        if (path_[0] == '\0') {
            return 1;
        }
        if (update) {
            file_ = std::fopen(path_, "rb+");
            fileWritable_ = file_ != nullptr;
        }
        if (file_ == nullptr) {
            // A read-only file or medium still reads.
            file_ = std::fopen(path_, "rb");
        }
        if (file_ == nullptr) {
            return 1;
        }
    }
    // Frees every slot, even one a consumer still holds, so blocks from before must be finished
    // with by now.
    EmptyRing();
    if (dataPos_ < 0 || fseeko(file_, dataPos_, SEEK_SET) != 0) {
        // With nothing left between readPos_ and dataEnd_, GetBuf returns empty blocks.
        readPos_ = dataEnd_;
        return 1;
    }
    readPos_ = dataPos_;
    return 0;
}

// Needs an open file, so StartFile comes first. A frame past the end is clamped to total_, after
// which GetBuf finds nothing to read. Blocks already handed out keep their contents.
int readwavefile::GoToSample(uint64_t frame) {
    if (file_ == nullptr || dataPos_ < 0) {
        return 1;
    }
    const int64_t pos =
        dataPos_ + static_cast<int64_t>(std::min<uint64_t>(frame, total_)) * blockAlign_;
    if (fseeko(file_, pos, SEEK_SET) != 0) {
        return 1;
    }
    readPos_ = pos;
    return 0;
}

// Null means the next slot is still held and the call can be repeated later; a block with count 0
// means there is nothing to read. An empty block is not marked in use and does not advance the
// ring.
WavBuf *readwavefile::GetBuf(int channelMode) {
    WavBuf &slot = ring_[ringIndex_];
    if (slot.inuse.load(std::memory_order_acquire) != 0) {
        return nullptr;
    }
    slot.count = 0;
    // Counts samples over all channels, so a stereo block holds half as many frames as a mono one.
    const int64_t readBytes = static_cast<int64_t>(containerBytes_) * kSamplesPerRead;
    const bool readable = file_ != nullptr && error_ == WavReadOk && total_ > 0;
    const int64_t wanted = readable ? std::min(dataEnd_ - readPos_, readBytes) : 0;
    if (wanted <= 0) {
        return &slot;
    }
    // The stored samples go to the top of the slot, the converted ones from
    // its start: the conversion runs forward without overtaking its input.
    uint8_t *stored = reinterpret_cast<uint8_t *>(slot.samples) + kSlotBytes - readBytes;
    std::size_t got = std::fread(stored, 1, static_cast<std::size_t>(wanted), file_);
    if (got < static_cast<std::size_t>(wanted)) {
        readPos_ = dataEnd_; // the file shrank or failed: nothing more to read
    } else {
        readPos_ += static_cast<int64_t>(got);
    }
    // After a short read, the whole frames that did arrive are still delivered.
    const int frames = static_cast<int>(got / static_cast<std::size_t>(blockAlign_));
    if (frames == 0) {
        return &slot;
    }
    ConvertStoredSamples(stored, CodingOf(containerBytes_, float_), channels_, frames, channelMode,
                         slot.samples);
    slot.count = frames;
    // Set only once the samples and the count are complete. The holder clears it to give the slot
    // back, and the acquire load above then sees the holder's accesses as finished.
    slot.inuse.store(1, std::memory_order_release);
    ringIndex_ = (ringIndex_ + 1) % kSlots;
    return &slot;
}

void readwavefile::EmptyRing() {
    for (WavBuf &slot : ring_) {
        slot.inuse.store(0, std::memory_order_release);
    }
    ringIndex_ = 0;
}

// May be called repeatedly. It leaves the ring alone, so blocks handed out stay readable while the
// reader exists.
void readwavefile::StopFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    fileWritable_ = false;
}

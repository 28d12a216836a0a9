// The reader: an MP4 file's boxes into the file and track records.
//
// Any ".mp4" named like a recording is read, so nothing in the file is
// trusted: a box must lie inside its parent and the file, a leaf box is read
// only up to kMaxLeafBytes (`mdat` is never read), every count must fit into
// the bytes left in its box and every parameter-set length into `avcC`.
// Any inconsistency clears ok and ends the reading.
#include "video/mp4/BigEndian.h"
#include "video/mp4/MP4lib.h"

#include <cmath>

namespace {

constexpr uint64_t kMaxLeafBytes = 64u << 20;
// Our files nest boxes 8 deep; far deeper nesting is damage.
constexpr int kMaxDepth = 32;
// Size of the fixed fields at the head of `avc1`; its child boxes, `avcC` among them, begin right
// behind them.
constexpr uint64_t kVisualEntryBytes = 78;
// The same for `mp4a`: 6 + 2 + 4 + 4 + 2 + 2 + 4 + 4 bytes, as handleBox() reads them.
constexpr uint64_t kAudioEntryBytes = 28;

// Only types whose data starts directly with child boxes belong here. `stsd`, `dref`, `meta`,
// `avc1` and `mp4a` carry fields of their own first, so handleBox() steps over those fields and
// descends itself.
bool IsContainer(uint32_t type) {
    switch (type) {
    case Mp4Type("moov"):
    case Mp4Type("trak"):
    case Mp4Type("mdia"):
    case Mp4Type("minf"):
    case Mp4Type("dinf"):
    case Mp4Type("stbl"):
    case Mp4Type("edts"):
    case Mp4Type("udta"):
    case Mp4Type("ilst"):
    case kToolItem:
        return true;
    default:
        return false;
    }
}

// Boxes that describe the current track.
bool IsTrackBox(uint32_t type) {
    switch (type) {
    case Mp4Type("mdhd"):
    case Mp4Type("vmhd"):
    case Mp4Type("smhd"):
    case Mp4Type("stsd"):
    case Mp4Type("avc1"):
    case Mp4Type("avcC"):
    case Mp4Type("mp4a"):
    case Mp4Type("esds"):
    case Mp4Type("lpcm"):
    case Mp4Type("stts"):
    case Mp4Type("stsz"):
    case Mp4Type("stsc"):
    case Mp4Type("stco"):
    case Mp4Type("co64"):
    case Mp4Type("stss"):
    case Mp4Type("elst"):
        return true;
    default:
        return false;
    }
}

// Leaf boxes read whole into memory and parsed.
bool IsReadLeaf(uint32_t type) {
    switch (type) {
    case Mp4Type("ftyp"):
    case Mp4Type("mvhd"):
    case Mp4Type("tkhd"):
    case Mp4Type("hdlr"):
    case Mp4Type("url "):
    case Mp4Type("urn "):
    case Mp4Type("alis"):
    case Mp4Type("data"):
        return true;
    default:
        // handleBox() deals with these three and returns before it asks this function, because
        // child boxes follow their fixed fields.
        return IsTrackBox(type) && type != Mp4Type("stsd") && type != Mp4Type("avc1") &&
               type != Mp4Type("mp4a");
    }
}

bool IsAcceptedBrand(uint32_t brand) {
    return brand == Mp4Type("mp41") || brand == Mp4Type("mp42") || brand == Mp4Type("qt  ");
}

// A descriptor length: up to 4 bytes, 7 bits each, while the top bit is set.
uint32_t DescToLength(BeCursor &in) {
    // The bytes 0x81 0x00 give (1 << 7) | 0 = 128. Four bytes carry at most 28 bits, so the shifts
    // cannot overflow, and the loop ends after the fourth byte even if its top bit is set.
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t byte = in.u8();
        length = (length << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    return length;
}

} // namespace

// Reads the boxes into fresh records and closes the file again; later steps use the recorded
// offsets. True means only that no inconsistency was found: a file without a video track or `mdat`
// also passes, so callers test for both themselves.
bool MP4lib::ReadMP4File(const QString &path) {
    if (output_.fileName() == path && ok_ && track(file_.videoTrackId) != nullptr &&
        !file_.mdats.empty()) {
        return true; // read before
    }
    output_.close();
    // Must come before the walk: the parsers append to their tables, so entries from an earlier
    // file would mix with the new ones.
    Init();
    output_.setFileName(path);
    if (!output_.open(QIODevice::ReadOnly)) {
        return false;
    }
    ReadMP4boxes(kFourSpaces, 0, static_cast<uint64_t>(output_.size()));
    output_.close();
    return ok_;
}

// Walks the sibling boxes between start and end and calls itself for containers; handleBox() calls
// it too, for boxes with fields before their children. Returns the end of the last box it got
// through. An error at any depth clears ok_, which stops the loops of all outer levels as well.
uint64_t MP4lib::ReadMP4boxes(uint32_t parent, uint64_t start, uint64_t end, int depth) {
    // Start 0 marks the outermost call, since a child box always lies behind its parent's header.
    // Only nested calls push a parent, and the pop at the end tests the same condition, which
    // keeps the stack balanced.
    if (start == 0) {
        parents_.clear();
        trackHeaderSeen_ = false;
    } else {
        parents_.push_back(parent);
    }
    if (depth > kMaxDepth) {
        ok_ = false;
    }
    const uint64_t fileBytes = static_cast<uint64_t>(output_.size());
    uint64_t pos = start;
    uint64_t last = start;
    // The handlers leave the file position anywhere, so each round seeks to pos. Every accepted
    // box moves pos on by at least 4 bytes, so the loop ends.
    while (ok_ && pos < end && pos < fileBytes && output_.seek(static_cast<qint64>(pos))) {
        uint32_t type = 0;
        uint64_t dataStart = 0;
        uint64_t dataLength = 0;
        const uint64_t boxEnd = ReadMP4box(type, dataStart, dataLength);
        if (!ok_) {
            break;
        }
        // For a size beyond the file, ReadMP4box() returns fileBytes + 1, which fails this test.
        // It has to come before the box is handled, because the handlers rely on the data lying
        // inside the parent.
        if (boxEnd > end || boxEnd > fileBytes) {
            ok_ = false; // a box that runs past its parent or the file
            break;
        }
        if (IsContainer(type)) {
            const bool isTrack = type == Mp4Type("trak");
            // Cleared before and after each `trak`. Otherwise boxes ahead of the new track's
            // `tkhd`, or behind the end of the `trak`, would be written into the previous track's
            // record.
            if (isTrack) {
                trackHeaderSeen_ = false;
            }
            ReadMP4boxes(type, dataStart, boxEnd, depth + 1);
            if (isTrack) {
                trackHeaderSeen_ = false;
            }
        } else if (type != Mp4Type("uuid")) {
            // parents_.back() is the type of the box whose children are being read; parseLeafBox()
            // needs it to tell the `hdlr` of `mdia` from that of `meta`.
            handleBox(parents_.empty() ? 0 : parents_.back(), type, dataStart, dataLength, depth);
        }
        pos = boxEnd;
        last = boxEnd;
    }
    if (start != 0 && !parents_.empty()) {
        parents_.pop_back();
    }
    return last;
}

// Reads one header at the current position and returns where the box ends. A box of size 24 at
// offset 100 has its data at 108, 16 bytes long, and ends at 124. On failure ok_ is cleared and
// the start comes back, with the output parameters possibly unset.
uint64_t MP4lib::ReadMP4box(uint32_t &type, uint64_t &dataStart, uint64_t &dataLength) {
    const uint64_t start = static_cast<uint64_t>(output_.pos());
    const uint64_t fileBytes = static_cast<uint64_t>(output_.size());
    uint8_t header[16];
    if (output_.read(reinterpret_cast<char *>(header), 8) != 8) {
        ok_ = false;
        return start;
    }
    uint64_t size = GetBe32(header);
    type = GetBe32(header + 4);
    uint64_t headerBytes = 8;
    // Size 1 announces a 64-bit size behind the type, which makes the header 16 bytes long.
    if (size == 1) {
        if (output_.read(reinterpret_cast<char *>(header + 8), 8) != 8) {
            ok_ = false;
            return start;
        }
        size = (static_cast<uint64_t>(GetBe32(header + 8)) << 32) | GetBe32(header + 12);
        headerBytes = 16;
    } else if (size == 0) {
        if (start == 0) {
            size = fileBytes; // the box spans the whole file
        } else {
            // Counts as an empty box of type 0; reading goes on 4 bytes on.
            type = 0;
            dataStart = start + 8;
            dataLength = 0;
            return start + 4;
        }
    }
    // Without this test the subtraction below would wrap to a huge data length, and a tiny size
    // would put the end of the box inside its own header.
    if (size < headerBytes) {
        ok_ = false;
        return start;
    }
    dataStart = start + headerBytes;
    dataLength = size - headerBytes;
    // A size beyond the file ends here, without an overflowing sum.
    return size > fileBytes - start ? fileBytes + 1 : start + size;
}

// The limit is tested before the read, so a false length cannot cause a huge allocation. A short
// read clears ok_ but still returns the bytes it got, so callers must check ok_ or the cursor
// before they use them.
QByteArray MP4lib::readBoxData(uint64_t offset, uint64_t length) {
    if (length > kMaxLeafBytes) {
        ok_ = false;
        return {};
    }
    if (static_cast<uint64_t>(output_.pos()) != offset &&
        !output_.seek(static_cast<qint64>(offset))) {
        ok_ = false;
        return {};
    }
    QByteArray data = output_.read(static_cast<qint64>(length));
    if (static_cast<uint64_t>(data.size()) != length) {
        ok_ = false;
    }
    return data;
}

// Sorts a box by what its data needs: `mdat` is only noted, boxes with fields and children are
// read in part and walked on, known leaves go to parseLeafBox(), and the rest is passed over.
void MP4lib::handleBox(uint32_t parent, uint32_t type, uint64_t dataStart, uint64_t dataLength,
                       int depth) {
    if (type == Mp4Type("mdat")) {
        // Kept in file order, which matters: the player, the cut and the merge all work on entry
        // 0.
        file_.mdats.push_back(MdatInfo{dataStart, dataLength});
        return;
    }
    // A track's boxes count only after its `tkhd`, which makes it current.
    if (IsTrackBox(type) && !trackHeaderSeen_) {
        return;
    }
    TrackInfo &t = getCurrentTrack();
    // An ID of 0 means that no such track is known yet. The `hdlr` of `mdia` sets the IDs, so a
    // sample entry is taken up only when its track's `hdlr` came earlier in the file.
    const bool videoTrack = file_.videoTrackId != 0 && t.trackId == file_.videoTrackId;
    const bool audioTrack = file_.audioTrackId != 0 && t.trackId == file_.audioTrackId;
    switch (type) {
    case Mp4Type("stsd"):
    case Mp4Type("dref"): {
        // A box shorter than 8 bytes yields a short array and the cursor fails, so the walk below
        // never starts behind the end of the box.
        const QByteArray fields = readBoxData(dataStart, std::min<uint64_t>(dataLength, 8));
        BeCursor in(fields);
        const uint32_t flags = in.u32();
        in.u32(); // entry count: the entries are read as they come
        if (in.failed()) {
            ok_ = false;
            return;
        }
        if (type == Mp4Type("stsd")) {
            // Kept for `mp4a`, whose fields are read only when this whole version/flags word is 0.
            t.sampleDescriptionFlags = flags;
        }
        ReadMP4boxes(type, dataStart + 8, dataStart + dataLength, depth + 1);
        return;
    }
    case Mp4Type("meta"): {
        if (dataLength < 4) {
            ok_ = false;
            return;
        }
        // The children start behind four bytes of version and flags.
        ReadMP4boxes(type, dataStart + 4, dataStart + dataLength, depth + 1);
        return;
    }
    case Mp4Type("avc1"): {
        // Leaving here skips the child boxes too, so an `avcC` inside the `avc1` of another track
        // adds no parameter sets.
        if (!videoTrack) {
            return;
        }
        const QByteArray fields = readBoxData(dataStart, std::min(dataLength, kVisualEntryBytes));
        BeCursor in(fields);
        in.copy(t.entryReserved, 6);
        t.dataReferenceIndex = in.u16();
        for (uint32_t &value : t.visualPreDefined) {
            value = in.u32();
        }
        t.entryWidth = in.u16();
        t.entryHeight = in.u16();
        t.horizResolution = in.u32();
        t.vertResolution = in.u32();
        t.visualReserved = in.u32();
        t.frameCount = in.u16();
        in.copy(t.compressorName, 32);
        t.depth = in.u16();
        t.visualPreDefined2 = in.i16();
        if (in.failed()) {
            ok_ = false;
            return;
        }
        ReadMP4boxes(type, dataStart + kVisualEntryBytes, dataStart + dataLength, depth + 1);
        return;
    }
    case Mp4Type("mp4a"): {
        if (!audioTrack) {
            return;
        }
        const QByteArray fields = readBoxData(dataStart, std::min(dataLength, kAudioEntryBytes));
        BeCursor in(fields);
        in.copy(t.entryReserved, 6);
        t.dataReferenceIndex = in.u16();
        // With a non-zero word the fixed fields and the child boxes, `esds` included, are left
        // unread, and the values copied below are those the record already had.
        if (t.sampleDescriptionFlags == 0) {
            t.audioReserved[0] = in.u32();
            t.audioReserved[1] = in.u32();
            t.channelCount = in.u16();
            t.sampleSize = in.u16();
            t.audioPreDefined = in.u32();
            // The rate is 16.16 fixed point: 0xBB800000 >> 16 is 48000.
            t.sampleRateHz = in.u32() >> 16;
            if (in.failed()) {
                ok_ = false;
                return;
            }
            ReadMP4boxes(type, dataStart + kAudioEntryBytes, dataStart + dataLength, depth + 1);
        }
        channels_ = t.channelCount;
        bitsPerSample_ = t.sampleSize;
        // An entry of 24000 sets audioEntryRate_ to 48000 and one of 22050 sets it to 44100, while
        // the track record keeps the stored rate. SetMP4parametersFromFiles() gives
        // audioEntryRate_ to a new audio track.
        audioEntryRate_ = t.sampleRateHz == 24000 || t.sampleRateHz == 22050 ? 2 * t.sampleRateHz
                                                                             : t.sampleRateHz;
        return;
    }
    default:
        break;
    }
    if (!IsReadLeaf(type)) {
        return; // skipped by its size
    }
    const QByteArray data = readBoxData(dataStart, dataLength);
    // ok_ is tested first so that data cut short by a failed read is not parsed.
    if (ok_ && !parseLeafBox(parent, type, data)) {
        ok_ = false;
    }
}

// Fills the file record or the current track from one whole leaf. The cases read a run of fields
// and test the cursor afterwards instead of after each read. False means damage or an unaccepted
// brand, and handleBox() then ends the reading.
bool MP4lib::parseLeafBox(uint32_t parent, uint32_t type, const QByteArray &data) {
    BeCursor in(data);
    TrackInfo &t = getCurrentTrack();
    const bool videoTrack = file_.videoTrackId != 0 && t.trackId == file_.videoTrackId;
    const bool audioTrack = file_.audioTrackId != 0 && t.trackId == file_.audioTrackId;
    switch (type) {
    case Mp4Type("ftyp"): {
        file_.majorBrand = in.u32();
        file_.minorVersion = in.u32();
        bool accepted = IsAcceptedBrand(file_.majorBrand);
        while (in.left() >= 4) {
            const uint32_t brand = in.u32();
            file_.compatibleBrands.push_back(brand);
            accepted = accepted || IsAcceptedBrand(brand);
        }
        // A file without one of these brands is not read on.
        return !in.failed() && accepted;
    }
    case Mp4Type("mvhd"): {
        const bool wide = in.u32() != 0;
        file_.creationTime = wide ? in.u64() : in.u32();
        file_.modificationTime = wide ? in.u64() : in.u32();
        file_.timescale = in.u32();
        file_.duration = wide ? in.u64() : in.u32();
        file_.rate = in.u32();
        file_.volume = in.u16();
        // 10 reserved bytes, 36 of matrix and 24 pre-defined make the 70.
        in.skip(70); // reserved, matrix, pre-defined
        file_.nextTrackId = in.u32();
        // A first value from the movie header; the `hdlr` of a video track replaces it with that
        // track's own timescale.
        videoTimescale_ = file_.timescale;
        return !in.failed();
    }
    case Mp4Type("tkhd"): {
        // Filled apart from the track map, so a truncated `tkhd` leaves no half-read track behind.
        TrackInfo header;
        const uint32_t versionFlags = in.u32();
        header.flags = versionFlags & 0x00FFFFFF;
        // Only the top byte decides the field widths, since the flags are in regular use here:
        // 0x00000007 means flags 7 and 32-bit times.
        const bool wide = (versionFlags >> 24) != 0;
        header.creationTime = wide ? in.u64() : in.u32();
        header.modificationTime = wide ? in.u64() : in.u32();
        header.trackId = in.u32();
        header.headerReserved = in.u32();
        header.duration = wide ? in.u64() : in.u32();
        in.skip(12); // reserved, layer, alternate group
        header.volume = in.u16();
        header.headerReserved3 = in.u16();
        in.skip(36); // the matrix stays unity
        header.width = in.u32();
        header.height = in.u32();
        if (in.failed()) {
            return false;
        }
        // A repeated track ID replaces the earlier record with its tables. From here on
        // getCurrentTrack() means this track, and the flag lets its other boxes through.
        file_.tracks[header.trackId] = header;
        file_.currentTrackId = header.trackId;
        trackHeaderSeen_ = true;
        return true;
    }
    case Mp4Type("mdhd"): {
        const bool wide = in.u32() != 0;
        t.mediaCreationTime = wide ? in.u64() : in.u32();
        t.mediaModificationTime = wide ? in.u64() : in.u32();
        // Must be known before the track's `hdlr` and `stts` are parsed: the first copies it, the
        // second derives the frame rate from it.
        t.timescale = in.u32();
        t.mediaDuration = wide ? in.u64() : in.u32();
        t.language = in.u16();
        return !in.failed();
    }
    case Mp4Type("hdlr"): {
        in.u32();
        const bool meta = parent == Mp4Type("meta");
        // `hdlr` is not in IsTrackBox(), so it can arrive without a `tkhd` and is checked here.
        // One under another parent, such as `minf`, is only read over; storing it would overwrite
        // the media handler type.
        const bool track = parent == Mp4Type("mdia") && trackHeaderSeen_;
        if (!meta && !track) {
            in.u32();
            in.u32();
            in.u32();
            return !in.failed();
        }
        const uint32_t preDefined = in.u32();
        const uint32_t handlerType = in.u32();
        uint32_t reserved[3];
        for (uint32_t &value : reserved) {
            value = in.u32();
        }
        std::optional<QByteArray> name;
        // The name ends at the first zero byte or at the end of the box. With one byte or none
        // left there is no name at all, which the optional keeps apart from an empty one.
        if (in.left() > 1) {
            const QByteArray rest = in.bytes(in.left());
            name = rest.left(rest.indexOf('\0') < 0 ? rest.size() : rest.indexOf('\0'));
        }
        if (in.failed()) {
            return false;
        }
        if (meta) {
            file_.metaHandlerPreDefined = preDefined;
            file_.metaHandlerType = handlerType;
            std::copy(reserved, reserved + 3, file_.metaHandlerReserved);
            file_.metaHandlerName = name;
            return true;
        }
        t.handlerPreDefined = preDefined;
        t.handlerType = handlerType;
        std::copy(reserved, reserved + 3, t.handlerReserved);
        t.handlerName = name;
        // Track IDs above 255 do not fit the records' track references.
        if (handlerType == Mp4Type("vide") && t.trackId <= 0xFF) {
            // If the file has several video tracks, the last one read sets these fields. Width and
            // height are 16.16 fixed point, so 0x07800000 becomes 1920.
            videoTimescale_ = t.timescale;
            width_ = static_cast<uint16_t>(t.width >> 16);
            height_ = static_cast<uint16_t>(t.height >> 16);
            file_.videoTrackId = static_cast<uint8_t>(t.trackId);
        } else if (handlerType == Mp4Type("soun") && t.trackId <= 0xFF) {
            audioTimescale_ = t.timescale;
            file_.audioTrackId = static_cast<uint8_t>(t.trackId);
        }
        return true;
    }
    case Mp4Type("vmhd"):
        if (videoTrack) {
            in.u16();
            in.u16();
            t.graphicsMode = in.u16();
            for (uint16_t &value : t.opcolor) {
                value = in.u16();
            }
        }
        return !in.failed();
    case Mp4Type("smhd"):
        in.u32();
        t.balance = in.u16();
        return !in.failed();
    case Mp4Type("url "):
    case Mp4Type("urn "):
    case Mp4Type("alis"):
        in.u32();
        return !in.failed();
    case Mp4Type("data"):
        in.u32(); // type
        in.u32(); // locale; the text is not kept
        return !in.failed();
    case Mp4Type("avcC"): {
        t.configurationVersion = in.u8();
        t.profile = in.u8();
        t.profileCompatibility = in.u8();
        t.level = in.u8();
        // The upper bits of this byte and the next are masked off: 0xFF gives 3, meaning four-byte
        // lengths, and 0xE1 gives one SPS.
        t.lengthSizeMinusOne = in.u8() & 3;
        t.spsCount = in.u8() & 0x1F;
        for (int i = 0; i < t.spsCount; ++i) {
            const uint16_t length = in.u16();
            const QByteArray unit = in.bytes(length);
            // Tested within the loop so that a unit running past the box is never stored; the
            // player hands out the first stored unit as it is.
            if (in.failed()) {
                return false;
            }
            t.spsLengths.push_back(length);
            t.spsUnits.push_back(unit);
        }
        t.ppsCount = in.u8();
        for (int i = 0; i < t.ppsCount; ++i) {
            const uint16_t length = in.u16();
            const QByteArray unit = in.bytes(length);
            if (in.failed()) {
                return false;
            }
            t.ppsLengths.push_back(length);
            t.ppsUnits.push_back(unit);
        }
        return !in.failed();
    }
    case Mp4Type("esds"):
        if (audioTrack) {
            parseEsds(t, in);
        }
        return !in.failed();
    case Mp4Type("lpcm"): {
        if (!audioTrack) {
            return true;
        }
        in.copy(t.entryReserved, 6);
        t.dataReferenceIndex = in.u16();
        in.skip(20); // version, revision, vendor, the version-0 fields, 0x00010000
        in.u32();    // sizeOfStructOnly
        const double rate = in.f64();
        // Converting a NaN, a negative value or one of 2^32 and more to uint32_t would be
        // undefined, so those become 0.
        t.sampleRateHz = std::isfinite(rate) && rate >= 0 && rate < 4294967296.0
                             ? static_cast<uint32_t>(rate)
                             : 0;
        t.channelCount = static_cast<uint16_t>(in.u32());
        in.u32();
        t.sampleSize = static_cast<uint16_t>(in.u32());
        in.u32();                // format flags
        // For `lpcm` the two bitrate fields hold packet figures, not the bitrates that parseEsds()
        // puts there.
        t.avgBitrate = in.u32(); // bytes per packet
        t.maxBitrate = in.u32(); // frames per packet
        channels_ = t.channelCount;
        bitsPerSample_ = t.sampleSize;
        audioEntryRate_ = t.sampleRateHz;
        return !in.failed();
    }
    default:
        // The sample tables and the edit list end up here.
        return parseSampleTable(type, t, in);
    }
}

// All tables follow one pattern: read the count, check with fits() that this many entries are left
// in the box, then append. Three `stts` entries, for instance, need 24 bytes. The check must
// precede the loop, or a false count would grow the vectors without data behind them.
bool MP4lib::parseSampleTable(uint32_t type, TrackInfo &t, BeCursor &in) {
    const bool wide = in.u32() != 0; // version/flags
    switch (type) {
    case Mp4Type("stts"): {
        const uint32_t count = in.u32();
        if (!in.fits(count, 8)) {
            return false;
        }
        // One product of count and delta can nearly fill 64 bits, so their sum needs more. The
        // sample total does not: a leaf of 64 MiB holds under 2^23 entries of at most 2^32 - 1
        // samples each.
        unsigned __int128 ticks = 0;
        uint64_t samples = 0;
        for (uint32_t i = 0; i < count; ++i) {
            t.sttsCounts.push_back(in.u32());
            t.sttsDeltas.push_back(in.u32());
            ticks += static_cast<uint64_t>(t.sttsCounts.back()) * t.sttsDeltas.back();
            samples += t.sttsCounts.back();
        }
        t.sttsEntries = static_cast<uint32_t>(t.sttsCounts.size());
        if (samples != 0) {
            const uint64_t averageDelta = static_cast<uint64_t>(ticks / samples);
            // In frames per 1000 seconds: timescale 90000 and an average delta of 3600 give 25000.
            // A zero average would divide by zero, so frameRate_ then keeps its value.
            if (averageDelta != 0 && file_.videoTrackId != 0 && t.trackId == file_.videoTrackId) {
                frameRate_ =
                    static_cast<uint32_t>(static_cast<uint64_t>(t.timescale) * 1000 / averageDelta);
            }
        }
        break;
    }
    case Mp4Type("stsz"): {
        t.fixedSampleSize = in.u32();
        t.sampleCount = in.u32();
        // With a fixed size no table follows and sampleSizes stays empty;
        // calculateFrameDataOffset() multiplies by the fixed size instead.
        if (t.sampleCount != 0 && t.fixedSampleSize == 0) {
            if (!in.fits(t.sampleCount, 4)) {
                return false;
            }
            for (uint32_t i = 0; i < t.sampleCount; ++i) {
                t.sampleSizes.push_back(in.u32());
            }
        }
        break;
    }
    case Mp4Type("stsc"): {
        const uint32_t count = in.u32();
        if (!in.fits(count, 12)) {
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            // The three vectors run in parallel: the same index in each belongs to the same entry.
            t.stscFirstChunk.push_back(in.u32());
            t.stscSamplesPerChunk.push_back(in.u32());
            t.stscDescriptionIndex.push_back(in.u32());
        }
        t.stscEntries = static_cast<uint32_t>(t.stscFirstChunk.size());
        break;
    }
    case Mp4Type("stco"):
    case Mp4Type("co64"): {
        const bool large = type == Mp4Type("co64");
        const uint32_t count = in.u32();
        if (!in.fits(count, large ? 8 : 4)) {
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            // Both widths end up in one 64-bit vector, so users of the offsets need not know which
            // box they came from.
            t.chunkOffsets.push_back(large ? in.u64() : in.u32());
        }
        t.chunkOffsetCount = static_cast<uint32_t>(t.chunkOffsets.size());
        break;
    }
    case Mp4Type("stss"): {
        const uint32_t count = in.u32();
        if (!in.fits(count, 4)) {
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            // Sample numbers start at 1, so calculateFrameDataOffset() subtracts 1 to get an
            // index.
            t.syncSamples.push_back(in.u32());
        }
        t.syncSampleCount = static_cast<uint32_t>(t.syncSamples.size());
        break;
    }
    case Mp4Type("elst"): {
        const uint32_t count = in.u32();
        // An entry is two times of 8 or 4 bytes plus two 16-bit rate parts, hence 20 or 12 bytes.
        if (!in.fits(count, wide ? 20 : 12)) {
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            t.editSegmentDurations.push_back(wide ? in.u64() : in.u32());
            t.editMediaTimes.push_back(static_cast<int64_t>(wide ? in.u64() : in.u32()));
            t.editRateIntegers.push_back(in.i16());
            t.editRateFractions.push_back(in.i16());
        }
        t.editEntries = static_cast<uint32_t>(t.editSegmentDurations.size());
        break;
    }
    default:
        break;
    }
    return !in.failed();
}

// Goes down the nested descriptors one after another. An unexpected tag ends the parsing quietly
// and keeps what was stored so far; only reading past the end makes the caller report damage.
void MP4lib::parseEsds(TrackInfo &t, BeCursor &in) {
    in.u32(); // version/flags
    if (in.u8() != 0x03) {
        return; // no ES_Descriptor: nothing we know
    }
    // The length itself is not used, but reading it moves the cursor over its one to four bytes.
    DescToLength(in);
    in.u16(); // ES_ID
    const uint8_t flags = in.u8();
    // The optional fields must be passed in this order, each only if its flag is set, or the next
    // tag would be read from the wrong place.
    if ((flags & 0x80) != 0) {
        in.skip(2); // dependsOn_ES_ID
    }
    if ((flags & 0x40) != 0) {
        in.skip(in.u8()); // URL
    }
    if ((flags & 0x20) != 0) {
        in.skip(2); // OCR_ES_ID
    }
    if (in.u8() != 0x04) {
        return;
    }
    DescToLength(in);
    in.u8(); // object type
    // The four bytes hold another field in the top byte and the 24-bit buffer size below it.
    t.bufferSize = in.u32() & 0x00FFFFFF;
    t.maxBitrate = in.u32();
    t.avgBitrate = in.u32();
    // left() is tested first because reading a tag at the end of the data would fail the cursor,
    // and a missing configuration is no damage.
    if (in.left() == 0 || in.u8() != 0x05) {
        return;
    }
    const uint32_t configLength = DescToLength(in);
    // A length beyond the box leaves the configuration unset without failing the whole file.
    if (in.fits(configLength, 1)) {
        t.audioSpecificConfig = in.bytes(configLength);
    }
}

// Rounds down: 1001 from 48000 to 90000 gives 1876. The product is formed in 64 bits because even
// 100000 * 90000 exceeds 32. A source timescale of 0 returns the value unchanged instead of
// dividing by zero.
uint32_t MP4lib::todifferentTimescale(uint32_t value, uint32_t from, uint32_t to) {
    if (from == to || from == 0) {
        return value;
    }
    return static_cast<uint32_t>(static_cast<uint64_t>(value) * to / from);
}

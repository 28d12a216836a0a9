// The box writer: every box of the file from the records, field by field.
// Containers are written with a provisional 8-byte header whose size is
// rewritten once their children are out; leaf boxes are assembled in memory
// and written with their final header.
#include "video/mp4/BigEndian.h"
#include "video/mp4/MP4lib.h"

#include <QFile>

namespace {

// Largest value of a 32-bit field; beyond it sizes, durations and chunk offsets switch to their
// 64-bit forms.
constexpr uint64_t kU32Max = 0xFFFFFFFF;
constexpr char kToolText[] = "Brantwell mp4 1.0";
// AAC LC, 24000 Hz, one channel: for an AAC track that brought no
// AudioSpecificConfig of its own.
constexpr char kDefaultAudioConfig[2] = {0x13, 0x08};

// A descriptor length in the four-byte form, 7 bits a byte.
void LengthToDesc(QByteArray &out, uint32_t length) {
    // The top bit says that another length byte follows. AppendBe8 keeps the low 8 bits, so higher
    // ones need no mask: 300 becomes 80 80 82 2C. Lengths must stay below 2^28.
    AppendBe8(out, (length >> 21) | 0x80);
    AppendBe8(out, (length >> 14) | 0x80);
    AppendBe8(out, (length >> 7) | 0x80);
    AppendBe8(out, length & 0x7F);
}

void AppendMatrix(QByteArray &out, const uint32_t (&matrix)[9]) {
    for (uint32_t value : matrix) {
        AppendBe32(out, value);
    }
}

// Times and a duration: 32-bit fields in version 0, 64-bit in version 1.
void AppendTime(QByteArray &out, bool version1, uint64_t value) {
    // The caller must pass the same choice it wrote into the box's version byte, or a reader would
    // misplace each field that follows.
    version1 ? AppendBe64(out, value) : AppendBe32(out, static_cast<uint32_t>(value));
}

void AppendHandler(QByteArray &out, uint32_t preDefined, uint32_t type,
                   const uint32_t (&reserved)[3], const std::optional<QByteArray> &name) {
    AppendBe32(out, 0);
    AppendBe32(out, preDefined);
    AppendBe32(out, type);
    for (uint32_t value : reserved) {
        AppendBe32(out, value);
    }
    // Without a name just the terminating zero byte is written, which reads as an empty string.
    if (name) {
        out.append(*name);
    }
    AppendBe8(out, 0);
}

} // namespace

// Appends a header at the current position, or with a position of 0 or more rewrites an earlier
// one in place. headerBytes forces the 8- or 16-byte form; 0 lets the payload size decide. A
// rewrite has to name the form first written, since the payload already follows directly behind
// it.
uint64_t MP4lib::WriteMP4boxheader(uint32_t type, uint64_t payloadSize, int64_t position,
                                   int headerBytes) {
    uint64_t back = 0;
    if (position >= 0) {
        back = outputPos();
        seekOutput(static_cast<uint64_t>(position));
    }
    // The 8-byte form holds the box size, header included, in 32 bits.
    const bool large = headerBytes == 16 || (headerBytes == 0 && payloadSize + 8 > kU32Max);
    uint8_t header[16];
    if (large) {
        // A size field of 1 announces that the real size follows the type as a 64-bit number,
        // which then counts all 16 header bytes.
        PutBe32(header, 1);
        PutBe32(header + 4, type);
        PutBe64(header + 8, payloadSize + 16);
    } else {
        if (payloadSize + 8 > kU32Max) {
            // The header cannot grow in place without overwriting payload, so the failure is
            // reported through ok_.
            ok_ = false; // a header sized for less than this payload
        }
        PutBe32(header, static_cast<uint32_t>(payloadSize + 8));
        PutBe32(header + 4, type);
    }
    writeBytes(reinterpret_cast<const char *>(header), large ? 16 : 8);
    if (position >= 0) {
        // Returns to where writing had got to, so the next box is appended and does not overwrite
        // the payload.
        seekOutput(back);
    }
    return outputPos();
}

uint64_t MP4lib::WriteMP4box(uint32_t type, const QByteArray &payload) {
    WriteMP4boxheader(type, static_cast<uint64_t>(payload.size()));
    writeBytes(payload.constData(), payload.size());
    return outputPos();
}

// Children are written straight to the output, so the container's size is known only afterwards,
// as the distance covered. For an `edts` around a 28-byte `elst`, end - start - 8 is 28 and the
// header gets 36.
uint64_t MP4lib::writeContainer(uint32_t type, const QByteArray &fixedFields,
                                const uint32_t *children, int count, uint32_t argument) {
    const uint64_t start = outputPos();
    WriteMP4boxheader(type, 0);
    writeBytes(fixedFields.constData(), fixedFields.size());
    for (int i = 0; i < count; ++i) {
        WriteMP4boxes(children[i], argument);
    }
    const uint64_t end = outputPos();
    // Keeps the 8-byte form of the provisional header; a container too big for it clears ok_.
    WriteMP4boxheader(type, end - start - 8, static_cast<int64_t>(start), 8);
    return end;
}

// Recursive dispatcher: containers call back into it for their children, leaf boxes go through
// leafPayload. The argument is a track ID for boxes inside a `trak`, the handler type for `mdat`
// and 0 for boxes of the whole file. Returns the output position behind the box, or 0 when nothing
// was written.
uint64_t MP4lib::WriteMP4boxes(uint32_t type, uint32_t argument) {
    TrackInfo *t = track(argument);
    const bool isVideo = t != nullptr && argument == file_.videoTrackId;
    const bool isAudio = t != nullptr && argument == file_.audioTrackId;
    switch (type) {
    // Writes a complete file. `moov` has to come last, because the sample sizes and chunk offsets
    // it holds are collected while the two `mdat` boxes are filled.
    case kFourSpaces:
        WriteMP4boxes(Mp4Type("ftyp"), 0);
        WriteMP4boxes(Mp4Type("mdat"), Mp4Type("vide"));
        WriteMP4boxes(Mp4Type("mdat"), Mp4Type("soun"));
        return WriteMP4boxes(Mp4Type("moov"), 0);
    case Mp4Type("mdat"):
        return WriteMP4mdata(type, argument);
    // Spelled out instead of using writeContainer, which hands one argument to all children: here
    // the two `trak` boxes need their own track IDs and the others 0.
    case Mp4Type("moov"): {
        const uint64_t start = outputPos();
        WriteMP4boxheader(type, 0);
        WriteMP4boxes(Mp4Type("mvhd"), 0);
        WriteMP4boxes(Mp4Type("iods"), 0);
        // A track missing from the table is left out, so a file with video alone gets a single
        // `trak`.
        if (track(file_.videoTrackId) != nullptr) {
            WriteMP4boxes(Mp4Type("trak"), file_.videoTrackId);
        }
        if (track(file_.audioTrackId) != nullptr) {
            WriteMP4boxes(Mp4Type("trak"), file_.audioTrackId);
        }
        WriteMP4boxes(Mp4Type("udta"), 0);
        const uint64_t end = outputPos();
        WriteMP4boxheader(type, end - start - 8, static_cast<int64_t>(start), 8);
        return end;
    }
    case Mp4Type("trak"): {
        if (t == nullptr) {
            return 0;
        }
        file_.currentTrackId = argument;
        static const uint32_t children[] = {Mp4Type("tkhd"), Mp4Type("mdia"), Mp4Type("edts")};
        return writeContainer(type, {}, children, 3, argument);
    }
    case Mp4Type("mdia"): {
        static const uint32_t children[] = {Mp4Type("mdhd"), Mp4Type("hdlr"), Mp4Type("minf")};
        return writeContainer(type, {}, children, 3, argument);
    }
    case Mp4Type("minf"): {
        const uint32_t children[] = {isVideo ? Mp4Type("vmhd") : Mp4Type("smhd"), Mp4Type("dinf"),
                                     Mp4Type("stbl")};
        // A track that is neither the video nor the audio track has no matching media header, so
        // the list starts at its second entry.
        return isVideo || isAudio ? writeContainer(type, {}, children, 3, argument)
                                  : writeContainer(type, {}, children + 1, 2, argument);
    }
    case Mp4Type("stbl"): {
        if (t == nullptr) {
            return 0;
        }
        // Looking at the last offset alone relies on chunks being recorded in file order, which
        // makes it the largest.
        const bool large = !t->chunkOffsets.empty() && t->chunkOffsets.back() > kU32Max;
        const uint32_t children[] = {Mp4Type("stsd"),
                                     Mp4Type("stts"),
                                     Mp4Type("stsz"),
                                     Mp4Type("stsc"),
                                     large ? Mp4Type("co64") : Mp4Type("stco"),
                                     Mp4Type("stss")};
        // `stss` stands last so that a count of 5 drops it for other tracks. Without that box a
        // reader takes each sample as a sync sample, which suits audio.
        return writeContainer(type, {}, children, isVideo ? 6 : 5, argument);
    }
    case Mp4Type("stsd"): {
        QByteArray fixed;
        AppendBe32(fixed, 0);
        AppendBe32(fixed, 1);
        // The audio entry follows audioObjectType_, which the audio parsers set: 0x40 after ADTS
        // gives `mp4a`, 0 after WAV gives `lpcm`. It belongs to this object, not to the track
        // record.
        const uint32_t entry = isVideo                 ? Mp4Type("avc1")
                               : audioObjectType_ != 0 ? Mp4Type("mp4a")
                                                       : Mp4Type("lpcm");
        return writeContainer(type, fixed, &entry, 1, argument);
    }
    // The fixed fields of the visual sample entry come first, in the order the format lays down;
    // `avcC` follows as a child box, so the entry's size covers both.
    case Mp4Type("avc1"): {
        if (t == nullptr) {
            return 0;
        }
        QByteArray fixed;
        fixed.append(reinterpret_cast<const char *>(t->entryReserved), 6);
        AppendBe16(fixed, t->dataReferenceIndex);
        for (uint32_t value : t->visualPreDefined) {
            AppendBe32(fixed, value);
        }
        AppendBe16(fixed, t->entryWidth);
        AppendBe16(fixed, t->entryHeight);
        AppendBe32(fixed, t->horizResolution);
        AppendBe32(fixed, t->vertResolution);
        AppendBe32(fixed, t->visualReserved);
        AppendBe16(fixed, t->frameCount);
        fixed.append(reinterpret_cast<const char *>(t->compressorName), 32);
        AppendBe16(fixed, t->depth);
        AppendBe16(fixed, static_cast<uint16_t>(t->visualPreDefined2));
        static const uint32_t child = Mp4Type("avcC");
        return writeContainer(type, fixed, &child, 1, argument);
    }
    // Has the same build as `avc1`: fixed audio fields, then the decoder configuration in a child
    // `esds`.
    case Mp4Type("mp4a"): {
        if (t == nullptr) {
            return 0;
        }
        QByteArray fixed;
        fixed.append(reinterpret_cast<const char *>(t->entryReserved), 6);
        AppendBe16(fixed, t->dataReferenceIndex);
        AppendBe32(fixed, t->audioReserved[0]);
        AppendBe32(fixed, t->audioReserved[1]);
        AppendBe16(fixed, t->channelCount);
        AppendBe16(fixed, t->sampleSize);
        AppendBe32(fixed, t->audioPreDefined);
        AppendBe32(fixed, t->sampleRateHz << 16); // 16.16
        static const uint32_t child = Mp4Type("esds");
        return writeContainer(type, fixed, &child, 1, argument);
    }
    case Mp4Type("edts"): {
        static const uint32_t child = Mp4Type("elst");
        return writeContainer(type, {}, &child, 1, argument);
    }
    case Mp4Type("udta"): {
        static const uint32_t children[] = {Mp4Type("meta"), Mp4Type("ilst")};
        return writeContainer(type, {}, children, 2, 0);
    }
    // Unlike the plain containers, `meta` opens with 4 bytes of version and flags. Its `hdlr` is
    // asked for with 0 in place of a track ID, and when no track is found leafPayload takes the
    // file's metaHandler fields.
    case Mp4Type("meta"): {
        QByteArray fixed;
        AppendBe32(fixed, 0);
        static const uint32_t child = Mp4Type("hdlr");
        return writeContainer(type, fixed, &child, 1, 0);
    }
    case Mp4Type("ilst"): {
        static const uint32_t child = kToolItem;
        return writeContainer(type, {}, &child, 1, 0);
    }
    case kToolItem: {
        static const uint32_t child = Mp4Type("data");
        return writeContainer(type, {}, &child, 1, 0);
    }
    // These boxes need no track. `hdlr` is among them because it occurs both in a track and in
    // `meta`.
    case Mp4Type("ftyp"):
    case Mp4Type("mvhd"):
    case Mp4Type("iods"):
    case Mp4Type("data"):
    case Mp4Type("hdlr"):
        return WriteMP4box(type, leafPayload(type, argument));
    case Mp4Type("tkhd"):
    case Mp4Type("mdhd"):
    case Mp4Type("vmhd"):
    case Mp4Type("smhd"):
    case Mp4Type("dinf"):
    case Mp4Type("elst"):
    case Mp4Type("stts"):
    case Mp4Type("stsz"):
    case Mp4Type("stsc"):
    case Mp4Type("stco"):
    case Mp4Type("co64"):
    case Mp4Type("stss"):
    case Mp4Type("avcC"):
    case Mp4Type("esds"):
    case Mp4Type("lpcm"):
        // Without its track such a box is skipped completely, header included, instead of being
        // written with default values.
        return t != nullptr ? WriteMP4box(type, leafPayload(type, argument)) : 0;
    default:
        return 0;
    }
}

// Builds the bytes behind the header without touching the output; WriteMP4box adds the header. The
// order and width of the appends are the file format, so a changed append shifts everything after
// it.
QByteArray MP4lib::leafPayload(uint32_t type, uint32_t trackId) {
    QByteArray p;
    const TrackInfo empty;
    const TrackInfo *found = track(trackId);
    // The default record lives as long as the function, so the reference is valid even when no
    // track was found.
    const TrackInfo &t = found != nullptr ? *found : empty;
    switch (type) {
    case Mp4Type("ftyp"):
        AppendBe32(p, file_.majorBrand);
        AppendBe32(p, file_.minorVersion);
        for (uint32_t brand : file_.compatibleBrands) {
            AppendBe32(p, brand);
        }
        break;
    case Mp4Type("mvhd"): {
        // The duration alone picks the version, which then sets the width of both times too.
        const bool v1 = file_.duration > kU32Max;
        AppendBe32(p, v1 ? 0x01000000 : 0);
        AppendTime(p, v1, file_.creationTime);
        AppendTime(p, v1, file_.modificationTime);
        AppendBe32(p, file_.timescale);
        AppendTime(p, v1, file_.duration);
        AppendBe32(p, file_.rate);
        AppendBe16(p, file_.volume);
        AppendBe16(p, file_.reserved16);
        AppendBe32(p, file_.reserved32[0]);
        AppendBe32(p, file_.reserved32[1]);
        AppendMatrix(p, file_.matrix);
        for (uint32_t value : file_.preDefined) {
            AppendBe32(p, value);
        }
        AppendBe32(p, file_.nextTrackId);
        break;
    }
    case Mp4Type("iods"): {
        AppendBe32(p, 0);
        AppendBe8(p, 0x10); // initial object descriptor
        // Seven bytes follow: two for the ID and flags word and five profile bytes.
        LengthToDesc(p, 7);
        AppendBe16(p, 0x004F);
        AppendBe8(p, 0xFF);                                               // OD profile
        AppendBe8(p, 0xFF);                                               // scene
        AppendBe8(p, track(file_.audioTrackId) != nullptr ? 0x0F : 0xFF); // audio
        AppendBe8(p, track(file_.videoTrackId) != nullptr ? 0x0F : 0xFF); // visual
        AppendBe8(p, 0xFF);                                               // graphics
        break;
    }
    case Mp4Type("tkhd"): {
        const bool v1 = t.duration > kU32Max;
        // Version and flags share one word: the version in the top byte, the flags in the low 24
        // bits, so stray high bits must be masked off.
        AppendBe32(p, (v1 ? 0x01000000u : 0u) | (t.flags & 0x00FFFFFF));
        AppendTime(p, v1, t.creationTime);
        AppendTime(p, v1, t.modificationTime);
        AppendBe32(p, t.trackId);
        AppendBe32(p, t.headerReserved);
        AppendTime(p, v1, t.duration);
        for (uint16_t value : t.headerReserved2) {
            AppendBe16(p, value);
        }
        AppendBe16(p, t.layer);
        AppendBe16(p, t.alternateGroup);
        AppendBe16(p, t.volume);
        AppendBe16(p, t.headerReserved3);
        AppendMatrix(p, t.matrix);
        // These header fields are 16.16 fixed point, so the record must already hold that form:
        // 1920 pixels are 0x07800000. The sample entry uses the separate 16-bit entryWidth and
        // entryHeight.
        AppendBe32(p, t.width);
        AppendBe32(p, t.height);
        break;
    }
    case Mp4Type("mdhd"): {
        // At 90000 ticks a second the 32-bit limit is reached after about 13.3 hours.
        const bool v1 = t.mediaDuration > kU32Max;
        AppendBe32(p, v1 ? 0x01000000 : 0);
        AppendTime(p, v1, t.mediaCreationTime);
        AppendTime(p, v1, t.mediaModificationTime);
        AppendBe32(p, t.timescale);
        AppendTime(p, v1, t.mediaDuration);
        AppendBe16(p, t.language);
        AppendBe16(p, 0);
        break;
    }
    case Mp4Type("hdlr"):
        if (found == nullptr) {
            AppendHandler(p, file_.metaHandlerPreDefined, file_.metaHandlerType,
                          file_.metaHandlerReserved, file_.metaHandlerName);
        } else {
            AppendHandler(p, t.handlerPreDefined, t.handlerType, t.handlerReserved, t.handlerName);
        }
        break;
    case Mp4Type("vmhd"):
        // Version 0 with flags 1, the value the format prescribes for this box.
        AppendBe32(p, 0x00000001);
        AppendBe16(p, t.graphicsMode);
        for (uint16_t value : t.opcolor) {
            AppendBe16(p, value);
        }
        break;
    case Mp4Type("smhd"):
        AppendBe32(p, 0);
        AppendBe16(p, t.balance);
        AppendBe16(p, 0);
        break;
    case Mp4Type("dinf"):
        // One `dref` holding one `url ` whose flag 1 says: media in this file.
        AppendBe32(p, 28);
        // The sizes are fixed: 12 for `url ` is its header plus 4 bytes of version and flags; 28
        // for `dref` is its own header, version and flags, the entry count and those 12.
        AppendBe32(p, Mp4Type("dref"));
        AppendBe32(p, 0);
        AppendBe32(p, 1);
        AppendBe32(p, 12);
        AppendBe32(p, Mp4Type("url "));
        AppendBe32(p, 0x00000001);
        break;
    case Mp4Type("elst"): {
        const bool v1 = !t.editSegmentDurations.empty() && t.editSegmentDurations.back() > kU32Max;
        AppendBe32(p, v1 ? 0x01000000 : 0);
        AppendBe32(p, static_cast<uint32_t>(t.editSegmentDurations.size()));
        // The four edit vectors run in parallel and are indexed by the length of the first, so
        // they must be equally long.
        for (std::size_t i = 0; i < t.editSegmentDurations.size(); ++i) {
            AppendTime(p, v1, t.editSegmentDurations[i]);
            // A media time of -1, which marks an empty edit, keeps its all-ones pattern in either
            // width.
            AppendTime(p, v1, static_cast<uint64_t>(t.editMediaTimes[i]));
            AppendBe16(p, static_cast<uint16_t>(t.editRateIntegers[i]));
            AppendBe16(p, static_cast<uint16_t>(t.editRateFractions[i]));
        }
        break;
    }
    // Run-length coded durations: a count of 3 with a delta of 3000 means three successive samples
    // of 3000 ticks each. Both vectors must have the same length.
    case Mp4Type("stts"):
        AppendBe32(p, 0);
        AppendBe32(p, static_cast<uint32_t>(t.sttsCounts.size()));
        for (std::size_t i = 0; i < t.sttsCounts.size(); ++i) {
            AppendBe32(p, t.sttsCounts[i]);
            AppendBe32(p, t.sttsDeltas[i]);
        }
        break;
    case Mp4Type("stsz"):
        AppendBe32(p, 0);
        AppendBe32(p, t.fixedSampleSize);
        AppendBe32(p, t.sampleCount);
        // With a common size, as WAV audio has, no table follows. Otherwise sampleCount must equal
        // the number of sizes, because a reader takes the table's length from it.
        if (t.fixedSampleSize == 0) {
            for (uint32_t size : t.sampleSizes) {
                AppendBe32(p, size);
            }
        }
        break;
    // An entry holds from its first chunk up to the next entry's. With (1, 48, 1) and (11, 20, 1),
    // chunks 1 to 10 have 48 samples and those from 11 on have 20.
    case Mp4Type("stsc"):
        AppendBe32(p, 0);
        AppendBe32(p, static_cast<uint32_t>(t.stscFirstChunk.size()));
        for (std::size_t i = 0; i < t.stscFirstChunk.size(); ++i) {
            AppendBe32(p, t.stscFirstChunk[i]);
            AppendBe32(p, t.stscSamplesPerChunk[i]);
            AppendBe32(p, t.stscDescriptionIndex[i]);
        }
        break;
    case Mp4Type("stco"):
    case Mp4Type("co64"):
        AppendBe32(p, 0);
        AppendBe32(p, static_cast<uint32_t>(t.chunkOffsets.size()));
        for (uint64_t offset : t.chunkOffsets) {
            // The `stbl` case asks for `stco` when the last offset fits into 32 bits, so the cast
            // loses nothing as long as offsets ascend.
            type == Mp4Type("co64") ? AppendBe64(p, offset)
                                    : AppendBe32(p, static_cast<uint32_t>(offset));
        }
        break;
    case Mp4Type("stss"):
        AppendBe32(p, 0);
        AppendBe32(p, static_cast<uint32_t>(t.syncSamples.size()));
        // Sample numbers count from 1 in this box, not from 0.
        for (uint32_t number : t.syncSamples) {
            AppendBe32(p, number);
        }
        break;
    case Mp4Type("avcC"):
        AppendBe8(p, t.configurationVersion);
        AppendBe8(p, t.profile);
        AppendBe8(p, t.profileCompatibility);
        AppendBe8(p, t.level);
        // The upper six bits are reserved ones. A lengthSizeMinusOne of 3, for 4-byte NAL unit
        // lengths, gives 0xFF.
        AppendBe8(p, 0xFC | t.lengthSizeMinusOne);
        // Three reserved one bits sit above a 5-bit count, so one SPS gives 0xE1 and at most 31
        // fit. Each unit then follows behind a 16-bit length.
        AppendBe8(p, 0xE0 | static_cast<uint32_t>(t.spsUnits.size()));
        for (const QByteArray &unit : t.spsUnits) {
            AppendBe16(p, static_cast<uint32_t>(unit.size()));
            p.append(unit);
        }
        AppendBe8(p, static_cast<uint32_t>(t.ppsUnits.size()));
        for (const QByteArray &unit : t.ppsUnits) {
            AppendBe16(p, static_cast<uint32_t>(unit.size()));
            p.append(unit);
        }
        break;
    case Mp4Type("esds"): {
        const QByteArray config = t.audioSpecificConfig.isEmpty()
                                      ? QByteArray(kDefaultAudioConfig, 2)
                                      : t.audioSpecificConfig;
        const uint32_t configLength = static_cast<uint32_t>(config.size());
        AppendBe32(p, 0);
        AppendBe8(p, 0x03); // ES_Descriptor
        // Descriptors nest, so outer lengths are worked out in advance. A descriptor header takes
        // 5 bytes: 32 is 3 bytes of ID and flags, 5 + 18 for the decoder configuration and 5 + 1
        // for the last descriptor. With a 2-byte config this writes 34.
        LengthToDesc(p, 32 + configLength);
        AppendBe16(p, t.trackId);
        AppendBe8(p, 0);
        AppendBe8(p, 0x04); // DecoderConfigDescriptor
        // 13 bytes of fixed fields plus the 5-byte header of the DecoderSpecificInfo make 18; the
        // config itself is added. A field added below must be counted here and in the outer
        // length.
        LengthToDesc(p, 18 + configLength);
        AppendBe8(p, 0x40); // MPEG-4 audio
        AppendBe8(p, 0x15); // audio stream
        // A 24-bit field; writeAudioNAL keeps the size of the largest access unit in it.
        AppendBe24(p, t.bufferSize);
        AppendBe32(p, t.maxBitrate);
        AppendBe32(p, t.avgBitrate);
        AppendBe8(p, 0x05); // DecoderSpecificInfo
        LengthToDesc(p, configLength);
        p.append(config);
        AppendBe8(p, 0x06); // SLConfigDescriptor
        LengthToDesc(p, 1);
        // The predefined value 2 is the one reserved for MP4 files.
        AppendBe8(p, 0x02);
        break;
    }
    case Mp4Type("lpcm"): {
        p.append(reinterpret_cast<const char *>(t.entryReserved), 6);
        AppendBe16(p, t.dataReferenceIndex);
        // In version 2 the old 16-bit fields carry prescribed constants, and the real rate,
        // channel count and sample size follow further down in wider fields.
        AppendBe16(p, 2); // sound description version 2
        AppendBe16(p, 0);
        AppendBe32(p, 0);
        AppendBe16(p, 3);
        AppendBe16(p, 16);
        AppendBe16(p, 0xFFFE); // -2
        AppendBe16(p, 0);
        AppendBe32(p, 0x00010000);
        // The size of this structure: 64 bytes of fields plus the 8-byte box header.
        AppendBe32(p, 72);
        const double rate = t.sampleRateHz;
        uint64_t rateBits;
        // The rate is stored as a 64-bit floating-point number; memcpy takes its bit pattern
        // without an aliasing violation. 48000 becomes 0x40E7700000000000.
        std::memcpy(&rateBits, &rate, sizeof rateBits);
        AppendBe64(p, rateBits);
        AppendBe32(p, t.channelCount);
        AppendBe32(p, 0x7F000000);
        AppendBe32(p, t.sampleSize);
        AppendBe32(p, 12);           // signed integer, packed, little-endian
        // For WAV input these are no bit rates: parseWAVAudio stored the block size and 1 in them.
        AppendBe32(p, t.avgBitrate); // bytes per packet
        AppendBe32(p, t.maxBitrate); // frames per packet
        break;
    }
    case Mp4Type("data"):
        AppendBe32(p, 1); // UTF-8 text
        AppendBe32(p, 0);
        p.append(kToolText, static_cast<int>(sizeof kToolText)); // with its 0 byte
        break;
    default:
        break;
    }
    return p;
}

// Writes one `mdat` by running the parser of its input between a provisional and a final header.
// The parser copies the media data and fills the track's tables on the way, so this must precede
// `moov`.
uint64_t MP4lib::WriteMP4mdata(uint32_t type, uint32_t handler) {
    QFile *input = handler == Mp4Type("vide")   ? &videoInput_
                   : handler == Mp4Type("soun") ? &audioInput_
                                                : nullptr;
    if (input == nullptr || !input->isOpen()) {
        // Without an input an empty 8-byte box is written, and the track tables stay as they are.
        return WriteMP4boxheader(type, 0);
    }
    const uint64_t start = outputPos();
    // Sized from the input, which the payload never outgrows; the final
    // header keeps the provisional one's form so the payload stays put.
    const uint64_t inputBytes = static_cast<uint64_t>(input->size());
    // The form is settled before the first payload byte, because the parsers record absolute chunk
    // offsets; a header that grew later would make them wrong.
    const int headerBytes = inputBytes + 8 > kU32Max ? 16 : 8;
    WriteMP4boxheader(type, inputBytes, -1, headerBytes);
    const uint64_t written = handler == Mp4Type("vide") ? parseMP4Video() : parseMP4Audio();
    // The real payload is usually smaller than the input, for instance because ADTS headers are
    // dropped, so the size is rewritten with what the parser reported.
    WriteMP4boxheader(type, written, static_cast<int64_t>(start), headerBytes);
    return outputPos();
}

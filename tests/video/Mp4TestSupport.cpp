/*
 * Gives the MP4 tests whole-file reading and writing, a small box parser and a field-by-field
 * comparison of two parsed files. The parser works on bytes in memory without MP4lib: Boxes cuts a
 * range into boxes with Be32, and FindBox runs Boxes over one nested range after another.
 * ExpectSameFile compares the file's own fields and passes each pair of tracks to ExpectSameTrack.
 * Problems are recorded as gtest failures, so these helpers belong inside a running test, and most
 * callers carry on with whatever was returned. No state is kept between calls.
 */
#include "tests/video/Mp4TestSupport.h"

#include <QFile>

#include <cstring>

namespace mp4test {

QByteArray ReadAll(const std::string &path) {
    QFile file(QString::fromStdString(path));
    // A file that can't be opened gives an empty array along with the failure, so two unreadable
    // files compare equal but the test still fails.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll();
}

void WriteAll(const std::string &path, const QByteArray &bytes) {
    QFile file(QString::fromStdString(path));
    // ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    ASSERT_EQ(file.write(bytes), bytes.size());
}

uint32_t Be32(const QByteArray &bytes, uint64_t at) {
    // The last valid position is size - 4: with 10 bytes, 6 is read and 7 is refused.
    if (at + 4 > static_cast<uint64_t>(bytes.size())) {
        ADD_FAILURE() << "read past the end at " << at;
        return 0;
    }
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData()) + at;
    // The top byte is cast first because it would be promoted to a signed int, where shifting 0x80
    // or more by 24 doesn't fit.
    return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Lists the boxes directly inside [start, end) without going into them. On a bad size it returns
// those found so far.
std::vector<Box> Boxes(const QByteArray &bytes, uint64_t start, uint64_t end) {
    std::vector<Box> boxes;
    uint64_t pos = start;
    while (pos + 8 <= end) {
        uint64_t size = Be32(bytes, pos);
        const uint32_t type = Be32(bytes, pos + 4);
        uint64_t header = 8;
        // A size of 1 announces a 64-bit size after the type, which moves the payload to 16 bytes
        // past the box's start.
        if (size == 1) {
            size = (static_cast<uint64_t>(Be32(bytes, pos + 8)) << 32) | Be32(bytes, pos + 12);
            header = 16;
        }
        // A size below the header's would leave the walk stuck or inside the same box; this
        // includes 0, the standard's mark for a box running to the end of the file, which isn't
        // supported here.
        if (size < header || pos + size > end) {
            ADD_FAILURE() << "box at " << pos << " of size " << size << " does not fit " << end;
            return boxes;
        }
        boxes.push_back(Box{type, pos, pos + header, pos + size});
        pos += size;
    }
    // Fewer than 8 bytes can't hold a header and end the loop, so a 16-byte box in a 20-byte range
    // fails here with 4 left over.
    EXPECT_EQ(pos, end) << "bytes left behind the last box";
    return boxes;
}

// Searches level by level, so nth counts from 0 through shallower boxes first and in file order
// within a level: `trak` with nth 1 is the second track.
Box FindBox(const QByteArray &bytes, uint64_t start, uint64_t end, uint32_t type, int nth) {
    std::vector<std::pair<uint64_t, uint64_t>> ranges = {{start, end}};
    int seen = 0;
    // Goes by index because the body appends to the vector, which would invalidate iterators.
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        for (const Box &box : Boxes(bytes, ranges[r].first, ranges[r].second)) {
            // The counter moves only on a box of the wanted type. One that matches too early is
            // still searched for children below.
            if (box.type == type && seen++ == nth) {
                return box;
            }
            switch (box.type) {
            case Mp4Type("moov"):
            case Mp4Type("trak"):
            case Mp4Type("mdia"):
            case Mp4Type("minf"):
            case Mp4Type("stbl"):
            case Mp4Type("edts"):
            case Mp4Type("udta"):
                ranges.emplace_back(box.payload, box.end);
                break;
            case Mp4Type("stsd"):
                // The children follow 4 bytes of version and flags and 4 of entry count.
                ranges.emplace_back(box.payload + 8, box.end);
                break;
            case Mp4Type("avc1"):
                // The fixed fields of a video sample entry take 78 bytes before its child boxes,
                // those of an audio entry below 28.
                ranges.emplace_back(box.payload + 78, box.end);
                break;
            case Mp4Type("mp4a"):
                ranges.emplace_back(box.payload + 28, box.end);
                break;
            default:
                break;
            }
        }
    }
    // Not found is no failure by itself. Callers can tell by end being 0, which no real box has.
    return Box{0, 0, 0, 0};
}

// Both macros expect parameters called written and read. SAME_ARRAY takes its length from sizeof,
// so the field must be a true array and not a pointer.
#define SAME(field) EXPECT_EQ(written.field, read.field) << #field
#define SAME_ARRAY(field)                                                                          \
    EXPECT_EQ(0, std::memcmp(written.field, read.field, sizeof written.field)) << #field

// Uses EXPECT throughout, so one run lists every field that differs. A field added to TrackInfo
// goes unchecked until it gets a line here.
void ExpectSameTrack(const TrackInfo &written, const TrackInfo &read) {
    SAME(flags);
    SAME(creationTime);
    SAME(modificationTime);
    SAME(trackId);
    SAME(headerReserved);
    SAME(duration);
    SAME_ARRAY(headerReserved2);
    SAME(layer);
    SAME(alternateGroup);
    SAME(volume);
    SAME(headerReserved3);
    SAME_ARRAY(matrix);
    SAME(width);
    SAME(height);
    SAME(mediaCreationTime);
    SAME(mediaModificationTime);
    SAME(timescale);
    SAME(mediaDuration);
    SAME(language);
    SAME(handlerPreDefined);
    SAME(handlerType);
    SAME_ARRAY(handlerReserved);
    SAME(handlerName);
    SAME(graphicsMode);
    SAME_ARRAY(opcolor);
    SAME(sampleDescriptionFlags);
    SAME_ARRAY(entryReserved);
    SAME(dataReferenceIndex);
    SAME_ARRAY(visualPreDefined);
    SAME(entryWidth);
    SAME(entryHeight);
    SAME(horizResolution);
    SAME(vertResolution);
    SAME(visualReserved);
    SAME(frameCount);
    SAME_ARRAY(compressorName);
    SAME(depth);
    SAME(visualPreDefined2);
    SAME(configurationVersion);
    SAME(profile);
    SAME(profileCompatibility);
    SAME(level);
    SAME(lengthSizeMinusOne);
    SAME(spsCount);
    SAME(ppsCount);
    SAME_ARRAY(audioReserved);
    SAME(channelCount);
    SAME(sampleSize);
    SAME(audioPreDefined);
    SAME(sampleRateHz);
    SAME(audioSpecificConfig);
    SAME(bufferSize);
    SAME(maxBitrate);
    SAME(avgBitrate);
    SAME(sttsEntries);
    SAME(fixedSampleSize);
    SAME(sampleCount);
    SAME(stscEntries);
    SAME(chunkOffsetCount);
    SAME(syncSampleCount);
    SAME(editEntries);
    SAME(balance);
    SAME(spsLengths);
    SAME(spsUnits);
    SAME(ppsLengths);
    SAME(ppsUnits);
    SAME(sttsCounts);
    SAME(sttsDeltas);
    SAME(sampleSizes);
    SAME(stscFirstChunk);
    SAME(stscSamplesPerChunk);
    SAME(stscDescriptionIndex);
    SAME(chunkOffsets);
    SAME(syncSamples);
    SAME(editSegmentDurations);
    SAME(editMediaTimes);
    SAME(editRateIntegers);
    SAME(editRateFractions);
}

void ExpectSameFile(const MP4file &written, const MP4file &read, bool mdats) {
    SAME(majorBrand);
    SAME(minorVersion);
    SAME(compatibleBrands);
    // Callers pass false where the writer's media-data records aren't meant to match the file's.
    if (mdats) {
        SAME(mdats);
    }
    SAME(creationTime);
    SAME(modificationTime);
    SAME(timescale);
    SAME(duration);
    SAME(rate);
    SAME(volume);
    SAME(reserved16);
    SAME_ARRAY(reserved32);
    SAME_ARRAY(matrix);
    SAME_ARRAY(preDefined);
    SAME(nextTrackId);
    SAME(metaHandlerPreDefined);
    SAME(metaHandlerType);
    SAME_ARRAY(metaHandlerReserved);
    SAME(metaHandlerName);
    SAME(videoTrackId);
    SAME(audioTrackId);
    // Equal counts, together with each written id being found below, mean both sides hold the same
    // set of ids.
    ASSERT_EQ(written.tracks.size(), read.tracks.size());
    for (const auto &[id, track] : written.tracks) {
        // Ends the comparison before at() could throw on a missing id.
        ASSERT_EQ(read.tracks.count(id), 1u) << "track " << id;
        SCOPED_TRACE("track " + std::to_string(id));
        ExpectSameTrack(track, read.tracks.at(id));
    }
}

#undef SAME
#undef SAME_ARRAY

} // namespace mp4test

// The records that describe one MP4 file and its tracks: the writer fills
// them while it writes and turns them into boxes, the reader fills them from
// an existing file. Plain values; every field keeps the width it has in the
// file (see the box writer and the reader for where each one goes).
#pragma once

#include <QByteArray>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// A four-character box type as the big-endian number it is in the file.
constexpr uint32_t Mp4Type(const char (&name)[5]) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(name[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(name[3]));
}

constexpr uint32_t kFourSpaces = Mp4Type("    ");  // the whole file, as a box type
constexpr uint32_t kToolItem = Mp4Type("\xA9too"); // the encoding-tool item of `ilst`

constexpr uint32_t kUnityMatrix[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};

// One `mdat` box: where its payload starts in the file and how long it is.
struct MdatInfo {
    uint64_t offset = 0;
    uint64_t size = 0;
    bool operator==(const MdatInfo &other) const {
        return offset == other.offset && size == other.size;
    }
};

struct TrackInfo {
    // Video: frame rate in thousandths of fps; audio: the audio entry rate.
    uint32_t rate = 0;

    // Track header (`tkhd`).
    uint32_t flags = 7; // enabled, in movie, in preview
    uint64_t creationTime = 0;
    uint64_t modificationTime = 0;
    uint32_t trackId = 0;
    uint32_t headerReserved = 0;
    uint64_t duration = 0; // in the movie timescale
    uint16_t headerReserved2[4] = {};
    uint16_t layer = 0;
    uint16_t alternateGroup = 0;
    uint16_t volume = 0; // 8.8
    uint16_t headerReserved3 = 0;
    uint32_t matrix[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};
    uint32_t width = 0; // 16.16
    uint32_t height = 0;

    // Media header (`mdhd`).
    uint64_t mediaCreationTime = 0;
    uint64_t mediaModificationTime = 0;
    uint32_t timescale = 0;
    uint64_t mediaDuration = 0; // in the media timescale: the sum of all sample deltas
    uint16_t language = 0;

    // Handler (`hdlr`).
    uint32_t handlerPreDefined = 0;
    uint32_t handlerType = 0; // "vide" or "soun"
    uint32_t handlerReserved[3] = {};
    std::optional<QByteArray> handlerName;

    // Video media header (`vmhd`).
    uint16_t graphicsMode = 0;
    uint16_t opcolor[3] = {};

    uint32_t sampleDescriptionFlags = 0; // `stsd` version/flags as read

    // Sample entry, common part.
    uint8_t entryReserved[6] = {};
    uint16_t dataReferenceIndex = 1;

    // Visual sample entry (`avc1`).
    uint32_t visualPreDefined[4] = {};
    uint16_t entryWidth = 0;
    uint16_t entryHeight = 0;
    uint32_t horizResolution = 0x00480000; // 72 dpi
    uint32_t vertResolution = 0x00480000;
    uint32_t visualReserved = 0;
    uint16_t frameCount = 1;
    uint8_t compressorName[32] = {10, 'A', 'V', 'C', ' ', 'C', 'o', 'd', 'i', 'n', 'g'};
    uint16_t depth = 24;
    int16_t visualPreDefined2 = -1;

    // `avcC`.
    uint8_t configurationVersion = 1;
    uint8_t profile = 0;
    uint8_t profileCompatibility = 0;
    uint8_t level = 0;
    uint8_t lengthSizeMinusOne = 3;
    uint8_t spsCount = 0;
    uint8_t ppsCount = 0;

    // Audio sample entry (`mp4a`, `lpcm`).
    uint32_t audioReserved[2] = {};
    uint16_t channelCount = 0;
    uint16_t sampleSize = 0;
    uint32_t audioPreDefined = 0;
    // The sample rate in Hz. `mp4a` stores it as 16.16 (so only rates up to
    // 65535 Hz survive there); `lpcm` as a double, so a 96 kHz recording
    // keeps its rate.
    uint32_t sampleRateHz = 0;
    // AudioSpecificConfig of an AAC track (`esds` DecoderSpecificInfo): the
    // object type, rate index and channel configuration of the ADTS stream.
    QByteArray audioSpecificConfig;

    // Decoder values. PCM: maxBitrate holds frames per packet (1) and
    // avgBitrate bytes per packet (the block align).
    uint32_t bufferSize = 0;
    uint32_t maxBitrate = 0;
    uint32_t avgBitrate = 0;

    // Counts.
    uint32_t sttsEntries = 0;
    uint32_t fixedSampleSize = 0;
    uint32_t sampleCount = 0;
    uint32_t stscEntries = 0;
    uint32_t chunkOffsetCount = 0;
    uint32_t syncSampleCount = 0;
    uint32_t editEntries = 0;
    uint16_t balance = 0;

    // Tables.
    std::vector<uint16_t> spsLengths;
    std::vector<QByteArray> spsUnits;
    std::vector<uint16_t> ppsLengths;
    std::vector<QByteArray> ppsUnits;
    std::vector<uint32_t> sttsCounts;
    std::vector<uint32_t> sttsDeltas;
    std::vector<uint32_t> sampleSizes;
    std::vector<uint32_t> stscFirstChunk;
    std::vector<uint32_t> stscSamplesPerChunk;
    std::vector<uint32_t> stscDescriptionIndex;
    std::vector<uint64_t> chunkOffsets;
    std::vector<uint32_t> syncSamples;
    std::vector<uint64_t> editSegmentDurations;
    std::vector<int64_t> editMediaTimes;
    std::vector<int16_t> editRateIntegers;
    std::vector<int16_t> editRateFractions;
};

struct MP4file {
    uint32_t majorBrand = 0;
    uint32_t minorVersion = 0;
    std::vector<uint32_t> compatibleBrands;
    std::vector<MdatInfo> mdats; // the first is the video `mdat`
    uint64_t creationTime = 0;   // seconds since 1904-01-01 00:00:00 UTC
    uint64_t modificationTime = 0;
    uint32_t timescale = 0;
    uint64_t duration = 0;
    uint32_t rate = 0x00010000; // 16.16
    uint16_t volume = 0x0100;   // 8.8
    uint16_t reserved16 = 0;
    uint32_t reserved32[2] = {};
    uint32_t matrix[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};
    uint32_t preDefined[6] = {};
    uint32_t nextTrackId = 1;
    // Ordered by track ID: "the first track of the table" is the lowest ID.
    std::map<uint32_t, TrackInfo> tracks;
    uint32_t currentTrackId = 0;
    // The `meta` box's handler.
    uint32_t metaHandlerPreDefined = 0;
    uint32_t metaHandlerType = Mp4Type("mdir");
    uint32_t metaHandlerReserved[3] = {};
    std::optional<QByteArray> metaHandlerName;
    uint8_t videoTrackId = 0; // 0 = none
    uint8_t audioTrackId = 0;

    void Clear() { *this = MP4file(); }
};

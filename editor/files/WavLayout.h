// The chunks this system writes into RIFF/WAVE files, byte by byte: one
// builder per layout, shared by every writer (the recorder, the renderer and
// the WAV reader's write-back), plus the cue point and playlist segment
// records the reader parses.
//
// All integers are little-endian. A chunk is a four-character identifier, the
// 32-bit size of its body, and the body. Size fields hold the real body size;
// a writer that appends a chunk of odd size follows it with one zero pad
// byte (ChunkPadBytes), and one that appends after an odd, unpadded chunk
// writes that pad first, so standard RIFF readers keep walking the file.
//
// Plain C++; every function here may run on any thread.
#pragma once

#include "editor/files/EditList.h"

#include <cstddef>
#include <cstdint>

constexpr int kRecordingHeaderBytes = 656; // samples of a recording start here
constexpr int kRecordingDataSizeOffset = 652;
constexpr int kPcmHeaderBytes = 44;
constexpr int kLevlHeaderBytes = 128; // id, size and the 120-byte peak-envelope header
constexpr int kLevlHeaderBodyBytes = 120;
constexpr int kLevlBlockFrames = 256; // frames per level byte and channel
constexpr int kRiffSizeOffset = 4;
constexpr int kChunkHeaderBytes = 8;

// The MPEG Broadcast Wave header is kMpegBwfFixedBytes + E, where E is the
// coding history's length with bit 0 cleared; the history holds at most
// kCodingHistoryMaxChars characters.
constexpr int kMpegBwfFixedBytes = 712;
constexpr int kCodingHistoryMaxChars = 255;
constexpr int kMpegBwfHeaderMaxBytes = kMpegBwfFixedBytes + (kCodingHistoryMaxChars & ~1);
constexpr int kMpegFrameSamples = 1152; // Layer II
constexpr int kMpegBwfRateHz = 48000;   // the header always names 48 kHz

// The pad byte that follows a chunk body of this size.
constexpr uint32_t ChunkPadBytes(uint64_t bodyBytes) { return bodyBytes & 1u; }

// A local date and time, as the writers stamp them.
struct WavClock {
    int year; // full year, 2024
    int month;
    int day;
    int hour;
    int minute;
    int second;
    int millisecond;
};

// The recording header: RIFF/WAVE, `bext` (version 0, empty texts and UMID,
// the start's date and time), `fmt ` PCM 24-bit, `data` of size 0. The RIFF
// and data sizes are 0 until the recorder patches them at stop.
// timeReference: frames since local midnight.
void BuildRecordingHeader(uint8_t out[kRecordingHeaderBytes], int channels, int rateHz,
                          const WavClock &start, uint64_t timeReference);

// The rendered 16-bit PCM header. levlChunkBytes (0, or channels x level
// blocks + 128 when a level chunk follows the data) is added to the RIFF size.
void BuildPcmHeader(uint8_t out[kPcmHeaderBytes], int channels, int rateHz, uint32_t dataBytes,
                    uint32_t levlChunkBytes);

// The 128 bytes in front of the level bytes of a `levl` chunk: version 0,
// format 1 (8-bit), one point per value, blocks of 256 frames, offset 128.
// timestamp: the recorder's creation time, or null for none.
void BuildLevlHeader(uint8_t out[kLevlHeaderBytes], int channels, uint32_t levelBytes,
                     uint32_t peakFrames, uint32_t posPeakOfPeaks, const WavClock *timestamp);

// The coding history of an MPEG Broadcast Wave render, for the input and the
// output rate and channel count. Returns its length.
int MpegBwfCodingHistory(char out[kCodingHistoryMaxChars + 1], int inputRateHz, int inputChannels,
                         int outputRateHz, int outputChannels);

// The whole MPEG Broadcast Wave header (`bext`, MPEG `fmt `, `fact`, `mext`,
// `data`) for `frames` Layer II frames of bitrate x 3 / 1000 bytes each, from
// the render record's texts, date, time and bit rate. Mono is marked single
// channel (8), stereo as stereo (1), the mode our Layer II encoder writes.
// A history longer than kCodingHistoryMaxChars is cut. Returns the header's
// size, 712 + E.
int BuildMpegBwfHeader(uint8_t out[kMpegBwfHeaderMaxBytes], const initpublish &render, int channels,
                       uint32_t frames, const char *codingHistory);

// Modified Julian Date: 2000-01-01 gives 51544.
int ModifiedJulianDate(int year, int month, int day);

// Six BCD digits of the MJD in three bytes, low pair first, high digit of
// each pair in the high nibble.
void PutMjdBcd(uint8_t out[3], int mjd);

// One cue point as stored, and one playlist segment.
constexpr int kCuePointBytes = 24;
constexpr int kPlstSegmentBytes = 12;
struct CuePoint {
    uint32_t name;
    uint32_t position;
    char chunk[4]; // "data"
    uint32_t chunkStart;
    uint32_t blockStart;
    uint32_t sampleOffset;
};
struct PlstSegment {
    uint32_t name; // the cue point where the segment starts
    uint32_t length;
    uint32_t loops;
};

CuePoint ReadCuePoint(const uint8_t *in);
void WriteCuePoint(uint8_t *out, const CuePoint &point);
PlstSegment ReadPlstSegment(const uint8_t *in);
void WritePlstSegment(uint8_t *out, const PlstSegment &segment);

// Parts as cue points and segments: part k gives the points named
// firstName + 2k (start) and firstName + 2k + 1 (end) and a segment naming
// its start point, with positions as unsigned 32-bit values.
void PartsToCuePoints(const PublishPart *parts, int count, uint32_t firstName,
                      CuePoint *points /* 2 x count */, PlstSegment *segments /* count */);

// Whole chunks with their headers: `cue ` is 12 + 24 x points bytes,
// `plst` 12 + 12 x segments; both are even.
constexpr std::size_t CueChunkBytes(int points) {
    return 12 + static_cast<std::size_t>(kCuePointBytes) * static_cast<std::size_t>(points);
}
constexpr std::size_t PlstChunkBytes(int segments) {
    return 12 + static_cast<std::size_t>(kPlstSegmentBytes) * static_cast<std::size_t>(segments);
}
void BuildCueChunk(uint8_t *out, const CuePoint *points, int count);
void BuildPlstChunk(uint8_t *out, const PlstSegment *segments, int count);

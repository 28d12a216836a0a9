/*
 * Writes and reads the byte layouts of WAV files: whole headers for recordings, PCM renders and
 * MPEG Broadcast Wave renders, plus the level, cue and playlist chunks. Each builder puts
 * little-endian fields at fixed offsets into a buffer the caller provides. The headers with a
 * `bext` chunk share its offsets and helpers, and they clear the buffer first because those
 * helpers leave unused bytes alone. In the MPEG header everything after the coding history moves
 * with the history's length. The size fields are plain 32-bit sums, so a render's sizes have to be
 * checked before its header is built.
 */
#include "editor/files/WavLayout.h"

#include "editor/files/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Offsets within the `bext` part shared by the recording and the MPEG headers.
constexpr int kBextSizeOffset = 16;
// These offsets count from the start of the file, so they include the 12 bytes of RIFF header and
// the 8 bytes of `bext` id and size.
constexpr int kDescriptionOffset = 20;
constexpr int kDescriptionBytes = 256;
constexpr int kOriginatorOffset = 276;
constexpr int kOriginatorBytes = 32;
constexpr int kOriginatorReferenceOffset = 308;
constexpr int kOriginationDateOffset = 340;
constexpr int kOriginationTimeOffset = 350;
constexpr int kTimeReferenceOffset = 358;
constexpr int kVersionOffset = 366;
constexpr int kUmidOffset = 368;
constexpr int kCodingHistoryOffset = 622;
// 602 bytes of fixed fields plus 2, so with an empty history the next chunk starts at 20 + 604 =
// 624.
constexpr uint32_t kBextFixedBodyBytes = 604; // with the two bytes of an empty history

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatMpeg = 0x0050;
constexpr uint16_t kMpegLayerTwo = 2;
constexpr uint16_t kMpegModeStereo = 1;
constexpr uint16_t kMpegModeSingleChannel = 8;
constexpr uint16_t kMpegFlagMpeg1 = 0x0010;
constexpr uint16_t kMextSoundInformation = 3;

// RIFF, size, WAVE and the `bext` id and size.
void PutRiffAndBext(uint8_t *out, uint32_t riffSize, uint32_t bextSize) {
    PutId(out, "RIFF");
    PutLe32(out + 4, riffSize);
    PutId(out + 8, "WAVE");
    PutId(out + 12, "bext");
    PutLe32(out + kBextSizeOffset, bextSize);
}

void PutDateAndTime(uint8_t *out, int year, int month, int day, int hour, int minute, int second) {
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    // The date and time fields touch each other and hold no terminating zero, so exactly 10 and 8
    // characters are copied.
    std::memcpy(out + kOriginationDateOffset, text, 10);
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    std::memcpy(out + kOriginationTimeOffset, text, 8);
}

// A text into a fixed zero-filled field: the default when null, empty when
// it does not fit with room to spare for its zero.
void PutFieldText(uint8_t *field, int fieldBytes, const char *text, const char *fallback) {
    const char *value = text != nullptr ? text : fallback;
    const std::size_t length = std::strlen(value);
    // Text that is too long is left out whole, not cut: 31 characters fit the originator field, 32
    // leave it blank. An empty text also leaves it blank, since only null selects the default.
    if (length < static_cast<std::size_t>(fieldBytes)) {
        std::memcpy(field, value, length);
    }
}

// The first `count` characters of a text, zero bytes where it is shorter.
void PutCode(uint8_t *out, const char *text, int count) {
    // Writes no terminator and leaves the rest of the field as it was, so the field has to be
    // zeroed beforehand; a null text writes nothing.
    for (int i = 0; text != nullptr && i < count && text[i] != '\0'; ++i) {
        out[i] = static_cast<uint8_t>(text[i]);
    }
}

// Fills 24 bytes, an 8-byte chunk header and a 16-byte body. Stereo at 48000 Hz with 3 bytes per
// sample gives 288000 bytes per second, 6 bytes per frame and 24 bits.
void PutPcmFormat(uint8_t *out, int channels, int rateHz, int bytesPerSample) {
    PutId(out, "fmt ");
    PutLe32(out + 4, 16);
    PutLe16(out + 8, kFormatPcm);
    PutLe16(out + 10, static_cast<uint32_t>(channels));
    PutLe32(out + 12, static_cast<uint32_t>(rateHz));
    PutLe32(out + 16, static_cast<uint32_t>(rateHz * channels * bytesPerSample));
    PutLe16(out + 20, static_cast<uint32_t>(channels * bytesPerSample));
    PutLe16(out + 22, static_cast<uint32_t>(bytesPerSample * 8));
}

// SMPTE 330M extended UMID of an MPEG render.
void PutExtendedUmid(uint8_t *umid, int channels, uint32_t timeReference, int mjd,
                     const char *country, const char *organisation) {
    static const uint8_t kLabel[10] = {0x06, 0x0A, 0x2B, 0x34, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
    std::memcpy(umid, kLabel, sizeof kLabel);
    umid[10] = channels == 2 ? 0x09 : 0x08;
    umid[11] = 0x13;
    // Counts the bytes after this one: 13 + 51 = 64 in all.
    umid[12] = 0x33; // length of an extended UMID
    umid[13] = 0x01;
    umid[14] = 0x12;
    umid[15] = 0x34;
    PutLe32(umid + 16, timeReference);
    PutMjdBcd(umid + 20, mjd);
    umid[23] = 0x80;
    // The instance number: the process's processor time, read twice.
    umid[24] = static_cast<uint8_t>(std::clock());
    // These two bytes depend on the running process, so building the same header twice need not
    // give identical bytes.
    umid[25] = static_cast<uint8_t>(std::clock() >> 8);
    PutCode(umid + 52, country, 2);
    PutCode(umid + 56, organisation, 3);
    PutCode(umid + 60, organisation, 3); // the user code
}

} // namespace

void BuildRecordingHeader(uint8_t out[kRecordingHeaderBytes], int channels, int rateHz,
                          const WavClock &start, uint64_t timeReference) {
    // The data size at the end is not written below and stays 0 from this clear, like the RIFF
    // size passed as 0: the length is not known to this function.
    std::memset(out, 0, kRecordingHeaderBytes);
    PutRiffAndBext(out, 0, kBextFixedBodyBytes);
    PutDateAndTime(out, start.year, start.month, start.day, start.hour, start.minute, start.second);
    // The 64-bit sample count is stored as two 32-bit halves, the low one first.
    PutLe32(out + kTimeReferenceOffset, static_cast<uint32_t>(timeReference));
    PutLe32(out + kTimeReferenceOffset + 4, static_cast<uint32_t>(timeReference >> 32));
    PutPcmFormat(out + 624, channels, rateHz, 3);
    PutId(out + 648, "data");
}

// Needs no clearing, because the fields written cover all 44 bytes without a gap.
void BuildPcmHeader(uint8_t out[kPcmHeaderBytes], int channels, int rateHz, uint32_t dataBytes,
                    uint32_t levlChunkBytes) {
    PutId(out, "RIFF");
    // The level chunk is counted here even though this function does not write it, so the caller
    // has to append exactly levlChunkBytes; 1000 data bytes without one give 1036.
    PutLe32(out + 4, dataBytes + 36 + levlChunkBytes);
    PutId(out + 8, "WAVE");
    PutPcmFormat(out + 12, channels, rateHz, 2);
    PutId(out + 36, "data");
    PutLe32(out + 40, dataBytes);
}

void BuildLevlHeader(uint8_t out[kLevlHeaderBytes], int channels, uint32_t levelBytes,
                     uint32_t peakFrames, uint32_t posPeakOfPeaks, const WavClock *timestamp) {
    // Clearing leaves the timestamp field empty when timestamp is null and zeroes whatever follows
    // its text.
    std::memset(out, 0, kLevlHeaderBytes);
    PutId(out, "levl");
    // The chunk size covers the peaks that follow the header as well as the header's own body.
    PutLe32(out + 4, levelBytes + kLevlHeaderBodyBytes);
    PutLe32(out + 8, 0);  // version
    PutLe32(out + 12, 1); // 8-bit values
    PutLe32(out + 16, 1); // points per value
    PutLe32(out + 20, kLevlBlockFrames);
    PutLe32(out + 24, static_cast<uint32_t>(channels));
    PutLe32(out + 28, peakFrames);
    PutLe32(out + 32, posPeakOfPeaks);
    PutLe32(out + 36, kLevlHeaderBytes); // offset to the peaks
    if (timestamp != nullptr) {
        char text[28];
        std::snprintf(text, sizeof text, "%04d:%02d:%02d:%02d:%02d:%02d:%03d", timestamp->year,
                      timestamp->month, timestamp->day, timestamp->hour, timestamp->minute,
                      timestamp->second, timestamp->millisecond);
        std::memcpy(out + 40, text, std::strlen(text));
    }
}

int MpegBwfCodingHistory(char out[kCodingHistoryMaxChars + 1], int inputRateHz, int inputChannels,
                         int outputRateHz, int outputChannels) {
    const int length =
        std::snprintf(out, kCodingHistoryMaxChars + 1,
                      "A=PCM,F=%d,W=16,M=%s\r\nA=PCM,F=%d,W=16,M=%s,T=Orvi by Brantwell \r\n",
                      inputRateHz, inputChannels == 2 ? "stereo" : "mono", outputRateHz,
                      outputChannels == 2 ? "stereo" : "mono");
    // snprintf returns the length the full text would have had, which can exceed what was stored,
    // so it is limited to the characters really in out.
    return std::min(length, kCodingHistoryMaxChars);
}

int BuildMpegBwfHeader(uint8_t out[kMpegBwfHeaderMaxBytes], const initpublish &render, int channels,
                       uint32_t frames, const char *codingHistory) {
    const int historyChars =
        static_cast<int>(std::min<std::size_t>(std::strlen(codingHistory), kCodingHistoryMaxChars));
    // An odd last character goes into the two spare bytes of the fixed `bext` body, which keeps
    // the chunk size even. With 77 characters E is 76, the text ends at 622 + 77 = 699 and `fmt `
    // starts at 700, so at least one zero follows the history.
    const int even = historyChars & ~1; // E
    const int headerBytes = kMpegBwfFixedBytes + even;
    // One frame lasts 1152 samples, which at 48000 Hz is 0.024 s or bitrate x 0.003 bytes: 256000
    // bit/s gives 768.
    const uint32_t frameBytes = static_cast<uint32_t>(render.bitrate) * 3 / 1000; // S
    std::memset(out, 0, static_cast<std::size_t>(headerBytes));

    // 704 + E is the header without its first 8 bytes. The sum wraps unless MpegBwfFits accepted
    // the same frames, frame bytes and E.
    PutRiffAndBext(out, static_cast<uint32_t>(704 + even) + frames * frameBytes,
                   kBextFixedBodyBytes + static_cast<uint32_t>(even));
    PutFieldText(out + kDescriptionOffset, kDescriptionBytes, render.description, "Description");
    PutFieldText(out + kOriginatorOffset, kOriginatorBytes, render.originator, "Originator");
    // OriginatorReference after EBU R 99: country, organisation, serial, time.
    uint8_t *reference = out + kOriginatorReferenceOffset;
    PutCode(reference, render.country, 2);
    PutCode(reference + 2, render.organisation, 3);
    // The serial is copied at its full array size, so it needs no terminating zero.
    std::memcpy(reference + 5, render.serial, sizeof render.serial);
    char time[8];
    // The remainders stop an oversized value from widening the six-character text.
    std::snprintf(time, sizeof time, "%02d%02d%02d", render.hour % 100, render.minute % 100,
                  render.second % 100);
    std::memcpy(reference + 17, time, 6);

    // render.year counts from 2000, so 24 means 2024; the date text and the Julian date both use
    // the full year.
    const int year = 2000 + render.year;
    PutDateAndTime(out, year, render.month, render.day, render.hour, render.minute, render.second);
    const uint32_t timeReference =
        (static_cast<uint32_t>(render.hour) * 3600 + render.minute * 60u + render.second) *
        kMpegBwfRateHz;
    // Samples since midnight, so 10:00:00 is 36000 times the rate. Only the low half is written;
    // the high half stays 0 from the clear.
    PutLe32(out + kTimeReferenceOffset, timeReference);
    PutLe16(out + kVersionOffset, 1);
    PutExtendedUmid(out + kUmidOffset, channels, timeReference,
                    ModifiedJulianDate(year, render.month, render.day), render.country,
                    render.organisation);
    // Copies the full count, not E, so an odd last character is kept.
    std::memcpy(out + kCodingHistoryOffset, codingHistory, static_cast<std::size_t>(historyChars));

    uint8_t *format = out + 624 + even;
    PutId(format, "fmt ");
    // The 40 bytes are 18 of common format fields, cbSize included, and the 22 extension bytes
    // that cbSize announces.
    PutLe32(format + 4, 40);
    PutLe16(format + 8, kFormatMpeg);
    PutLe16(format + 10, static_cast<uint32_t>(channels));
    PutLe32(format + 12, kMpegBwfRateHz);
    PutLe32(format + 16, static_cast<uint32_t>(render.bitrate) / 8);
    PutLe16(format + 20, frameBytes);
    PutLe16(format + 22, 0);  // bits per sample
    PutLe16(format + 24, 22); // cbSize
    PutLe16(format + 26, kMpegLayerTwo);
    PutLe32(format + 28, static_cast<uint32_t>(render.bitrate));
    PutLe16(format + 32, channels == 2 ? kMpegModeStereo : kMpegModeSingleChannel);
    PutLe16(format + 38, kMpegFlagMpeg1); // mode extension and emphasis stay 0; PTS 0

    uint8_t *fact = format + 48;
    PutId(fact, "fact");
    PutLe32(fact + 4, 4);
    // The `fact` chunk holds the length in samples per channel, not in bytes or MPEG frames.
    PutLe32(fact + 8, frames * kMpegFrameSamples);

    uint8_t *mext = fact + 12;
    PutId(mext, "mext");
    PutLe32(mext + 4, 12);
    PutLe16(mext + 8, kMextSoundInformation);
    PutLe16(mext + 10, frameBytes); // ancillary data and reserved stay 0

    uint8_t *data = mext + 20;
    PutId(data, "data");
    PutLe32(data + 4, frames * frameBytes);
    return headerBytes;
}

// Counts days by formula for the Gregorian calendar. 2000-01-01 is taken as month 13 of 1999: 1 +
// 730134 + 428 - 19 + 4 - 679004 = 51544.
int ModifiedJulianDate(int year, int month, int day) {
    int y = year;
    int m = month;
    // Moving January and February to the end of the previous year puts the leap day last, so it
    // does not shift the other months.
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    return day + static_cast<int>(std::floor(365.25 * y)) +
           static_cast<int>(std::floor(30.6001 * (m + 1))) - y / 100 + y / 400 - 679004;
}

// Stores two decimal digits per byte, the lowest pair first: 51544 becomes 0x44, 0x15, 0x05.
// Digits beyond the sixth are lost.
void PutMjdBcd(uint8_t out[3], int mjd) {
    for (int i = 0; i < 3; ++i) {
        const int pair = mjd % 100;
        out[i] = static_cast<uint8_t>(((pair / 10) << 4) | (pair % 10));
        mjd /= 100;
    }
}

// Reads 24 bytes field by field, so neither the struct's padding nor the input's alignment
// matters. WriteCuePoint mirrors these offsets, and the two have to change together.
CuePoint ReadCuePoint(const uint8_t *in) {
    CuePoint point;
    point.name = GetLe32(in);
    point.position = GetLe32(in + 4);
    // Four characters without a terminating zero, so they must not be used as a C string.
    std::memcpy(point.chunk, in + 8, 4);
    point.chunkStart = GetLe32(in + 12);
    point.blockStart = GetLe32(in + 16);
    point.sampleOffset = GetLe32(in + 20);
    return point;
}

void WriteCuePoint(uint8_t *out, const CuePoint &point) {
    PutLe32(out, point.name);
    PutLe32(out + 4, point.position);
    std::memcpy(out + 8, point.chunk, 4);
    PutLe32(out + 12, point.chunkStart);
    PutLe32(out + 16, point.blockStart);
    PutLe32(out + 20, point.sampleOffset);
}

PlstSegment ReadPlstSegment(const uint8_t *in) {
    return PlstSegment{GetLe32(in), GetLe32(in + 4), GetLe32(in + 8)};
}

void WritePlstSegment(uint8_t *out, const PlstSegment &segment) {
    PutLe32(out, segment.name);
    PutLe32(out + 4, segment.length);
    PutLe32(out + 8, segment.loops);
}

// Needs room for 2 x count points and count segments. Each part becomes a start and an end point,
// plus a segment tied to the start point by its name.
void PartsToCuePoints(const PublishPart *parts, int count, uint32_t firstName, CuePoint *points,
                      PlstSegment *segments) {
    for (int k = 0; k < count; ++k) {
        const uint32_t start = static_cast<uint32_t>(parts[k].start);
        const uint32_t end = static_cast<uint32_t>(parts[k].end);
        // Two names per part keep them distinct: with firstName 1 the second part gets 3 and 4,
        // and its segment refers to 3. A following batch can start at firstName + 2 x count.
        const uint32_t name = firstName + 2 * static_cast<uint32_t>(k);
        points[2 * k] = CuePoint{name, start, {'d', 'a', 't', 'a'}, 0, 0, start};
        points[2 * k + 1] = CuePoint{name + 1, end, {'d', 'a', 't', 'a'}, 0, 0, end};
        // The subtraction is unsigned, so a part's end must not lie before its start; 100 to 250
        // gives length 150.
        segments[k] = PlstSegment{name, end - start, 0};
    }
}

// out needs CueChunkBytes(count) bytes. The points follow the id, size and count, so the first two
// lie at 12 and 36.
void BuildCueChunk(uint8_t *out, const CuePoint *points, int count) {
    PutId(out, "cue ");
    PutLe32(out + 4, static_cast<uint32_t>(CueChunkBytes(count) - kChunkHeaderBytes));
    PutLe32(out + 8, static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        WriteCuePoint(out + 12 + kCuePointBytes * i, points[i]);
    }
}

// Same frame as the cue chunk with 12-byte entries, at 12, 24 and so on; a count of 0 writes just
// the id, size and count.
void BuildPlstChunk(uint8_t *out, const PlstSegment *segments, int count) {
    PutId(out, "plst");
    PutLe32(out + 4, static_cast<uint32_t>(PlstChunkBytes(count) - kChunkHeaderBytes));
    PutLe32(out + 8, static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        WritePlstSegment(out + 12 + kPlstSegmentBytes * i, segments[i]);
    }
}

// What the MP4 tests share: files read and written whole, a box walker over
// bytes in memory, and the comparison of records.
#pragma once

#include "video/mp4/Mp4Records.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

namespace mp4test {

QByteArray ReadAll(const std::string &path);
void WriteAll(const std::string &path, const QByteArray &bytes);

// One box of a walk: its type, where it starts, its payload and end.
struct Box {
    uint32_t type;
    uint64_t start;
    uint64_t payload;
    uint64_t end;
};
// The boxes between two offsets of `bytes`; fails the test on a box that
// does not fit.
std::vector<Box> Boxes(const QByteArray &bytes, uint64_t start, uint64_t end);
// The first box of this type at any depth under the given containers
// (`moov`, `trak`, ... and the sample entries), or a box of type 0.
Box FindBox(const QByteArray &bytes, uint64_t start, uint64_t end, uint32_t type, int nth = 0);
uint32_t Be32(const QByteArray &bytes, uint64_t at);

// Every stored field of two tracks, and of two file records, compared one
// by one so a failure names the field. `rate`, which lives only in memory,
// is left out; so are the media-data records when `mdats` is false.
void ExpectSameTrack(const TrackInfo &written, const TrackInfo &read);
void ExpectSameFile(const MP4file &written, const MP4file &read, bool mdats);

} // namespace mp4test

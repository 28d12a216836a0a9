/*
 * Pins the memory layout of the edit-list records and the behaviour of the helpers that fill and
 * free them. The layout tests describe a record as a table of Field rows, made by the FIELD macro,
 * and pass it to ExpectInOrder with the expected widths, so a moved, resized or inserted member
 * shows up by name. The remaining tests call the helpers directly and check fade codes, part
 * records compared as raw bytes, the length limit of paths and the release of heap blocks. They
 * share no state and can run in any order.
 */
#include "editor/files/EditList.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

// One row of a layout table; name is there only to identify the member in a failure message.
struct Field {
    const char *name;
    std::size_t offset;
    std::size_t size;
};

#define FIELD(record, f)                                                                           \
    Field { #f, offsetof(record, f), sizeof(record::f) }

// Each field follows the one before it (padding only where alignment needs
// it) and has the width every user relies on.
void ExpectInOrder(const Field *fields, std::size_t count, const std::size_t *widths) {
    // widths must have count elements in the same order as fields. The first field is checked for
    // its width only, as it has no predecessor.
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(fields[i].size, widths[i]) << fields[i].name;
        if (i > 0) {
            // Not below the end of the previous field: this catches a changed order.
            EXPECT_GE(fields[i].offset, fields[i - 1].offset + fields[i - 1].size)
                << fields[i].name;
            // A gap of up to 7 bytes counts as padding. With 8-byte pointers, partCount of
            // FileToPublish ends at 5124 and parts starts at 5128, a gap of 4; an extra 8-byte
            // member between two fields would fail.
            EXPECT_LT(fields[i].offset, fields[i - 1].offset + fields[i - 1].size + 8)
                << fields[i].name;
        }
    }
}

TEST(EditList, PartIsThirtyTwoBytesWithStartAndEndInTheMiddle) {
    const Field fields[] = {FIELD(PublishPart, reservedHead), FIELD(PublishPart, start),
                            FIELD(PublishPart, end), FIELD(PublishPart, reservedTail)};
    const std::size_t widths[] = {8, 8, 8, 8};
    ExpectInOrder(fields, 4, widths);
    // ExpectInOrder compares neighbours only, so the absolute offsets are checked separately.
    EXPECT_EQ(offsetof(PublishPart, start), 8u);
    EXPECT_EQ(offsetof(PublishPart, end), 16u);
}

TEST(EditList, EntryFieldsInRecordOrder) {
    const Field fields[] = {FIELD(FileToPublish, path),       FIELD(FileToPublish, friendlyName),
                            FIELD(FileToPublish, partCount),  FIELD(FileToPublish, parts),
                            FIELD(FileToPublish, levelCount), FIELD(FileToPublish, levels),
                            FIELD(FileToPublish, total),      FIELD(FileToPublish, sampleRate),
                            FIELD(FileToPublish, channels)};
    // The pointer widths follow the platform, the others are fixed. The 1024 bytes of friendlyName
    // are 256 characters of four bytes.
    const std::size_t widths[] = {4096, 1024, 4, sizeof(void *), 4, sizeof(void *), 4, 4, 4};
    ExpectInOrder(fields, 9, widths);
}

TEST(EditList, RenderRecordFieldsInRecordOrder) {
    const Field fields[] = {FIELD(initpublish, mode),
                            FIELD(initpublish, originator),
                            FIELD(initpublish, description),
                            FIELD(initpublish, country),
                            FIELD(initpublish, organisation),
                            FIELD(initpublish, serial),
                            FIELD(initpublish, inputRateHz),
                            FIELD(initpublish, outputRateHz),
                            FIELD(initpublish, channels),
                            FIELD(initpublish, totalsamples),
                            FIELD(initpublish, hour),
                            FIELD(initpublish, minute),
                            FIELD(initpublish, second),
                            FIELD(initpublish, year),
                            FIELD(initpublish, month),
                            FIELD(initpublish, day),
                            FIELD(initpublish, reserved),
                            FIELD(initpublish, codec),
                            FIELD(initpublish, bitrate),
                            FIELD(initpublish, progress),
                            FIELD(initpublish, fileIndex),
                            FIELD(initpublish, partPosition),
                            FIELD(initpublish, partLength),
                            FIELD(initpublish, partIndex),
                            FIELD(initpublish, partPositionCopy),
                            FIELD(initpublish, cursorMs),
                            FIELD(initpublish, fadeIn),
                            FIELD(initpublish, fadeOut),
                            FIELD(initpublish, fileCount),
                            FIELD(initpublish, files)};
    const std::size_t p = sizeof(void *);
    // Row for row with the fields above: the six one-byte date and time members and the 14
    // reserved bytes make 20, so the four-byte codec follows without padding.
    const std::size_t widths[] = {4, p,  p, p, p, 12, 4, 4, 4, 4, 1, 1, 1, 1, 1,
                                  1, 14, 4, 4, 4, 4,  4, 4, 4, 4, 4, 4, 4, 4, p};
    ExpectInOrder(fields, 30, widths);
}

TEST(EditList, FadeCodeKeepsLengthInLowBitsAndCurveInTopByte) {
    // 3000 is 0xBB8 in the low bits, and the logarithmic curve puts 2 in the top byte.
    EXPECT_EQ(MakeFadeCode(3000, FadeLogarithmic), 0x02000BB8);
    EXPECT_EQ(MakeFadeCode(3000, FadeLinear) & kFadeLengthMask, 3000);
    // The shift drops the length of 1000 completely and leaves only the curve number.
    EXPECT_EQ(MakeFadeCode(1000, FadeQuadratic) >> kFadeCurveShift, 1);
}

TEST(EditList, MadePartsCompareWholeAsRecords) {
    PublishPart dirty;
    // Fills the record with a non-zero pattern first, so any byte the assignment failed to replace
    // would differ in the memcmp below, the reserved ones included.
    std::memset(&dirty, 0xAB, sizeof dirty);
    dirty = MakePublishPart(48000, 96000);
    const PublishPart clean = MakePublishPart(48000, 96000);
    EXPECT_EQ(std::memcmp(&dirty, &clean, sizeof clean), 0);
    for (uint8_t b : clean.reservedHead) {
        EXPECT_EQ(b, 0);
    }
    for (uint8_t b : clean.reservedTail) {
        EXPECT_EQ(b, 0);
    }
}

TEST(EditList, PathsUpTo4095BytesAreKeptLongerOnesStoredEmpty) {
    // The same entry is reused for all three paths, so each call must also replace what the
    // previous one stored.
    static FileToPublish entry{};
    // A deep folder with non-ASCII names: far beyond 255 bytes, still kept.
    std::string deep = "/home/reporter";
    // Each round adds 17 bytes to the initial 14, so the loop ends at 4009 bytes, still under the
    // limit of 4095.
    while (deep.size() < 4000) {
        deep += "/Aufnahmen-\xc3\xa4\xc3\xb6\xc3\xbc";
    }
    EXPECT_TRUE(SetEntryPath(&entry, deep.c_str()));
    EXPECT_EQ(std::string(entry.path), deep);

    // One byte of the array is needed for the terminating zero.
    const std::string longest(kEditListPathBytes - 1, 'x');
    EXPECT_TRUE(SetEntryPath(&entry, longest.c_str()));
    EXPECT_EQ(std::string(entry.path), longest);

    // One character too many: the call reports failure and clears the path stored before, rather
    // than keeping it or a shortened one.
    const std::string tooLong(kEditListPathBytes, 'x');
    EXPECT_FALSE(SetEntryPath(&entry, tooLong.c_str()));
    EXPECT_EQ(entry.path[0], '\0');
}

TEST(EditList, FreeingEntriesReleasesTheirBlocksAndClearsCounts) {
    // Each entry owns just one kind of block and leaves the other pointer null, so the call must
    // cope with both. The array itself is on the stack; only the blocks from new[] are released.
    FileToPublish entries[2] = {};
    entries[0].partCount = 1;
    entries[0].parts = new PublishPart[1]{MakePublishPart(0, 10)};
    entries[1].levelCount = 4;
    entries[1].levels = new uint8_t[4]{};
    FreeEntryBlocks(entries, 2);
    for (const FileToPublish &e : entries) {
        EXPECT_EQ(e.parts, nullptr);
        EXPECT_EQ(e.levels, nullptr);
        EXPECT_EQ(e.partCount, 0);
        EXPECT_EQ(e.levelCount, 0);
    }
}

} // namespace

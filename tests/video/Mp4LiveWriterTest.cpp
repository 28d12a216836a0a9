// The live writer on synthetic encoder buffers: what reaches the file
// before and after the first IDR picture, the parameter sets kept for
// `avcC`, the walk over a buffer, received RTP payloads, chunking by key
// frame and the video delay, with the local clock injected.
#include "tests/support/TempDir.h"
#include "video/mp4/MP4lib.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include <initializer_list>
#include <ostream>
#include <string>

namespace {

// NAL header bytes: nal_ref_idc in bits 6-5, the type in bits 4-0.
constexpr char kSps = 0x67;
constexpr char kPps = 0x68;
// 0x65 is 0110 0101: nal_ref_idc 3, type 5. The slice 0x41 has nal_ref_idc 2 and type 1; the
// disposable one has the same type with nal_ref_idc 0.
constexpr char kIdr = 0x65;
constexpr char kSlice = 0x41;      // a reference picture
constexpr char kDisposable = 0x01; // nal_ref_idc 0
constexpr char kSei = 0x06;

// `bytes` counts the header, so it must be at least 1. The default fill is not zero and cannot
// look like a start code.
QByteArray Nal(char header, int bytes, char fill = 0x11) {
    QByteArray nal(bytes, fill);
    nal[0] = header;
    return nal;
}

// An encoder output buffer: every unit behind its 4-byte length.
QByteArray Buffer(std::initializer_list<QByteArray> units) {
    QByteArray buffer;
    for (const QByteArray &unit : units) {
        // Big-endian: a unit of 300 bytes gets 00 00 01 2C. The zero bytes are why append is given
        // the count 4.
        const char length[4] = {
            static_cast<char>(unit.size() >> 24), static_cast<char>(unit.size() >> 16),
            static_cast<char>(unit.size() >> 8), static_cast<char>(unit.size())};
        buffer.append(length, 4).append(unit);
    }
    return buffer;
}

// The writer's clock reads this variable, so a test moves time by changing it; SetUp puts it back
// to 10:00.
QDateTime gNow;
QDateTime FixedNow() { return gNow; }

// Microseconds since midnight: 10:00:00.040 gives 36,000,040,000. That does not fit 32 bits, so
// 60LL makes the whole sum 64-bit.
int64_t UsOfDay(int hour, int minute, int second, int ms) {
    return (((hour * 60LL + minute) * 60 + second) * 1000 + ms) * 1000;
}

class Mp4LiveWriter : public ::testing::Test {
  protected:
    // The clock and the parameters are set before StartWriting. The rate is in thousandths, so
    // 25000 is 25 fps, and a picture lasts 90000 / 25 = 3600 ticks.
    void SetUp() override {
        gNow = QDateTime(QDate(2024, 5, 1), QTime(10, 0));
        writer.UseClock(&FixedNow);
        writer.PrepareForWriting(QString::fromStdString(folder.File("live.mp4")));
        writer.SetPreknownVideoParameters(320, 240, 25000, 90000);
        ASSERT_TRUE(writer.StartWriting());
    }

    void Write(const QByteArray &buffer, int64_t timestampUs = 0) {
        writer.WriteVideodata(buffer.constData(), buffer.size(), timestampUs);
    }

    const TrackInfo &Video() { return writer.File().tracks.at(writer.File().videoTrackId); }

    // Declared before the writer and so destroyed after it: the folder outlives the writer that
    // has a file in it.
    testsupport::TempDir folder;
    MP4lib writer;
};

TEST_F(Mp4LiveWriter, WritesNothingBeforeTheFirstIdrButKeepsTheParameterSets) {
    EXPECT_TRUE(writer.WaitForSyncFrame());
    Write(Buffer({Nal(kSps, 12), Nal(kPps, 4), Nal(kSlice, 300)}));
    Write(Buffer({Nal(kSlice, 300)}));
    EXPECT_TRUE(writer.WaitForSyncFrame());
    EXPECT_EQ(Video().sampleCount, 0u);
    EXPECT_EQ(writer.File().mdats[0].size, 0u);
    EXPECT_EQ(Video().spsUnits.size(), 1u);
    EXPECT_EQ(Video().ppsUnits.size(), 1u);

    Write(Buffer({Nal(kSps, 12), Nal(kPps, 4), Nal(kSei, 20), Nal(kIdr, 1000)}));
    EXPECT_FALSE(writer.WaitForSyncFrame());
    Write(Buffer({Nal(kSlice, 300), Nal(kDisposable, 50)}));
    // Each size is the unit plus its 4-byte length: 1004 and 304, together 1308. The parameter
    // sets, the SEI and the disposable slice add neither a sample nor a byte.
    EXPECT_EQ(Video().sampleSizes, (std::vector<uint32_t>{1004, 304}));
    EXPECT_EQ(writer.File().mdats[0].size, 1308u);
    EXPECT_EQ(Video().syncSamples, std::vector<uint32_t>{1});
    ASSERT_TRUE(writer.StopWriting());
    EXPECT_FALSE(writer.WaitForSyncFrame());
}

TEST_F(Mp4LiveWriter, WithoutAnIdrNothingReachesTheFile) {
    for (int i = 0; i < 10; ++i) {
        Write(Buffer({Nal(kSlice, 300)}), UsOfDay(10, 0, 0, 40 * i));
    }
    EXPECT_TRUE(writer.WaitForSyncFrame());
    EXPECT_EQ(Video().sampleCount, 0u);
    EXPECT_EQ(writer.File().mdats[0].size, 0u);
    EXPECT_TRUE(writer.StopWriting());
}

TEST_F(Mp4LiveWriter, KeepsEachDistinctParameterSetOnceWithTheLatestProfile) {
    const QByteArray sps1 = QByteArray::fromHex("6742c01e95a050");
    const QByteArray sps2 = QByteArray::fromHex("6764001fac2b40");
    const QByteArray pps = QByteArray::fromHex("68ce3c80");
    Write(Buffer({sps1, pps, Nal(kIdr, 100)}));
    Write(Buffer({sps1, pps, Nal(kIdr, 100)}));
    EXPECT_EQ(Video().spsUnits, std::vector<QByteArray>{sps1});
    EXPECT_EQ(Video().profile, 0x42);
    // Going back to sps1 and then sps2 shows that a set is compared with all those kept, not just
    // the last one.
    Write(Buffer({sps2, pps, Nal(kIdr, 100)}));
    Write(Buffer({sps1, pps, Nal(kIdr, 100)}));
    Write(Buffer({sps2, pps, Nal(kIdr, 100)}));
    EXPECT_EQ(Video().spsUnits, (std::vector<QByteArray>{sps1, sps2}));
    EXPECT_EQ(Video().spsLengths, (std::vector<uint16_t>{7, 7}));
    EXPECT_EQ(Video().spsCount, 2);
    EXPECT_EQ(Video().ppsUnits, std::vector<QByteArray>{pps});
    // These are bytes 1 to 3 of sps2, 64 00 1F, the set that came last.
    EXPECT_EQ(Video().profile, 0x64);
    EXPECT_EQ(Video().profileCompatibility, 0x00);
    EXPECT_EQ(Video().level, 0x1F);
}

// A length of 0, or one that runs past the buffer, ends the walk.
TEST_F(Mp4LiveWriter, AWalkEndsAtALengthOfZeroOrPastTheBuffer) {
    Write(Buffer({Nal(kIdr, 100)}));
    QByteArray pastEnd = Buffer({Nal(kSlice, 200), Nal(kSlice, 200)});
    // The second length still says 200 but 199 bytes are left, so only the first slice becomes a
    // sample.
    pastEnd.chop(1);
    Write(pastEnd);
    EXPECT_EQ(Video().sampleCount, 2u);
    QByteArray zero = Buffer({Nal(kSlice, 200)});
    // The slice behind the zero length is whole, yet it is not reached: the count rises by one,
    // not two.
    zero.append(QByteArray(4, '\0')).append(Buffer({Nal(kSlice, 200)}));
    Write(zero);
    EXPECT_EQ(Video().sampleCount, 3u);
    // Three bytes are too few even for a length.
    Write(QByteArray::fromHex("000000"));
    EXPECT_EQ(Video().sampleCount, 3u);
    EXPECT_EQ(writer.File().mdats[0].size, 104u + 204u + 204u);
}

TEST_F(Mp4LiveWriter, ReceivedParameterSetPairsAreSplitAtTheStartCode) {
    const QByteArray sps = QByteArray::fromHex("6742c01e95a050");
    const QByteArray pps = QByteArray::fromHex("68ce3c80");
    // Both start code forms must split the pair the same way; the second round adds no sets
    // because they are already kept.
    for (const char *code : {"00000001", "000001"}) {
        const QByteArray pair = sps + QByteArray::fromHex(code) + pps;
        writer.WriteVideoNAL(pair.constData(), pair.size(), 0);
    }
    EXPECT_EQ(Video().spsUnits, std::vector<QByteArray>{sps});
    EXPECT_EQ(Video().ppsUnits, std::vector<QByteArray>{pps});
    const QByteArray idr = Nal(kIdr, 500);
    writer.WriteVideoNAL(idr.constData(), idr.size(), 0);
    // WriteVideoNAL takes a bare unit, and the writer puts the 4-byte length in front: 500 + 4.
    EXPECT_EQ(Video().sampleSizes, std::vector<uint32_t>{504});
    EXPECT_EQ(writer.File().mdats[0].size, 504u);
}

TEST_F(Mp4LiveWriter, EveryIdrStartsAChunkAndIsASyncSample) {
    for (int i = 0; i < 60; ++i) {
        Write(Buffer({Nal(i % 25 == 0 ? kIdr : kSlice, 100)}), UsOfDay(10, 0, 0, 40 * i));
    }
    ASSERT_TRUE(writer.StopWriting());
    EXPECT_EQ(Video().syncSamples, (std::vector<uint32_t>{1, 26, 51}));
    // Media data begins at byte 40 and each sample takes 104 bytes, so the chunks start at 40,
    // 2640 and 5240.
    EXPECT_EQ(Video().chunkOffsets, (std::vector<uint64_t>{40, 40 + 25 * 104, 40 + 50 * 104}));
    // Chunks 1 and 2 hold 25 samples each and share one entry; chunk 3 holds the last 10 and
    // starts another.
    EXPECT_EQ(Video().stscFirstChunk, (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(Video().stscSamplesPerChunk, (std::vector<uint32_t>{25, 10}));
    // Pictures 40 ms apart are 3600 ticks at 90000 a second. The last picture has no successor but
    // counts the same, so the total is 216000.
    EXPECT_EQ(Video().sttsDeltas, std::vector<uint32_t>{3600});
    EXPECT_EQ(Video().mediaDuration, 60u * 3600);
}

struct Delay {
    const char *name;
    QTime now;
    int64_t timestampUs;
    uint32_t delayMs;
};

// Lets a failing case be printed by its name instead of its raw bytes.
void PrintTo(const Delay &d, std::ostream *out) { *out << d.name; }

class Mp4VideoDelay : public Mp4LiveWriter, public ::testing::WithParamInterface<Delay> {};

TEST_P(Mp4VideoDelay, IsTheTimeOfDayMinusTheCaptureTime) {
    EXPECT_EQ(writer.GetVideoDelay(), 80u); // two frame periods at 25 fps
    // Changes the time of day but not the date, so the midnight case has a clock that reads
    // earlier than the capture time.
    gNow.setTime(GetParam().now);
    Write(Buffer({Nal(kIdr, 100)}), GetParam().timestampUs);
    EXPECT_EQ(writer.GetVideoDelay(), GetParam().delayMs);
}

// Across midnight the plain difference is 50 - 86,399,990 ms; adding a day of 86,400,000 gives 60.
// A timestamp of 0 means none was given and leaves the delay at 80. The names become part of the
// test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Clock, Mp4VideoDelay,
    ::testing::Values(Delay{"same_day", QTime(10, 0, 0, 100), UsOfDay(10, 0, 0, 0), 100},
                      Delay{"across_midnight", QTime(0, 0, 0, 50), UsOfDay(23, 59, 59, 990), 60},
                      Delay{"no_timestamp", QTime(10, 0, 0, 100), 0, 80}),
    [](const ::testing::TestParamInfo<Delay> &info) { return std::string(info.param.name); });

// PrepareForWriting alone creates no file, and stopping a writer that never started counts as
// success.
TEST(Mp4LiveWriterStates, WithoutStartWritingNothingWaitsAndStoppingSucceeds) {
    testsupport::TempDir folder;
    MP4lib writer;
    writer.PrepareForWriting(QString::fromStdString(folder.File("none.mp4")));
    EXPECT_FALSE(writer.WaitForSyncFrame());
    EXPECT_TRUE(writer.StopWriting());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder.File("none.mp4"))));
}

// After a failed start, unlike with no start at all, StopWriting reports failure too.
TEST(Mp4LiveWriterStates, AnOutputThatCannotBeOpenedFails) {
    MP4lib writer;
    writer.PrepareForWriting("/nonexistent-folder/live.mp4");
    writer.SetPreknownVideoParameters(320, 240, 25000, 90000);
    EXPECT_FALSE(writer.StartWriting());
    EXPECT_FALSE(writer.StopWriting());
}

} // namespace

// The large-file forms exactly at their limits: the 16-byte `mdat` header
// (a box of 2^32 bytes or more), `co64` (a chunk at offset 2^32 or beyond)
// and version-1 `mvhd`, `tkhd`, `mdhd` and `elst` (a duration of 2^32 ticks
// or more). Four gigabytes of media data go to a seekable sink that only
// counts them; it keeps the file's first bytes and its tail (from a given
// offset) so the headers and `moov` can be checked, and the two together
// make a sparse copy of the file that the reader reads back.
#include "tests/support/TempDir.h"
#include "tests/video/Mp4TestSupport.h"
#include "video/mp4/MP4lib.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t k4GiB = uint64_t{1} << 32;
constexpr uint64_t kHeadBytes = 40; // ftyp, wide, the video mdat's 8-byte header
constexpr int kFillerNalBytes = 64 << 20;

class CountingSink : public QIODevice {
  public:
    bool isSequential() const override { return false; }
    qint64 size() const override { return static_cast<qint64>(size_); }
    // Bytes written from here on are kept.
    void KeepFrom(uint64_t offset) { keepFrom_ = offset; }
    const QByteArray &Head() const { return head_; }
    const QByteArray &Tail() const { return tail_; }
    uint64_t TailStart() const { return keepFrom_; }
    uint64_t Written() const { return written_; }

  protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override {
        const uint64_t at = static_cast<uint64_t>(pos());
        Keep(head_, 0, at, data, length);
        if (at + static_cast<uint64_t>(length) > keepFrom_) {
            Keep(tail_, keepFrom_, at, data, length);
        }
        size_ = std::max(size_, at + static_cast<uint64_t>(length));
        written_ += static_cast<uint64_t>(length);
        return length;
    }

  private:
    void Keep(QByteArray &into, uint64_t base, uint64_t at, const char *data, qint64 length) {
        const uint64_t limit = &into == &head_ ? kHeadBytes : UINT64_MAX;
        for (qint64 i = 0; i < length; ++i) {
            const uint64_t offset = at + static_cast<uint64_t>(i);
            if (offset < base || offset - base >= limit) {
                if (&into == &head_) {
                    break;
                }
                continue;
            }
            if (offset - base >= static_cast<uint64_t>(into.size())) {
                into.resize(static_cast<int>(offset - base + 1));
            }
            into[static_cast<int>(offset - base)] = data[i];
        }
    }

    uint64_t size_ = 0;
    uint64_t keepFrom_ = UINT64_MAX;
    uint64_t written_ = 0;
    QByteArray head_;
    QByteArray tail_;
};

// Live writing into the sink: an IDR picture, filler pictures and, when
// asked, a second IDR picture starting exactly at `secondIdrAt`; the video
// payload is `payloadBytes` in all.
class LargeLiveFile {
  public:
    LargeLiveFile(uint64_t payloadBytes, uint64_t secondIdrAt = 0) {
        nal_ = QByteArray(kFillerNalBytes + 4, '\0');
        sink_.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
        writer_.UseOutputDevice(&sink_);
        writer_.PrepareForWriting("large.mp4");
        writer_.SetPreknownVideoParameters(640, 480, 25000, 90000);
        EXPECT_TRUE(writer_.StartWriting());
        uint64_t written = 0;
        const uint64_t firstPart = secondIdrAt != 0 ? secondIdrAt - kHeadBytes : payloadBytes;
        Sample(0x65, 1000, written, firstPart);
        while (written < firstPart) {
            Sample(0x41, kFillerNalBytes, written, firstPart);
        }
        if (secondIdrAt != 0) {
            EXPECT_EQ(sink_.pos(), static_cast<qint64>(secondIdrAt));
            Sample(0x65, 1000, written, payloadBytes);
            while (written < payloadBytes) {
                Sample(0x41, kFillerNalBytes, written, payloadBytes);
            }
        }
        EXPECT_EQ(written, payloadBytes);
        sink_.KeepFrom(static_cast<uint64_t>(sink_.size()));
        EXPECT_TRUE(writer_.StopWriting());
    }

    const CountingSink &Sink() const { return sink_; }
    const MP4lib &Writer() const { return writer_; }

    // Head and tail at their offsets in a sparse file.
    void WriteSparseCopy(const std::string &path) const {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(sink_.Head()), sink_.Head().size());
        ASSERT_TRUE(file.seek(static_cast<qint64>(sink_.TailStart())));
        ASSERT_EQ(file.write(sink_.Tail()), sink_.Tail().size());
    }

  private:
    // One sample of at most nalBytes (NAL plus its 4-byte length) that
    // does not take the payload past `until`.
    void Sample(char header, int nalBytes, uint64_t &written, uint64_t until) {
        const uint64_t bytes =
            std::min<uint64_t>(static_cast<uint64_t>(nalBytes) + 4, until - written);
        ASSERT_GE(bytes, 5u) << "the sizes leave a sample too small for a NAL unit";
        const uint32_t nal = static_cast<uint32_t>(bytes - 4);
        nal_[0] = static_cast<char>(nal >> 24);
        nal_[1] = static_cast<char>(nal >> 16);
        nal_[2] = static_cast<char>(nal >> 8);
        nal_[3] = static_cast<char>(nal);
        nal_[4] = header;
        writer_.WriteVideodata(nal_.constData(), static_cast<int>(bytes), 0);
        written += bytes;
    }

    QByteArray nal_;
    CountingSink sink_;
    MP4lib writer_;
};

uint32_t Be32(const QByteArray &bytes, int at) {
    return mp4test::Be32(bytes, static_cast<uint64_t>(at));
}

// The largest payload whose box size, header included, fits 32 bits keeps
// the 8-byte header after `wide`; one byte more moves a 16-byte header to
// where `wide` was, and the payload does not move.
TEST(Mp4LargeFile, MdatHeaderGrowsExactlyPastThirtyTwoBits) {
    {
        LargeLiveFile file(k4GiB - 9);
        const QByteArray &head = file.Sink().Head();
        EXPECT_EQ(Be32(head, 24), 8u);
        EXPECT_EQ(head.mid(28, 4), "wide");
        EXPECT_EQ(Be32(head, 32), 0xFFFFFFFFu);
        EXPECT_EQ(head.mid(36, 4), "mdat");
    }
    {
        LargeLiveFile file(k4GiB - 8);
        const QByteArray &head = file.Sink().Head();
        EXPECT_EQ(Be32(head, 24), 1u);
        EXPECT_EQ(head.mid(28, 4), "mdat");
        EXPECT_EQ((uint64_t{Be32(head, 32)} << 32) | Be32(head, 36), k4GiB + 8);
        EXPECT_EQ(file.Writer().File().mdats[0].offset, kHeadBytes);
        EXPECT_EQ(file.Writer().File().mdats[0].size, k4GiB - 8);

        // The reader takes the 64-bit size from a sparse copy of the file,
        // and finds the writer's tables there.
        testsupport::TempDir folder;
        file.WriteSparseCopy(folder.File("sparse.mp4"));
        MP4lib reader;
        ASSERT_TRUE(reader.ReadMP4File(QString::fromStdString(folder.File("sparse.mp4"))));
        ASSERT_FALSE(reader.File().mdats.empty());
        EXPECT_EQ(reader.File().mdats[0], file.Writer().File().mdats[0]);
        mp4test::ExpectSameFile(file.Writer().File(), reader.File(), false);
    }
}

// The chunk offsets of the video track, with the box that carries them.
std::pair<uint32_t, std::vector<uint64_t>> ChunkOffsets(const LargeLiveFile &file) {
    const QByteArray &tail = file.Sink().Tail();
    for (uint32_t type : {Mp4Type("stco"), Mp4Type("co64")}) {
        const mp4test::Box box = mp4test::FindBox(tail, 0, tail.size(), type);
        if (box.type == 0) {
            continue;
        }
        std::vector<uint64_t> offsets;
        const uint32_t count = mp4test::Be32(tail, box.payload + 4);
        for (uint32_t i = 0; i < count; ++i) {
            const uint64_t at = box.payload + 8 + i * (type == Mp4Type("co64") ? 8 : 4);
            offsets.push_back(type == Mp4Type("co64") ? (uint64_t{mp4test::Be32(tail, at)} << 32) |
                                                            mp4test::Be32(tail, at + 4)
                                                      : mp4test::Be32(tail, at));
        }
        return {type, offsets};
    }
    return {0, {}};
}

TEST(Mp4LargeFile, ChunkOffsetsTakeSixtyFourBitsExactlyFromTwoToTheThirtyTwo) {
    {
        LargeLiveFile file(k4GiB + 2000, k4GiB - 1);
        const auto [type, offsets] = ChunkOffsets(file);
        EXPECT_EQ(type, Mp4Type("stco"));
        EXPECT_EQ(offsets, (std::vector<uint64_t>{kHeadBytes, k4GiB - 1}));
    }
    {
        LargeLiveFile file(k4GiB + 2000, k4GiB);
        const auto [type, offsets] = ChunkOffsets(file);
        EXPECT_EQ(type, Mp4Type("co64"));
        EXPECT_EQ(offsets, (std::vector<uint64_t>{kHeadBytes, k4GiB}));
    }
}

// The version byte of a full box in the file, and its duration field.
struct FullBox {
    uint8_t version = 0xFF;
    uint64_t duration = 0;
};

FullBox ReadFullBox(const QByteArray &file, uint32_t type) {
    const mp4test::Box box = mp4test::FindBox(file, 0, file.size(), type);
    FullBox result;
    if (box.type == 0) {
        ADD_FAILURE() << "no box of that type";
        return result;
    }
    result.version = static_cast<uint8_t>(file[static_cast<int>(box.payload)]);
    const bool v1 = result.version == 1;
    // Offset of the duration field within the payload.
    uint64_t at = box.payload;
    switch (type) {
    case Mp4Type("mvhd"):
    case Mp4Type("mdhd"):
        at += v1 ? 24 : 16;
        break;
    case Mp4Type("tkhd"):
        at += v1 ? 28 : 20;
        break;
    default: // elst: the first entry
        at += 8;
        break;
    }
    result.duration = v1 ? (uint64_t{mp4test::Be32(file, at)} << 32) | mp4test::Be32(file, at + 4)
                         : mp4test::Be32(file, at);
    return result;
}

// One picture of 2^32 - 1 ticks, or two of 2^31: the duration boxes take
// version 1 exactly from 2^32 ticks on, and the reader reads them back.
TEST(Mp4LargeFile, DurationBoxesTakeVersionOneExactlyFromTwoToTheThirtyTwoTicks) {
    struct Case {
        uint32_t timescale;
        int pictures;
        uint64_t duration;
        uint8_t version;
    };
    for (const Case &c : {Case{0xFFFFFFFF, 1, k4GiB - 1, 0}, Case{0x80000000, 2, k4GiB, 1}}) {
        SCOPED_TRACE(c.duration);
        testsupport::TempDir folder;
        const QString path = QString::fromStdString(folder.File("long.mp4"));
        MP4lib writer;
        writer.PrepareForWriting(path);
        // One picture a second: each lasts `timescale` ticks.
        writer.SetPreknownVideoParameters(64, 64, 1000, c.timescale);
        ASSERT_TRUE(writer.StartWriting());
        const QByteArray picture = QByteArray::fromHex("0000000565aabbccdd");
        for (int i = 0; i < c.pictures; ++i) {
            writer.WriteVideodata(picture.constData(), picture.size(), 36000000000 + i * 1000000LL);
        }
        ASSERT_TRUE(writer.StopWriting());

        const QByteArray bytes = mp4test::ReadAll(path.toStdString());
        for (uint32_t type : {Mp4Type("mvhd"), Mp4Type("tkhd"), Mp4Type("mdhd"), Mp4Type("elst")}) {
            const FullBox box = ReadFullBox(bytes, type);
            EXPECT_EQ(box.version, c.version) << type;
            EXPECT_EQ(box.duration, c.duration) << type;
        }
        MP4lib reader;
        ASSERT_TRUE(reader.ReadMP4File(path));
        mp4test::ExpectSameFile(writer.File(), reader.File(), false);
        EXPECT_EQ(reader.File().duration, c.duration);
    }
}

} // namespace

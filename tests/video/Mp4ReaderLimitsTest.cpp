// The reader trusts no size or count of a file: every seed of the fuzz
// target's corpus (tests/fuzz/make_mp4_seeds.py: counts and lengths past
// their box, boxes past their parent or the file or smaller than their
// header, fixed fields cut short, nesting far too deep, no accepted brand)
// gives ok = false; a leaf box of more than 64 MiB is refused unread, while
// an `mdat` of any size is never read.
#include "tests/support/TempDir.h"
#include "tests/video/Mp4TestSupport.h"
#include "video/mp4/MP4lib.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <string>

namespace {

QByteArray Be32Bytes(uint32_t value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>(value >> (24 - 8 * i));
    }
    return bytes;
}

QByteArray BoxOf(const char *type, const QByteArray &payload) {
    return Be32Bytes(static_cast<uint32_t>(payload.size() + 8)) + QByteArray(type, 4) + payload;
}

TEST(Mp4ReaderCorpus, EverySeedGivesOkFalse) {
    const QDir corpus(QString(std::getenv("ORVI_SOURCE_DIR")) +
                      "/tests/fuzz/corpus/fuzz_mp4_reader");
    const QStringList seeds = corpus.entryList(QDir::Files);
    ASSERT_GE(seeds.size(), 20);
    for (const QString &seed : seeds) {
        MP4lib reader;
        EXPECT_FALSE(reader.ReadMP4File(corpus.filePath(seed))) << seed.toStdString();
        EXPECT_FALSE(reader.Ok()) << seed.toStdString();
    }
}

// ftyp, a sparse `mdat` of mdatBytes, then moov > trak > mdia > minf > stbl
// holding an `stsz` whose payload is a hole of stszBytes.
void WriteSparseFile(const std::string &path, uint64_t mdatBytes, uint32_t stszBytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(BoxOf("ftyp", "mp42" + Be32Bytes(0) + "mp42isom"));
    file.write(Be32Bytes(static_cast<uint32_t>(mdatBytes + 8)) + "mdat");
    file.seek(file.pos() + static_cast<qint64>(mdatBytes));
    // Headers of the nested boxes, each sized to end where the stsz ends.
    const char *nest[] = {"moov", "trak", "mdia", "minf", "stbl"};
    const QByteArray tkhd = BoxOf("tkhd", QByteArray(84, '\0'));
    uint64_t inner = 8 + uint64_t{stszBytes};
    uint64_t sizes[5];
    for (int i = 4; i >= 0; --i) {
        inner += 8 + (i == 1 ? static_cast<uint64_t>(tkhd.size()) : 0);
        sizes[i] = inner;
    }
    for (int i = 0; i < 5; ++i) {
        file.write(Be32Bytes(static_cast<uint32_t>(sizes[i])) + nest[i]);
        if (i == 1) {
            file.write(tkhd);
        }
    }
    file.write(Be32Bytes(8 + stszBytes) + "stsz");
    ASSERT_TRUE(file.resize(file.pos() + stszBytes));
}

TEST(Mp4ReaderLimits, LeafBoxesAboveSixtyFourMebibytesAreRefusedUnread) {
    testsupport::TempDir folder;
    const std::string path = folder.File("sparse.mp4");
    struct Case {
        uint64_t mdatBytes;
        uint32_t stszBytes;
        bool ok;
    };
    for (const Case &c :
         {Case{uint64_t{3} << 30, 64u << 20, true}, Case{16, (64u << 20) + 1, false}}) {
        SCOPED_TRACE(c.stszBytes);
        WriteSparseFile(path, c.mdatBytes, c.stszBytes);
        MP4lib reader;
        EXPECT_EQ(reader.ReadMP4File(QString::fromStdString(path)), c.ok);
        ASSERT_FALSE(reader.File().mdats.empty());
        EXPECT_EQ(reader.File().mdats[0].size, c.mdatBytes);
    }
}

} // namespace

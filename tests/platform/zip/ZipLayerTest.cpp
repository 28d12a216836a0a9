// Our zip layer over libzip: what goes in comes out under the same names, the
// archive is private, and every failure has its libzip error number.
#include "platform/zip/ZipReader.h"
#include "platform/zip/ZipWriter.h"
#include "tests/support/TempDir.h"

#include <zip.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

int ModeOf(const std::string &path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

struct Entry {
    std::string name;
    std::string content;
};

// Entries of every kind a backup holds: empty, text, non-ASCII name, a
// larger compressible body.
std::vector<Entry> SampleEntries() {
    std::string book;
    for (int i = 0; i < 5000; ++i) {
        book += "Studio " + std::to_string(i) + ",sip:studio" + std::to_string(i) +
                "@example.org,34,9\n";
    }
    return {{"empty.ini", ""},
            {"Phonebooks/local.csv", "Name,Server\nOne,sip.example.org\n"},
            {"Phonebooks/Z\xC3\xBCrich.csv", "Z\xC3\xBCrich\n"},
            {"deep/er/still/book.csv", book}};
}

void WriteArchive(const TempDir &dir, const std::string &archive,
                  const std::vector<Entry> &entries) {
    orvizip::ZipWriter writer;
    ASSERT_EQ(writer.Create(archive), ZIP_ER_OK);
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string source = dir.File("source" + std::to_string(i));
        WriteFile(source, entries[i].content);
        ASSERT_EQ(writer.Add(source, entries[i].name), ZIP_ER_OK) << entries[i].name;
    }
    ASSERT_EQ(writer.Close(), ZIP_ER_OK);
}

TEST(ZipLayer, EntriesComeBackInOrderUnderTheirNamesWithTheirContent) {
    TempDir dir;
    const std::string archive = dir.File("backup.zip");
    const std::vector<Entry> entries = SampleEntries();
    WriteArchive(dir, archive, entries);
    EXPECT_EQ(ModeOf(archive), 0600);

    orvizip::ZipReader reader;
    ASSERT_EQ(reader.Open(archive), ZIP_ER_OK);
    std::int64_t count = 0;
    ASSERT_EQ(reader.EntryCount(&count), ZIP_ER_OK);
    ASSERT_EQ(count, static_cast<std::int64_t>(entries.size()));
    for (std::int64_t i = 0; i < count; ++i) {
        std::string name;
        ASSERT_EQ(reader.EntryName(i, &name), ZIP_ER_OK);
        EXPECT_EQ(name, entries[i].name);
        const std::string target = dir.File("out" + std::to_string(i));
        ASSERT_EQ(reader.ExtractToNewFile(i, target, 0600), ZIP_ER_OK) << name;
        EXPECT_EQ(ReadFile(target), entries[i].content) << name;
        EXPECT_EQ(ModeOf(target), 0600);
    }
}

TEST(ZipLayer, CreateReplacesAFileOrLinkAtThePathWithAPrivateArchive) {
    TempDir dir;
    const std::string outside = dir.File("outside.txt");
    WriteFile(outside, "keep");
    const std::string archive = dir.File("a.zip");
    ASSERT_EQ(::symlink(outside.c_str(), archive.c_str()), 0);
    WriteArchive(dir, archive, {{"Phonebooks/a.csv", "a"}});
    EXPECT_EQ(ReadFile(outside), "keep");
    EXPECT_EQ(ModeOf(archive), 0600); // a file now, not the link

    ::chmod(archive.c_str(), 0644);
    WriteArchive(dir, archive, {{"b.csv", "b"}});
    EXPECT_EQ(ModeOf(archive), 0600);
    orvizip::ZipReader reader;
    ASSERT_EQ(reader.Open(archive), ZIP_ER_OK);
    std::int64_t count = 0;
    ASSERT_EQ(reader.EntryCount(&count), ZIP_ER_OK);
    EXPECT_EQ(count, 1);
}

TEST(ZipLayer, FailuresGiveLibzipErrorNumbers) {
    TempDir dir;
    const std::string source = dir.File("source.csv");
    WriteFile(source, "x");
    const std::string archive = dir.File("a.zip");

    orvizip::ZipWriter unopened;
    EXPECT_EQ(unopened.Add(source, "x.csv"), ZIP_ER_INVAL);
    EXPECT_EQ(unopened.Close(), ZIP_ER_INVAL);
    EXPECT_EQ(unopened.Create(dir.File("no/such/folder/a.zip")), ZIP_ER_OPEN);

    orvizip::ZipWriter writer;
    ASSERT_EQ(writer.Create(archive), ZIP_ER_OK);
    EXPECT_EQ(writer.Add(dir.File("missing.csv"), "missing.csv"), ZIP_ER_OPEN);
    EXPECT_EQ(writer.Add(dir.path(), "folder.csv"), ZIP_ER_OPEN);
    EXPECT_EQ(writer.Add(source, "x.csv"), ZIP_ER_OK);
    EXPECT_EQ(writer.Add(source, "x.csv"), ZIP_ER_EXISTS);
    EXPECT_EQ(writer.Close(), ZIP_ER_OK);

    orvizip::ZipReader reader;
    std::int64_t count = 0;
    std::string name;
    EXPECT_EQ(reader.EntryCount(&count), ZIP_ER_INVAL);
    EXPECT_EQ(reader.Open(dir.File("missing.zip")), ZIP_ER_NOENT);
    EXPECT_EQ(reader.Open(source), ZIP_ER_NOZIP);
    EXPECT_EQ(reader.EntryCount(&count), ZIP_ER_INVAL);
    ASSERT_EQ(reader.Open(archive), ZIP_ER_OK);
    EXPECT_EQ(reader.EntryName(1, &name), ZIP_ER_INVAL);
    EXPECT_EQ(reader.EntryName(-1, &name), ZIP_ER_INVAL);
    EXPECT_EQ(reader.ExtractToNewFile(1, dir.File("none"), 0600), ZIP_ER_INVAL);
}

TEST(ZipLayer, ExtractionNeverWritesThroughAnExistingFileOrLink) {
    TempDir dir;
    const std::string archive = dir.File("a.zip");
    WriteArchive(dir, archive, {{"a.csv", "new"}});
    const std::string outside = dir.File("outside.txt");
    WriteFile(outside, "keep");
    const std::string link = dir.File("link.csv");
    ASSERT_EQ(::symlink(outside.c_str(), link.c_str()), 0);
    const std::string dangling = dir.File("dangling.csv");
    ASSERT_EQ(::symlink(dir.File("nothing-yet").c_str(), dangling.c_str()), 0);

    orvizip::ZipReader reader;
    ASSERT_EQ(reader.Open(archive), ZIP_ER_OK);
    EXPECT_EQ(reader.ExtractToNewFile(0, outside, 0600), ZIP_ER_EXISTS);
    EXPECT_EQ(reader.ExtractToNewFile(0, link, 0600), ZIP_ER_EXISTS);
    EXPECT_EQ(reader.ExtractToNewFile(0, dangling, 0600), ZIP_ER_EXISTS);
    EXPECT_EQ(ReadFile(outside), "keep");
    EXPECT_FALSE(testsupport::FileExists(dir.File("nothing-yet")));
}

TEST(ZipLayer, AContentFailingItsChecksumLeavesNoFile) {
    TempDir dir;
    const std::string archive = dir.File("a.zip");
    const std::string content(4096, 'q');
    // The same byte of the checksum flipped in the local header and in the
    // central directory: the content reads whole but does not match it.
    WriteArchive(dir, archive, {{"a.csv", content}});
    std::string bytes = ReadFile(archive);
    for (const std::string &signature :
         {std::string("PK\x03\x04", 4), std::string("PK\x01\x02", 4)}) {
        const size_t at = bytes.find(signature);
        ASSERT_NE(at, std::string::npos);
        const size_t crcOffset = signature[2] == '\x03' ? 14 : 16;
        bytes[at + crcOffset] = static_cast<char>(bytes[at + crcOffset] ^ 0x5a);
    }
    WriteFile(archive, bytes);

    orvizip::ZipReader reader;
    ASSERT_EQ(reader.Open(archive), ZIP_ER_OK);
    const std::string target = dir.File("out.csv");
    EXPECT_EQ(reader.ExtractToNewFile(0, target, 0600), ZIP_ER_CRC);
    EXPECT_FALSE(testsupport::FileExists(target));
}

TEST(ZipLayer, AFailedCloseLeavesNoArchive) {
    TempDir dir;
    const std::string source = dir.File("source.csv");
    WriteFile(source, "x");
    const std::string archive = dir.File("a.zip");
    {
        orvizip::ZipWriter writer;
        ASSERT_EQ(writer.Create(archive), ZIP_ER_OK);
        ASSERT_EQ(writer.Add(source, "x.csv"), ZIP_ER_OK);
        // A source gone before the close fails the close.
        ::unlink(source.c_str());
        EXPECT_NE(writer.Close(), ZIP_ER_OK);
    }
    EXPECT_FALSE(testsupport::FileExists(archive));
}

} // namespace

// Rows appended to phone-book files, and the names copies get.
#include "stations/PhoneBookFiles.h"

#include "stations/PhoneBookCsv.h"
#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace {

// Checks the file helpers beneath the chooser without starting one: appending a station row,
// picking a free name for a copy, and making folders and files only their owner can use. The cases
// work in temporary folders and compare results, bytes and permission bits. Named() clears the
// whole station before filling in three fields, so no leftover memory can reach the rows that are
// compared.
StationProfile Named(const char *name) {
    StationProfile s;
    std::memset(&s, 0, sizeof s);
    std::strcpy(s.name, name);
    std::strcpy(s.server, "studio.example.org:5004");
    s.protocol = 32;
    return s;
}

// The program's own writer supplies the expected row for files that get the full header, so those
// cases follow a change of columns. Files with a short header have their row spelled out.
std::string FullRow(const StationProfile &s) {
    std::string row;
    WriteStationsToCSV(nullptr, 0, s, &row);
    return row;
}

TEST(AppendStationRow, TheRowNeverJoinsTheLastLineAndAFileGetsItsHeader) {
    // The appended row fits the columns of the file's own header, here two, and not the full set.
    const std::string header = "profile,Server,\n\r";
    const std::string row = "\"New\",studio.example.org:5004,\n\r";
    std::string fullHeader;
    GetStationCSVHeader(&fullHeader);
    // A line end is put in first only when the last byte is neither LF nor CR: after "a," comes LF
    // CR and then the row, while a single LF or CR is enough. An empty first line names no columns
    // to fit a row to, so that file is refused and its bytes stay.
    const struct {
        const char *what;
        bool exists;
        std::string before;
        std::string after;
        bool written;
    } cases[] = {
        {"missing file", false, "", fullHeader + FullRow(Named("New")), true},
        {"empty file", true, "", fullHeader + FullRow(Named("New")), true},
        {"ends in LF CR", true, header + "\"Old\",a,\n\r", header + "\"Old\",a,\n\r" + row, true},
        {"ends in LF", true, header + "\"Old\",a,\n", header + "\"Old\",a,\n" + row, true},
        {"ends in CR", true, header + "\"Old\",a,\r", header + "\"Old\",a,\r" + row, true},
        {"ends without a line end", true, header + "\"Old\",a,", header + "\"Old\",a,\n\r" + row,
         true},
        {"header line only, no line end", true, "profile,Server,", "profile,Server,\n\r" + row,
         true},
        {"first line empty", true, "\n\r\"Old\",a,\n\r", "\n\r\"Old\",a,\n\r", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const std::string path = dir.File("book.csv");
        if (c.exists) {
            testsupport::WriteFile(path, c.before);
        }
        EXPECT_EQ(AppendStationRow(QString::fromStdString(path), Named("New")), c.written);
        EXPECT_EQ(testsupport::ReadFile(path), c.after);
        // Checked for the refused file too: owner-only permissions hold for files that existed
        // before the call, not just for new ones.
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

// The parent folders are missing, and appending does not create them.
TEST(AppendStationRow, AFileThatCannotBeOpenedIsLeftAlone) {
    testsupport::TempDir dir;
    EXPECT_FALSE(AppendStationRow(QString::fromStdString(dir.File("no/such/folder/book.csv")),
                                  Named("New")));
}

TEST(FreeCopyName, TheFirstFreeOfNameThenNumberedNames) {
    testsupport::TempDir dir;
    const QString folder = QString::fromStdString(dir.path() + "/");
    // Numbers start at 0 and the lowest gap is taken, so with book.csv and book_1.csv present the
    // result is book_0.csv. The number goes before the last dot, and a name without a dot gains
    // one at its end.
    const struct {
        const char *path;
        std::vector<std::string> present;
        const char *name;
    } cases[] = {
        {"/x/book.csv", {}, "book.csv"},
        {"/x/book.csv", {"book.csv"}, "book_0.csv"},
        {"/x/book.csv", {"book.csv", "book_0.csv"}, "book_1.csv"},
        {"/x/book.csv", {"book.csv", "book_1.csv"}, "book_0.csv"},
        {"/x/stations", {}, "stations."},
        {"/x/stations", {"stations."}, "stations_0."},
        {"/x/my.book.csv", {"my.book.csv"}, "my.book_0.csv"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // A folder for each case, so files of one case cannot take names in the next.
        testsupport::TempDir inner;
        const QString in = QString::fromStdString(inner.path() + "/");
        for (const std::string &name : c.present) {
            testsupport::WriteFile(inner.File(name), "x");
        }
        EXPECT_EQ(FreeCopyName(in, c.path).toStdString(), c.name);
    }
    // The outer folder stayed empty, so the same path gets its plain name there.
    EXPECT_EQ(FreeCopyName(folder, "/x/book.csv"), "book.csv");
}

TEST(PrivateFiles, FolderAndFileAreTheOwnersOnly) {
    testsupport::TempDir dir;
    // Neither "a" nor the folder inside it exists yet, so the call has to make the whole path.
    const QString folder = QString::fromStdString(dir.File("a/Phonebooks/"));
    ASSERT_TRUE(MakePrivateFolder(folder));
    struct stat info {};
    ASSERT_EQ(::stat(folder.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_TRUE(WritePrivateFile(folder + "book.csv", "data"));
    ASSERT_EQ(::stat((folder + "book.csv").toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(testsupport::ReadFile(dir.File("a/Phonebooks/book.csv")), "data");
    // Unlike MakePrivateFolder, writing a file makes no folders and reports failure.
    EXPECT_FALSE(WritePrivateFile(QString::fromStdString(dir.File("none/book.csv")), "data"));
}

} // namespace

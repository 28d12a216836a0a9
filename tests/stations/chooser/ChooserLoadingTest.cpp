// What the chooser loads at start and how files become books: the own and
// the link book, registered books, "Folder" groups across files, the limit
// of 100 books, broadcaster lists, and files written back.
#include "tests/stations/chooser/ChooserFixture.h"

#include <QFile>

#include <cstdlib>
#include <cstring>

namespace choosertest {
namespace {

// Runs a chooser over phone-book files and registrations laid out in private folders, then
// compares the list text, the books array, the files on disk and the settings with what loading
// should give. Files and registrations have to be in place before Start(), which reads them;
// Restart() reads the same files again and so shows what was really stored. Book 0 is the own book
// and book 1 the link book, so registered books begin at index 2. Expected files come from the
// source tree, found through ORVI_SOURCE_DIR or else the working directory.
std::string SourceFile(const std::string &relative) {
    const char *root = std::getenv("ORVI_SOURCE_DIR");
    return testsupport::ReadFile(std::string(root != nullptr ? root : ".") + "/" + relative);
}

// The own book a first start writes, byte for byte.
std::string FirstStartOwnBook() { return SourceFile("tests/stations/data/first_start_local.csv"); }

TEST_F(ChooserTest, FirstStartWritesTheOwnBookWithTwoStationsAndAnEmptyLinkBook) {
    // Proves that the folder and both files checked below were made by Start() and not by the
    // fixture.
    ASSERT_FALSE(QFile::exists(Folder()));
    Start();
    EXPECT_EQ(ReadBook("local.csv"), FirstStartOwnBook());
    EXPECT_EQ(ReadBook("URI.csv"), HeaderLine());
    EXPECT_EQ(Mode(Folder()), 0700) << "phone books hold passwords";
    EXPECT_EQ(Mode(Folder() + "local.csv"), 0600);
    EXPECT_EQ(Mode(Folder() + "URI.csv"), 0600);
    EXPECT_EQ(ListText(), QStringList{"local (open): Echo server, Call the Orvi office"})
        << "the empty link book has no row";
    // The link book counts although it has no row in the list: two books, one line of text.
    EXPECT_EQ(chooser->phoneBookCount, 2);
    EXPECT_EQ(QString(chooser->phoneBooks[1]->group()), "Web links");
    // The slot after the last book holds null. This is also checked with a full list, so the array
    // needs one slot more than kMaxBooks.
    EXPECT_EQ(chooser->phoneBooks[2], nullptr);
    EXPECT_EQ(Current(), "Echo server");
}

TEST_F(ChooserTest, AnOwnBookWithoutStationsIsWrittenAfresh) {
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header line only", HeaderLine()},
        {"no known columns", "name,host,\n\rStudio,studio.example.org,\n\r"},
    };
    // The third file does have a data row, but neither "name" nor "host" is a column the reader
    // knows, so it gives no station and is replaced just like an empty file.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteBook("local.csv", c.bytes);
        // On the first pass there is no chooser yet, so Restart() must also work with nothing to
        // end.
        Restart();
        EXPECT_EQ(ReadBook("local.csv"), FirstStartOwnBook());
        EXPECT_EQ(ListText(), QStringList{"local (open): Echo server, Call the Orvi office"});
    }
}

TEST_F(ChooserTest, TheOwnAndTheLinkBookKeepTheirPlacesWhateverTheirFoldersSay) {
    // The folders differ within one file and "news" occurs in both files, yet no book is split off
    // or shared: the count stays 2.
    WriteBook("local.csv", Csv({{"Desk", "news"}, {"Van", "sport"}}));
    WriteBook("URI.csv", Csv({{"Linked", "news"}}));
    Start();
    ASSERT_EQ(chooser->phoneBookCount, 2);
    EXPECT_EQ(ListText(), (QStringList{"local (open): Desk, Van", "Web links: Linked"}));
    // With the locked column left empty, stations of these two books default to unlocked; those of
    // registered books default to locked.
    EXPECT_EQ(chooser->phoneBooks[0]->entry(0)->station.locked, 0);
    EXPECT_EQ(chooser->phoneBooks[1]->entry(0)->station.locked, 0);
}

TEST_F(ChooserTest, RegistrationsLoadOrGo) {
    const std::string stations = Csv({{"Studio"}});
    // A registration goes when its file gives no station, or when its key or its source is exactly
    // local.csv or URI.csv in any case. "old.csv" goes because of its source LOCAL.CSV although
    // its file holds a station. Only the whole text counts, so "mylocal.csv" and the source
    // "/x/local.csv" stay.
    const struct {
        const char *key;
        const char *source;
        bool file; // the file exists with a station
        bool kept; // the registration stays
    } cases[] = {
        {"book.csv", "/x/book.csv", true, true},
        {"local_0.csv", "/x/local.csv", true, true}, // a copy of someone's own book
        {"mylocal.csv", "/x/mylocal.csv", true, true},
        {"empty.csv", "/x/empty.csv", false, false},
        {"missing.csv", "/x/missing.csv", false, false},
        {"local.csv", "/x/other.csv", true, false},
        {"Uri.CSV", "/x/other.csv", true, false},
        {"old.csv", "LOCAL.CSV", true, false},
        {"older.csv", "uri.csv", true, false},
    };
    for (const auto &c : cases) {
        if (c.file) {
            WriteBook(c.key, stations);
        }
        Register(c.key, c.source);
    }
    // The table marks this file as having no station, so the loop did not write it. It exists with
    // a header only, unlike missing.csv.
    WriteBook("empty.csv", HeaderLine());
    // The loop wrote "Studio" into this same file for the key local.csv. Overwriting it with "Own"
    // lets the list show that the file was loaded once, as the own book.
    WriteBook("local.csv", Csv({{"Own"}}));
    Start();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Settings().contains(QStringLiteral("Phonebooks/") + c.key), c.kept);
    }
    EXPECT_EQ(ListText(), (QStringList{"local (open): Own", "book: Studio", "local_0: Studio",
                                       "mylocal: Studio"}));
}

TEST_F(ChooserTest, FolderGroupsGatherStationsAcrossFilesInAnyCase) {
    WriteBook("a.csv", Csv({{"A own"}, {"A news", "news"}, {"A sport", "sport"}}));
    WriteBook("b.csv", Csv({{"B news", "NEWS"}, {"B own"}}));
    Register("a.csv", "https://example.org/a.csv");
    Register("b.csv", "/x/b.csv");
    Start();
    // Books are made in the order their first station is read: "A own" makes book 2, "news" book 3
    // and "sport" book 4. From b.csv, "NEWS" joins book 3 and "B own" makes book 5.
    EXPECT_EQ(ListText(),
              (QStringList{"local (open): Echo server, Call the Orvi office", "a: A own",
                           "news: A news, B news", "sport: A sport", "b: B own"}));
    EXPECT_EQ(chooser->phoneBooks[3]->fileName(), "a.csv") << "made by the first file";
    EXPECT_EQ(chooser->phoneBooks[3]->entry(0)->station.locked, 1) << "later books are locked";
}

TEST_F(ChooserTest, AFolderHoldingADotIsStillOneBook) {
    // The list shows the folder only up to its dot, as "news". A lookup that compared the full
    // "news.2024" with that short name would find no match and make a book for each row.
    WriteBook("a.csv", Csv({{"One", "news.2024"}, {"Two", "news.2024"}, {"Three", "NEWS.2024"}}));
    Register("a.csv", "/x/a.csv");
    Start();
    EXPECT_EQ(ListText(), (QStringList{"local (open): Echo server, Call the Orvi office",
                                       "news: One, Two, Three"}));
}

TEST_F(ChooserTest, RewritingOneFolderBookKeepsTheOtherFoldersOfItsFiles) {
    // "no" is spelled out because rows of registered books are otherwise locked by default.
    WriteBook("a.csv",
              Csv({{"A own", "", "no"}, {"A news", "news", "no"}, {"A sport", "sport", "no"}}));
    WriteBook("b.csv", Csv({{"B news", "NEWS", "no"}, {"B own", "", "no"}}));
    Register("a.csv", "/x/a.csv");
    Register("b.csv", "/x/b.csv");
    Start();
    ASSERT_EQ(QString(chooser->phoneBooks[3]->group()), "news");
    // Entry 1 of the "news" book is the station that came from b.csv; entry 0 came from a.csv.
    StationProfile edited = chooser->phoneBooks[3]->entry(1)->station;
    std::strcpy(edited.name, "B news at six");
    // Puts the edited station in place of entry 1 of book 3. That book spans two files, and each
    // of them also holds rows of other books, which must survive the rewrite.
    chooser->AddLocalStation(edited, 3, 1);

    EXPECT_NE(ReadBook("a.csv").find("A sport"), std::string::npos);
    EXPECT_NE(ReadBook("a.csv").find("A own"), std::string::npos);
    EXPECT_EQ(ReadBook("a.csv").find("B news"), std::string::npos) << "each file its own rows";
    EXPECT_NE(ReadBook("b.csv").find("B news at six"), std::string::npos);
    // The own book's line is left out of the comparison; the other lines must match, including the
    // mark of an open book.
    const QStringList before = ListText();
    Restart();
    EXPECT_EQ(ListText().mid(1), before.mid(1)) << "the next start shows the same books";
    EXPECT_EQ(ListText()[2], "news (open): A news, B news at six") << "and the current station";
}

TEST_F(ChooserTest, AHundredBooksAtMost) {
    // Books 0 and 1 are the own and the link book; 98 registered files fill
    // the list, the 99th waits with its registration kept.
    RegisterNumberedBooks(99);
    Start();
    EXPECT_EQ(chooser->phoneBookCount, choosestation::kMaxBooks);
    EXPECT_EQ(chooser->phoneBooks[choosestation::kMaxBooks], nullptr);
    // Two fixed books come first, so index 99 holds the file numbered 97.
    EXPECT_EQ(chooser->phoneBooks[99]->fileName(), "book97.csv");
    EXPECT_TRUE(Settings().contains("Phonebooks/book98.csv")) << "kept for when there is room";
    EXPECT_EQ(chooser->LoadPhonebookFromData(QByteArray::fromStdString(Csv({{"More"}})), "more.csv",
                                             "/x/more.csv"),
              0);
    EXPECT_EQ(chooser->phoneBookCount, choosestation::kMaxBooks);
}

// The 96 files and the two fixed books leave two free places. "one" takes index 98 and "two" index
// 99; "three" and the file's own book find no room. "Again" is still kept, because its folder
// already has a book.
TEST_F(ChooserTest, FoldersAskingForA101stBookLoseTheirStationsOnly) {
    RegisterNumberedBooks(96);
    Start();
    ASSERT_EQ(chooser->phoneBookCount, 98);
    const std::string folders = Csv(
        {{"First", "one"}, {"Second", "two"}, {"Third", "three"}, {"Again", "one"}, {"Own", ""}});
    // The result counts the rows read, not the stations placed: 5 here, of which only 3 end up in
    // a book.
    EXPECT_EQ(
        chooser->LoadPhonebookFromData(QByteArray::fromStdString(folders), "f.csv", "/x/f.csv"), 5)
        << "the stations read";
    ASSERT_EQ(chooser->phoneBookCount, choosestation::kMaxBooks);
    EXPECT_EQ(chooser->phoneBooks[choosestation::kMaxBooks], nullptr);
    EXPECT_EQ(QString(chooser->phoneBooks[98]->group()), "one");
    EXPECT_EQ(chooser->phoneBooks[98]->entryCount(), 2);
    EXPECT_EQ(QString(chooser->phoneBooks[99]->group()), "two");
    EXPECT_EQ(chooser->phoneBooks[99]->entryCount(), 1);
}

TEST_F(ChooserTest, AnXmlNameReadsABroadcasterListInExactCaseOnly) {
    const std::string profiles = SourceFile("tests/stations/data/broadcaster_profiles.xml");
    // The two names differ only in case, so the test needs a file system that keeps them apart.
    WriteBook("list.xml", profiles);
    WriteBook("LIST.XML", profiles);
    Register("list.xml", "https://example.org/list.xml");
    Register("LIST.XML", "https://example.org/LIST.XML");
    Start();
    ASSERT_EQ(chooser->phoneBookCount, 3);
    const PhoneBook &list = *chooser->phoneBooks[2];
    EXPECT_EQ(list.fileName(), "list.xml");
    ASSERT_GT(list.entryCount(), 0);
    EXPECT_EQ(list.entry(0)->station.protocol, 34);
    EXPECT_EQ(list.entry(0)->station.locked, 1);
    EXPECT_FALSE(Settings().contains("Phonebooks/LIST.XML")) << "read as CSV: nothing";
    EXPECT_TRUE(Settings().contains("Phonebooks/list.xml"));
}

TEST_F(ChooserTest, TheWindowStartsBelowTheMenuBarWithItsFlags) {
    Settings().setValue("Geometry/ChooseStation", QRect(30, 5, 400, 500));
    Start();
    // The stored rectangle has its bottom at 5 + 500 - 1 = 504. Moving only the top from 5 to 20
    // shortens the window from 500 to 485 rows.
    EXPECT_EQ(chooser->geometry, QRect(QPoint(30, 20), QPoint(429, 504)))
        << "the top moves down, the bottom stays";
    const Qt::WindowFlags flags = chooser->windowFlags();
    // Window types share bits, so the type is compared under its mask, while the hints below can
    // be tested one by one.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);
    Restart();
    Settings().remove("Geometry/ChooseStation");
    Restart();
    // With no stored rectangle a default is used, which also begins at y 20.
    EXPECT_EQ(chooser->geometry, QRect(0, 20, 481, 581));
}

} // namespace
} // namespace choosertest

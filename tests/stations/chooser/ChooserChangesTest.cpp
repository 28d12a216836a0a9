// Stations added, edited and removed, books added from files and removed:
// each change reaches the files at once and survives the next start.
#include "tests/stations/chooser/ChooserFixture.h"

#include "stations/PhoneBookCsv.h"

#include <QFile>
#include <QSignalSpy>

#include <cstring>

namespace choosertest {
namespace {

StationProfile Station(const char *name, int locked = 0) {
    StationProfile s;
    std::memset(&s, 0, sizeof s);
    std::strcpy(s.name, name);
    std::strcpy(s.server, "new.example.org:5004");
    s.protocol = 32;
    s.channels = 1;
    s.bitrate = 64000;
    s.sampleRate = 48000;
    s.locked = locked;
    return s;
}

std::string Names(const PhoneBook &book) {
    std::string names;
    for (const PhoneBookEntry &e : book.entries()) {
        names += std::string(names.empty() ? "" : ", ") + e.station.name;
    }
    return names;
}

TEST_F(ChooserTest, ANewStationGoesToTheOwnBookAndBecomesCurrent) {
    Start();
    const std::string before = ReadBook("local.csv");
    chooser->AddLocalStation(Station("Studio B"), 5, -1);
    EXPECT_EQ(Names(*chooser->phoneBooks[0]), "Echo server, Call the Orvi office, Studio B");
    std::string row;
    WriteStationsToCSV(before.data(), before.size(), Station("Studio B"), &row);
    EXPECT_EQ(ReadBook("local.csv"), before + row);
    EXPECT_EQ(Current(), "Studio B");
    EXPECT_EQ(chooser->currentBook, 0);
    EXPECT_EQ(chooser->currentEntry, 2);
    EXPECT_EQ(chooser->currentProfile.answerMode, 255);
    EXPECT_EQ(Settings().value("Stations/laststation").toString(), "Studio B");
    EXPECT_NE(RowOf("local", "Studio B"), nullptr);
    Restart();
    EXPECT_EQ(Current(), "Studio B");
}

TEST_F(ChooserTest, ANewStationSurvivesAnOwnBookFileThatIsGoneOrUnended) {
    const struct {
        const char *what;
        bool remove;
        std::string bytes;
        const char *names;
    } cases[] = {
        {"file removed meanwhile", true, "", "Studio B"},
        {"file emptied meanwhile", false, "", "Studio B"},
        {"last row without line end", false,
         "profile,Server,Protocol,Encoder,\n\r\"Desk\",desk.example.org,rtp,MP2,",
         "Desk, Studio B"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.bytes.empty()) {
            WriteBook("local.csv", c.bytes);
        }
        Restart();
        if (c.remove) {
            ASSERT_TRUE(QFile::remove(Folder() + "local.csv"));
        } else if (c.bytes.empty()) {
            WriteBook("local.csv", "");
        }
        chooser->AddLocalStation(Station("Studio B"), 0, -1);
        EXPECT_EQ(Mode(Folder() + "local.csv"), 0600);
        Restart();
        EXPECT_EQ(Names(*chooser->phoneBooks[0]), c.names);
        WriteBook("local.csv", "");
    }
}

TEST_F(ChooserTest, AFullBookRefusesAStationAndNothingChanges) {
    std::vector<Row> rows;
    for (int i = 0; i < PhoneBook::kMaxEntries; ++i) {
        rows.push_back({"Station " + std::to_string(i)});
    }
    WriteBook("local.csv", Csv(rows));
    Start();
    chooser->NewSelection(0, 10);
    const std::string before = ReadBook("local.csv");
    QSignalSpy chosen(controller.get(), &CLiveLib::SendToRemote);
    chooser->AddLocalStation(Station("One too many"), 0, -1);
    EXPECT_EQ(chooser->phoneBooks[0]->entryCount(), PhoneBook::kMaxEntries);
    EXPECT_EQ(ReadBook("local.csv"), before);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(Current(), "Station 10");
}

TEST_F(ChooserTest, AnEditedStationReplacesItsEntryAndItsFileIsRewritten) {
    WriteBook("radio.csv", Csv({{"R0", "", "no"},
                                {"R1", "", "no"},
                                {"R2", "", "no"},
                                {"R3", "", "no"},
                                {"R4", "", "yes"}}));
    Register("radio.csv", "/x/radio.csv");
    Start();
    chooser->phoneBooks[2]->entry(3)->lastUsed = "someday";
    chooser->AddLocalStation(Station("R3 new"), 2, 3);
    EXPECT_EQ(Names(*chooser->phoneBooks[2]), "R0, R1, R2, R3 new, R4");
    EXPECT_EQ(chooser->currentBook, 2);
    EXPECT_EQ(chooser->currentEntry, 3);
    EXPECT_EQ(Current(), "R3 new");
    EXPECT_EQ(chooser->phoneBooks[2]->entry(3)->lastUsed, QString());
    std::string expected = HeaderLine();
    for (const PhoneBookEntry &e : chooser->phoneBooks[2]->entries()) {
        WriteStationsToCSV(nullptr, 0, e.station, &expected);
    }
    EXPECT_EQ(ReadBook("radio.csv"), expected) << "the whole file in the program's own order";
    EXPECT_EQ(Mode(Folder() + "radio.csv"), 0600);

    const struct {
        const char *what;
        int book;
        int index;
    } refused[] = {
        {"locked entry", 2, 4}, {"entry gone", 2, 5}, {"book gone", 3, 0}, {"no book", -1, 0}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        const std::string file = ReadBook("radio.csv");
        QSignalSpy chosen(controller.get(), &CLiveLib::SendToRemote);
        chooser->AddLocalStation(Station("Replacement"), r.book, r.index);
        EXPECT_EQ(ReadBook("radio.csv"), file);
        EXPECT_EQ(chosen.count(), 0);
        EXPECT_EQ(Names(*chooser->phoneBooks[2]), "R0, R1, R2, R3 new, R4");
    }
}

class ChooserRemovalTest : public ChooserTest {
  protected:
    void SetUp() override {
        WriteBooks();
        Register("a.csv", "/x/a.csv");
        Register("b.csv", "/x/b.csv");
        Start();
    }

    // The own book L0-L3 (L3 locked), a.csv A0-A7 and b.csv B0-B2 (B2 locked).
    void WriteBooks() {
        WriteBook("local.csv", Csv({{"L0"}, {"L1"}, {"L2"}, {"L3", "", "yes"}}));
        std::vector<Row> a;
        for (int i = 0; i < 8; ++i) {
            a.push_back({"A" + std::to_string(i), "", "no"});
        }
        WriteBook("a.csv", Csv(a));
        WriteBook("b.csv", Csv({{"B0", "", "no"}, {"B1", "", "no"}, {"B2", "", "yes"}}));
    }
};

TEST_F(ChooserRemovalTest, RemovingAStationFollowsTheCurrentStationInItsBookOnly) {
    const struct {
        const char *what;
        int currentBook, currentEntry;
        int book, entry;
        std::string current; // afterwards
        int handOvers;
        std::string names; // of the book removed from
    } cases[] = {
        {"the current station, not the first", 2, 7, 2, 7, "A6", 1, "A0, A1, A2, A3, A4, A5, A6"},
        {"the current first station", 2, 0, 2, 0, "L0", 1, "A1, A2, A3, A4, A5, A6, A7"},
        {"an earlier one of the current book", 2, 5, 2, 2, "A5", 0, "A0, A1, A3, A4, A5, A6, A7"},
        {"a later one of the current book", 2, 1, 2, 5, "A1", 0, "A0, A1, A2, A3, A4, A6, A7"},
        {"same place in another book", 2, 1, 3, 1, "A1", 0, "B0, B2"},
        {"same place in the own book", 3, 0, 0, 0, "B0", 0, "L1, L2, L3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        chooser->NewSelection(c.currentBook, c.currentEntry);
        QSignalSpy chosen(controller.get(), &CLiveLib::SendToRemote);
        chooser->RemovePhonebookEntry(c.book, c.entry);
        EXPECT_EQ(Current(), c.current);
        EXPECT_EQ(
            chooser->phoneBooks[chooser->currentBook]->entry(chooser->currentEntry)->station.name,
            c.current)
            << "the place still names the current station";
        EXPECT_EQ(chosen.count(), c.handOvers);
        EXPECT_EQ(Names(*chooser->phoneBooks[c.book]), c.names);
        Restart();
        EXPECT_EQ(Names(*chooser->phoneBooks[c.book]), c.names) << "in the file";
        WriteBooks();
    }
}

TEST_F(ChooserRemovalTest, LockedStationsStay) {
    const struct {
        const char *what;
        int currentBook, currentEntry;
        int book, entry;
    } cases[] = {
        {"the named station is locked", 0, 0, 3, 2},
        {"the current station is locked", 0, 3, 2, 1},
        {"both", 3, 2, 3, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        chooser->NewSelection(c.currentBook, c.currentEntry);
        const std::string a = ReadBook("a.csv");
        const std::string b = ReadBook("b.csv");
        chooser->RemovePhonebookEntry(c.book, c.entry);
        EXPECT_EQ(Names(*chooser->phoneBooks[2]), "A0, A1, A2, A3, A4, A5, A6, A7");
        EXPECT_EQ(Names(*chooser->phoneBooks[3]), "B0, B1, B2");
        EXPECT_EQ(ReadBook("a.csv"), a);
        EXPECT_EQ(ReadBook("b.csv"), b);
    }
    QSignalSpy edits(chooser.get(), &choosestation::EditStation);
    chooser->NewSelection(0, 0);
    chooser->EditPhonebookEntry(3, 2);
    chooser->EditPhonebookEntry(2, 1);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_STREQ(edits[0][0].value<StationProfile *>()->name, "A1");
    chooser->NewSelection(3, 2);
    chooser->EditPhonebookEntry(2, 1);
    EXPECT_EQ(edits.count(), 1);
}

TEST_F(ChooserRemovalTest, TheOwnBookKeepsItsLastStation) {
    chooser->RemovePhonebookEntry(0, 2);
    chooser->RemovePhonebookEntry(0, 1);
    chooser->phoneBooks[0]->entry(1)->station.locked = 0;
    chooser->RemovePhonebookEntry(0, 1);
    ASSERT_EQ(Names(*chooser->phoneBooks[0]), "L0");
    chooser->RemovePhonebookEntry(0, 0);
    EXPECT_EQ(Names(*chooser->phoneBooks[0]), "L0");
    EXPECT_EQ(Current(), "L0");
}

TEST_F(ChooserRemovalTest, RemovingBooks) {
    // Nothing for the own book or a place without a book.
    for (int book : {0, -1, 4, 100}) {
        chooser->RemovePhonebook(book);
        EXPECT_EQ(chooser->phoneBookCount, 4);
    }
    // The link book is emptied and stays.
    WriteBook("URI.csv", Csv({{"Linked"}}));
    Restart();
    chooser->NewSelection(1, 0);
    ASSERT_EQ(Current(), "Linked");
    chooser->RemovePhonebook(1);
    EXPECT_EQ(chooser->phoneBookCount, 4);
    EXPECT_EQ(chooser->phoneBooks[1]->entryCount(), 0);
    EXPECT_EQ(ReadBook("URI.csv"), HeaderLine());
    EXPECT_EQ(Current(), "L0");
    // A book before the current one: the current place moves with its book.
    chooser->NewSelection(3, 1);
    chooser->RemovePhonebook(2);
    EXPECT_EQ(chooser->phoneBookCount, 3);
    EXPECT_EQ(chooser->currentBook, 2);
    EXPECT_EQ(Current(), "B1");
    EXPECT_FALSE(BookExists("a.csv"));
    EXPECT_FALSE(Settings().contains("Phonebooks/a.csv"));
    EXPECT_TRUE(Settings().contains("Phonebooks/b.csv"));
    // The current one: back to the own book's first station.
    chooser->RemovePhonebook(2);
    EXPECT_EQ(chooser->phoneBookCount, 2);
    EXPECT_EQ(chooser->phoneBooks[2], nullptr);
    EXPECT_EQ(Current(), "L0");
}

TEST_F(ChooserTest, RemovingAFileRemovesEveryBookAndStationItGave) {
    WriteBook("a.csv",
              Csv({{"A own", "", "no"}, {"A news", "news", "no"}, {"A sport", "sport", "no"}}));
    WriteBook("b.csv", Csv({{"B news", "", "no"}, {"B late", "NEWS", "no"}}));
    WriteBook("c.csv", Csv({{"C sport", "sport", "no"}}));
    Register("a.csv", "/x/a.csv");
    Register("b.csv", "/x/b.csv");
    Register("c.csv", "/x/c.csv");
    Start();
    ASSERT_EQ(ListText().mid(1), (QStringList{"a: A own", "news: A news, B late",
                                              "sport: A sport, C sport", "b: B news"}));
    // b.csv's station in a book a.csv made goes with b.csv, and later
    // writes of that book do not bring the file back.
    chooser->NewSelection(3, 1); // B late
    chooser->RemovePhonebook(5);
    chooser->InitStationList(true);
    EXPECT_EQ(ListText().mid(1),
              (QStringList{"a: A own", "news: A news", "sport: A sport, C sport"}));
    EXPECT_EQ(Current(), "Echo server");
    EXPECT_FALSE(BookExists("b.csv"));
    chooser->WritePhonebook(3);
    EXPECT_FALSE(BookExists("b.csv")) << "not brought back by a later write";

    // a.csv's books go whole; c.csv keeps its station in its file.
    chooser->RemovePhonebook(2);
    chooser->InitStationList(true);
    EXPECT_EQ(ListText().mid(1), QStringList());
    EXPECT_FALSE(BookExists("a.csv"));
    EXPECT_NE(ReadBook("c.csv").find("C sport"), std::string::npos) << "other files stay";
}

TEST_F(ChooserTest, AddingABookFromAFile) {
    Start();
    testsupport::TempDir outside;
    const std::string book = outside.File("book.csv");
    testsupport::WriteFile(book, Csv({{"Outside"}}));
    WriteBook("book.csv", Csv({{"Here"}}));
    WriteBook("book_0.csv", Csv({{"Here too"}}));
    chooser->AddPhonebookFromFile(QString::fromStdString(book));
    EXPECT_EQ(ReadBook("book_1.csv"), testsupport::ReadFile(book));
    EXPECT_EQ(Mode(Folder() + "book_1.csv"), 0600);
    EXPECT_EQ(Settings().value("Phonebooks/book_1.csv").toString().toStdString(), book);
    const std::string file = SettingsFileText();
    EXPECT_NE(file.find("[Phonebooks]\nbook_1.csv=" + book + "\n"), std::string::npos) << file;
    EXPECT_EQ(ListText().last(), "book_1: Outside");
    EXPECT_EQ(chooser->phoneBooks[2]->entry(0)->station.locked, 1);

    const std::string bare = outside.File("stations");
    testsupport::WriteFile(bare, HeaderLine());
    chooser->AddPhonebookFromFile(QString::fromStdString(bare));
    EXPECT_TRUE(BookExists("stations.")) << "kept and registered though it holds nothing";
    EXPECT_TRUE(Settings().contains("Phonebooks/stations."));
    const int books = chooser->phoneBookCount;
    chooser->AddPhonebookFromFile(QString::fromStdString(outside.File("missing.csv")));
    chooser->AddPhonebookFromFile(QString());
    EXPECT_EQ(chooser->phoneBookCount, books);
    Restart();
    EXPECT_FALSE(Settings().contains("Phonebooks/stations.")) << "dropped at the next start";
    EXPECT_EQ(ListText().last(), "book_1: Outside");
}

TEST_F(ChooserTest, DownloadedDataIsWrittenUnchanged) {
    Start();
    const QByteArray data =
        QByteArray("profile,Server,\n\r\"X\",y,\n\r") + QByteArray(1, '\0') + "tail";
    chooser->WritePhonebookFile("web.csv", data);
    EXPECT_EQ(ReadBook("web.csv"), data.toStdString());
    EXPECT_EQ(Mode(Folder() + "web.csv"), 0600);
}

TEST_F(ChooserTest, ReplacingABooksContentFromData) {
    WriteBook("radio.csv", Csv({{"Old"}}));
    Register("radio.csv", "/x/radio.csv");
    Start();
    EXPECT_EQ(chooser->UpdatePhonebook(QByteArray::fromStdString(Csv({{"N1", "f"}, {"N2"}})), 2),
              2);
    EXPECT_EQ(Names(*chooser->phoneBooks[2]), "N1, N2");
    EXPECT_EQ(QString(chooser->phoneBooks[2]->group()), "radio") << "folders not used";
    EXPECT_EQ(chooser->phoneBooks[2]->entry(0)->station.locked, 1);
    EXPECT_EQ(chooser->UpdatePhonebook(QByteArray::fromStdString(HeaderLine()), 2), 0);
    EXPECT_EQ(Names(*chooser->phoneBooks[2]), "N1, N2");
}

} // namespace
} // namespace choosertest

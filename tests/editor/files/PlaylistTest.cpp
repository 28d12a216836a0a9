/*
 * Exercises saving, loading and renaming playlists against real files in temporary folders.
 * Entries builds the records the editor would pass in, TwoFolders supplies the audio paths they
 * refer to, and playlist writes them with NewFile or reads them with LoadFile. Results are checked
 * both as text on disk and through Items(). Names are stored relative to the folder of the list,
 * so a copied list points into its new folder. A load yields either every item the list announces
 * or none at all.
 */
#include "editor/files/playlist.h"

#include "tests/support/CountingAllocator.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Stores one code point per slot and cuts off after kFriendlyNameChars. No terminator is written,
// so the entry must be zeroed beforehand; a name that fills the array has none.
void SetName(FileToPublish *entry, const QString &name) {
    const QVector<uint> ucs4 = name.toUcs4();
    for (int i = 0; i < ucs4.size() && i < static_cast<int>(kFriendlyNameChars); ++i) {
        entry->friendlyName[i] = ucs4[i];
    }
}

// Stops at the first zero or at the end of the array, because a name of full length is not
// terminated.
QString NameOf(const FileToPublish &entry) {
    int length = 0;
    while (length < static_cast<int>(kFriendlyNameChars) && entry.friendlyName[length] != 0) {
        ++length;
    }
    return QString::fromUcs4(entry.friendlyName, length);
}

// Entries as the editor hands them over; frees their parts.
struct Entries {
    // Owns the part blocks through plain pointers. Pass Entries by reference: a copy would share
    // the blocks, and both destructors would free them.
    std::vector<FileToPublish> list;
    ~Entries() { FreeEntryBlocks(list.data(), static_cast<int>(list.size())); }
    void Add(const std::string &path, const QString &name, uint32_t total,
             const std::vector<std::pair<int64_t, int64_t>> &parts) {
        // Zeroed, so the level pointer is null for FreeEntryBlocks and the name ends in zeros.
        FileToPublish entry{};
        SetEntryPath(&entry, path.c_str());
        SetName(&entry, name);
        entry.total = total;
        entry.partCount = static_cast<int32_t>(parts.size());
        // Allocated with new[]; the destructor releases it through FreeEntryBlocks once the entry
        // is in list.
        entry.parts = new PublishPart[parts.size()];
        for (std::size_t k = 0; k < parts.size(); ++k) {
            entry.parts[k] = MakePublishPart(parts[k].first, parts[k].second);
        }
        list.push_back(entry);
    }
};

QString Q(const std::string &text) { return QString::fromStdString(text); }

// ORVI_SOURCE_DIR must be set in the environment to the root of the source tree.
std::string Golden(const std::string &name) {
    return std::string(std::getenv("ORVI_SOURCE_DIR")) + "/tests/editor/files/golden/" + name;
}

// Folders a (x.wav) and a/rec (y.wav), and b holding copies of both.
struct TwoFolders {
    // Must stay ahead of a and b, whose initialisers call dir.File().
    TempDir dir;
    std::string a = dir.File("a");
    std::string b = dir.File("b");
    TwoFolders() {
        for (const std::string &folder : {a, b}) {
            // Creates the folder itself along with its rec subfolder.
            QDir().mkpath(Q(folder + "/rec"));
            // Four bytes are enough, as these tests need the files to exist, not to hold playable
            // audio.
            WriteFile(folder + "/x.wav", "RIFF");
            WriteFile(folder + "/rec/y.wav", "RIFF");
        }
    }
};

TEST(Playlist, ItemsInAFolderAndItsSubfolderSaveAsTheGoldenFile) {
    TwoFolders folders;
    Entries entries;
    // Comma, equals sign, quotes and the non-ASCII name below have to survive the INI format.
    entries.Add(folders.a + "/x.wav", QStringLiteral("Interview, Teil 1 = \"Hafen\""), 480000,
                {{0, 48000}, {96000, 480000}});
    // The end, 4294967295, is the largest unsigned 32-bit value and would not fit a signed 32-bit
    // field.
    entries.Add(folders.a + "/rec/y.wav", QStringLiteral("Straßenumfrage"), 96000,
                {{4800, 4294967295LL}});
    {
        playlist list;
        list.NewFile(Q(folders.a + "/list.opl"), 2, entries.list.data());
        EXPECT_EQ(list.Count(), 2);
    }
    // Compares the whole text, so a change in key order, escaping or line format also fails here.
    EXPECT_EQ(ReadFile(folders.a + "/list.opl"), ReadFile(Golden("two-folders.opl")));
}

TEST(Playlist, ACopyInAnotherFolderResolvesUnderThatFolder) {
    TwoFolders folders;
    QFile::copy(Q(Golden("two-folders.opl")), Q(folders.b + "/list.opl"));
    playlist list;
    // With false, a list naming an absent file is refused; folder b holds both files.
    ASSERT_EQ(list.LoadFile(Q(folders.b + "/list.opl"), false), 2);
    const FileToPublish *items = list.Items();
    EXPECT_EQ(std::string(items[0].path), folders.b + "/x.wav");
    EXPECT_EQ(std::string(items[1].path), folders.b + "/rec/y.wav");
    EXPECT_EQ(NameOf(items[0]), QStringLiteral("Interview, Teil 1 = \"Hafen\""));
    EXPECT_EQ(NameOf(items[1]), QStringLiteral("Straßenumfrage"));
    EXPECT_EQ(items[0].total, 480000u);
    // Only part 0 comes back, although two were saved.
    ASSERT_EQ(items[0].partCount, 1);
    EXPECT_EQ(items[0].parts[0].start, 0);
    EXPECT_EQ(items[0].parts[0].end, 48000);
    EXPECT_EQ(items[1].parts[0].start, 4800);
    EXPECT_EQ(items[1].parts[0].end, 4294967295LL);
    const PublishPart made = MakePublishPart(4800, 4294967295LL);
    // Compares the raw record, so the reserved bytes must match those of a freshly made part as
    // well.
    EXPECT_EQ(std::memcmp(&items[1].parts[0], &made, sizeof made), 0);
    EXPECT_TRUE(list.Contains(Q(folders.b + "/rec/y.wav")));
    // The same relative name under folder a does not count: Contains() compares the resolved path.
    EXPECT_FALSE(list.Contains(Q(folders.a + "/rec/y.wav")));
}

TEST(Playlist, MissingPartKeysGiveTheWholeFileAndMissingItemsFailUnlessAccepted) {
    TwoFolders folders;
    const std::string path = folders.a + "/edge.opl";
    // Item 0 has no start key, item 1 names an absent file and has no part keys, item 2 has no end
    // key.
    WriteFile(path, "[size]\nsize=3\n"
                    "[item_0]\nname=x.wav\ntotal=1000\npart_0\\end=700\n"
                    "[item_1]\nname=gone.wav\ntotal=5\n"
                    "[item_2]\nname=rec/y.wav\ntotal=2000\npart_0\\start=300\n");
    playlist list;
    // The absent gone.wav alone rejects the whole list, including the two items whose files exist.
    EXPECT_EQ(list.LoadFile(Q(path), false), 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Items(), nullptr);

    // The same object loads again after the failure, now accepting absent files.
    ASSERT_EQ(list.LoadFile(Q(path), true), 3);
    const FileToPublish *items = list.Items();
    EXPECT_EQ(items[0].parts[0].start, 0); // no start key
    EXPECT_EQ(items[0].parts[0].end, 700);
    EXPECT_EQ(std::string(items[1].path), folders.a + "/gone.wav");
    // Without part keys the part runs from 0 to the total, 5.
    EXPECT_EQ(items[1].parts[0].start, 0);
    EXPECT_EQ(items[1].parts[0].end, 5);
    EXPECT_EQ(items[2].parts[0].start, 300);
    EXPECT_EQ(items[2].parts[0].end, 2000); // no end key: the total
}

TEST(Playlist, ListsShorterThanTheirSizeOrWithoutItLoadNothing) {
    TwoFolders folders;
    const std::string path = folders.a + "/short.opl";
    struct Case {
        const char *text;
    };
    const Case cases[] = {
        {"[item_0]\nname=x.wav\n"},                                  // no size
        {"[size]\nsize=0\n[item_0]\nname=x.wav\n"},                  // size 0
        {"[size]\nsize=2\n[item_0]\nname=x.wav\n"},                  // one item short
        {"[size]\nsize=2\n[item_0]\nname=x.wav\n[item_1]\nname=\n"}, // an empty name
        {"[size]\nsize=-4\n[item_0]\nname=x.wav\n"},
    };
    for (const Case &c : cases) {
        WriteFile(path, c.text);
        playlist list;
        // Passing true rules out absent files as the cause, so the refusal comes from the size or
        // the names alone.
        EXPECT_EQ(list.LoadFile(Q(path), true), 0) << c.text;
        EXPECT_EQ(list.Count(), 0) << c.text;
    }
    playlist none;
    EXPECT_EQ(none.LoadFile(Q(folders.a + "/does-not-exist.opl"), true), 0);
}

TEST(Playlist, AHugeSizeIsNotAllocatedUpFront) {
    TwoFolders folders;
    const std::string path = folders.a + "/huge.opl";
    // The first value is one more than a signed 32-bit int can hold, the second is the largest it
    // can. The third fits easily, but at over 5 KB per entry it would need more than 500 GB.
    for (const char *size : {"2147483648", "2147483647", "100000000"}) {
        WriteFile(path, std::string("[size]\nsize=") + size +
                            "\n[item_0]\nname=x.wav\n[item_1]\nname=rec/y.wav\n");
        playlist list;
        // Counting covers only the load, so writing the file and building its text are left out.
        testsupport::StartCountingAllocations();
        const int loaded = list.LoadFile(Q(path), false);
        testsupport::StopCountingAllocations();
        EXPECT_EQ(loaded, 0) << size;
        EXPECT_EQ(list.Count(), 0) << size;
        // Room for about a dozen entries: the list may grow as items are read, but must not be
        // sized from the announced number.
        EXPECT_LT(testsupport::LargestCountedAllocation(), 64u * 1024) << size;
    }
}

TEST(Playlist, RenameChangesEveryItemOfThatPathAndWritesOnlyWhenSaved) {
    TwoFolders folders;
    Entries entries;
    entries.Add(folders.a + "/x.wav", QStringLiteral("first"), 10, {{0, 10}});
    entries.Add(folders.a + "/rec/y.wav", QStringLiteral("second"), 20, {{0, 20}});
    // Repeats the path of the first item with a different part, so one rename has to change items
    // 0 and 2 and leave item 1 alone.
    entries.Add(folders.a + "/x.wav", QStringLiteral("third"), 10, {{5, 10}});
    const std::string path = folders.a + "/rename.opl";
    playlist list;
    list.NewFile(Q(path), 3, entries.list.data());
    // Snapshot of the file, used below to show that Rename() changes only the items in memory.
    const std::string saved = ReadFile(path);

    EXPECT_TRUE(list.Rename(Q(folders.a + "/x.wav"), Q(folders.a + "/rec/z.wav")));
    EXPECT_EQ(std::string(list.Items()[0].path), folders.a + "/rec/z.wav");
    EXPECT_EQ(std::string(list.Items()[1].path), folders.a + "/rec/y.wav");
    EXPECT_EQ(std::string(list.Items()[2].path), folders.a + "/rec/z.wav");
    // No item has the old path any more, so nothing is renamed and the result is false.
    EXPECT_FALSE(list.Rename(Q(folders.a + "/x.wav"), Q(folders.a + "/w.wav")));
    EXPECT_EQ(ReadFile(path), saved);

    list.SaveFile();
    playlist again;
    // Accepts absent files, because z.wav exists only as a name in the list.
    ASSERT_EQ(again.LoadFile(Q(path), true), 3);
    EXPECT_EQ(std::string(again.Items()[2].path), folders.a + "/rec/z.wav");
    // Start 5 identifies the third entry, so order and parts came through the rename and the save.
    EXPECT_EQ(again.Items()[2].parts[0].start, 5);
}

TEST(Playlist, SavingAShorterListDropsTheItemsOfTheLongerOne) {
    TwoFolders folders;
    Entries three;
    // Two parts here, so the shorter list must also remove the leftover part_1 keys of item_0, not
    // just the later items.
    three.Add(folders.a + "/x.wav", QStringLiteral("1"), 10, {{0, 10}, {2, 4}});
    three.Add(folders.a + "/x.wav", QStringLiteral("2"), 10, {{0, 10}});
    three.Add(folders.a + "/x.wav", QStringLiteral("3"), 10, {{0, 10}});
    const std::string path = folders.a + "/shrink.opl";
    playlist list;
    list.NewFile(Q(path), 3, three.list.data());
    Entries one;
    one.Add(folders.a + "/rec/y.wav", QStringLiteral("only"), 20, {{1, 2}});
    // Rewrites the file given to NewFile() with one item that has one part; only item_0 and part_0
    // may remain.
    list.WriteNewParts(one.list.data(), 1);
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.find("item_1"), std::string::npos) << text;
    EXPECT_EQ(text.find("part_1"), std::string::npos) << text;
    EXPECT_NE(text.find("name=rec/y.wav"), std::string::npos) << text;
}

TEST(Playlist, PathsAndNamesBeyondTheOldLimitsRoundTrip) {
    TempDir dir;
    // A folder deeper than 255 bytes, with non-ASCII names.
    std::string deep = dir.path();
    // Grows the path past 600 bytes, while each single folder name stays short enough for the file
    // system.
    while (deep.size() < 600) {
        deep += "/Aufnahmen \xc3\xa4\xc3\xb6\xc3\xbc";
    }
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(deep.c_str())));
    // The literal is split because c is a hex digit: unsplit, the escape \xa4 would swallow the
    // letter that follows.
    WriteFile(deep + "/Gespr\xc3\xa4"
                     "ch.wav",
              "RIFF");
    Entries entries;
    // The name has 300 characters, of which SetName() keeps 256, filling the array without a
    // terminator.
    entries.Add(deep + "/Gespr\xc3\xa4"
                       "ch.wav",
                QString(300, QChar(0x00E9)), 9, {{1, 9}});
    const std::string path = dir.File("deep.opl");
    {
        playlist list;
        list.NewFile(QString::fromUtf8(path.c_str()), 1, entries.list.data());
    }
    // A fresh object, so the path and name checked below come from the file and not from memory.
    playlist list;
    ASSERT_EQ(list.LoadFile(QString::fromUtf8(path.c_str()), false), 1);
    EXPECT_EQ(std::string(list.Items()[0].path), deep + "/Gespr\xc3\xa4"
                                                        "ch.wav");
    EXPECT_EQ(NameOf(list.Items()[0]), QString(256, QChar(0x00E9))); // 256 characters kept
    EXPECT_TRUE(list.Contains(QString::fromUtf8((deep + "/Gespr\xc3\xa4"
                                                        "ch.wav")
                                                    .c_str())));
}

} // namespace

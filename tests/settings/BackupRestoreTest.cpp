// Backup and restore of the data folder and the settings, read back through
// our own zip layer; every error text with its rule; the folder copy.
#include "settings/BackupRestore.h"
#include "app/common/AppGlobals.h"
#include "platform/zip/ZipReader.h"
#include "tests/settings/BackupFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WithoutFileOverride.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settingstest {
namespace {

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::WriteFile;

// The semicolon at the end is part of the test: splitting this text gives "*.ini", "*.csv" and an
// empty third part, and the constructor then adds "*.bak". FiltersAreTheTextsPartsAndBak checks
// that exact list, so dropping the semicolon here breaks it.
const QString kFilters = QStringLiteral("*.ini;*.csv;");

// Reads the entry names through ZipReader in the order of the archive, which the depth-first
// checks depend on. The checks are EXPECT because gtest's ASSERT macros need a function that
// returns nothing. The count starts at 0, so a failed EntryCount that leaves it alone gives an
// empty list instead of a loop over a random number.
std::vector<std::string> EntryNames(const std::string &archive) {
    orvizip::ZipReader reader;
    EXPECT_EQ(reader.Open(archive), 0);
    std::int64_t count = 0;
    EXPECT_EQ(reader.EntryCount(&count), 0);
    std::vector<std::string> names;
    for (std::int64_t i = 0; i < count; ++i) {
        std::string name;
        EXPECT_EQ(reader.EntryName(i, &name), 0);
        names.push_back(name);
    }
    return names;
}

// Every file below the folder, links not followed, relative to it.
QStringList FilesBelow(const QString &folder) {
    QStringList files;
    // Hidden and System bring in dot files and dangling links, so a temporary file left by the
    // code under test shows up in the list. Subdirectories alone, without FollowSymlinks, keeps
    // the walk out of linked folders, and so out of link loops. A missing folder gives an empty
    // list.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(QDir(folder).relativeFilePath(it.next()));
    }
    // The iterator promises no order, and callers compare whole lists. The sort is case-sensitive
    // and goes by the full relative path, so "story/c.bak" comes before "story/deep/b.JSON".
    files.sort();
    return files;
}

class BackupRestoreTest : public BackupTest {
  protected:
    // Gives each operation a fresh object with its own errorText. The constructor leaves
    // inisettings null and the operations refuse to run that way, so the store has to be set here.
    // The pointer is the test's own store, which is why StoreContent sees what a restore changed.
    BackupRestore Prepared() {
        BackupRestore backup(kFilters);
        backup.datapath = dataFolder();
        backup.inisettings = inisettings;
        return backup;
    }
};

TEST_F(BackupRestoreTest, FiltersAreTheTextsPartsAndBak) {
    EXPECT_EQ(BackupRestore(kFilters).filters, (QStringList{"*.ini", "*.csv", "", "*.bak"}));
    // Without a semicolon at the end there is no empty part, only the pattern and the added
    // "*.bak".
    EXPECT_EQ(BackupRestore(QStringLiteral("*.json")).filters, (QStringList{"*.json", "*.bak"}));
    EXPECT_EQ(BackupRestore(kFilters).inisettings, nullptr);
}

TEST_F(BackupRestoreTest, BackupSavesMatchingFilesDepthFirstAndTheSettingsLast) {
    MakeDataFolder();
    SeedStore();
    const std::string archive = scratch("backup.zip");
    BackupRestore backup = Prepared();
    ASSERT_TRUE(backup.backupTo(QString::fromStdString(archive))) << backup.errorText.toStdString();
    EXPECT_TRUE(backup.errorText.isEmpty());

    const std::vector<std::string> names = EntryNames(archive);
    std::vector<std::string> expected;
    for (const auto &file : SavedDataFiles()) {
        expected.push_back(file.first);
    }
    expected.push_back("settings.ini.bak");
    // This one has to stop the test. std::is_permutation below is given only the start of
    // expected, so with more names than expected entries it would read past the end of that
    // vector.
    ASSERT_EQ(names.size(), expected.size());
    EXPECT_EQ(names.back(), "settings.ini.bak");
    EXPECT_TRUE(std::is_permutation(names.begin(), names.end(), expected.begin()));
    // Subfolders with their whole trees before a folder's own files.
    const auto at = [&names](const std::string &name) {
        // A name that is not in the archive gives names.size(), which is larger than every real
        // position, so a missing file on the left of an EXPECT_LT fails the check.
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    EXPECT_LT(at("Phonebooks/sub/deeper/c.ini"), at("Phonebooks/a.csv"));
    // The escaped bytes are the UTF-8 form of the letter ü, so this also checks that a name
    // outside ASCII is stored in the archive as UTF-8.
    for (const char *top : {"B.CSV", "Z\xC3\xBCrich.csv", "old.bak"}) {
        EXPECT_LT(at("Phonebooks/a.csv"), at(top)) << top;
    }
}

TEST_F(BackupRestoreTest, RestoreBringsBackFilesAndExactlyTheSavedSettings) {
    MakeDataFolder();
    SeedStore();
    const QMap<QString, QVariant> saved = StoreContent();
    const std::string archive = scratch("backup.zip");
    ASSERT_TRUE(Prepared().backupTo(QString::fromStdString(archive)));

    // With the whole folder gone, each file read back below must come from the archive, and the
    // restore has to make the folders again as well.
    QDir(dataFolder()).removeRecursively();
    inisettings->clear();
    // OnlyAfterTheBackup is a key the archive does not know. A restore that only wrote the saved
    // keys over the present ones would leave it behind, and the comparison of StoreContent with
    // saved would fail.
    Seed({{"Options/RTPPort", 7000}, {"Options/OnlyAfterTheBackup", true}});

    BackupRestore restore = Prepared();
    ASSERT_TRUE(restore.restoreFrom(QString::fromStdString(archive)))
        << restore.errorText.toStdString();
    for (const auto &[name, content] : SavedDataFiles()) {
        EXPECT_EQ(ReadFile(dataPath(name)), content) << name;
        struct stat info {};
        ASSERT_EQ(::stat(dataPath(name).c_str(), &info), 0);
        // The mask drops the file type and keeps the permission bits together with set-user-ID,
        // set-group-ID and sticky. Restored files must be readable and writable for their owner
        // only, whatever mode they had before the backup.
        EXPECT_EQ(info.st_mode & 07777, 0600u) << name;
    }
    EXPECT_EQ(StoreContent(), saved);
    // The settings copy travels as the last entry of the archive, but it is only a means to refill
    // the store and must not stay among the data files.
    EXPECT_FALSE(FileExists(dataPath("settings.ini.bak")));
    // No leftovers of the writing.
    QStringList restored = FilesBelow(dataFolder());
    QStringList expected;
    for (const auto &file : SavedDataFiles()) {
        expected.append(QString::fromStdString(file.first));
    }
    // Sorted the same way as FilesBelow, so the order in which SavedDataFiles lists its entries
    // does not matter.
    expected.sort();
    EXPECT_EQ(restored, expected);
}

TEST_F(BackupRestoreTest, RestoreReplacesFilesAndKeepsOthers) {
    MakeDataFolder();
    SeedStore();
    const std::string archive = scratch("backup.zip");
    ASSERT_TRUE(Prepared().backupTo(QString::fromStdString(archive)));

    // Two changes after the backup with opposite outcomes: a.csv is in the archive and gets its
    // old content back, new.csv is not and must survive, since a restore does not empty the folder
    // first.
    WriteFile(dataPath("Phonebooks/a.csv"), "changed since\n");
    WriteFile(dataPath("Phonebooks/new.csv"), "made since\n");
    // A link where a saved file was is replaced, its target left alone.
    const std::string outside = scratch("outside.csv");
    WriteFile(outside, "outside\n");
    ::unlink(dataPath("B.CSV").c_str());
    ASSERT_EQ(::symlink(outside.c_str(), dataPath("B.CSV").c_str()), 0);

    BackupRestore restore = Prepared();
    ASSERT_TRUE(restore.restoreFrom(QString::fromStdString(archive)))
        << restore.errorText.toStdString();
    // Index 0 has to be Phonebooks/a.csv. Whoever reorders SavedDataFiles must change this line
    // and the same use in the instance test.
    EXPECT_EQ(ReadFile(dataPath("Phonebooks/a.csv")), SavedDataFiles()[0].second);
    EXPECT_EQ(ReadFile(dataPath("Phonebooks/new.csv")), "made since\n");
    // Reading B.CSV alone would not be enough, because a restore that wrote through the link would
    // show the right content too. Only the check for a link here and the unchanged outside file
    // below tell the two apart.
    EXPECT_FALSE(QFileInfo(QString::fromStdString(dataPath("B.CSV"))).isSymLink());
    EXPECT_EQ(ReadFile(dataPath("B.CSV")), "Name\nUpper\n");
    EXPECT_EQ(ReadFile(outside), "outside\n");
}

TEST_F(BackupRestoreTest, ABackupReplacesAnExistingArchive) {
    MakeDataFolder();
    SeedStore();
    const std::string archive = scratch("backup.zip");
    WriteFile(archive, "an older file in the way");
    ASSERT_TRUE(Prepared().backupTo(QString::fromStdString(archive)));
    // The one entry more than the data files is settings.ini.bak.
    EXPECT_EQ(EntryNames(archive).size(), SavedDataFiles().size() + 1);
}

// The entries of an archive an attacker made: only the harmless ones land.
TEST_F(BackupRestoreTest, EntriesLeadingOutOfTheDataFolderAreSkippedAndReported) {
    SeedStore();
    const QMap<QString, QVariant> saved = StoreContent();
    const std::string outsideFolder = scratch("outside");
    QDir().mkpath(QString::fromStdString(outsideFolder));
    ASSERT_EQ(::symlink(outsideFolder.c_str(), dataPath("link").c_str()), 0);
    const std::string settingsCopy = "[Options]\nRTPPort=6020\n";
    // The refused entries stand between a.csv and b.csv, so finding both shows that the restore
    // goes on after a refusal. "Phonebooks/../../x.csv" climbs out step by step: the first ".." is
    // back in the data folder, the second is above it. The "link/" names look as if they stay
    // inside and leave only through the symlink, so comparing path texts would not catch them.
    const std::string archive = MakeArchive("evil.zip", {{"Phonebooks/a.csv", "a\n"},
                                                         {"../evil.csv", "x"},
                                                         {scratch("absolute.csv"), "x"},
                                                         {"Phonebooks/../../x.csv", "x"},
                                                         {"link/evil.csv", "x"},
                                                         {"link/deeper/evil.csv", "x"},
                                                         {"Phonebooks/b.csv", "b\n"},
                                                         {"settings.ini.bak", settingsCopy}});
    BackupRestore restore = Prepared();
    // The result is false although the good files and the settings were restored: one refused
    // entry is enough to report the archive as corrupt.
    EXPECT_FALSE(restore.restoreFrom(QString::fromStdString(archive)));
    EXPECT_EQ(restore.errorText, "Corrupt zip archive");
    EXPECT_EQ(ReadFile(dataPath("Phonebooks/a.csv")), "a\n");
    EXPECT_EQ(ReadFile(dataPath("Phonebooks/b.csv")), "b\n");
    EXPECT_EQ(inisettings->value("Options/RTPPort").toInt(), 6020);
    EXPECT_TRUE(FilesBelow(QString::fromStdString(outsideFolder)).isEmpty());
    for (const char *name : {"evil.csv", "absolute.csv", "x.csv"}) {
        EXPECT_FALSE(FileExists(scratch(name))) << name;
    }
    EXPECT_NE(StoreContent(), saved);
}

TEST_F(BackupRestoreTest, FolderEntriesMakeFoldersInsideOnly) {
    SeedStore();
    const std::string archive =
        MakeArchive("folders.zip", {{"Phonebooks/", ""},
                                    {"Phonebooks/empty/", ""},
                                    {"Phonebooks/a.csv", "a\n"},
                                    {"settings.ini.bak", "[Options]\nRTPPort=6030\n"}});
    BackupRestore restore = Prepared();
    EXPECT_TRUE(restore.restoreFrom(QString::fromStdString(archive)))
        << restore.errorText.toStdString();
    // No file lies in this folder, so it can exist only because its own entry, the name with a
    // slash at the end, was carried out.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(dataPath("Phonebooks/empty"))).isDir());

    const std::string outside =
        MakeArchive("outside-folder.zip", {{"Phonebooks/a.csv", "a\n"},
                                           {"../made-outside/", ""},
                                           {"settings.ini.bak", "[Options]\nRTPPort=6030\n"}});
    BackupRestore refused = Prepared();
    EXPECT_FALSE(refused.restoreFrom(QString::fromStdString(outside)));
    EXPECT_EQ(refused.errorText, "Corrupt zip archive");
    EXPECT_FALSE(
        QFileInfo::exists(QDir::cleanPath(dataFolder() + QStringLiteral("/../made-outside"))));
}

TEST_F(BackupRestoreTest, OnlyTheSettingsCopyOfThisArchiveIsRestored) {
    SeedStore();
    const QMap<QString, QVariant> saved = StoreContent();
    // A copy left in the data folder from before is not this archive's.
    WriteFile(dataPath("settings.ini.bak"), "[Options]\nRTPPort=6099\n");
    const std::string archive = MakeArchive("no-settings.zip", {{"Phonebooks/a.csv", "a\n"}});
    BackupRestore restore = Prepared();
    // The phone book is restored and the call still fails, because the archive brought no
    // settings. The store must stay as it was: port 6099 from the old copy would show that the
    // wrong file was read.
    EXPECT_FALSE(restore.restoreFrom(QString::fromStdString(archive)));
    EXPECT_EQ(restore.errorText, "Cannot restore settings from " + dataFolder());
    EXPECT_EQ(StoreContent(), saved);
    EXPECT_EQ(ReadFile(dataPath("Phonebooks/a.csv")), "a\n");
}

// Runs one operation with the error text already holding "earlier ", so an
// assigned text shows as itself and an appended one after it.
struct ErrorCase {
    const char *name;
    // Gets the prepared object by reference, so a case can first swap or clear its store. Each
    // case must end in false.
    std::function<bool(BackupRestore &)> run;
    bool appended;
    // Called only after run. The text may hold one "%1" where a random folder name stands; the
    // loop then compares just what comes before and after it.
    std::function<QString()> expected;
};

TEST_F(BackupRestoreTest, EveryErrorTextWithItsRule) {
    MakeDataFolder();
    SeedStore();
    const QString archive = QString::fromStdString(scratch("out/backup.zip"));
    const std::string goodSettings = "[Options]\nRTPPort=6040\n";
    const QString target = QString::fromStdString(scratch("instance"));
    QDir().mkpath(target);
    const QString targetSettings = target + QStringLiteral("/qxnav.conf");

    // The cases run in this order on one data folder, one store and one target folder. A case that
    // takes away a permission or lowers a limit must therefore undo it before it returns, or the
    // cases after it fail for the wrong reason.
    const std::vector<ErrorCase> cases = {
        {"backup without a store",
         [&](BackupRestore &b) {
             b.inisettings = nullptr;
             return b.backupTo(archive);
         },
         false, [] { return QStringLiteral("SET inisettings FIRST"); }},
        {"restore without a store",
         [&](BackupRestore &b) {
             b.inisettings = nullptr;
             return b.restoreFrom(archive);
         },
         false, [] { return QStringLiteral("SET inisettings FIRST"); }},
        {"copy to an instance without a store",
         [&](BackupRestore &b) {
             b.inisettings = nullptr;
             return b.InstanceTo(targetSettings);
         },
         false, [] { return QStringLiteral("SET inisettings FIRST"); }},
        {"archive below a file",
         [&](BackupRestore &b) { return b.backupTo(dataFolder() + "B.CSV/backup.zip"); }, false,
         [&] { return "Cannot create archive " + dataFolder() + "B.CSV/backup.zip"; }},
        {"a data file that cannot be read",
         [&](BackupRestore &b) {
             const std::string book = dataPath("Phonebooks/a.csv");
             ::chmod(book.c_str(), 0);
             // Root reads a file whatever its mode is, so under root the backup would succeed
             // without this guard and the case would prove nothing.
             testsupport::WithoutFileOverride asAUser;
             const bool result = b.backupTo(archive);
             ::chmod(book.c_str(), 0644);
             return result;
         },
         false, [&] { return "Archive error 11, Cannot backup settings to " + archive; }},
        {"a store without keys: the missing copy is reported last",
         [&](BackupRestore &b) {
             // Lives only as long as this lambda, while b keeps the pointer. That is enough here,
             // since the loop reads nothing but errorText afterwards.
             QSettings empty(QString::fromStdString(scratch("empty.conf")), QSettings::IniFormat);
             b.inisettings = &empty;
             return b.backupTo(archive);
         },
         false,
         [&] {
             return "Archive error 11, Cannot backup " + QDir::tempPath() + "/%1/settings.ini.bak";
         }},
        {"archive larger than the file size limit",
         [&](BackupRestore &b) {
             // 512 KiB against a limit of 128 KiB: the bytes must not compress to a quarter, or
             // the archive would fit. A fixed start value gives the same bytes in each run, and
             // the top 8 bits are used because the low bits of such a generator repeat after short
             // periods.
             std::string noise(512 * 1024, '\0');
             std::uint32_t state = 12345;
             for (char &c : noise) {
                 state = state * 1664525u + 1013904223u;
                 c = static_cast<char>(state >> 24);
             }
             // Written before the limit goes down, as the limit holds for every file this process
             // writes and would cut this one short too.
             WriteFile(dataPath("Phonebooks/noise.csv"), noise);
             rlimit saved{};
             ::getrlimit(RLIMIT_FSIZE, &saved);
             // By default SIGXFSZ ends the process. When it is ignored, the write past the limit
             // fails with an error that the backup can report.
             const auto previous = std::signal(SIGXFSZ, SIG_IGN);
             rlimit small = saved;
             // Only the soft limit is lowered. Lowering the hard limit as well could not be undone
             // without privileges.
             small.rlim_cur = 128 * 1024;
             ::setrlimit(RLIMIT_FSIZE, &small);
             const bool result = b.backupTo(archive);
             ::setrlimit(RLIMIT_FSIZE, &saved);
             std::signal(SIGXFSZ, previous);
             ::unlink(dataPath("Phonebooks/noise.csv").c_str());
             return result;
         },
         true, [] { return QStringLiteral("Cannot close the archive"); }},
        {"restore of a file that is no archive",
         [&](BackupRestore &b) { return b.restoreFrom(dataFolder() + "B.CSV"); }, false,
         [] { return QStringLiteral("No Files in the archive !?"); }},
        {"restore of a missing file",
         [&](BackupRestore &b) { return b.restoreFrom(archive + ".missing"); }, false,
         [] { return QStringLiteral("No Files in the archive !?"); }},
        {"restore of an empty archive",
         [&](BackupRestore &b) {
             const std::string empty = scratch("empty.zip");
             // The 4 signature bytes and 18 zero bytes make the 22-byte end record, which on its
             // own is a valid zip without entries. It therefore opens, and the error differs from
             // the one for a file that is no archive.
             WriteFile(empty, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
             return b.restoreFrom(QString::fromStdString(empty));
         },
         false, [] { return QStringLiteral("Not a orvi backup archive !"); }},
        {"restore of an archive without phone books",
         [&](BackupRestore &b) {
             // The settings copy is there but no entry lies below Phonebooks, and that alone makes
             // the archive count as foreign.
             return b.restoreFrom(QString::fromStdString(
                 MakeArchive("nobooks.zip", {{"a.csv", "a"}, {"settings.ini.bak", goodSettings}})));
         },
         false, [] { return QStringLiteral("Not a orvi backup archive !"); }},
        {"restore with an entry outside",
         [&](BackupRestore &b) {
             return b.restoreFrom(QString::fromStdString(
                 MakeArchive("outside.zip", {{"Phonebooks/a.csv", "a"},
                                             {"../x.csv", "x"},
                                             {"settings.ini.bak", goodSettings}})));
         },
         false, [] { return QStringLiteral("Corrupt zip archive"); }},
        {"restore without settings",
         [&](BackupRestore &b) {
             return b.restoreFrom(QString::fromStdString(
                 MakeArchive("nosettings.zip", {{"Phonebooks/a.csv", "a"}})));
         },
         false, [&] { return "Cannot restore settings from " + dataFolder(); }},
        {"copy to an instance folder that cannot be written",
         [&](BackupRestore &b) {
             ::chmod(target.toLocal8Bit().constData(), 0500);
             testsupport::WithoutFileOverride asAUser;
             const bool result = b.InstanceTo(targetSettings);
             ::chmod(target.toLocal8Bit().constData(), 0700);
             return result;
         },
         true,
         [&] {
             // Both copies fail and each appends its text, with nothing in between and "earlier "
             // still in front.
             return "Cannot copy files to " + target + "Cannot copy settings to " + targetSettings;
         }},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.name);
        BackupRestore operation = Prepared();
        operation.errorText = QStringLiteral("earlier ");
        EXPECT_FALSE(c.run(operation));
        const QString expected =
            (c.appended ? QStringLiteral("earlier ") : QString()) + c.expected();
        if (expected.contains(QStringLiteral("%1"))) {
            // The settings copy's private folder has a random name.
            const QStringList parts = expected.split(QStringLiteral("%1"));
            EXPECT_TRUE(operation.errorText.startsWith(parts[0]) &&
                        operation.errorText.endsWith(parts[1]))
                << operation.errorText.toStdString();
        } else {
            EXPECT_EQ(operation.errorText, expected);
        }
    }
}

TEST_F(BackupRestoreTest, FolderCopyTakesMatchingFilesAndEndsOnLoops) {
    const QString source = dataFolder();
    WriteFile(dataPath("a.json"), "a");
    WriteFile(dataPath("skip.txt"), "no");
    WriteFile(dataPath(".hidden.json"), "no");
    QDir().mkpath(source + "story/deep");
    WriteFile(dataPath("story/deep/b.JSON"), "b");
    WriteFile(dataPath("story/c.bak"), "c");
    // A relative link is resolved from the folder it lies in, so from story/deep "../.." is the
    // source folder itself. A copy that followed it would go round without end.
    ASSERT_EQ(::symlink("../..", dataPath("story/deep/up").c_str()), 0);

    struct Case {
        const char *name;
        QString target;
        QStringList files;
    };
    const Case cases[] = {
        {"to another folder",
         QString::fromStdString(scratch("copy/")),
         {"a.json", "story/c.bak", "story/deep/b.JSON"}},
        // A target inside the source is not walked into.
        {"into a folder of its own",
         source + "inner/copy/",
         {"a.json", "story/c.bak", "story/deep/b.JSON"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The added "*.bak" is why story/c.bak is expected as well. b.JSON shows that the patterns
        // ignore case, and .hidden.json that hidden files are left out even when their name
        // matches.
        BackupRestore copy(QStringLiteral("*.json"));
        EXPECT_TRUE(copy.CopyDirContents(source, c.target));
        EXPECT_EQ(FilesBelow(c.target), c.files);
        EXPECT_TRUE(copy.errorText.isEmpty());
    }

    BackupRestore copy(QStringLiteral("*.json"));
    // Two edge cases that count as success: a folder copied onto itself, and a missing source,
    // which still makes the whole target path but leaves it empty.
    EXPECT_TRUE(copy.CopyDirContents(source, source));
    const QString made = QString::fromStdString(scratch("made/for/nothing/"));
    EXPECT_TRUE(copy.CopyDirContents(source + "missing/", made));
    EXPECT_TRUE(QFileInfo(made).isDir());
    EXPECT_TRUE(FilesBelow(made).isEmpty());
}

TEST_F(BackupRestoreTest, InstanceGetsTheDataFilesAndTheSettingsFile) {
    MakeDataFolder();
    SeedStore();
    const QString target = QString::fromStdString(scratch("other"));
    // Only the path of the settings file is handed over. The folder it lies in receives the data
    // files, and it does not have to be made by the caller.
    const QString targetSettings = target + "/qxnav.conf";
    BackupRestore instance = Prepared();
    ASSERT_TRUE(instance.InstanceTo(targetSettings)) << instance.errorText.toStdString();
    EXPECT_EQ(ReadFile(targetSettings.toStdString()), ReadFile(settingsFile()));
    EXPECT_EQ(ReadFile(target.toStdString() + "/Phonebooks/a.csv"), SavedDataFiles()[0].second);
    EXPECT_TRUE(instance.copyFile(targetSettings, targetSettings));
}

} // namespace
} // namespace settingstest

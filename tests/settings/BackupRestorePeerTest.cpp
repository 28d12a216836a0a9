// The backup archive as zipinfo, unzip, crudini and stat see it; archives
// made by zip and python3 restore; python3-crafted archives that try to write
// outside the data folder do not.
#include "app/common/AppGlobals.h"
#include "settings/BackupRestore.h"
#include "tests/settings/BackupFixture.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace settingstest {
namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

std::string RunPeer(const std::string &program, const std::vector<std::string> &args,
                    int expectedExit = 0) {
    std::string output;
    EXPECT_EQ(testsupport::RunProgram(program, args, &output), expectedExit)
        << program << ": " << output;
    return output;
}

std::string Shell(const std::string &command) { return RunPeer("sh", {"-c", command}); }

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The last word of a zipinfo line is the entry's name (ours have no spaces).
std::string NameOf(const std::string &zipinfoLine) {
    return zipinfoLine.substr(zipinfoLine.rfind(' ') + 1);
}

class BackupPeerTest : public BackupTest {
  protected:
    BackupRestore Prepared() {
        BackupRestore backup(QStringLiteral("*.ini;*.csv;"));
        backup.datapath = dataFolder();
        backup.inisettings = inisettings;
        return backup;
    }

    std::string BackUp() {
        MakeDataFolder();
        SeedStore();
        const std::string archive = scratch("backup.zip");
        BackupRestore backup = Prepared();
        EXPECT_TRUE(backup.backupTo(QString::fromStdString(archive)))
            << backup.errorText.toStdString();
        return archive;
    }

    // The data folder's tree with sizes and times, as find lists it.
    std::string Tree() {
        return Shell("cd '" + sandbox_->dataFolder() +
                     "' && find . -printf '%p %s %T@ %l\\n' | sort");
    }

    void FreshStart() {
        QDir(dataFolder()).removeRecursively();
        QDir().mkpath(dataFolder());
        inisettings->clear();
        Seed({{"Options/RTPPort", 5004}});
    }
};

TEST_F(BackupPeerTest, ZipToolsSeeDeflateEntriesAndThePrivateSettingsCopyLast) {
    // A file under the old fixed name in the temporary folder must not join
    // the copy.
    WriteFile(sandbox_->tmpDir() + "/settings.ini.bak", "[Planted]\nextra=1\n");
    const std::string archive = BackUp();

    std::vector<std::string> entries;
    for (const std::string &line : Lines(RunPeer("zipinfo", {archive}))) {
        if (line.size() > 10 && line[0] == '-') {
            entries.push_back(line);
            EXPECT_NE(line.find(" defN "), std::string::npos) << line;
        } else if (line.size() > 10 && line[0] == 'd') {
            ADD_FAILURE() << "folder entry: " << line;
        }
    }
    std::vector<std::string> names;
    for (const std::string &line : entries) {
        names.push_back(NameOf(line));
        EXPECT_EQ(names.back().find(".wav"), std::string::npos);
        EXPECT_NE(names.back()[0], '.');
        EXPECT_EQ(names.back().find("/."), std::string::npos);
    }
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "settings.ini.bak");
    EXPECT_EQ(std::count(names.begin(), names.end(), "settings.ini.bak"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "B.CSV"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Z\xC3\xBCrich.csv"), 1);
    EXPECT_EQ(names.size(), SavedDataFiles().size() + 1);

    RunPeer("unzip", {"-t", "-q", archive});
    const std::string copy = scratch("copy.ini");
    WriteFile(copy, RunPeer("unzip", {"-p", archive, "settings.ini.bak"}));
    EXPECT_EQ(RunPeer("crudini", {"--get", copy, "Options", "RTPPort"}), "6012\n");
    EXPECT_EQ(ReadFile(copy).find("Planted"), std::string::npos);
    EXPECT_EQ(RunPeer("stat", {"-c", "%a", archive}), "600\n");
}

TEST_F(BackupPeerTest, ArchivesOfZipAndPythonRestore) {
    const std::string archive = BackUp();
    const std::string unpacked = scratch("unpacked");
    RunPeer("unzip", {"-q", archive, "-d", unpacked});
    const std::string byZip = scratch("by-zip.zip");
    Shell("cd '" + unpacked + "' && zip -r -q '" + byZip + "' .");
    ASSERT_NE(RunPeer("zipinfo", {"-1", byZip}).find("Phonebooks/\n"), std::string::npos)
        << "zip -r writes folder entries";
    const std::string byPython = scratch("by-python.zip");
    RunPeer("python3", {"-c",
                        "import os, sys, zipfile\n"
                        "root = sys.argv[1]\n"
                        "with zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                        "    for folder, _, files in os.walk(root):\n"
                        "        for f in sorted(files):\n"
                        "            p = os.path.join(folder, f)\n"
                        "            z.write(p, os.path.relpath(p, root))\n",
                        unpacked, byPython});

    for (const std::string &other : {byZip, byPython}) {
        SCOPED_TRACE(other);
        FreshStart();
        BackupRestore restore = Prepared();
        EXPECT_TRUE(restore.restoreFrom(QString::fromStdString(other)))
            << restore.errorText.toStdString();
        for (const auto &[name, content] : SavedDataFiles()) {
            EXPECT_EQ(ReadFile(dataPath(name)), content) << name;
        }
        EXPECT_EQ(inisettings->value("Options/RTPPort").toInt(), 6012);
    }
}

TEST_F(BackupPeerTest, ForeignArchivesAreRefusedOrLeaveTheSettings) {
    MakeDataFolder();
    SeedStore();
    const QMap<QString, QVariant> before = StoreContent();
    const std::string make = "import sys, zipfile\n"
                             "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                             "    for name in sys.argv[2:]:\n"
                             "        z.writestr(name, 'Name\\nX\\n')\n";
    const std::string noBooks = scratch("no-books.zip");
    RunPeer("python3", {"-c", make, noBooks, "books/a.csv", "settings.ini.bak"});
    const std::string tree = Tree();
    BackupRestore refused = Prepared();
    EXPECT_FALSE(refused.restoreFrom(QString::fromStdString(noBooks)));
    EXPECT_EQ(refused.errorText, "Not a orvi backup archive !");
    EXPECT_EQ(Tree(), tree);

    const std::string noSettings = scratch("no-settings.zip");
    RunPeer("python3", {"-c", make, noSettings, "Phonebooks/new.csv"});
    BackupRestore unsettled = Prepared();
    EXPECT_FALSE(unsettled.restoreFrom(QString::fromStdString(noSettings)));
    EXPECT_EQ(unsettled.errorText, "Cannot restore settings from " + dataFolder());
    EXPECT_EQ(ReadFile(dataPath("Phonebooks/new.csv")), "Name\nX\n");
    EXPECT_EQ(StoreContent(), before);
}

TEST_F(BackupPeerTest, NothingOutsideTheDataFolderIsWritten) {
    SeedStore();
    const std::string root = sandbox_->tmpDir() + "/..";
    const std::string outside = scratch("outside");
    QDir().mkpath(QString::fromStdString(outside));
    ASSERT_EQ(::symlink(outside.c_str(), dataPath("link").c_str()), 0);
    const std::string archive = scratch("evil.zip");
    RunPeer("python3", {"-c",
                        "import sys, zipfile\n"
                        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                        "    for name in sys.argv[2:]:\n"
                        "        z.writestr(zipfile.ZipInfo(name), 'x\\n')\n"
                        "    z.writestr('settings.ini.bak', '[Options]\\nRTPPort=6050\\n')\n",
                        archive, "Phonebooks/a.csv", "../evil.csv", scratch("absolute.csv"),
                        "Phonebooks/../../x.csv", "link/evil.csv"});
    ASSERT_NE(RunPeer("zipinfo", {"-1", archive}).find("../evil.csv"), std::string::npos);
    const std::string marker = scratch("marker");
    WriteFile(marker, "");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    BackupRestore restore = Prepared();
    EXPECT_FALSE(restore.restoreFrom(QString::fromStdString(archive)));
    EXPECT_EQ(restore.errorText, "Corrupt zip archive");
    EXPECT_EQ(ReadFile(dataPath("Phonebooks/a.csv")), "x\n");
    EXPECT_EQ(inisettings->value("Options/RTPPort").toInt(), 6050);

    // Newer than the marker: the data folder's file, the settings store and
    // what the test's own peers captured.
    const std::string newer =
        Shell("cd '" + root + "' && find . -newer '" + marker +
              "' -type f -not -path './config/*' -not -name 'orvi-peer-*' -not -path '" +
              "./data/not/yet/made/com.brantwell.qxnav/*'");
    EXPECT_EQ(newer, "");
    EXPECT_EQ(Shell("find '" + outside + "' -type f"), "");
}

} // namespace
} // namespace settingstest

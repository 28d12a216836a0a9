#include "tests/settings/BackupFixture.h"

#include "app/common/AppGlobals.h"
#include "platform/zip/ZipWriter.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QRect>
#include <QSettings>

#include <unistd.h>

namespace settingstest {

std::vector<NamedContent> SavedDataFiles() {
    return {{"Phonebooks/a.csv", "Name,Server\nStudio A,sip.example.org\n"},
            {"Phonebooks/sub/deeper/c.ini", "[General]\nx=1\n"},
            {"B.CSV", "Name\nUpper\n"},
            {"Z\xC3\xBCrich.csv", "Name\nZ\xC3\xBCrich\n"},
            {"old.bak", "saved too\n"}};
}

void BackupTest::SetUp() {
    SettingsStoreTest::SetUp();
    QDir().mkpath(dataFolder());
    QDir().mkpath(QString::fromStdString(scratch("")));
}

std::string BackupTest::scratch(const std::string &name) const {
    return sandbox_->tmpDir() + "/scratch/" + name;
}

void BackupTest::MakeDataFolder() {
    for (const auto &[name, content] : SavedDataFiles()) {
        const std::string path = dataPath(name);
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
        testsupport::WriteFile(path, content);
    }
    QDir().mkpath(QString::fromStdString(dataPath(".hiddenfolder")));
    testsupport::WriteFile(dataPath(".hiddenfolder/h.csv"), "hidden\n");
    testsupport::WriteFile(dataPath(".hidden.csv"), "hidden\n");
    testsupport::WriteFile(dataPath("take.wav"), "RIFF....WAVE");
    testsupport::WriteFile(dataPath("notes.txt"), "not saved\n");
    testsupport::WriteFile(dataPath("settings.ini.bak"), "[Stray]\nkey=1\n");
    ASSERT_EQ(::symlink("..", dataPath("Phonebooks/loop").c_str()), 0);
}

void BackupTest::SeedStore() {
    Seed({{"Options/RTPPort", 6012},
          {"Options/eDefaultUser", QStringLiteral("c2NyYW1ibGVk")},
          {"Options/SipDisplayname", QStringLiteral("Reporter \xC3\xBC")},
          {"Geometry/MainWindow", QRect(10, 20, 320, 482)},
          {"Upload/FTP/Server0", QStringLiteral("ftp.example.org,dir,u,p,1")},
          {"Upload/FTP/Count", 1}});
}

QMap<QString, QVariant> BackupTest::StoreContent() const {
    QMap<QString, QVariant> content;
    for (const QString &key : inisettings->allKeys()) {
        content.insert(key, inisettings->value(key));
    }
    return content;
}

std::string BackupTest::MakeArchive(const std::string &name,
                                    const std::vector<NamedContent> &entries) {
    const std::string archive = scratch(name);
    orvizip::ZipWriter writer;
    EXPECT_EQ(writer.Create(archive), 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string source = scratch(name + ".entry" + std::to_string(i));
        testsupport::WriteFile(source, entries[i].second);
        EXPECT_EQ(writer.Add(source, entries[i].first), 0) << entries[i].first;
    }
    EXPECT_EQ(writer.Close(), 0);
    return archive;
}

} // namespace settingstest

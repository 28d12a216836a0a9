// The settings file stays private to its owner.
#include "app/common/SettingsFile.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {

int ModeOf(const std::string &path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return -1;
    }
    // The mask drops the file type and keeps the permission bits, so 0100600 becomes 0600. A
    // missing file gives -1, which matches no expected mode.
    return static_cast<int>(info.st_mode & 07777);
}

TEST(SettingsFile, IsMadePrivateAndAWiderModeIsTightened) {
    struct Case {
        const char *name;
        std::optional<int> existingMode; // none: the file does not exist yet
        int expectedMode;
    };
    // Each expected mode is the existing one with only the owner's read and write bits kept: 0700
    // & 0600 is 0600, and 0400 & 0600 stays 0400, so rights are taken away but not added.
    const Case cases[] = {
        {"missing file is made 0600", std::nullopt, 0600},
        {"0644 is tightened", 0644, 0600},
        {"0666 is tightened", 0666, 0600},
        {"0700 loses its execute right", 0700, 0600},
        {"0600 stays", 0600, 0600},
        {"0400 is narrower and stays", 0400, 0400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        // The folders exist only in the cases that make a file first. In the other case they have
        // to be made along with the file.
        const std::string path = dir.File("Brantwell/deeper/qxnav.conf");
        if (c.existingMode) {
            QDir().mkpath(QString::fromStdString(dir.File("Brantwell/deeper")));
            testsupport::WriteFile(path, "[Geometry]\n");
            // An explicit chmod is needed because the umask may have narrowed the mode the file
            // was created with.
            ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(*c.existingMode)), 0);
        }
        EXPECT_TRUE(KeepSettingsFilePrivate(QString::fromStdString(path)));
        EXPECT_EQ(ModeOf(path), c.expectedMode);
        if (c.existingMode) {
            EXPECT_EQ(testsupport::ReadFile(path), "[Geometry]\n") << "the content is kept";
        }
    }
}

TEST(SettingsFile, StaysPrivateWhenTheStoreRewritesIt) {
    testsupport::TempDir dir;
    const QString path = QString::fromStdString(dir.File("qxnav.conf"));
    ASSERT_TRUE(KeepSettingsFilePrivate(path));
    {
        QSettings store(path, QSettings::IniFormat);
        store.setValue("Options/AutoAnswer", true);
        // QSettings may save by putting a new file in place of the old one, so the private mode
        // has to survive a rewrite and not just the first creation.
        store.sync();
        ASSERT_EQ(store.status(), QSettings::NoError);
    }
    EXPECT_EQ(ModeOf(path.toStdString()), 0600);
    // Shows that the store really wrote its value, so the mode above is not that of the untouched
    // file.
    EXPECT_NE(testsupport::ReadFile(path.toStdString()).find("AutoAnswer"), std::string::npos);
}

TEST(SettingsFile, AFileThatCannotBeMadeIsReportedWithItsPath) {
    apptest::QtMessageLog log;
    // /dev/null is a device and no folder, so nothing can be made below it, not even by root, whom
    // permission bits would not stop.
    EXPECT_FALSE(KeepSettingsFilePrivate("/dev/null/Brantwell/qxnav.conf"));
    ASSERT_EQ(log.problems().size(), 1);
    EXPECT_TRUE(log.problems().first().contains("/dev/null/Brantwell/qxnav.conf"));
}

} // namespace

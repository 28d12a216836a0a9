// The main window's backup and restore: the boxes it shows, and a restore
// that ends the event loop with a restart requested.
#include "app/MainWindow.h"
#include "app/common/AppGlobals.h"
#include "app/common/DialogRunner.h"
#include "settings/Options.h"
#include "tests/app/AppTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QMap>
#include <QMessageBox>
#include <QRect>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Holds copies of what a box showed, so that the test can look at them after the box is gone.
struct Shown {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// Records every box and answers the question with the given button.
class Boxes {
  public:
    // The runner is global and keeps a pointer to this object, so the object must stay in place
    // while boxes can appear. A newer Boxes replaces the runner of an older one, whose list then
    // stays as it is.
    explicit Boxes(QMessageBox::StandardButton answer) {
        SetMessageBoxRunner([this, answer](QMessageBox *box) {
            shown.push_back({box->icon(), box->windowTitle(), box->text(), box->standardButtons()});
            return box->icon() == QMessageBox::Question ? answer : QMessageBox::Ok;
        });
    }
    // Takes the runner out again, so that no later box calls into a destroyed object.
    ~Boxes() { SetMessageBoxRunner({}); }
    std::vector<Shown> shown;
};

// Leaves the buttons out; the one test that cares about them checks them itself.
void ExpectBox(const Shown &shown, QMessageBox::Icon icon, const QString &title,
               const QString &text) {
    EXPECT_EQ(shown.icon, icon);
    EXPECT_EQ(shown.title, title);
    EXPECT_EQ(shown.text, text);
}

class MainWindowBackup : public ::testing::Test {
  protected:
    void SetUp() override {
        // The window comes first: the settings object used below belongs to it and goes away with
        // it.
        window_ = std::make_unique<MainWindow>();
        QDir().mkpath(inipath + "Phonebooks");
        QFile book(inipath + "Phonebooks/local.csv");
        // A fatal failure in SetUp() also skips the test itself, so no test runs with half of its
        // data.
        ASSERT_TRUE(book.open(QIODevice::WriteOnly));
        book.write("Name\nStudio\n");
        book.close();
        inisettings->setValue("Options/RTPPort", 6100);
        // Writes the port to the file now, so that it is on disk when a backup is made.
        inisettings->sync();
        archive_ = QString::fromStdString(sandbox_.tmpDir()) + "/backup.zip";
    }

    // Declared before the window and therefore destroyed after it, so the window can still write
    // its settings to the sandbox while it ends.
    apptest::XdgSandbox sandbox_;
    std::unique_ptr<MainWindow> window_;
    QString archive_;
};

TEST_F(MainWindowBackup, BackupShowsWhereTheDataWentOrWhyNot) {
    Boxes boxes(QMessageBox::Yes);
    // An empty path means that no file was chosen; nothing is done and no box appears.
    window_->doBackupData(QString());
    EXPECT_TRUE(boxes.shown.empty());

    window_->doBackupData(archive_);
    ASSERT_EQ(boxes.shown.size(), 1u);
    ExpectBox(boxes.shown[0], QMessageBox::Information, "Backup data done",
              "All Data Saved to:\n" + archive_);
    EXPECT_TRUE(QFile::exists(archive_));

    // The path treats a plain file as a folder, so the archive cannot be created whatever rights
    // the user has.
    const QString below = inipath + "Phonebooks/local.csv/backup.zip";
    window_->doBackupData(below);
    ASSERT_EQ(boxes.shown.size(), 2u);
    ExpectBox(boxes.shown[1], QMessageBox::Critical, "Backup data error",
              "Cannot create archive " + below);
    EXPECT_FALSE(window_->restartRequested());
}

TEST_F(MainWindowBackup, RestoreAsksFirstAndEndsTheLoopForARestart) {
    {
        // The inner scope removes this runner before the next one is installed and keeps its box
        // out of the lists checked below.
        Boxes boxes(QMessageBox::Yes);
        window_->doBackupData(archive_);
    }
    // Changed after the backup, so that the port tells the two outcomes apart: 7000 means nothing
    // was restored, 6100 means the archive was.
    inisettings->setValue("Options/RTPPort", 7000);

    Boxes declined(QMessageBox::No);
    window_->doRestoreData(QString());
    EXPECT_TRUE(declined.shown.empty());
    window_->doRestoreData(archive_);
    ASSERT_EQ(declined.shown.size(), 1u);
    ExpectBox(declined.shown[0], QMessageBox::Question, "Restore data",
              "Are you sure to restore all data from:\n" + archive_);
    EXPECT_EQ(declined.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(inisettings->value("Options/RTPPort").toInt(), 7000);

    // Takes over from the declining runner, whose list keeps its single question.
    Boxes accepted(QMessageBox::Yes);
    // Asked through the settings dialog, as the user does: queued.
    QTimer::singleShot(0, window_->options(),
                       [this] { emit window_->options()->signalRestoreData(archive_); });
    // A loop the restore does not end runs into this.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    // The restore runs inside this loop and has to end it with 0. If it does not, the five-second
    // timer ends it with 1, so the test fails instead of hanging.
    EXPECT_EQ(qApp->exec(), 0);
    ASSERT_EQ(accepted.shown.size(), 2u);
    ExpectBox(accepted.shown[1], QMessageBox::Information, "Restore data done",
              "All Data Restored\n\nApplication needs to restart");
    EXPECT_TRUE(window_->restartRequested());
    EXPECT_EQ(inisettings->value("Options/RTPPort").toInt(), 6100);
}

// The restored settings are what the new start must find: the window that
// ends for the restart (shown, as in use) must not write its own over them.
TEST_F(MainWindowBackup, TheEndingWindowLeavesTheRestoredSettingsAsRestored) {
    const QRect backedUp(40, 50, 700, 500);
    inisettings->setValue("Geometry/MainWindow", backedUp);
    {
        Boxes boxes(QMessageBox::Yes);
        window_->doBackupData(archive_);
    }
    window_->show();
    // Hiding the moved window makes it store its new place. The check below makes sure of that,
    // for without a difference from the backup the test would prove nothing.
    window_->setGeometry(120, 130, 800, 600);
    window_->hide();
    window_->show();
    ASSERT_NE(inisettings->value("Geometry/MainWindow").toRect(), backedUp);

    Boxes boxes(QMessageBox::Yes);
    window_->doRestoreData(archive_);
    ASSERT_TRUE(window_->restartRequested());
    // sync() also reads in what was changed in the file from outside, so the snapshot holds what
    // is on disk after the restore.
    inisettings->sync();
    QMap<QString, QVariant> restored;
    for (const QString &key : inisettings->allKeys()) {
        restored.insert(key, inisettings->value(key));
    }
    EXPECT_EQ(restored.value("Geometry/MainWindow").toRect(), backedUp);

    // The window's end takes the settings object with it: read the file.
    const QString file = inisettings->fileName();
    const QSettings::Format format = inisettings->format();
    // Closing and destroying are both moments when the window could write its own settings, so
    // both happen before the file is read.
    window_->close();
    window_.reset();
    QSettings after(file, format);
    for (const QString &key : after.allKeys()) {
        EXPECT_EQ(after.value(key), restored.value(key)) << key.toStdString();
    }
    // The loop sees only keys that are still there; the equal count shows that none was lost.
    EXPECT_EQ(after.allKeys().size(), restored.size());
}

TEST_F(MainWindowBackup, AFailedRestoreShowsWhyAndGoesOn) {
    // The file exists and can be read but is no zip archive, so the question still comes first and
    // the error is the second box.
    QFile notAnArchive(archive_);
    ASSERT_TRUE(notAnArchive.open(QIODevice::WriteOnly));
    notAnArchive.write("no zip");
    notAnArchive.close();
    Boxes boxes(QMessageBox::Yes);
    window_->doRestoreData(archive_);
    ASSERT_EQ(boxes.shown.size(), 2u);
    ExpectBox(boxes.shown[1], QMessageBox::Critical, "Restore data error",
              "No Files in the archive !?");
    EXPECT_FALSE(window_->restartRequested());
}

} // namespace

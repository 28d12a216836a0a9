// The dialog's backup and restore buttons: the dialog goes, the archive file
// is asked for, and only a chosen file reaches the main window.
#include "app/common/DialogRunner.h"
#include "settings/Options.h"
#include "tests/settings/SettingsStoreFixture.h"

#include <QDate>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {

// Adds to the store's fixture only the removal of the file dialog runner, which is shared by the
// whole program.
class OptionsBackup : public settingstest::SettingsStoreTest {
  protected:
    void TearDown() override {
        // The last runner holds references to variables of a finished round, so it is removed even
        // when an assertion ended the test early.
        SetFileDialogRunner(nullptr);
        SettingsStoreTest::TearDown();
    }
};

TEST_F(OptionsBackup, ButtonsAskForTheArchiveAndPassOnlyAChosenFile) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // One row for each button: what the file dialog must be asked for, and the signal that must
    // carry the answer.
    struct Case {
        const char *button;
        FileDialogRequest::Kind kind;
        QString caption;
        QString directory;
        // The text form made by SIGNAL, which QSignalSpy accepts, so one loop can watch a
        // different signal in each row.
        const char *signal;
    };
    // For a backup the proposal is a complete file name with today's date; for a restore it is
    // only the folder to look in.
    const Case cases[] = {
        {"BackupData", FileDialogRequest::Kind::SaveFile, "Choose File Destination for Backup",
         documents + "/OrviLiveFL-Backup-" + QDate::currentDate().toString("yyyy-MM-dd") + ".zip",
         SIGNAL(signalBackupData(QString))},
        {"RestoreData", FileDialogRequest::Kind::OpenFile, "Choose Archive File to Restore",
         documents, SIGNAL(signalRestoreData(QString))},
    };
    for (const Case &c : cases) {
        // An empty answer stands for a cancelled file dialog, so both buttons are tried with and
        // without a chosen file.
        for (const QString &answer : {QString("/home/r/backup.zip"), QString()}) {
            SCOPED_TRACE(std::string(c.button) + " answered " + answer.toStdString());
            // A new dialog and new spies in each round let the counts start from zero.
            Options options;
            QSignalSpy hidden(&options, SIGNAL(hideme()));
            QSignalSpy chosen(&options, c.signal);
            std::vector<FileDialogRequest> asked;
            // Runs in place of the file dialog and keeps the request for the checks after the
            // click.
            SetFileDialogRunner([&](const FileDialogRequest &request) {
                // The dialog is asked to go before the file dialog shows.
                EXPECT_EQ(hidden.count(), 1);
                asked.push_back(request);
                return answer;
            });
            settingstest::Field<QPushButton>(options, c.button)->click();
            // No events are processed after the click, so the request must have been made within
            // it. The assertion also guards the access to the first element.
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].kind, c.kind);
            EXPECT_EQ(asked[0].parent, &options);
            EXPECT_EQ(asked[0].caption, c.caption);
            EXPECT_EQ(asked[0].directory, c.directory);
            EXPECT_EQ(asked[0].filter, "Zip Archive (*.zip)");
            if (answer.isEmpty()) {
                // After a cancel no signal may be sent, not even one with an empty name.
                EXPECT_EQ(chosen.count(), 0);
            } else {
                ASSERT_EQ(chosen.count(), 1);
                // The first index picks the emission, the second its argument.
                EXPECT_EQ(chosen[0][0].toString(), answer);
            }
        }
    }
}

} // namespace

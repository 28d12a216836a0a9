// Backup and restore of all data, asked for by the settings dialog. After a
// restore the settings store holds the archive's settings but the running
// parts still hold the old ones: the program starts again.
#include "app/MainWindow.h"

#include "app/common/AppGlobals.h"
#include "app/common/DialogRunner.h"
#include "settings/BackupRestore.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QSettings>

namespace {

// The data folder's phone books and configuration files.
const char kBackupFilters[] = "*.ini;*.csv;";

int ShowBox(QMessageBox::Icon icon, const QString &title, const QString &text,
            QMessageBox::StandardButtons buttons, QWidget *parent) {
    QMessageBox box(icon, title, text, buttons, parent);
    return RunMessageBox(&box);
}

BackupRestore PreparedBackupRestore() {
    BackupRestore backup{QLatin1String(kBackupFilters)};
    backup.datapath = inipath;
    backup.inisettings = inisettings;
    return backup;
}

} // namespace

void MainWindow::doBackupData(QString file) {
    if (file.isEmpty()) {
        return;
    }
    BackupRestore backup = PreparedBackupRestore();
    if (backup.backupTo(file)) {
        ShowBox(QMessageBox::Information, tr("Backup data done"),
                tr("All Data Saved to:\n%1").arg(file), QMessageBox::NoButton, this);
    } else {
        ShowBox(QMessageBox::Critical, tr("Backup data error"), backup.errorText,
                QMessageBox::NoButton, this);
    }
}

void MainWindow::doRestoreData(QString file) {
    if (file.isEmpty()) {
        return;
    }
    const int answer = ShowBox(QMessageBox::Question, tr("Restore data"),
                               tr("Are you sure to restore all data from:\n%1").arg(file),
                               QMessageBox::Yes | QMessageBox::No, this);
    if (answer != QMessageBox::Yes) {
        return;
    }
    BackupRestore restore = PreparedBackupRestore();
    if (!restore.restoreFrom(file)) {
        ShowBox(QMessageBox::Critical, tr("Restore data error"), restore.errorText,
                QMessageBox::NoButton, this);
        return;
    }
    // Taken before the box: what the parts store while it is open does not count.
    inisettings->sync();
    for (const QString &key : inisettings->allKeys()) {
        restoredSettings_.insert(key, inisettings->value(key));
    }
    ShowBox(QMessageBox::Information, tr("Restore data done"),
            tr("All Data Restored\n\nApplication needs to restart"), QMessageBox::NoButton, this);
    // main starts the program again once this window and its local server
    // are gone, so the new start finds nobody to hand over to.
    restartRequested_ = true;
    QCoreApplication::exit(0);
}

void MainWindow::PutBackRestoredSettings() {
    if (!restartRequested_ || inisettings == nullptr) {
        return;
    }
    inisettings->clear();
    for (auto it = restoredSettings_.cbegin(); it != restoredSettings_.cend(); ++it) {
        inisettings->setValue(it.key(), it.value());
    }
    inisettings->sync();
}

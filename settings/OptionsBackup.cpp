// The settings dialog's backup and restore commands: the archive file is
// asked for here; the main window does the work.
#include "settings/Options.h"

#include "app/common/DialogRunner.h"

#include <QDate>
#include <QStandardPaths>

namespace {

QString DocumentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

void Options::on_BackupData_clicked() {
    emit hideme();
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::SaveFile;
    request.parent = this;
    request.caption = tr("Choose File Destination for Backup");
    request.directory =
        DocumentsFolder() + QLatin1Char('/') +
        QStringLiteral("OrviLiveFL-Backup-%1.zip").arg(QDate::currentDate().toString(Qt::ISODate));
    request.filter = tr("Zip Archive (*.zip)");
    doBackupData(RunFileDialog(request));
}

void Options::on_RestoreData_clicked() {
    emit hideme();
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::OpenFile;
    request.parent = this;
    request.caption = tr("Choose Archive File to Restore");
    request.directory = DocumentsFolder();
    request.filter = tr("Zip Archive (*.zip)");
    doRestoreData(RunFileDialog(request));
}

void Options::doBackupData(QString filename) {
    if (!filename.isEmpty()) {
        emit signalBackupData(filename);
    }
}

void Options::doRestoreData(QString filename) {
    if (!filename.isEmpty()) {
        emit signalRestoreData(filename);
    }
}

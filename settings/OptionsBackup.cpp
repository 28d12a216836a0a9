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

// The dialog goes first; the archive file is asked for with it as parent.
QString Options::AskForArchive(FileDialogRequest::Kind kind, const QString &caption,
                               const QString &start) {
    emit hideme();
    FileDialogRequest request;
    request.kind = kind;
    request.parent = this;
    request.caption = caption;
    request.directory = start;
    request.filter = tr("Zip Archive (*.zip)");
    return RunFileDialog(request);
}

void Options::on_BackupData_clicked() {
    const QString name =
        QStringLiteral("OrviLiveFL-Backup-%1.zip").arg(QDate::currentDate().toString(Qt::ISODate));
    doBackupData(AskForArchive(FileDialogRequest::Kind::SaveFile,
                               tr("Choose File Destination for Backup"),
                               DocumentsFolder() + QLatin1Char('/') + name));
}

void Options::on_RestoreData_clicked() {
    doRestoreData(AskForArchive(FileDialogRequest::Kind::OpenFile,
                                tr("Choose Archive File to Restore"), DocumentsFolder()));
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

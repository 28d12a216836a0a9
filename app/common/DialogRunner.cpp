/*
 * Sends each modal dialog either to an installed runner or to the real Qt dialog. The setters
 * store a runner and the Run functions look it up on each call, so a change takes effect with the
 * next dialog. An empty std::function tests false and leads to the Qt path.
 */
#include "app/common/DialogRunner.h"

#include "app/common/WindowHelpers.h"

#include <QFileDialog>
#include <QMessageBox>

#include <utility>

namespace {

// Made on first use, so a runner can be installed even while other static objects are being
// constructed.
MessageBoxRunner &InstalledMessageBoxRunner() {
    static MessageBoxRunner runner;
    return runner;
}

FileDialogRunner &InstalledFileDialogRunner() {
    static FileDialogRunner runner;
    return runner;
}

QString RunPlatformFileDialog(const FileDialogRequest &request) {
    switch (request.kind) {
    case FileDialogRequest::Kind::OpenFile:
        return QFileDialog::getOpenFileName(request.parent, request.caption, request.directory,
                                            request.filter);
    case FileDialogRequest::Kind::SaveFile:
        return QFileDialog::getSaveFileName(request.parent, request.caption, request.directory,
                                            request.filter);
    case FileDialogRequest::Kind::Folder:
        return QFileDialog::getExistingDirectory(request.parent, request.caption,
                                                 request.directory);
    }
    return QString();
}

} // namespace

int RunMessageBox(QMessageBox *box) {
    // Done before the choice, so a runner sees the same buttons as the user would.
    CenterBox(box);
    if (InstalledMessageBoxRunner()) {
        return InstalledMessageBoxRunner()(box);
    }
    return box->exec();
}

QString RunFileDialog(const FileDialogRequest &request) {
    if (InstalledFileDialogRunner()) {
        return InstalledFileDialogRunner()(request);
    }
    return RunPlatformFileDialog(request);
}

void SetMessageBoxRunner(MessageBoxRunner runner) {
    InstalledMessageBoxRunner() = std::move(runner);
}

void SetFileDialogRunner(FileDialogRunner runner) {
    InstalledFileDialogRunner() = std::move(runner);
}

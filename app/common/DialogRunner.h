// The one place where the program runs a message box or a file dialog
// modally. Tests install runners of their own that record what would be
// shown and answer in the user's place. GUI thread only.
#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

// Prepares the box with CenterBox and runs it modally; the result of its
// exec(): the standard button chosen, or an index for custom buttons.
int RunMessageBox(QMessageBox *box);

// What a file or folder dialog asks.
struct FileDialogRequest {
    enum class Kind { OpenFile, SaveFile, Folder };
    Kind kind = Kind::OpenFile;
    QWidget *parent = nullptr;
    QString caption;
    QString directory; // start folder, or start file for SaveFile
    QString filter;    // "csv Files (*.csv)"; unused for Folder
};

// Runs the platform's dialog for the request: the chosen file or folder, or
// an empty text when the user cancelled.
QString RunFileDialog(const FileDialogRequest &request);

// Test seams: the runner gets the box after CenterBox, or the request, and
// returns what the user would have answered. An empty function restores the
// real dialogs.
using MessageBoxRunner = std::function<int(QMessageBox *box)>;
using FileDialogRunner = std::function<QString(const FileDialogRequest &request)>;
void SetMessageBoxRunner(MessageBoxRunner runner);
void SetFileDialogRunner(FileDialogRunner runner);

// Commands that open the editor, the recordings browser, the upload windows
// and the video windows. Those windows belong to parts of the program that
// are not here yet: the commands keep their place in the menus and the live
// view's wiring, open nothing, and bring this window forward where the
// closed window would have.
#include "app/LiveWindow.h"
#include "app/MainWindow.h"
#include "controller/CLiveLib.h"
#include "settings/Options.h"
#include "ui_MainWindow.h"

void MainWindow::AddEditor() {
    // The live view closes the Tools menu while a file plays or records.
    if (!ui->menuTools->isEnabled()) {
        return;
    }
}

void MainWindow::HideEditor() { ActivateMe(); }

void MainWindow::FileForPlaying() { live_->PlayFileClicked(); }

void MainWindow::FileForRecording() { live_->RecordFileClicked(); }

void MainWindow::ChooseFile(const QObject *receiver, const char *method, QString root,
                            QString name, QString filter, int type) {
    Q_UNUSED(receiver)
    Q_UNUSED(method)
    Q_UNUSED(root)
    Q_UNUSED(name)
    Q_UNUSED(filter)
    Q_UNUSED(type)
}

void MainWindow::ShowFTP() {
    if (options_->m_FTP) {
        OpenFTP(controller_->playFile, 0);
    }
}

void MainWindow::OpenFTP(QString file, int update) {
    Q_UNUSED(file)
    Q_UNUSED(update)
}

// The mailbox, DIRA, file and story transfers open no window of their own.
void MainWindow::ShowAFT() {}
void MainWindow::ShowDIRA() {}
void MainWindow::ShowFT() {}
void MainWindow::ShowSTORY() {}

void MainWindow::OpenAFT(QString file, int update) {
    Q_UNUSED(file)
    Q_UNUSED(update)
}

void MainWindow::OpenDIRA(QString file, int update) {
    Q_UNUSED(file)
    Q_UNUSED(update)
}

void MainWindow::OpenFT(QString file, bool update) {
    Q_UNUSED(file)
    Q_UNUSED(update)
}

void MainWindow::OpenSTORY(QString file, bool update) {
    Q_UNUSED(file)
    Q_UNUSED(update)
}

void MainWindow::AfterUploadHidden() { ActivateMe(); }

void MainWindow::HideFTPUpload() { AfterUploadHidden(); }
void MainWindow::HideAFTUpload() { AfterUploadHidden(); }
void MainWindow::HideDIRAUpload() { AfterUploadHidden(); }
void MainWindow::HideFTUpload() { AfterUploadHidden(); }
void MainWindow::HideSTORYUpload() { AfterUploadHidden(); }

// A video station runs audio only until the camera's part is here: no
// viewfinder and no preview are made.
void MainWindow::CheckVideoInUpdate() {}

void MainWindow::ShowVideoIn(bool on) { Q_UNUSED(on) }

void MainWindow::ShowVideoPlay(bool on) { Q_UNUSED(on) }

// Commands that open the editor, the recordings browser, the upload windows
// and the video windows. Those windows belong to later parts of the program:
// the editor and the FTP upload window come through the makers the window is
// given; the others are not here yet, and their commands keep their place in
// the menus and the live view's wiring and open nothing.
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
    if (editor_ != nullptr) {
        editor_->show();
        return;
    }
    if (!makers_.editor) {
        return;
    }
    editor_ = makers_.editor(this);
    connections_.Connect(editor_, &EditorWindow::hideme, this, &MainWindow::HideEditor,
                         "HideEditor", Qt::QueuedConnection);
    editor_->setPath(options_->m_DefaultRecordingFolder);
    editor_->newfileselected(controller_->playFile, controller_->playIndex);
    editor_->setAFT(options_->m_AFT);
    editor_->setDIRA(options_->m_DIRA);
    editor_->setFTP(options_->m_FTP);
    editor_->show();
    editor_->raise();
}

// The editor goes when it closes and is made again on the next use.
void MainWindow::HideEditor() {
    delete editor_;
    editor_ = nullptr;
    ActivateMe();
}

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
    if (update != 0) {
        // Only a window the user opened follows the file.
        if (ftpUpload_ != nullptr) {
            ftpUpload_->init(file);
        }
        return;
    }
    if (ftpUpload_ == nullptr) {
        if (!makers_.ftpUpload) {
            return;
        }
        ftpUpload_ = makers_.ftpUpload(this);
        connections_.Connect(ftpUpload_, &UploadWindow::hideme, this, &MainWindow::HideFTPUpload,
                             "HideFTPUpload", Qt::QueuedConnection);
        connections_.Connect(live_, &LiveBase::UpdateUploadFile, ftpUpload_, &UploadWindow::init,
                             "init", Qt::AutoConnection);
    }
    ftpUpload_->init(file);
    ftpUpload_->show();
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

void MainWindow::AfterUploadHidden() {
    if (editor_ != nullptr) {
        editor_->raise();
    } else {
        ActivateMe();
    }
}

void MainWindow::HideFTPUpload() {
    if (ftpUpload_ != nullptr) {
        ftpUpload_->hide();
    }
    AfterUploadHidden();
}
void MainWindow::HideAFTUpload() { AfterUploadHidden(); }
void MainWindow::HideDIRAUpload() { AfterUploadHidden(); }
void MainWindow::HideFTUpload() { AfterUploadHidden(); }
void MainWindow::HideSTORYUpload() { AfterUploadHidden(); }

// A video station runs audio only until the camera's part is here: no
// viewfinder and no preview are made.
void MainWindow::CheckVideoInUpdate() {}

void MainWindow::ShowVideoIn(bool on) { Q_UNUSED(on) }

void MainWindow::ShowVideoPlay(bool on) { Q_UNUSED(on) }

// Phone books the user adds: a CSV file copied into the phone-book folder, or
// a download from an address typed into the URL dialog (or given by the
// settings dialog's Load now).
#include "app/MainWindow.h"
#include "app/common/DialogRunner.h"
#include "stations/ChooseURL.h"
#include "stations/choosestation.h"

#include <QMessageBox>

void MainWindow::PhonebookFromFile() {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::OpenFile;
    request.parent = this;
    request.caption = tr("Add phonebook from a file");
    request.filter = tr("csv Files (*.csv)");
    // A cancelled dialog hands on an empty name, which the chooser ignores.
    chooser_->AddPhonebookFromFile(RunFileDialog(request));
    ActivateMe();
}

void MainWindow::PhonebookFromInternet(QString url) {
    if (urlDialog_ == nullptr) {
        urlDialog_ = new ChooseURL(this);
        connections_.Connect(urlDialog_, &ChooseURL::NewURL, this, &MainWindow::NewPhonebookURL,
                             "NewPhonebookURL", Qt::QueuedConnection);
        connections_.Connect(urlDialog_, &ChooseURL::hideme, this, &MainWindow::HideChooseURL,
                             "HideChooseURL", Qt::QueuedConnection);
    }
    if (url.isEmpty()) {
        urlDialog_->show();
    } else {
        urlDialog_->showWithURL(url);
    }
}

void MainWindow::PhonebookFromInternetMenu() { PhonebookFromInternet(QString()); }

// Only a download the user asked for here reports its success; the chooser's
// own updates of a book stay quiet.
void MainWindow::NewPhonebookURL(QString url) {
    const QMetaObject::Connection announce =
        connect(chooser_, &choosestation::PhonebookFromInternetOk, this,
                &MainWindow::PhonebookFromInternetOk, Qt::AutoConnection);
    const bool failed = chooser_->AddPhonebookFromInternet(url);
    if (urlDialog_ != nullptr) {
        // A failure keeps the dialog open for a corrected address.
        urlDialog_->ready(failed ? 1 : 0);
    }
    disconnect(announce);
}

void MainWindow::PhonebookFromInternetOk() {
    QMessageBox box(QMessageBox::Information, tr("Load PhoneBook"),
                    tr("Phone book loaded succesfully"), QMessageBox::NoButton, this);
    RunMessageBox(&box);
}

void MainWindow::HideChooseURL() {
    delete urlDialog_;
    urlDialog_ = nullptr;
    ActivateMe();
}

// The interface language, switched while the program runs: the translation
// is loaded from the program's resources and every open window takes its
// texts again.
#include "app/LiveWindow.h"
#include "app/MainWindow.h"
#include "app/about.h"
#include "app/common/DialogRunner.h"
#include "settings/Options.h"
#include "settings/chooseaudioio.h"
#include "settings/swupdate.h"
#include "stations/choosestation.h"
#include "ui_MainWindow.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTranslator>

namespace {

const char kWindowTitle[] = "ORVI LIVE FL";

} // namespace

void MainWindow::retranslate(QLocale::Language language) {
    if (language == language_) {
        return;
    }
    language_ = language;
    loadLanguage(language == QLocale::AnyLanguage ? QLocale::system().language() : language);

    ui->retranslateUi(this);
    setWindowTitle(QLatin1String(kWindowTitle));
    // The video dialog and the mailbox window join here once they are part
    // of the program.
    if (live_ != nullptr) {
        live_->retranslate();
    }
    if (about_ != nullptr) {
        about_->retranslate();
    }
    if (chooser_ != nullptr) {
        chooser_->retranslate();
    }
    if (options_ != nullptr) {
        options_->retranslate();
    }
    if (updateDialog_ != nullptr) {
        updateDialog_->retranslate();
    }
    if (audioDialog_ != nullptr) {
        audioDialog_->retranslate();
    }
    if (editor_ != nullptr) {
        editor_->retranslate();
    }
    if (ftpUpload_ != nullptr) {
        ftpUpload_->retranslate();
    }
}

void MainWindow::loadLanguage(QLocale::Language language) {
    if (translator_ != nullptr) {
        QCoreApplication::removeTranslator(translator_);
        delete translator_;
        translator_ = nullptr;
    }
    if (language == QLocale::English) {
        return;
    }
    translator_ = new QTranslator(this);
    if (translator_->load(QStringLiteral(":/translation_%1.qm").arg(QLocale(language).bcp47Name()))) {
        QCoreApplication::installTranslator(translator_);
        return;
    }
    // The system's language falls back to English without a word.
    if (language_ != QLocale::AnyLanguage) {
        QMessageBox box(QMessageBox::Warning, tr("Language"),
                        tr("Cannot find %1 Translation Resource")
                            .arg(QLocale::languageToString(language)),
                        QMessageBox::NoButton, this);
        RunMessageBox(&box);
    }
    language_ = QLocale::English;
    delete translator_;
    translator_ = nullptr;
}

// What the settings dialog does at once, before OK: section switches show
// and hide their rows, folder choosers fill their fields, Load now stores
// the phone-book account and asks for the book, Reload asks for a new
// remote configuration, Cancel closes without saving.
#include "settings/Options.h"

#include "app/common/AppGlobals.h"
#include "app/common/DialogRunner.h"
#include "settings/ShownWidgets.h"
#include "ui_Options.h"

#include <QCoreApplication>
#include <QSettings>
#include <QThread>

namespace {

// Lets the label's "Loading..." be drawn before the request leaves.
constexpr unsigned long kLabelDrawPauseMs = 50;

} // namespace

void Options::on_FTP_toggled(bool on) {
    SetShown({ui->FTPservername_label, ui->FTPservername, ui->FTP_uploadurl_label,
              ui->FTP_uploadURL, ui->FTP_uploaddir_label, ui->FTP_uploadDir,
              ui->FTP_uploaduser_label, ui->FTP_uploadUser, ui->FTP_uploadpassword_label,
              ui->FTP_uploadPassword, ui->FTP_reporter_label, ui->FTP_reporter,
              ui->FTP_organisation_label, ui->FTP_organisation, ui->FTP_country_label,
              ui->FTP_country},
             on);
    // A server list fixed by the remote configuration is not shown.
    const bool listShown =
        on && !inisettings->value(QStringLiteral("Upload/FTP/ServersFixed"), false).toBool();
    SetShown({ui->servers, ui->newServer, ui->removeServer}, listShown);
}

void Options::on_AFT_toggled(bool on) {
    SetShown({ui->uploadurl_label, ui->uploadURL, ui->uploaduser_label, ui->uploadUser,
              ui->uploadpassword_label, ui->uploadPassword, ui->reporter_label, ui->reporter,
              ui->organisation_label, ui->organisation},
             on);
}

void Options::on_DIRA_on_toggled(bool on) {
    SetShown({ui->DIRA_url_label, ui->DIRA_URL, ui->DIRA_user_label, ui->DIRA_user,
              ui->DIRA_password_label, ui->DIRA_password, ui->DIRA_author_label, ui->DIRA_author,
              ui->DIRA_id_label, ui->DIRA_id},
             on);
}

void Options::on_FT_toggled(bool on) {
    SetShown({ui->FTlabelSN, ui->FTsurname, ui->FTtabelGN, ui->FTgivenname, ui->FTlabelTP,
              ui->FTtelphone},
             on);
}

// The FTP destination row is only ever hidden here: it is not offered.
void Options::on_STORY_on_toggled(bool on) {
    SetShown({ui->StoryDir, ui->STORY_Cloud_on, ui->STORY_Cloud_dest, ui->STORY_author_label,
              ui->STORY_author, ui->STORY_organisation_label, ui->STORY_organisation},
             on);
    if (!on) {
        SetShown({ui->STORY_FTP_on, ui->STORY_FTP_dest}, false);
    }
}

void Options::on_AutoCallForward_toggled(bool on) {
    SetShown({ui->number_label, ui->number, ui->numberoff_label, ui->numberoff}, on);
}

// The switch follows the box at once, so Cancel keeps it.
void Options::on_presence_toggled(bool on) {
    m_Presence = on;
    SetShown({ui->presencemax_label, ui->presencemax}, on);
}

void Options::on_uploadUser_textChanged(QString) {}
void Options::on_uploadPassword_textChanged(QString) {}
void Options::on_reporter_textChanged(QString) {}
void Options::on_organisation_textChanged(QString) {}
void Options::on_FTsurname_textChanged(QString) {}
void Options::on_FTtelphone_textChanged(QString) {}
void Options::on_autoloadrec_clicked(bool) {}
void Options::on_autoplayfile_clicked(bool) {}
void Options::on_SelectEmberTagColor() {}
void Options::CheckAFT() {}
void Options::CheckFT() {}

QString Options::AskForFolder(const QString &caption, const QString &start) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Folder;
    request.parent = this;
    request.caption = caption;
    request.directory = start;
    return RunFileDialog(request);
}

// A cancelled chooser leaves the field as it was; OK stores the folder.
void Options::on_ChooseLocation_clicked() {
    const QString folder =
        AskForFolder(tr("Choose location to record to"), m_DefaultRecordingFolder);
    if (!folder.isEmpty()) {
        ui->recordinglocation->setText(folder);
    }
}

void Options::on_StoryDir_clicked() {
    const QString folder = AskForFolder(tr("Choose Cloud Directory"), m_STORYCloud);
    if (!folder.isEmpty()) {
        ui->STORY_Cloud_dest->setText(folder);
    }
}

void Options::NewDefaultFolder(QString folder) {
    show();
    activateWindow();
    raise();
    setFocus();
    if (!folder.isEmpty()) {
        ui->recordinglocation->setText(folder);
    }
}

// The account is stored at once, before the book is asked for: the
// download asks for it through GetPhonebookCredentials, which gives it to
// this address only. The URL dialog's last address belonged to the old book.
void Options::on_LoadPhonebook_clicked() {
    const QString url = ui->pbURL->text();
    if (url != m_pbURL) {
        inisettings->remove(QStringLiteral("Last phonebook URL"));
    }
    m_pbURL = url;
    m_pbUser = ui->pbuser->text();
    m_pbPassword = ui->pbpassword->text();
    inisettings->setValue(QStringLiteral("Options/pbURL"), m_pbURL);
    inisettings->setValue(QStringLiteral("Options/epbUser"), encrypt(m_pbUser));
    inisettings->setValue(QStringLiteral("Options/epbPassword"), encrypt(m_pbPassword));
    emit NewPbURL(url);
}

void Options::on_update_config_clicked() {
    ui->config_lastloaded->setText(tr("Loading..."));
    QThread::msleep(kLabelDrawPauseMs);
    QCoreApplication::processEvents();
    emit reloadConfig();
}

void Options::on_Cancel_clicked() { emit hideme(); }

QString Options::EmberTagColor() { return QString(); }

void Options::changeEmberName(const QString &name, int groupTag) {
    m_EmberName = name;
    m_EmberGroupTag = groupTag;
    inisettings->setValue(QStringLiteral("Options/Ember/Name"), m_EmberName);
    inisettings->setValue(QStringLiteral("Options/Ember/GroupTag"), m_EmberGroupTag);
}

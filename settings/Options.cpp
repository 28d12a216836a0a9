#include "settings/Options.h"

#include "app/common/AppGlobals.h"
#include "engine/base/Capabilities.h"
#include "engine/base/EngineTypes.h"
#include "settings/CredentialCharsValidator.h"
#include "settings/EntryFieldValidator.h"
#include "settings/ShownWidgets.h"
#include "ui_Options.h"

#include <QLocale>
#include <QSettings>

namespace {

// The protocol table the program offers.
constexpr int kProtocolEdition = 31;

// The interface languages besides English and the system's, in menu order.
const QLocale::Language kOfferedLanguages[] = {QLocale::German, QLocale::Spanish, QLocale::Italian,
                                               QLocale::Dutch, QLocale::Portuguese};

// A language's own name of itself, as a menu shows it: its first word with a
// capital ("español" -> "Español").
QString LanguageMenuName(QLocale::Language language) {
    QString name = QLocale(language).nativeLanguageName().section(QLatin1Char(' '), 0, 0);
    if (!name.isEmpty()) {
        name[0] = name[0].toUpper();
    }
    return name;
}

} // namespace

Options::Options(QWidget *parent) : QDialog(parent), ui(new Ui::Options) {
    ui->setupUi(this);
    ui->tabWidget->setCurrentIndex(0);
    m_EmberOn = false;

    AdjustPagesToProtocols();
    SetShown({ui->orvi_password, ui->orvi_password_label, ui->orvi_server, ui->orvi_server_label,
              ui->AutoCallForward},
             false);
    LoadGeometry();
    PrepareCredentialFields();
    SwitchUploadsOff();
    HideUnofferedOptions();
    FillLanguages();
    ui->rtp_timeout_label->hide();
    ui->rtp_timeout->hide();
    grabGesture(Qt::TapAndHoldGesture);

    MovePlainCredentials();
    LoadSettings();
    initSIPIdentitiesList();
}

Options::~Options() { delete ui; }

// The relay page only when the engine offers the relay protocol, the SIP
// page only when it offers SIP.
void Options::AdjustPagesToProtocols() {
    bool relay = false;
    bool sip = false;
    if (const ProtocolEntry *entry = GetProtocols(kProtocolEdition)) {
        for (; entry->id != -1; ++entry) {
            relay = relay || entry->id == ProtocolVemla;
            sip = sip || entry->id == ProtocolSIP;
        }
    }
    if (!relay) {
        ui->tabWidget->removeTab(ui->tabWidget->indexOf(ui->tab_ORVI));
    }
    if (!sip) {
        ui->tabWidget->removeTab(ui->tabWidget->indexOf(ui->tab_SIP));
    }
}

// Passwords show only while they are typed. Credentials are kept as 8-bit
// text, so their fields take no character beyond Latin-1: such a character
// would be stored as a zero and the login would fail without a word.
void Options::PrepareCredentialFields() {
    for (QLineEdit *password : {ui->FTP_uploadPassword, ui->Password, ui->uploadPassword,
                                ui->pbpassword, ui->DIRA_password, ui->extra_id_Password}) {
        password->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    }
    ui->AFT->setText(QStringLiteral("DigaMailbox"));

    auto *latin1 = new CredentialCharsValidator(this);
    for (QLineEdit *credential :
         {ui->User, ui->Password, ui->pbuser, ui->pbpassword, ui->orvi_user, ui->orvi_password,
          ui->uploadUser, ui->uploadPassword, ui->DIRA_user, ui->DIRA_password, ui->FTP_uploadUser,
          ui->FTP_uploadPassword, ui->extra_id_User, ui->extra_id_Password}) {
        credential->setValidator(latin1);
    }

    auto *noComma = new EntryFieldValidator(this);
    for (QLineEdit *entryField :
         {ui->FTPservername, ui->FTP_uploadURL, ui->FTP_uploadDir, ui->extra_id_name,
          ui->extra_id_server, ui->extra_id_displayname}) {
        entryField->setValidator(noComma);
    }
}

// The upload services, the extra identities, start-up connection and the
// mailbox are not offered: they start switched off with their groups hidden
// and the Upload page removed.
void Options::SwitchUploadsOff() {
    m_FTP = false;
    ui->FTP->setChecked(false);
    on_FTP_toggled(false);
    SetShown({ui->FTP_exportgroup, ui->STORY_FTP_on, ui->STORY_FTP_dest, ui->FT_group,
              ui->STORY_group, ui->extra_id_on_frame, ui->DIRA_exportgroup, ui->AutoConnect_frame,
              ui->AFT_exportgroup, ui->presenceframe},
             false);
    m_FT = false;
    m_STORY = false;
    m_ExtraIDOn = 0;
    m_DIRA = false;
    m_AutoConnectAtStartup = false;
    m_AFT = false;

    m_Presence = false;
    m_PresenceMax = 0;
    ui->presencemax->addItem(tr("Last 5 Connected"));
    ui->presencemax->addItem(tr("All"));
    ui->presence->setChecked(false);

    ui->DIRA_on->setChecked(m_DIRA);
    on_DIRA_on_toggled(m_DIRA);
    ui->tabWidget->removeTab(ui->tabWidget->indexOf(ui->tab_upload));
}

// Options this program does not offer: their groups stay hidden and their
// values off.
void Options::HideUnofferedOptions() {
    SetShown({ui->Project, ui->frameEdit, ui->returnrecord_frame, ui->autoloadrec_frame,
              ui->callforwardframe, ui->autoanswer, ui->configframe, ui->frameLogging,
              ui->statuslight_frame, ui->autoplayfile},
             false);
    m_AutoAnswer = false;
    m_LoggingLevel = 0;
    m_ShowStatusLight = false;
    m_EmberNameAsTitle = false;
    m_EmberNameAsTag = false;
}

// English, the system's language, then the translated languages, each in
// its own name; the item data is the QLocale::Language kept as the setting.
void Options::FillLanguages() {
    ui->LanguageSet->clear();
    ui->LanguageSet->addItem(QLocale::languageToString(QLocale::English), QLocale::English);
    ui->LanguageSet->addItem(tr("System Locale (%1)").arg(QLocale::system().nativeLanguageName()),
                             0);
    for (QLocale::Language language : kOfferedLanguages) {
        ui->LanguageSet->addItem(LanguageMenuName(language), language);
    }
}

// The settings dialog as the user meets it: the page chosen, the form filled
// from the settings in force at every showing (so edits left by Cancel are
// gone), the window kept where the user left it, and the texts refreshed on
// a change of language.
#include "settings/Options.h"

#include "app/common/AppGlobals.h"
#include "app/common/WindowHelpers.h"
#include "settings/ShownWidgets.h"
#include "ui_Options.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSettings>

namespace {

const char kGeometryKey[] = "Geometry/Options";

// A stored frame whose top is above this line has its title bar hidden under
// the top of the screen; it is moved down to it.
constexpr int kLowestFrameTop = 20;

// One page alone: the tab bar collapses. Every page: the tabs show.
const char kSinglePageTabs[] = "QTabBar::tab{ height: 0px; }";
const char kAllPagesTabs[] = "QTabBar::tab{ height: 2em; }";

// The recording-stream choices and the value each stores; 3 is no choice.
struct RecordingStream {
    const char *text;
    int value;
};
const RecordingStream kRecordingStreams[] = {
    {QT_TRANSLATE_NOOP("Options", "Microphone as wav"), 0},
    {QT_TRANSLATE_NOOP("Options", "Mix as wav"), 1},
    {QT_TRANSLATE_NOOP("Options", "Return stream as wav"), 2},
    {QT_TRANSLATE_NOOP("Options", "Microphone and Return stream as separate channels"), 4},
};

// The presence count offered by the first item of presencemax.
constexpr int kLastConnectedStations = 5;

QString StoredText(const char *key) {
    return inisettings->value(QLatin1String(key), QString()).toString();
}

} // namespace

// Where the dialog was last, or centred on its parent the first time.
void Options::LoadGeometry() {
    const QRect frame = frameGeometry();
    QRect around;
    if (parentWidget() != nullptr) {
        around = parentWidget()->geometry();
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        around = screen->availableGeometry();
    }
    const int centreX = (around.left() + around.right()) / 2;
    const int centreY = (around.top() + around.bottom()) / 2;
    const QRect centred(centreX - (frame.width() - 1) / 2, centreY - (frame.height() - 1) / 2,
                        frame.width(), frame.height());
    m_geometry = inisettings->value(QLatin1String(kGeometryKey), centred).toRect();
    if (m_geometry.top() < kLowestFrameTop) {
        m_geometry.setTop(kLowestFrameTop);
    }
}

void Options::showTab(int index) {
    if (index >= 0 && index < ui->tabWidget->count()) {
        ui->tabWidget->setCurrentIndex(index);
        ui->tabWidget->setStyleSheet(QLatin1String(kSinglePageTabs));
    } else {
        ui->tabWidget->setStyleSheet(QLatin1String(kAllPagesTabs));
    }
}

// The order matters: setting a box runs its handler, and later steps rely
// on what earlier ones showed or hid.
void Options::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    initNICList();

    const int emberPage = ui->tabWidget->indexOf(ui->tab_ember);
    if (m_EmberOn && emberPage < 0) {
        ui->tabWidget->addTab(ui->tab_ember, QStringLiteral("Ember+"));
    } else if (!m_EmberOn && emberPage >= 0) {
        ui->tabWidget->removeTab(emberPage);
    }

    ui->extra_id_on->setChecked(m_ExtraIDOn != 0);
    if (m_ExtraIDOn == 0) {
        ui->extra_ids_frame->hide();
    }
    initSIPIdentitiesList();
    initFTPServerList();

    FillUploadPage();

    ui->Password->setText(m_DefaultPassword);
    ui->User->setText(m_DefaultUser);
    ui->sipdisplayname->setText(m_SipDisplayname);
    ui->sipserveredit->setText(m_DefaultSipServer);
    ui->rtpportedit->setText(QString::number(m_RTPPort));
    ui->ipv6->setChecked(m_EnableIPV6 != 0);
    ui->autoanswer->setChecked(m_AutoAnswer);

    ui->orvi_password->setText(m_DefaultOrviPassword);
    ui->orvi_user->setText(m_DefaultOrviUser);
    ui->orvi_name->setText(m_OrviDisplayname);

    ui->pbURL->setText(m_pbURL);
    ui->pbuser->setText(m_pbUser);
    ui->pbpassword->setText(m_pbPassword);
    ui->AutoLoadPhonebook->setChecked(m_pbAutoLoad);
    ui->AutoConnectAtStartup->setChecked(m_AutoConnectAtStartup);
    ui->MicMuteNotCue->setChecked(m_MicMuteNotCue);
    ui->recordinglocation->setText(m_DefaultRecordingFolder);
    ui->AutoUpdateCheck->setChecked(m_AutoCheckUpdates);
    ui->connectionquality->setChecked(m_ShowConnectionQuality);

    FillRecordingStream();

    ui->autoloadrec->setChecked(m_AutoLoadRecording);
    ui->buttonguard->setChecked(m_ButtonGuard);
    ui->micFaderAsLevel->setChecked(m_MicFaderAsLevel);
    ui->micsliderlock->setChecked(m_MicSliderLock);
    ui->AutoCallForward->setChecked(m_AutoCallForward);
    ui->rt_clock->setChecked(m_ShowClock);
    ui->number->setText(m_CFNumber);
    ui->numberoff->setText(m_CFNumberOff);
    on_AutoCallForward_toggled(m_AutoCallForward);

    ui->config_lastloaded->setText(tr("Last loaded: ") + m_ConfigLoaded);
    ui->LoggingLevel->setCurrentIndex(m_LoggingLevel);
    ui->LoggingDays->setCurrentIndex(m_LoggingDays);

    ui->emberport->setText(QString::number(m_EmberPort));
    ui->embername->setText(m_EmberName);
    ui->emberastitle->setChecked(m_EmberNameAsTitle);
    ui->emberastag->setChecked(m_EmberNameAsTag);
    ui->EmberTagColor->setStyleSheet(
        QStringLiteral("QFrame{background-color: %1}").arg(EmberTagColor()));

    ui->statuslight->setChecked(m_ShowStatusLight);
    ui->autoplayfile->setChecked(m_AutoPlayFile);

    const int language = ui->LanguageSet->findData(m_LanguageSet);
    if (language >= 0) {
        ui->LanguageSet->setCurrentIndex(language);
    }

    setFocus();
    AdjustWindowPosition(this, &m_geometry);

    SetShown({ui->presencemax, ui->presencemax_label}, m_Presence);
    ui->presencemax->setCurrentIndex(m_PresenceMax == kLastConnectedStations ? 0 : 1);
    ui->editFadeType->setCurrentIndex(m_FadeType);
}

void Options::FillUploadPage() {
    ui->FTP_country->setText(m_FTPCountry);
    ui->FTP_organisation->setText(m_FTPOrganisation);
    ui->FTP_reporter->setText(m_FTPReporter);
    ui->FTP->setChecked(m_FTP);

    ui->DIRA_URL->setText(m_DIRAURL);
    ui->DIRA_user->setText(m_DIRAUser);
    ui->DIRA_password->setText(m_DIRAPassword);
    ui->DIRA_author->setText(m_DIRAAuthor);
    ui->DIRA_id->setText(m_DIRAOrganisation);
    ui->DIRA_on->setChecked(m_DIRA);

    // The story transfer's reporter is kept by the transfer window itself.
    ui->FTgivenname->setText(StoredText("Upload/FT/GivenName"));
    ui->FTsurname->setText(StoredText("Upload/FT/FamilyName"));
    ui->FTtelphone->setText(StoredText("Upload/FT/TelephoneNumber"));
    ui->FT->setChecked(m_FT);

    // The cloud button is not set: the two exclude each other, so it follows.
    ui->STORY_FTP_on->setChecked(m_STORYOutput != 0);
    ui->STORY_Cloud_dest->setText(m_STORYCloud);
    ui->STORY_author->setText(m_STORYAuthor);
    ui->STORY_organisation->setText(m_STORYOrganisation);
    ui->STORY_on->setChecked(m_STORY);

    ui->uploadURL->setText(m_UploadURL);
    ui->reporter->setText(m_Reporter);
    ui->organisation->setText(m_Organisation);
    ui->uploadUser->setText(m_UploadUser);
    ui->uploadPassword->setText(m_UploadPassword);
}

// Built at every showing so that the texts follow the language. A stored
// value that is no choice leaves no item current; OK then stores 0.
void Options::FillRecordingStream() {
    ui->returnrecord->hide();
    ui->comboRecord->clear();
    for (const RecordingStream &stream : kRecordingStreams) {
        ui->comboRecord->addItem(tr(stream.text), stream.value);
    }
    ui->comboRecord->setVisible(true);
    ui->labelRecording->setVisible(true);
    ui->comboRecord->setCurrentIndex(ui->comboRecord->findData(m_ReturnStreamRecording));
}

void Options::hideEvent(QHideEvent *event) {
    closeEvent(nullptr);
    QDialog::hideEvent(event);
}

// The event is left accepted, so a close from the title bar hides the
// dialog without hideme. Called without an event by hideEvent.
void Options::closeEvent(QCloseEvent *event) {
    Q_UNUSED(event)
    m_geometry = frameGeometry();
    inisettings->setValue(QLatin1String(kGeometryKey), m_geometry);
}

void Options::resizeEvent(QResizeEvent *event) { QDialog::resizeEvent(event); }

// Key releases travel on to the parent.
void Options::keyReleaseEvent(QKeyEvent *event) { event->ignore(); }

// The language list, the presence and recording-stream items and the
// mailbox's name are not the form's: they keep their texts. The stamp of the
// last configuration comes back at the next showing. The form would also
// clear the tab bar's style, which is no text: the page choice stays.
void Options::retranslate() {
    const QString tabBarStyle = ui->tabWidget->styleSheet();
    ui->retranslateUi(this);
    ui->tabWidget->setStyleSheet(tabBarStyle);
    ui->AFT->setText(QStringLiteral("DigaMailbox"));
}

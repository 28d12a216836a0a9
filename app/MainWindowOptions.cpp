// The settings in force reach the rest of the program, and the dialogs the
// window owns are shown and hidden.
#include "app/LiveWindow.h"
#include "app/MainWindow.h"
#include "app/about.h"
#include "controller/CLiveLib.h"
#include "settings/Options.h"
#include "settings/chooseaudioio.h"
#include "settings/swupdate.h"
#include "stations/choosestation.h"
#include "ui_MainWindow.h"

#include <QComboBox>

namespace {

// Stations watched for presence when the dialog offers the last connected
// ones (its list's first entry); 0 watches every station.
constexpr int kLastConnectedWatched = 5;

// Looks the combo box up by object name anywhere below the dialog. Index 0 gives 5; another index,
// no selection (-1) or a missing box gives 0, which watches every station.
int PresenceCount(const Options *options) {
    const auto *choice = options->findChild<QComboBox *>(QStringLiteral("presencemax"));
    return choice != nullptr && choice->currentIndex() == 0 ? kLastConnectedWatched : 0;
}

} // namespace

// Copies the dialog's values to the parts that use them and may run any number of times. The
// options dialog and the controller must exist; the chooser, the live view and the editor are
// skipped while they are null. A view made later fetches its settings through initLiveWindow, and
// AddEditor gives a new editor its folder.
void MainWindow::SetOptions() {
    const Options &o = *options_;
    CLiveLib &c = *controller_;
    c.showQuality = o.m_ShowConnectionQuality;
    c.recordMix = o.m_ReturnStreamRecording;
    c.autoLoadRecording = o.m_AutoLoadRecording;
    c.SetDefaultUser(o.m_DefaultUser, o.m_DefaultPassword, o.m_SipDisplayname);
    c.SetDefaultOrviUser(o.m_DefaultOrviUser, o.m_DefaultOrviPassword, o.m_OrviDisplayname);
    c.SetNIC(o.m_Nic);
    c.SetXTalkCompensation(o.m_XTalkCompensation);
    c.callForwardOn = o.m_AutoCallForward;
    c.callForwardNumber = o.m_CFNumber;
    c.callForwardOffNumber = o.m_CFNumberOff;
    c.localPort = o.m_RTPPort;
    c.sipServer = o.m_DefaultSipServer.toLatin1();
    c.extraIdentities = o.m_ExtraIDList;
    c.enableIPv6 = o.m_EnableIPV6;
    c.sipDscp = o.m_SipDscp;
    c.sipTransport = o.m_SipTransport;
    c.sipSessionTimer = o.m_SipSessiontimer;
    c.rtpTimeout = o.m_RtpTimeOut;
    c.presenceOn = o.m_Presence;
    c.autoAnswer = o.m_AutoAnswer;
    if (chooser_ != nullptr) {
        chooser_->setSipServer(o.m_DefaultSipServer, o.m_DefaultUser);
        chooser_->setPresence(o.m_Presence, PresenceCount(options_));
    }
    if (live_ != nullptr) {
        GiveLiveViewItsSettings();
    }
    if (editor_ != nullptr) {
        editor_->setPath(o.m_DefaultRecordingFolder);
    }
    // Comes last and costs nothing when the language is unchanged, because retranslate then
    // returns at once. Otherwise it renews the texts of the windows that exist.
    retranslate(static_cast<QLocale::Language>(o.m_LanguageSet));
}

// SetOptions has already handed an open editor its folder; what is left here are the menu entries
// and the editor's upload switches.
void MainWindow::NewOptions() {
    SetOptions();
    // A menu's place in the menu bar is shown or hidden through its action, not through the menu
    // widget itself.
    ui->menuPresence->menuAction()->setVisible(options_->m_Presence);
    // The mailbox entry keeps what it was given at the start.
    ui->actionFTP->setVisible(options_->m_FTP);
    ui->actionDIRA->setVisible(options_->m_DIRA);
    ui->actionFT->setVisible(options_->m_FT);
    ui->actionSTORY->setVisible(options_->m_STORY);
    if (editor_ != nullptr) {
        editor_->setDIRA(options_->m_DIRA);
        editor_->setFTP(options_->m_FTP);
    }
}

void MainWindow::LiveActive(bool on) { chooser_->setState(on); }

void MainWindow::ShowAboutWindow() { about_->show(); }

void MainWindow::ShowLiveWindow() {
    about_->hide();
    ActivateMe();
}

void MainWindow::ChooseStations() { chooser_->show(); }

// Hidden and not deleted: the chooser keeps the current station and is used by other methods
// without a null check.
void MainWindow::HideChooseStation() {
    chooser_->hide();
    ActivateMe();
}

void MainWindow::HideSWUpdate() {
    updateDialog_->hide();
    ActivateMe();
}

void MainWindow::SelectAudioIO() { audioDialog_->show(); }

// The camera's dialog comes with video.
void MainWindow::SelectVideoIO() {}

// The tab is chosen before the dialog appears; raise brings forward one that was already open
// behind another window.
void MainWindow::ShowOptions(int tab) {
    options_->showTab(tab);
    options_->show();
    options_->raise();
}

void MainWindow::ShowOptions() { ShowOptions(-1); }

void MainWindow::HideOptions() {
    options_->hide();
    ActivateMe();
}

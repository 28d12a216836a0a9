// The live view's form and what shows on it: initial state, sizing, the
// clock, the display symbols, the LED, the cue button, Talk Back, the faders
// and the keys.
#include "app/LiveWindow.h"

#include "app/CueLevels.h"
#include "app/common/AppGlobals.h"
#include "controller/CLiveLib.h"
#include "stations/StationProfile.h"
#include "ui_LiveWindow.h"

#include <QKeyEvent>
#include <QSettings>
#include <QTime>
#include <QTimer>

namespace {

// setupWindow reads these keys and StoreFaderPositions writes them. The stored numbers are slider
// positions, not dB.
const char kMicLevelKey[] = "Buttons/MicLevel";
const char kHeadPhoneLevelKey[] = "Buttons/HPLevel";
constexpr int kDefaultFaderPosition = 20; // 0 dB on the gain scale
constexpr int kHeadPhoneZero = 20;        // the headphone fader's 0 dB position
constexpr double kMutedDb = -100.0;
// Values truncated below this read as silence.
constexpr int kSilentBelowDb = -59;
// Talk Back: the return comes back this long after the talk key is let go.
constexpr int kUntalkDelayMs = 300;
constexpr int kPushToTalkBottomGapPx = 16;

QString BorderImage(const QString &image) {
    return QStringLiteral("QPushButton{border-image: url(:/%1);}").arg(image);
}

} // namespace

// Static, so a newly built view continues the alternation that UpdateCall drives instead of
// restarting it.
LiveWindow::AlternatingDisplays LiveWindow::alternating;

// setupUi comes first because everything after it uses the form's widgets. It also connects slots
// named on_<widget>_<signal>, which is why on_MicLevel_valueChanged and its like have no connect
// call here; renaming such a widget or slot breaks the link without a compile error. setupWindow
// comes last, so the values it sets already reach the connected slots.
LiveWindow::LiveWindow(QWidget *parent) : LiveBase(parent), ui(new Ui::LiveWindow) {
    ui->setupUi(this);
    SetMicImage("Off");
    connect(ui->CueButton, &QWidget::customContextMenuRequested, this,
            &LiveBase::on_micContextMenu);
    // A fontsize of 10 gives labels 18 px high and 32 px wide. setValueLabel takes its text size
    // and offsets from that height.
    const int labelHeight = static_cast<int>(fontsize * 9 / 5);
    for (QLabel *label : {ui->labelHPdB, ui->labelMicDB}) {
        label->hide();
        label->setFixedHeight(labelHeight);
        label->setFixedWidth(labelHeight * 16 / 9);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
    }
    connect(ui->PlayFile, &QPushButton::clicked, this, &LiveWindow::PlayFileClicked);
    connect(ui->RecordFile, &QPushButton::clicked, this, &LiveWindow::RecordFileClicked);
    // toggled also fires on changes made by code, so updateCueButton has to block the button's
    // signals when it only redraws.
    connect(ui->CueButton, &QPushButton::toggled, this, &LiveBase::CueButtonToggled);
    setupWindow();
}

LiveWindow::~LiveWindow() {
    // Reads the sliders, so it must run before ui is deleted.
    StoreFaderPositions();
    delete ui;
    ui = nullptr;
}

void LiveWindow::setupWindow() {
    ui->MicButton->setUpdatesEnabled(true);
    // Hidden but still in use: ConnectButton's checked state drives connecting and disconnecting,
    // and ConnectPressed tests whether the button is hidden.
    for (QWidget *unused :
         {static_cast<QWidget *>(ui->ConnectButton), static_cast<QWidget *>(ui->RecordButton),
          static_cast<QWidget *>(ui->PlayFile), static_cast<QWidget *>(ui->RecordFile),
          static_cast<QWidget *>(ui->DisplayPlay), static_cast<QWidget *>(ui->DisplayRecord),
          static_cast<QWidget *>(ui->playcounter), static_cast<QWidget *>(ui->recordcounter),
          static_cast<QWidget *>(ui->PlayButton)}) {
        unused->hide();
    }
    ui->MicButton->move(width() / 2 - ui->MicButton->width() / 2, ui->MicButton->y());
    ui->playcounter->setText(QString());
    ui->recordcounter->setText(QString());
    // The scale must be set before the stored position is restored. Otherwise a level position
    // such as 250 would be cut to 40 by the gain scale's range and then converted as if it were a
    // gain.
    setMicFaderAsLevel(Setting("Options/MicFaderAsLevel", false).toBool());
    ui->MicLevel->setValue(Setting(kMicLevelKey, kDefaultFaderPosition).toInt());
    ui->HeadPhoneLevel->setValue(Setting(kHeadPhoneLevelKey, kDefaultFaderPosition).toInt());
    // setValue emits nothing when the position doesn't change. The direct call makes sure that the
    // return level still reaches the controller.
    on_HeadPhoneLevel_valueChanged(ui->HeadPhoneLevel->value());
    // If this changes the button, its toggled slot writes the same mute state back to the
    // controller, so the two agree from the start.
    ui->HeadPhoneButton->setChecked(controller()->returnMuted != 0);
    ui->stationPresence->hide();
    pushToTalkStation = false;
    ui->PushToTalk->hide();
}

void LiveWindow::StoreFaderPositions() {
    if (inisettings == nullptr) {
        return;
    }
    inisettings->setValue(QLatin1String(kMicLevelKey), ui->MicLevel->value());
    inisettings->setValue(QLatin1String(kHeadPhoneLevelKey), ui->HeadPhoneLevel->value());
}

// Centres the Talk Back button and keeps it 16 px above the lower edge. QRect::bottom() is one
// less than top plus height, hence the + 1: for a 460 px high area at 0 and a 60 px button, y is
// 459 + 1 - 60 - 16 = 384.
void LiveWindow::newsize(QRect myr) {
    QPushButton *talk = ui->PushToTalk;
    talk->move((myr.width() - talk->width()) >> 1,
               myr.bottom() + 1 - talk->height() - kPushToTalkBottomGapPx);
    AutoSizeFont(ui->Station);
    AutoSizeFont(ui->PlayFile);
    AutoSizeFont(ui->RecordFile);
}

void LiveWindow::RefreshIdleDisplay() {
    UpdateStationName(stationName);
    AutoSizeFont(ui->Station);
    AutoSizeFont(ui->PlayFile);
    AutoSizeFont(ui->RecordFile);
    CheckDisplayIndicators();
}

void LiveWindow::showEvent(QShowEvent *event) {
    LiveBase::showEvent(event);
    // With a live bit set, the station line may hold a caller's name, which the refresh would
    // replace with stationName.
    if (liveState == 0) {
        RefreshIdleDisplay();
    }
}

void LiveWindow::hideEvent(QHideEvent *event) {
    LiveBase::hideEvent(event);
    StoreFaderPositions();
}

void LiveWindow::retranslate() {
    LiveBase::retranslate();
    // The station line shows a name or a caller, not a text of the form.
    const QString station = ui->Station->text();
    ui->retranslateUi(this);
    ui->Station->setText(station);
    // The refresh also renews the cue button's translated texts, through CheckDisplayIndicators. A
    // hidden idle view gets the same refresh from showEvent.
    if (isVisible() && liveState == 0) {
        RefreshIdleDisplay();
    }
}

void LiveWindow::setShowClock(bool show) {
    LiveBase::setShowClock(show);
    ui->rt_clock->setVisible(show);
}

void LiveWindow::showTime() {
    ui->rt_clock->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
}

void LiveWindow::setMicSliderLock(bool lock) { ui->MicLevel->setEnabled(!lock); }

// Keeps the gain while the scale changes, so the order matters: read the dB on the old scale,
// switch the flag, then convert back on the new one. Gain position 25 is 5 dB and becomes level
// position 250. Going back, -30 dB lies below the gain scale and ends at position 0, which is -20
// dB.
void LiveWindow::setMicFaderAsLevel(bool on) {
    if (on == micFaderAsLevel) {
        return;
    }
    const double dB = MicValuetodB(ui->MicLevel->value());
    micFaderAsLevel = on;
    {
        // setRange can cut the old position and report it: 250 cut to 40 would send 20 dB to the
        // engine for a moment. The handler is called once afterwards, with the final position.
        const QSignalBlocker quiet(ui->MicLevel);
        ui->MicLevel->setRange(0, on ? 400 : 40);
        ui->MicLevel->setValue(MicdBtoValue(dB));
    }
    on_MicLevel_valueChanged(ui->MicLevel->value());
}

void LiveWindow::UpdateStationName(const QString &name) {
    ui->Station->setText(name);
    AutoSizeFont(ui->Station);
}

// Play files and recordings have no controls in this layout yet.
void LiveWindow::UpdatePlayFileName(const QString &name) { Q_UNUSED(name) }
void LiveWindow::UpdateRecFileName(const QString &name) { Q_UNUSED(name) }
void LiveWindow::PlayFileClicked() {}
void LiveWindow::RecordFileClicked() {}
void LiveWindow::StartEditPlay(qint64 ms) { Q_UNUSED(ms) }
void LiveWindow::StartPlay(qint64 ms) { Q_UNUSED(ms) }
void LiveWindow::StopPlay() {}
void LiveWindow::redrawPlay() {}
void LiveWindow::redrawRecord() {}

// Redraws everything that depends on liveState, so callers change the bits first and then call
// this. Recording shows only together with the microphone, and the antenna needs a connection plus
// playback or microphone.
void LiveWindow::CheckDisplayIndicators() {
    const bool play = (liveState & kPlayBit) != 0;
    const bool record = (liveState & kRecordBit) != 0;
    const bool connected = (liveState & kConnectedBit) != 0;
    const bool mic = (liveState & kMicBit) != 0;
    // The controller keeps no play list yet: a single file is all that plays.
    const bool playList = false;
    ui->DisplayPlay->setStyleSheet(BorderImage(
        play ? (playList ? QStringLiteral("DisplayPlaylist") : QStringLiteral("DisplayPlay"))
             : (playList ? QStringLiteral("DisplayPlaylistOff")
                         : QStringLiteral("DisplayPlayOff"))));
    ui->DisplayRecord->setStyleSheet(BorderImage(
        record && mic ? QStringLiteral("DisplayRecord") : QStringLiteral("DisplayRecordOff")));
    ui->DisplayAntenna->setStyleSheet(BorderImage(connected && (play || mic)
                                                      ? QStringLiteral("DisplayAntennaFull")
                                                      : QStringLiteral("DisplayAntennaOff")));
    // A relay station's connection alone doesn't block the page: with only the connected bit set,
    // About is enabled there and disabled for other stations.
    ui->About->setEnabled(relayStation ? !(play || mic) : !(play || connected || mic));
    emit EnableMenu(ui->About->isEnabled());
    // Talk Back starts in listening state, with the microphone muted. When the connection or the
    // microphone ends, the same call hides the key and lifts both mutes.
    setPushToTalk(connected && mic, false);
    updateCueButton();
}

// Codes other than 0, 2 and 3 give the grey LED; ConnectReleased passes 1 for that.
void LiveWindow::DrawLED(int err) {
    const char *image = "LEDGray";
    switch (err) {
    case 0:
        image = "LEDGreen";
        break;
    case 2:
        image = "LEDAmber";
        break;
    case 3:
        image = "LEDRed";
        break;
    default:
        break;
    }
    ui->_LED->setStyleSheet(BorderImage(QLatin1String(image)));
}

// The button's checked state stands for one of two things, and the other one selects the pair of
// images. In mute mode, checked means muted and the cue picks the pair; in cue mode it is the
// reverse. Cue on with the microphone muted therefore ends at CueOnMute in both modes.
void LiveWindow::updateCueButton() {
    const CLiveLib *c = controller();
    const bool cueOn = CueIsOn(c->cueLevel);
    const bool muted = c->micMuted;
    QString text;
    QString style;
    bool checked = false;
    if (micMuteNotCue) {
        text = tr("Mic Mute On/Off");
        style = cueOn ? QStringLiteral("QPushButton::checked{border-image: url(:/CueOnMute%1);} "
                                       "QPushButton{border-image: url(:/CueOn%1);}")
                      : QStringLiteral("QPushButton::checked{border-image: url(:/CueOffMute%1);} "
                                       "QPushButton{border-image: url(:/CueOff%1);}");
        checked = muted;
    } else {
        text = tr("Switch Cue On/Off");
        style = muted ? QStringLiteral("QPushButton::checked{border-image: url(:/CueOnMute%1);} "
                                       "QPushButton{border-image: url(:/CueOffMute%1);}")
                      : QStringLiteral("QPushButton::checked{border-image: url(:/CueOn%1);} "
                                       "QPushButton{border-image: url(:/CueOff%1);}");
        checked = cueOn;
    }
    QPushButton *cue = ui->CueButton;
    cue->setToolTip(text);
    cue->setAccessibleName(text);
    cue->setAccessibleDescription(text);
    // Both images in the style carry the same %1, and a single arg call replaces every occurrence
    // of it.
    cue->setStyleSheet(style.arg(QString()));
    if (cue->isChecked() != checked) {
        // Only drawn: its toggle would switch the cue or the mute again.
        const QSignalBlocker quiet(cue);
        cue->setChecked(checked);
    }
}

// returnLevel is left alone while muted, so lifting the mute brings back the headphone fader's
// current level.
void LiveWindow::ApplyReturnLevel() {
    CLiveLib *c = controller();
    const double level = c->returnMuted != 0 ? kMutedDb : c->returnLevel;
    if (c->engine != nullptr) {
        c->engine->SetReturnLevel(level, level);
    }
}

// Switches a Talk Back station between talking (microphone open, return muted), listening
// (microphone muted, return audible) and no Talk Back (both open). Other stations return at once,
// so CheckDisplayIndicators can call it for any station.
void LiveWindow::setPushToTalk(bool show, bool talk) {
    if (!pushToTalkStation) {
        return;
    }
    CLiveLib *c = controller();
    if (show) {
        on_Mute(!talk);
        if (talk) {
            // Set and applied directly because setChecked runs the toggled slot only when the
            // button's state really changes.
            c->returnMuted = 1;
            ApplyReturnLevel();
            ui->HeadPhoneButton->setChecked(true);
        } else if (ui->HeadPhoneButton->isChecked()) {
            // Passing this as the receiver drops the pending call if the window is destroyed
            // first.
            QTimer::singleShot(kUntalkDelayMs, this, &LiveWindow::unTalkDelayed);
        }
    } else {
        on_Mute(false);
        c->returnMuted = 0;
        ApplyReturnLevel();
        ui->HeadPhoneButton->setChecked(false);
    }
    // While Talk Back is shown it controls the microphone mute and the return mute, so the two
    // buttons that also change them are locked.
    ui->CueButton->setEnabled(!show);
    ui->HeadPhoneButton->setEnabled(!show);
    ui->PushToTalk->setStyleSheet(talk ? QStringLiteral("border-image: url(:/TalkBackOn);")
                                       : QStringLiteral("border-image: url(:/TalkBackOff);"));
    ui->PushToTalk->setVisible(show);
}

void LiveWindow::unTalkDelayed() {
    controller()->returnMuted = 0;
    ApplyReturnLevel();
    ui->HeadPhoneButton->setChecked(false);
}

void LiveWindow::on_PushToTalk_pressed() { setPushToTalk(true, true); }

void LiveWindow::on_PushToTalk_released() { setPushToTalk(true, false); }

void LiveWindow::keyPressEvent(QKeyEvent *event) {
    if (event->key() != Qt::Key_Space) {
        event->ignore();
        return;
    }
    if (!ui->PushToTalk->isHidden()) {
        // The space key toggles between the two states: with the microphone muted it starts
        // talking, with it open it returns to listening.
        setPushToTalk(true, controller()->micMuted);
    } else {
        ui->MicButton->toggle();
    }
    event->accept();
}

// The gain is stored even while muted, but only sent when the microphone is open; ApplyInputGain
// sends the stored value on unmuting.
void LiveWindow::on_MicLevel_valueChanged(int value) {
    CLiveLib *c = controller();
    const double dB = MicValuetodB(value);
    c->micGain = dB;
    if (!c->micMuted && c->engine != nullptr) {
        c->engine->SetInputGain(dB, dB);
    }
    ui->MicLevel->setToolTip(static_cast<int>(dB) < kSilentBelowDb
                                 ? tr("Mic level\n-oo dB")
                                 : tr("Mic level\n%1 dB").arg(dB, 3, 'f', 1));
    setValueLabel(ui->MicLevel, ui->labelMicDB, dB);
}

// One position is 1 dB, so position 26 gives 6 dB. While the return is muted, ApplyReturnLevel
// keeps sending the muted level and the new one waits in returnLevel.
void LiveWindow::on_HeadPhoneLevel_valueChanged(int value) {
    CLiveLib *c = controller();
    const double dB = value - kHeadPhoneZero;
    c->returnLevel = dB;
    ApplyReturnLevel();
    ui->HeadPhoneLevel->setToolTip(tr("Headphone level\n%1 dB").arg(dB, 3, 'f', 0));
    setValueLabel(ui->HeadPhoneLevel, ui->labelHPdB, dB);
}

// Qt emits actionTriggered before the slider's value changes, so value() is still the position
// before the step. setValueLabel then compares the new position with it to choose the label's
// side. A drag stores 0, which keeps the label on one side.
void LiveWindow::on_MicLevel_actionTriggered(int action) {
    SetValueLabelReference(ui->labelMicDB,
                           action == QAbstractSlider::SliderMove ? 0 : ui->MicLevel->value());
}

void LiveWindow::on_HeadPhoneLevel_actionTriggered(int action) {
    SetValueLabelReference(ui->labelHPdB,
                           action == QAbstractSlider::SliderMove ? 0 : ui->HeadPhoneLevel->value());
}

// Other code mutes the return by checking this button, as on_MicAndCue does, so this slot serves
// both clicks and program calls.
void LiveWindow::on_HeadPhoneButton_toggled(bool checked) {
    controller()->returnMuted = checked ? 1 : 0;
    ApplyReturnLevel();
}

// triggerAction also emits actionTriggered, which setValue would not, so the label gets its
// reference just as with a step on the slider itself.
void LiveWindow::LiveShortcutUp() {
    ui->MicLevel->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void LiveWindow::LiveShortcutDown() {
    ui->MicLevel->triggerAction(QAbstractSlider::SliderSingleStepSub);
}

void LiveWindow::LiveShortcutRight() {
    ui->HeadPhoneLevel->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void LiveWindow::LiveShortcutLeft() {
    ui->HeadPhoneLevel->triggerAction(QAbstractSlider::SliderSingleStepSub);
}

// profile must not be null. Setting the connect button at the end is more than display: a change
// of its state runs ConnectPressed or ConnectReleased, including their waits, before this method
// returns.
void LiveWindow::NewProfile(StationProfile *profile, int presence) {
    LiveBase::NewProfile(profile, presence);
    pushToTalkStation = profile->pushToTalk != 0;
    mainButtonImage =
        pushToTalkStation ? QStringLiteral("ConnectButton") : QStringLiteral("MicButton");
    SetMicImage("Off");
    ui->ConnectButton->setChecked(relayStation);
}

// A relay station allows the choice at any time, other stations only while nothing is live.
void LiveWindow::on_Station_clicked() {
    if (relayStation || liveState == 0) {
        emit ChooseStations();
    }
}

void LiveWindow::on_About_clicked() { emit SwitchToABout(); }

void LiveWindow::UpdateStatusLabel(QString text) { ui->status_label->setText(text); }

void LiveWindow::setPresenceLiveWindow(int state) {
    // The cast turns negative states into large numbers, so -1 hides the icon just like 11 does.
    const auto value = static_cast<unsigned>(state);
    if (value > 10) {
        ui->stationPresence->hide();
        return;
    }
    const char *icon = ":/PresenceOffline";
    switch (value) {
    case 1:
        icon = ":/PresenceAvailable";
        break;
    case 2:
        icon = ":/PresenceBusy";
        break;
    case 3:
    case 4:
        icon = ":/PresenceAway";
        break;
    case 5:
        icon = ":/PresenceOnthephone";
        break;
    case 6:
    // These two states leave both the icon and its visibility as they are. Values without a case
    // of their own, such as 0 or 7, show the offline icon.
    case 8:
        return;
    default:
        break;
    }
    ui->stationPresence->setIcon(QIcon(QLatin1String(icon)));
    ui->stationPresence->show();
}

// The prefix depends on the station: "Off" gives MicButtonOff normally and ConnectButtonOff on a
// Talk Back station.
void LiveWindow::SetMicImage(const char *state) {
    ui->MicButton->setStyleSheet(QStringLiteral("QPushButton{border-image: url(:/%1%2);}")
                                     .arg(mainButtonImage, QLatin1String(state)));
}

void LiveWindow::SetConnectImage(const char *state) {
    ui->ConnectButton->setStyleSheet(
        BorderImage(QStringLiteral("ConnectButton") + QLatin1String(state)));
}

// The live view's calls: the microphone and (hidden) connect buttons with
// their order of controller calls, and the controller's call-state codes
// turned into buttons, texts and message boxes.
#include "app/LiveWindow.h"

#include "app/CueLevels.h"
#include "app/common/DialogRunner.h"
#include "controller/CLiveLib.h"
#include "ui_LiveWindow.h"

namespace {

// The button handlers wait this long with the event loop running, so the
// new image shows and queued call states arrive before the controller call.
constexpr int kShowImageMs = 40;
// After a failed connect or microphone switch, before the buttons go back.
constexpr int kFailureSettleMs = 100;
// The audio-device test mutes the return this long before the microphone.
constexpr int kMicAndCueSettleMs = 50;
// The connection timer's period while connected.
constexpr int kConnectionTickMs = 100;

// Answers of the controller that are not error texts: MicOff leads to the transmit warning,
// SilentOff to no message at all. An empty answer means success.
const char kMicOff[] = "MicOff";
const char kSilentOff[] = "SilentOff";

} // namespace

bool LiveWindow::askClose() { return testButtonGuard(kGuardClose); }

// Asking for the state the button already has does nothing, because toggled is emitted only on a
// change.
void LiveWindow::StartStopMic(bool on) { ui->MicButton->setChecked(on); }

// The connect handler runs to its end, waits included, before the microphone button changes. When
// MicPressed later checks the connect button, it is normally checked already and no second connect
// starts.
void LiveWindow::StartStopMicConnect(bool state) {
    ui->ConnectButton->setChecked(state);
    ui->MicButton->setChecked(state);
}

// Pressing the microphone button is enough, since MicPressed checks the connect button once the
// microphone is on.
void LiveWindow::AutoConnectOnStart() { ui->MicButton->setChecked(true); }

void LiveWindow::AlwaysConnectedCheck() { ui->ConnectButton->setChecked(relayStation); }

void LiveWindow::ShowTransmitWarning() {
    QMessageBox box(QMessageBox::Information, tr("Transmit warning"),
                    tr("There is no codec destination set.\nWaiting for a call..."));
    RunMessageBox(&box);
}

void LiveWindow::on_ConnectButton_toggled(bool checked) {
    if (checked) {
        ConnectPressed();
    } else {
        ConnectReleased();
    }
}

// Shows the trying image, lets queued call states in, then connects. Failures are undone by
// releasing the buttons, whose own handlers do the cleaning up.
void LiveWindow::ConnectPressed() {
    SetConnectImage("Trying");
    WaitProcessingEvents(kShowImageMs);
    if (!ui->ConnectButton->isChecked()) {
        return; // a call state released it meanwhile
    }
    // Started before the connect call; if that fails, releasing the connect button stops it again
    // in ConnectReleased.
    StartStopLibTimer(kConnectionTickMs);
    QString text;
    // Only stations with a seed are checked. A refused pincode skips the controller call and takes
    // the same error path as a failed connect.
    if (!stationSeed.isEmpty() && !emit CheckStationPinCodeNow(stationName, stationSeed)) {
        text = tr("Pincode incorrect");
    } else {
        text = controller()->Connect(true);
    }
    if (text == QLatin1String(kMicOff)) {
        SetConnectImage("On");
        liveState |= kConnectedBit;
        ui->MicButton->setChecked(false);
        ShowTransmitWarning();
    } else if (!text.isEmpty()) {
        PlainWait(kFailureSettleMs);
        // With the connect button hidden, the microphone button is the visible control and must go
        // back too. Its handler already releases the connect button unless this is a relay
        // station, and the next setChecked covers that case.
        if (ui->ConnectButton->isHidden()) {
            ui->MicButton->setChecked(false);
        }
        ui->ConnectButton->setChecked(false);
        QMessageBox box(QMessageBox::Critical, tr("Connect error"), text);
        RunMessageBox(&box);
    } else {
        emit UpdateLastUsed();
        liveState |= kConnectedBit;
    }
    CheckDisplayIndicators();
}

void LiveWindow::ConnectReleased() {
    if (!testButtonGuard(kGuardDisconnect)) {
        // Without the blocker, setting the button back would run ConnectPressed and connect a
        // second time.
        const QSignalBlocker quiet(ui->ConnectButton);
        ui->ConnectButton->setChecked(true);
        return;
    }
    SetConnectImage("Trying");
    WaitProcessingEvents(kShowImageMs);
    if (ui->ConnectButton->isChecked()) {
        return; // pressed again meanwhile; that press connects
    }
    controller()->Connect(false);
    StartStopLibTimer(0);
    SetConnectImage("Off");
    // Cleared before the redraw, because CheckDisplayIndicators derives the symbols from this bit.
    liveState &= ~kConnectedBit;
    CheckDisplayIndicators();
    DrawLED(1);
    // The line may still show a caller from UpdateCall.
    UpdateStationName(stationName);
}

void LiveWindow::on_MicButton_toggled(bool checked) {
    if (checked) {
        MicPressed();
    } else {
        MicReleased();
    }
}

void LiveWindow::MicPressed() {
    SetMicImage("Trying");
    WaitProcessingEvents(kShowImageMs);
    if (!ui->MicButton->isChecked()) {
        return; // a call state released it meanwhile
    }
    const QString text = controller()->Mic(true);
    if (!text.isEmpty()) {
        PlainWait(kFailureSettleMs);
        // Runs MicReleased, which calls Mic(false) and restores the image, before a message box
        // can hold up this method.
        ui->MicButton->setChecked(false);
        if (text == QLatin1String(kMicOff)) {
            ShowTransmitWarning();
        } else if (text != QLatin1String(kSilentOff)) {
            QMessageBox box(QMessageBox::Critical, tr("Mic error"), text);
            RunMessageBox(&box);
        }
    } else {
        // Must be set before the connect button is checked, since that runs ConnectPressed inside
        // this call. If the connect fails, MicReleased clears the bit and reports
        // SetOnThePhone(false); setting them afterwards would leave the microphone marked as live
        // with its button released.
        liveState |= kMicBit;
        emit SetOnThePhone(true);
        ui->ConnectButton->setChecked(true);
    }
    CheckDisplayIndicators();
}

// Turns the microphone off first and then releases the connection, except on a relay station,
// which stays connected.
void LiveWindow::MicReleased() {
    if (!testButtonGuard(kGuardMicOff)) {
        const QSignalBlocker quiet(ui->MicButton);
        ui->MicButton->setChecked(true);
        return;
    }
    SetMicImage("Trying");
    WaitProcessingEvents(kShowImageMs);
    if (ui->MicButton->isChecked()) {
        return; // pressed again meanwhile; that press switches it on
    }
    controller()->Mic(false);
    SetMicImage("Off");
    liveState &= ~kMicBit;
    emit SetOnThePhone(false);
    CheckDisplayIndicators();
    if (!relayStation) {
        ui->ConnectButton->setChecked(false);
    }
    UpdateStationName(stationName);
}

// Opens or closes the microphone together with the cue. Blocked signals let MicPressed check the
// connect button without starting a connection, and the return is muted around the switch.
bool LiveWindow::on_MicAndCue(bool on) {
    CLiveLib *c = controller();
    if (on) {
        ui->ConnectButton->blockSignals(true);
        if (relayStation) {
            c->micWithCue = true; // the microphone opens without a call
        }
    }
    ui->HeadPhoneButton->setChecked(true);
    PlainWait(kMicAndCueSettleMs);
    ui->MicButton->setChecked(on);
    ui->ConnectButton->blockSignals(false);
    // setChecked reports no result, but MicPressed has finished by now, so the microphone bit
    // tells whether it opened.
    if (on && (liveState & kMicBit) == 0) {
        return false;
    }
    if (!on && relayStation) {
        c->micWithCue = false;
    }
    on_Cue(on);
    ui->HeadPhoneButton->setChecked(false);
    // This is the cue's real state, not the request: if the microphone was muted, on_Cue(true)
    // only unmuted it and the result is false. Switching off normally returns false too.
    return CueIsOn(c->cueLevel);
}

void LiveWindow::ShowCallBox(QMessageBox *box, QMessageBox::Icon icon, const QString &text) {
    box->setIcon(icon);
    box->setText(text);
    RunMessageBox(box);
}

// The microphone is released before the box opens, so the call doesn't stay up until the user
// answers. For a busy user "Studio" the text reads "Tried to call Studio", then "But that user is
// busy."
void LiveWindow::ShowRefusedCall(QMessageBox *box, const QString &name, const QString &why) {
    ui->MicButton->setChecked(false);
    ShowCallBox(box, QMessageBox::Warning, tr("Tried to call ") + name + why);
}

// Turns a call-state code into button changes and messages. setChecked runs the full handler with
// its waits before the next statement, so a release is complete when a box appears. Releasing the
// microphone button also disconnects, except on a relay station. Codes without a case, such as 13,
// change nothing.
void LiveWindow::UpdateCall(QString callername, int state) {
    // Buttons released here never ask; a run inside another run's box
    // restores what it found.
    const bool guard = buttonGuard;
    buttonGuard = false;
    QMessageBox box(QMessageBox::Critical, tr("Connect error"), QString());
    QPushButton *mic = ui->MicButton;
    QPushButton *connectButton = ui->ConnectButton;
    switch (state) {
    case 0:
        UpdateStationName(stationName);
        mic->setChecked(false);
        break;
    case 1: {
        // The count is tested before it rises: the first code 1 has 0 and shows the prefix, the
        // second has 1 and shows the bare name.
        const bool bare = alternating.incomingCalls++ % 2 == 1;
        UpdateStationName(bare ? callername : QStringLiteral("Incoming call from: ") + callername);
        break;
    }
    case 2:
        SetConnectImage("On");
        break;
    case 3:
        connectButton->setChecked(false);
        ShowCallBox(&box, QMessageBox::Critical, tr("Wrong user name or password."));
        break;
    case 4:
        SetMicImage("On");
        if (!callername.isEmpty()) {
            UpdateStationName(callername);
        }
        break;
    case 5:
        SetMicImage("On");
        SetConnectImage("On");
        // Drawn directly, without touching liveState; the next CheckDisplayIndicators draws the
        // antenna from the bits again.
        ui->DisplayAntenna->setStyleSheet(
            QStringLiteral("QPushButton{border-image: url(:/DisplayAntennaFull);}"));
        break;
    case 6:
        mic->setChecked(false);
        ShowCallBox(&box, QMessageBox::Critical, tr("No answer"));
        break;
    case 7:
        // Flipped before drawing, so from the initial false the first code 7 shows the full
        // antenna and the second shows it off.
        alternating.antennaFull = !alternating.antennaFull;
        ui->DisplayAntenna->setStyleSheet(
            alternating.antennaFull
                ? QStringLiteral("QPushButton{border-image: url(:/DisplayAntennaFull);}")
                : QStringLiteral("QPushButton{border-image: url(:/DisplayAntennaOff);}"));
        break;
    case 8:
        connectButton->setChecked(false);
        box.setText(tr("Can not connect to:\n") + callername);
        box.activateWindow();
        RunMessageBox(&box);
        break;
    case 9:
        ShowRefusedCall(&box, callername, tr("\nBut that user is not online."));
        break;
    case 10:
        ShowRefusedCall(&box, callername, tr("\nBut that user cancelled the call."));
        break;
    case 11:
        ShowRefusedCall(&box, callername, tr("\nBut that user is busy."));
        break;
    case 12:
        ShowRefusedCall(&box, callername, tr("\nBut that user refused the requested format."));
        break;
    case 14:
        ShowRefusedCall(&box, callername, tr("\nBut that user does not seem to exist."));
        break;
    case 15:
        connectButton->setChecked(true);
        break;
    case 16:
        mic->setChecked(false);
        ShowCallBox(&box, QMessageBox::Warning,
                    tr("Call refused by SIP server.\nMaybe you're not registered ?"));
        break;
    case 17:
        mic->setChecked(false);
        ShowCallBox(&box, QMessageBox::Warning, tr("Malformed response received."));
        break;
    case 18:
        connectButton->setChecked(false);
        ShowCallBox(&box, QMessageBox::Warning, tr("SIP Server down."));
        break;
    case 19:
        // The name is set first because pressing the microphone waits with the event loop running,
        // and the text is already visible then.
        UpdateStationName(callername);
        mic->setChecked(true);
        break;
    case 20:
        mic->setChecked(false);
        ShowCallBox(&box, QMessageBox::Warning, tr("Time out.\nNo input stream anymore."));
        break;
    case 21:
        connectButton->setChecked(false);
        break;
    case 22:
        mic->setChecked(true);
        break;
    case 23:
        mic->setChecked(false);
        break;
    case 181:
        connectButton->setChecked(false);
        ShowCallBox(&box, QMessageBox::Critical, tr("SIP Server not known,"));
        break;
    default:
        break;
    }
    // Every case must leave through break to get here; a return inside the switch would keep the
    // guard off for later releases.
    buttonGuard = guard;
}

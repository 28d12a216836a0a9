// The live view the main window shows: a fixed 320 x 460 page of image
// buttons over a background picture. The microphone button is the one main
// control: pressing it switches the microphone on and, through the hidden
// connect button, connects; releasing it switches the microphone off and
// disconnects. The controller's call-state codes come back as button
// images, station texts, message boxes, the LED and the display symbols;
// the faders set the microphone gain and the headphone level.
//
// Threads: GUI thread only. Handlers that wait with the event loop running
// (the button handlers' 40 ms) can be entered again from a queued call
// state meanwhile; they read their buttons again after each such wait.
#pragma once

#include "app/LiveBase.h"

#include <QMessageBox>

namespace Ui {
class LiveWindow;
}

class LiveWindow : public LiveBase {
    Q_OBJECT

  public:
    explicit LiveWindow(QWidget *parent);
    // Keeps the fader positions for the next start.
    ~LiveWindow() override;

    // The current station offers Talk Back.
    bool pushToTalkStation = false;

    // The displays that alternate over the whole run of the program: every
    // second incoming-call code shows the caller alone, the antenna of a
    // call in progress blinks. A test starts a fresh run by assigning a new
    // value.
    struct AlternatingDisplays {
        int incomingCalls = 0;
        bool antennaFull = false;
    };
    static AlternatingDisplays alternating;

    bool askClose() override;
    void CheckDisplayIndicators() override;
    void updateCueButton() override;
    void setMicSliderLock(bool lock) override;
    void setMicFaderAsLevel(bool on) override;
    void UpdateStationName(const QString &name) override;
    void UpdatePlayFileName(const QString &name) override;
    void UpdateRecFileName(const QString &name) override;
    void retranslate() override;
    void setShowClock(bool show) override;

  public slots:
    void newsize(QRect myr) override;
    void PlayFileClicked() override;
    void RecordFileClicked() override;
    void StartStopMic(bool on) override;
    void StartStopMicConnect(bool state) override;
    void AutoConnectOnStart() override;
    bool on_MicAndCue(bool on) override;
    void AlwaysConnectedCheck();
    void on_HeadPhoneButton_toggled(bool checked);
    void on_HeadPhoneLevel_valueChanged(int value);
    void on_HeadPhoneLevel_actionTriggered(int action);
    void on_MicLevel_valueChanged(int value);
    void on_MicLevel_actionTriggered(int action);
    void on_ConnectButton_toggled(bool checked);
    void on_MicButton_toggled(bool checked);
    void on_About_clicked();
    void on_Station_clicked();
    void on_PushToTalk_pressed();
    void on_PushToTalk_released();
    void DrawLED(int err) override;
    void NewProfile(StationProfile *profile, int presence) override;
    void StartEditPlay(qint64 ms) override;
    void StartPlay(qint64 ms) override;
    void StopPlay() override;
    void redrawPlay() override;
    void redrawRecord() override;
    void LiveShortcutDown() override;
    void LiveShortcutUp() override;
    void LiveShortcutLeft() override;
    void LiveShortcutRight() override;
    void UpdateCall(QString callername, int state) override;
    void setPresenceLiveWindow(int state) override;
    void UpdateStatusLabel(QString text) override;
    void setPushToTalk(bool show, bool talk);
    void unTalkDelayed();
    void showTime() override;

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    // The form's state from the settings, once, at construction.
    void setupWindow();
    // Station text, fonts and display symbols while nothing is live.
    void RefreshIdleDisplay();
    void StoreFaderPositions();
    // The microphone button's image for a state ("Off", "Trying", "On").
    void SetMicImage(const char *state);
    void SetConnectImage(const char *state);
    void ApplyReturnLevel();
    // A message box of the call-state display, run modally.
    void ShowCallBox(QMessageBox *box, QMessageBox::Icon icon, const QString &text);
    // The box of a refused call: "Tried to call " + name + why.
    void ShowRefusedCall(QMessageBox *box, const QString &name, const QString &why);
    void ConnectPressed();
    void ConnectReleased();
    void MicPressed();
    void MicReleased();
    // Shows the transmit warning: no destination yet, waiting for a call.
    void ShowTransmitWarning();

    Ui::LiveWindow *ui;
};

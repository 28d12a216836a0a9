// The abstract base of the live view, the page through which the reporter
// connects, switches the microphone on and monitors. It owns what every live
// view needs whatever its form: the timers that drive the controller from the
// GUI side, the live state bits, the "Button Guard" question before a live
// stream stops, microphone mute and cue monitoring, the scale of the
// microphone fader, the floating dB labels of the faders and the order of
// shutdown. The concrete view adds the form and the pure operations.
//
// It works on the one controller (ControlLiveLib), which must outlive it.
//
// Threads: everything on the GUI thread. StartStopTimer runs on the thread
// that emits the controller's StartStopTimer (the GUI thread, directly), so
// a timer thread is started or stopped before the emitting call returns.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>

class CLiveLib;
class MicPopup;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;
class TimerThread;
struct StationProfile;

class LiveBase : public QWidget {
    Q_OBJECT

  public:
    // Bits of liveState.
    enum LiveStateBit { kPlayBit = 1, kRecordBit = 2, kConnectedBit = 4, kMicBit = 8 };
    // What testButtonGuard is asked about.
    enum GuardCode : unsigned { kGuardClose = 0, kGuardDisconnect = 4, kGuardMicOff = 8 };

    explicit LiveBase(QWidget *parent);
    // Stops what the view started, with the controller's signals blocked:
    // microphone off, disconnect, both timer threads ended.
    ~LiveBase() override;

    TimerThread *playTimerThread = nullptr;   // drives file playout; interval 0 while idle
    TimerThread *recordTimerThread = nullptr; // drains the recording ring; interval 0 while idle
    QTimer *connectionTimer = nullptr;        // the connection tick, 100 ms while connected
    int liveState = 0;                        // LiveStateBit set
    QString stationName;                      // the current station's name
    QString stationSeed;                      // its secure seed; empty when it has none
    bool buttonGuard = false;                 // "Options/ButtonGuard"
    bool comrexMode = false;                  // the station runs in Comrex compatibility mode
    bool relayStation = false;                // the station uses the relay protocol
    bool micMuteNotCue = false;               // "Options/MicMuteNotCue": the cue button mutes
    bool micFaderAsLevel = false;             // the microphone fader's level scale (0..400)
    MicPopup *micPopup = nullptr;
    QWidget *ownerWidget = nullptr; // the parent given to the constructor
    QString mainButtonImage;        // image-name prefix of the microphone button

    // True when the action may go ahead: no call or stream is live, the
    // action does not need asking, or the user answered Yes.
    bool testButtonGuard(unsigned code);

    // The microphone fader's value in dB on the scale in use, and back.
    double MicValuetodB(int value) const;
    int MicdBtoValue(double dB) const;

    // Shows the fader's value in dB in the label beside its handle, for
    // 1500 ms after the last change of any fader.
    void setValueLabel(QSlider *slider, QLabel *label, double dB);
    void showValueLabel(QLabel *label);
    // The slider position from which on a value label goes below the
    // handle; 0 keeps it above. 1 until set.
    static void SetValueLabelReference(QLabel *label, int position);
    // The one timer that hides the value labels (made on first use).
    static QTimer *ValueLabelTimer();

    // Stops the connection timer (n <= 0) or starts it with n ms, after
    // telling the controller the period.
    void StartStopLibTimer(int n);

  public slots:
    virtual void retranslate();
    virtual void setMicSliderLock(bool lock) = 0;
    virtual void setMicFaderAsLevel(bool on) = 0;
    virtual void setShowClock(bool show);
    virtual bool askClose();
    virtual void CheckDisplayIndicators() = 0;
    virtual void UpdatePlayFileName(const QString &name) = 0;
    virtual void UpdateRecFileName(const QString &name) = 0;
    virtual void UpdateStationName(const QString &name) = 0;
    virtual void updateCueButton() = 0;
    virtual void Init();
    virtual void AutoSizeFont(QPushButton *button);
    virtual void newsize(QRect myr) = 0;
    virtual void PlayFileClicked() = 0;
    virtual void RecordFileClicked() = 0;
    virtual void StartStopMic(bool on) = 0;
    virtual void StartStopMicConnect(bool on) = 0;
    virtual void AutoConnectOnStart() = 0;
    // The audio device dialog's test: true when cue monitoring is on after
    // the call, false when the microphone could not be opened for it.
    virtual bool on_MicAndCue(bool on) = 0;
    virtual void NewPlayName(QString filename);
    virtual void CueButtonToggled(bool checked);
    virtual void DrawLED(int err) = 0;
    virtual void NewProfile(StationProfile *profile, int presence);
    virtual void StartEditPlay(qint64 ms) = 0;
    virtual void StartPlay(qint64 ms) = 0;
    virtual void StopPlay() = 0;
    virtual void redrawPlay() = 0;
    virtual void redrawRecord() = 0;
    virtual void RecordFileIncremented(int i);
    virtual void clibTimer();
    virtual void LiveShortcutDown() = 0;
    virtual void LiveShortcutUp() = 0;
    virtual void LiveShortcutLeft() = 0;
    virtual void LiveShortcutRight() = 0;
    virtual void UpdateCall(QString callername, int state) = 0;
    virtual void NewRecordName(QString name);
    virtual void PlayListFileNrUpdated(int index);
    virtual void setPresenceLiveWindow(int state) = 0;
    virtual void UpdateStatusLabel(QString text) = 0;
    virtual void showTime() = 0;

    // The controller asks for a timer thread: 0 start the record thread
    // with ms, 1 stop it, 2 start the play thread with ms, 3 stop it.
    void StartStopTimer(int type, int ms);
    // The pop-up's mute and cue switches.
    void on_Mute(bool mute);
    void on_Cue(bool cue);
    // Both show and raise the microphone pop-up.
    void on_micContextMenu(const QPoint &pos);
    void CueButtonLongpressed();
    void applicationStateChanged(Qt::ApplicationState state);

  signals:
    void SetOnThePhone(bool on);
    void StopEditPlay();
    void DisableEditWindow();
    void SwitchToABout();
    void ChooseStations();
    void AudioEditor();
    void ShowAFTUpload();
    void ShowFTPUpload();
    void ShowDIRAUpload();
    void ShowFTUpload();
    void ShowSTORYUpload();
    void SettingsClicked(QRect rect);
    void ChooseFile(const QObject *receiver, const char *method, QString root, QString name,
                    QString filter, int type);
    void UpdateUploadFile(QString file);
    void UpdateLastUsed();
    void ActivateMainWindow();
    void EnableMenu(bool enable);
    void CheckStationPinCode(QString name, QString seed);
    bool CheckStationPinCodeNow(QString name, QString seed);

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // Waits ms while the event loop runs, so queued signals (call states,
    // the LED) arrive and a new button image shows. Handlers that wait
    // this way must read their state again afterwards.
    static void WaitProcessingEvents(int ms);
    // Waits ms without processing events.
    static void PlainWait(int ms);
    // Applies the mute state to the engine's input gain.
    void ApplyInputGain();

    CLiveLib *controller() const;
    // A value of the settings store (the default when none is open).
    static QVariant Setting(const char *key, const QVariant &byDefault);

  private:
    QTimer *clockTimer_ = nullptr; // the clock's 200 ms timer while the clock shows
};

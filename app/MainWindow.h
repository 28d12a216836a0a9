// The program's only main window and the owner of the application side: the
// engine controller, the settings store and data folder, the local server of
// the single-instance hand-over, the about box and the dialogs. It makes the
// connections between its parts through one connection book. GUI thread only.
#pragma once

#include "app/common/ConnectionBook.h"
#include "stations/StationProfile.h"

#include <QByteArray>
#include <QLocale>
#include <QMainWindow>
#include <QRect>
#include <QString>

class CLiveLib;
class chooseaudioio;
class Options;
class LiveWindow;
class RemoteConfigSource;
class QLocalServer;
class QStackedWidget;
class about;
class addstation;
class asktocall;
class choosestation;
class swupdate;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Interprets one message a later start sent: hands its station link to
    // the station chooser. False when the chooser stored a station (the
    // window comes forward to offer its call), true when nothing was taken.
    bool CheckCommandLine(const QByteArray &message);

    // Every connection this window and main made between the parts.
    ConnectionBook &connections() { return connections_; }

    // The parts the window owns, for the code that wires them and for tests.
    CLiveLib *controller() const { return controller_; }
    QLocalServer *localServer() const { return localServer_; }
    about *aboutBox() const { return about_; }
    Options *options() const { return options_; }
    chooseaudioio *audioDialog() const { return audioDialog_; }
    choosestation *stationChooser() const { return chooser_; }
    addstation *stationEditor() const { return stationEditor_; }
    LiveWindow *liveView() const { return live_; }
    asktocall *callPrompt() const { return askToCall_; }
    QStackedWidget *stack() const { return stack_; }
    swupdate *updateDialog() const { return updateDialog_; }
    RemoteConfigSource *configSource() const { return configSource_; }

    // A restore asked for the program to start again once this window and
    // its local server are gone.
    bool restartRequested() const { return restartRequested_; }

  public slots:
    // Brings the window forward and gives the focus to the current page.
    void ActivateMe();
    void ActivateMainWindow();
    bool CheckStationPinCode(QString name, QString seed);
    void SettingsClicked(QRect rect);
    // A station link opened while the program runs.
    void newURL(QString url);
    // A later start connected to the hand-over server.
    void receiveICPMessage();
    void ShowAboutWindow();
    void ShowLiveWindow();
    // The station editor, made on first use: a new station from the
    // chooser's current one, or the given entry of a phone book.
    void AddStation();
    void EditStation(StationProfile *profile, int phonebook, int entry);
    void HideAddStation();
    // Backup and restore of all data into or from the archive file; an
    // empty name does nothing. A restore ends the event loop for a restart.
    void doBackupData(QString file);
    void doRestoreData(QString file);
    // An incoming call picked up in the call dialog: the window comes
    // forward, then the microphone goes on, which answers the call.
    void Pickup(QString name);
    // The call prompt for a station that arrived from a link, made on
    // first use.
    void AskToCall(QString name);
    void HideAskToCall();

  protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    // Builds the live view, wires it and makes it page 0; once, at start.
    void createLiveWindow();
    // Hands the live view its settings.
    void initLiveWindow();
    void ListenForLaterStarts();
    void OpenSettingsAndDataFolder();
    void RegisterFonts();
    void SetApplicationFont(double devicePixelRatio);
    void AdaptMenus();
    void CreateStationChooser();
    void RestoreGeometry();
    void BringForward();
    // The platform object's signals and the controller's hooks into it.
    void ConnectPlatform();
    // The remote configuration's source and its receivers.
    void CreateConfigSource();
    // The update check, offered at start when automatic checks are on.
    void CreateUpdateDialog();

    QRect storedGeometry_;
    bool restartRequested_ = false;
    LiveWindow *live_ = nullptr;
    about *about_ = nullptr;
    Options *options_ = nullptr;
    chooseaudioio *audioDialog_ = nullptr;
    choosestation *chooser_ = nullptr;
    addstation *stationEditor_ = nullptr;
    asktocall *askToCall_ = nullptr;
    QStackedWidget *stack_ = nullptr;
    swupdate *updateDialog_ = nullptr;
    RemoteConfigSource *configSource_ = nullptr;
    Ui::MainWindow *ui = nullptr;
    QLocalServer *localServer_ = nullptr;
    QLocale::Language language_ = QLocale::English;
    CLiveLib *controller_ = nullptr;
    ConnectionBook connections_;
};

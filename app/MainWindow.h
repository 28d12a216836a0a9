// The program's only main window and the owner of the application side: the
// engine controller, the settings store and data folder, the local server of
// the single-instance hand-over, the about box and the dialogs. It makes the
// connections between its parts through one connection book. GUI thread only.
#pragma once

#include "app/LaterParts.h"
#include "app/common/ConnectionBook.h"
#include "controller/LiveEngine.h"
#include "stations/StationProfile.h"

#include <QByteArray>
#include <QLocale>
#include <QMainWindow>
#include <QMap>
#include <QRect>
#include <QVariant>
#include <QString>

class CLiveLib;
class ChooseURL;
class QAction;
class QTranslator;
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
    // The controller makes its engines with the given factory (tests hand
    // in a scripted engine; the program the real one).
    MainWindow(QWidget *parent, LiveEngineFactory engines);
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
    ChooseURL *urlDialog() const { return urlDialog_; }
    // Makers of the editor and the FTP upload window, from the parts of the
    // program that bring them; until given, their commands open nothing.
    void setLaterPartMakers(LaterPartMakers makers) { makers_ = std::move(makers); }
    EditorWindow *editor() const { return editor_; }
    UploadWindow *ftpUpload() const { return ftpUpload_; }
    // The interface language in use (English after a failed load).
    QLocale::Language language() const { return language_; }

    // Copies the settings dialog's values into the controller, the station
    // chooser and the live view, then applies the interface language.
    void SetOptions();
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

    // The user's own presence, announced to SIP watchers: each entry checks
    // itself alone. While the microphone is on the menu is off and the user
    // is on the phone.
    void on_actionAvailable_triggered();
    void on_actionAway_triggered();
    void on_actionOn_the_phone_triggered();
    void on_actionBusy_triggered();
    void on_actionOffline_triggered();
    void SetOnThePhone(bool on);

    // Dialogs the window owns: shown on request, hidden by their own hide
    // request, which brings the window forward again.
    void ChooseStations();
    void HideChooseStation();
    void SelectAudioIO();
    void SelectVideoIO();
    // The settings dialog with one page (tab) or all of them (-1).
    void ShowOptions(int tab);
    void ShowOptions();
    void HideOptions();
    void HideSWUpdate();
    // The settings were saved or changed remotely.
    void NewOptions();
    // While on air the station list stays as it is.
    void LiveActive(bool on);

    // Phone books from a CSV file or from an address on the internet.
    void PhonebookFromFile();
    void PhonebookFromInternet(QString url);
    void PhonebookFromInternetMenu();
    void NewPhonebookURL(QString url);
    void PhonebookFromInternetOk();
    void HideChooseURL();

    // The editor, the recordings browser, the upload and video windows come
    // with their own parts of the program; until then these open nothing.
    void AddEditor();
    void HideEditor();
    void FileForPlaying();
    void FileForRecording();
    void ChooseFile(const QObject *receiver, const char *method, QString root, QString name,
                    QString filter, int type);
    void ShowFTP();
    void OpenFTP(QString file, int update);
    void HideFTPUpload();
    void ShowAFT();
    void ShowDIRA();
    void ShowFT();
    void ShowSTORY();
    void OpenAFT(QString file, int update);
    void OpenDIRA(QString file, int update);
    void OpenFT(QString file, bool update);
    void OpenSTORY(QString file, bool update);
    void HideAFTUpload();
    void HideDIRAUpload();
    void HideFTUpload();
    void HideSTORYUpload();
    void CheckVideoInUpdate();
    void ShowVideoIn(bool on);
    void ShowVideoPlay(bool on);

    // Switches the interface language; 0 is the system's language.
    void retranslate(QLocale::Language language);
    void loadLanguage(QLocale::Language language);

  protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    // Builds the live view, wires it and makes it page 0; once, at start.
    void createLiveWindow();
    // Hands the live view its settings and the chooser's station.
    void initLiveWindow();
    void GiveLiveViewItsSettings();
    void ListenForLaterStarts();
    void OpenSettingsAndDataFolder();
    void RegisterFonts();
    void SetApplicationFont(double devicePixelRatio);
    void AdaptMenus();
    void ConnectMenus();
    void ConnectOptions();
    // Announces a presence value to the watchers, when an engine runs.
    void AnnouncePresence(int value);
    void CheckPresenceEntry(QAction *entry, int value);
    // Hides a window of the editor or an upload, then brings the editor, or
    // else this window, forward.
    void AfterUploadHidden();
    void CreateStationChooser();
    void RestoreGeometry();
    void BringForward();
    // The platform object's signals and the controller's hooks into it.
    void ConnectPlatform();
    // The remote configuration's source and its receivers.
    void CreateConfigSource();
    // The update check, offered at start when automatic checks are on.
    void CreateUpdateDialog();

    // Puts the settings a restore wrote back over what the ending parts
    // stored since (window place, faders), so the new start reads the
    // archive's. Does nothing without a restore.
    void PutBackRestoredSettings();

    QRect storedGeometry_;
    bool restartRequested_ = false;
    // The settings as the restore left them, for PutBackRestoredSettings.
    QMap<QString, QVariant> restoredSettings_;
    LiveWindow *live_ = nullptr;
    about *about_ = nullptr;
    Options *options_ = nullptr;
    chooseaudioio *audioDialog_ = nullptr;
    choosestation *chooser_ = nullptr;
    addstation *stationEditor_ = nullptr;
    asktocall *askToCall_ = nullptr;
    ChooseURL *urlDialog_ = nullptr;
    LaterPartMakers makers_;
    EditorWindow *editor_ = nullptr;
    UploadWindow *ftpUpload_ = nullptr;
    QTranslator *translator_ = nullptr;
    QStackedWidget *stack_ = nullptr;
    swupdate *updateDialog_ = nullptr;
    RemoteConfigSource *configSource_ = nullptr;
    Ui::MainWindow *ui = nullptr;
    QLocalServer *localServer_ = nullptr;
    QLocale::Language language_ = QLocale::English;
    CLiveLib *controller_ = nullptr;
    ConnectionBook connections_;
};

#include "app/MainWindow.h"

#include "app/LiveWindow.h"
#include "app/SingleInstance.h"
#include "app/about.h"
#include "app/asktocall.h"
#include "app/common/AppGlobals.h"
#include "app/common/SettingsFile.h"
#include "app/common/WindowHelpers.h"
#include "app/xplatform.h"
#include "controller/CLiveLib.h"
#include "controller/LivelibEngine.h"
#include "settings/HostUuid.h"
#include "settings/Options.h"
#include "settings/RemoteConfigSource.h"
#include "settings/chooseaudioio.h"
#include "settings/swupdate.h"
#include "stations/ChooseURL.h"
#include "stations/addstation.h"
#include "stations/choosestation.h"
#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocalServer>
#include <QNetworkProxyFactory>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QStandardPaths>

namespace {

const char kOrganisation[] = "Brantwell";
const char kGeometryKey[] = "Geometry/MainWindow";
const char kWindowTitle[] = "ORVI LIVE FL";

// The fonts the style sheets call "Neo Sans", in the order they are made
// known: regular, medium, bold.
const char *const kNeoSansFiles[] = {":/files/Cabin-Regular.otf", ":/files/Cabin-Medium.otf",
                                     ":/files/Cabin-Bold.otf"};
const char kNeoSansFamily[] = "Cabin";

constexpr double kFontSizePx = 15.0;
constexpr double kHighDensityFontSizePx = 10.5;

// Only selects the kind of proxy query: the proxy used for plain web traffic.
const char kProxyQueryUrl[] = "http://example.com/";

// True when the rectangle lies within the available area of the screen that
// holds its top-left corner.
bool OnItsScreen(const QRect &rect) {
    const QScreen *screen = QGuiApplication::screenAt(rect.topLeft());
    return screen != nullptr && screen->availableGeometry().contains(rect);
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : MainWindow(parent, LivelibEngineFactory()) {}

MainWindow::MainWindow(QWidget *parent, LiveEngineFactory engines) : QMainWindow(parent) {
    controller_ = new CLiveLib(this, std::move(engines));
    ControlLiveLib = controller_;
    connect(controller_, &QObject::destroyed, [] { ControlLiveLib = nullptr; });

    inisettings = nullptr;
    WebUserAgent = QStringLiteral("OrviLiveFL(_%1_)MAC").arg(QLatin1String(version)).toUtf8();

    ListenForLaterStarts();

    controller_->inputWidth = 32;
    controller_->outputWidth = 32;
    controller_->inputChannels = 2;

    OpenSettingsAndDataFolder();

    const double devicePixelRatio = devicePixelRatioF();
    ui = new Ui::MainWindow;
    ui->setupUi(this);

    RegisterFonts();
    SetApplicationFont(devicePixelRatio);
    setWindowTitle(QLatin1String(kWindowTitle));

    proxies = QNetworkProxyFactory::systemProxyForQuery(
        QNetworkProxyQuery(QUrl(QLatin1String(kProxyQueryUrl))));

    about_ = new about(nullptr);
    connections_.Connect(about_, &about::SwitchToLive, this, &MainWindow::ShowLiveWindow,
                         "ShowLiveWindow", Qt::AutoConnection);

    // Hands the stored audio devices to the controller at once. The video
    // input dialog comes with the camera.
    audioDialog_ = new chooseaudioio(this);

    // The scrambler's key first: the settings dialog reads scrambled values.
    GetUUID();
    options_ = new Options(this);
    SetOptions();

    AdaptMenus();
    CreateStationChooser();
    CreateConfigSource();
    ConnectOptions();
    ConnectMenus();
    RestoreGeometry();

    stack_ = new QStackedWidget(nullptr);
    stack_->setStyleSheet(QStringLiteral("QStackedWidget{background-color: #202020;}"));
    setCentralWidget(stack_);
    createLiveWindow();
    CreateUpdateDialog();
    ConnectPlatform();

    stack_->show();
    SetOptions();
    ui->actionOpen_file_for_playing->setVisible(false);
    ui->actionChoose_file_for_recording->setVisible(false);
}

MainWindow::~MainWindow() {
    delete ftpUpload_;
    ftpUpload_ = nullptr;
    delete editor_;
    editor_ = nullptr;
    delete updateDialog_;
    updateDialog_ = nullptr;
    delete stationEditor_;
    stationEditor_ = nullptr;
    delete chooser_;
    chooser_ = nullptr;
    delete audioDialog_;
    audioDialog_ = nullptr;
    delete urlDialog_;
    urlDialog_ = nullptr;
    delete live_;
    live_ = nullptr;
    delete about_;
    about_ = nullptr;
    delete options_;
    options_ = nullptr;
    delete askToCall_;
    askToCall_ = nullptr;
    delete localServer_;
    localServer_ = nullptr;
    for (QShortcut *&shortcut : shortcuts) {
        delete shortcut;
        shortcut = nullptr;
    }
    delete stack_;
    stack_ = nullptr;
    PutBackRestoredSettings();
    delete inisettings;
    inisettings = nullptr;
    delete ui;
    ui = nullptr;
    // The call dialog and the ring go while the application object still
    // exists, not with the static platform object after the program ended.
    platform.ReleaseWindows();
    // The controller goes with the remaining children, last.
}

void MainWindow::ListenForLaterStarts() {
    localServer_ = new QLocalServer(this);
    connections_.Connect(localServer_, &QLocalServer::newConnection, this,
                         &MainWindow::receiveICPMessage, "receiveICPMessage", Qt::AutoConnection);
    // This is the running instance: a name left by one that crashed is stale.
    const QString name = HandOverServerName();
    QLocalServer::removeServer(name);
    localServer_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!localServer_->listen(name)) {
        qWarning("Cannot listen for later starts on %s: %s", qPrintable(name),
                 qPrintable(localServer_->errorString()));
    }
}

void MainWindow::OpenSettingsAndDataFolder() {
    inisettings = new QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                QLatin1String(kOrganisation), QCoreApplication::applicationName());
    KeepSettingsFilePrivate(inisettings->fileName());

    inipath = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
              QStringLiteral("/com.brantwell.") + QCoreApplication::applicationName() +
              QLatin1Char('/');
    if (!QDir().mkpath(inipath)) {
        qWarning("Cannot create the data folder %s", qPrintable(inipath));
    }
}

void MainWindow::RegisterFonts() {
    for (const char *file : kNeoSansFiles) {
        if (QFontDatabase::addApplicationFont(QLatin1String(file)) < 0) {
            qWarning("Cannot load the font %s", file);
        }
    }
    QFont::insertSubstitution(QStringLiteral("Neo Sans"), QLatin1String(kNeoSansFamily));
}

void MainWindow::SetApplicationFont(double devicePixelRatio) {
    fontsize = devicePixelRatio > 1.0 ? kHighDensityFontSizePx : kFontSizePx;
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Arial"));
    font.setPixelSize(static_cast<int>(fontsize));
    QApplication::setFont(font);
}

// The editor entry stays hidden; the Presence menu and the upload entries
// follow the settings' switches, and the upload entries get their own names
// and keys.
void MainWindow::AdaptMenus() {
    ui->actionAudio_Editor->setVisible(false);
    ui->menuPresence->menuAction()->setVisible(options_->m_Presence);
    ui->actionAFT->setVisible(options_->m_AFT);
    ui->actionFTP->setVisible(options_->m_FTP);
    ui->actionDIRA->setVisible(options_->m_DIRA);
    ui->actionFT->setVisible(options_->m_FT);
    ui->actionSTORY->setVisible(options_->m_STORY);
    ui->actionAFT->setText(QStringLiteral("DigaMailbox"));
    ui->actionAFT->setShortcut(QKeySequence(QStringLiteral("D")));
    ui->actionDIRA->setShortcut(QKeySequence(QStringLiteral("I")));
    ui->actionFTP->setShortcut(QKeySequence(QStringLiteral("F")));
}

// The chooser loads the phone books and hands the last station to the
// controller, so it comes after the controller and the settings store.
void MainWindow::CreateStationChooser() {
    chooser_ = new choosestation(this);
    connections_.Connect(controller_, &CLiveLib::getSubscriptionNames, chooser_,
                         &choosestation::getSubscriptionNames, "getSubscriptionNames",
                         Qt::DirectConnection);
    connections_.Connect(controller_, &CLiveLib::displayPresence, chooser_,
                         &choosestation::displayPresence, "displayPresence", Qt::DirectConnection);
    // Downloads ask for the account and wait for the answer.
    connections_.Connect(chooser_, &choosestation::GetPhonebookCredentials, options_,
                         &Options::GetPhonebookCredentials, "GetPhonebookCredentials",
                         Qt::DirectConnection);
    connections_.Connect(chooser_, &choosestation::EditStation, this, &MainWindow::EditStation,
                         "EditStation", Qt::AutoConnection);
    connections_.Connect(chooser_, &choosestation::AddNewStation, this, &MainWindow::AddStation,
                         "AddStation", Qt::AutoConnection);
    // A station that arrived from a link is offered for a call at once.
    connections_.Connect(chooser_, &choosestation::AskToCall, this, &MainWindow::AskToCall,
                         "AskToCall", Qt::AutoConnection);
}

// Its first fetch waits for the event loop, so every receiver is wired by
// then, the live view's included.
void MainWindow::CreateConfigSource() {
    configSource_ = new RemoteConfigSource(this);
    connections_.Connect(options_, &Options::reloadConfig, configSource_,
                         &RemoteConfigSource::requestConfig, "requestConfig",
                         Qt::QueuedConnection);
    // One object reaches the settings, then the chooser, then the live view.
    connections_.Connect(configSource_, &RemoteConfigSource::updateWithJSON, options_,
                         &Options::updateWithJSON, "updateWithJSON", Qt::DirectConnection);
    connections_.Connect(configSource_, &RemoteConfigSource::updateWithJSON, chooser_,
                         &choosestation::updateWithJSON, "updateWithJSON", Qt::DirectConnection);
}

void MainWindow::CreateUpdateDialog() {
    updateDialog_ = new swupdate(this, options_->m_AutoCheckUpdates);
    connections_.Connect(updateDialog_, &swupdate::hideme, this, &MainWindow::HideSWUpdate,
                         "HideSWUpdate", Qt::QueuedConnection);
    connections_.Connect(updateDialog_, &swupdate::quitmain, this, &MainWindow::close, "close",
                         Qt::AutoConnection);
    connections_.Connect(options_, &Options::CheckForUpdates, updateDialog_,
                         &swupdate::CheckForUpdates, "CheckForUpdates", Qt::AutoConnection);
}

// The constructor's connections in the order of the window's wiring table;
// the ones made with the chooser above keep their place there.
void MainWindow::ConnectOptions() {
    ConnectionBook &book = connections_;
    book.Connect(options_, &Options::NewOptions, this, &MainWindow::NewOptions, "NewOptions",
                 Qt::AutoConnection);
    // Queued wherever a dialog hides itself: it finishes its own handler first.
    book.Connect(options_, &Options::hideme, this, &MainWindow::HideOptions, "HideOptions",
                 Qt::QueuedConnection);
    book.Connect(options_, &Options::signalBackupData, this, &MainWindow::doBackupData,
                 "doBackupData", Qt::QueuedConnection);
    book.Connect(options_, &Options::signalRestoreData, this, &MainWindow::doRestoreData,
                 "doRestoreData", Qt::QueuedConnection);
    book.Connect(options_, &Options::NewPbURL, this, &MainWindow::NewPhonebookURL,
                 "NewPhonebookURL", Qt::QueuedConnection);
    book.Connect(chooser_, &choosestation::PhonebookFromInternet, this,
                 &MainWindow::PhonebookFromInternet, "PhonebookFromInternet", Qt::AutoConnection);
    book.Connect(controller_, &CLiveLib::ShowVideoPlay, this, &MainWindow::ShowVideoPlay,
                 "ShowVideoPlay", Qt::AutoConnection);
    book.Connect(chooser_, &choosestation::AddFromFile, this, &MainWindow::PhonebookFromFile,
                 "PhonebookFromFile", Qt::AutoConnection);
    book.Connect(chooser_, &choosestation::hideme, this, &MainWindow::HideChooseStation,
                 "HideChooseStation", Qt::QueuedConnection);
    book.Connect(controller_, &CLiveLib::LiveActive, this, &MainWindow::LiveActive, "LiveActive",
                 Qt::AutoConnection);
}

// The menu entries' commands. The presence entries reach their handlers by
// their names, through the form.
void MainWindow::ConnectMenus() {
    struct Entry {
        QAction *action;
        void (MainWindow::*command)();
        const char *name;
    };
    const Entry entries[] = {
        {ui->actionOpen_file_for_playing, &MainWindow::FileForPlaying, "FileForPlaying"},
        {ui->actionChoose_file_for_recording, &MainWindow::FileForRecording, "FileForRecording"},
        {ui->actionFrom_file, &MainWindow::PhonebookFromFile, "PhonebookFromFile"},
        {ui->actionFrom_internet, &MainWindow::PhonebookFromInternetMenu,
         "PhonebookFromInternetMenu"},
        {ui->actionAdd_Station, &MainWindow::AddStation, "AddStation"},
        {ui->actionAudio_Editor, &MainWindow::AddEditor, "AddEditor"},
        {ui->actionAFT, &MainWindow::ShowAFT, "ShowAFT"},
        {ui->actionFTP, &MainWindow::ShowFTP, "ShowFTP"},
        {ui->actionFT, &MainWindow::ShowFT, "ShowFT"},
        {ui->actionDIRA, &MainWindow::ShowDIRA, "ShowDIRA"},
        {ui->actionSTORY, &MainWindow::ShowSTORY, "ShowSTORY"},
        {ui->actionSelect_a_station, &MainWindow::ChooseStations, "ChooseStations"},
        {ui->actionSelect_audio_I_O, &MainWindow::SelectAudioIO, "SelectAudioIO"},
        {ui->actionSelect_video_I_O, &MainWindow::SelectVideoIO, "SelectVideoIO"},
        {ui->actionAbout, &MainWindow::ShowAboutWindow, "ShowAboutWindow"},
    };
    for (const Entry &entry : entries) {
        connections_.Connect(entry.action, &QAction::triggered, this, entry.command, entry.name,
                             Qt::AutoConnection);
    }
    void (MainWindow::*allTabs)() = &MainWindow::ShowOptions;
    connections_.Connect(ui->actionOptions, &QAction::triggered, this, allTabs, "ShowOptions",
                         Qt::AutoConnection);
    connections_.Connect(ui->actionExit, &QAction::triggered, this, &MainWindow::close, "close",
                         Qt::AutoConnection);
}

// The editor is shown before it is loaded: showing reloads the previous
// station and empties the name, loading then puts in the new one.
void MainWindow::AddStation() {
    if (stationEditor_ == nullptr) {
        stationEditor_ = new addstation(this);
        connections_.Connect(stationEditor_, &addstation::AddLocalStation, chooser_,
                             &choosestation::AddLocalStation, "AddLocalStation",
                             Qt::AutoConnection);
        connections_.Connect(stationEditor_, &addstation::hideme, this, &MainWindow::HideAddStation,
                             "HideAddStation", Qt::QueuedConnection);
    }
    stationEditor_->show();
    stationEditor_->ActionIsAdd(&chooser_->currentProfile);
}

void MainWindow::EditStation(StationProfile *profile, int phonebook, int entry) {
    AddStation();
    stationEditor_->ActionIsEdit(profile, phonebook, entry);
}

void MainWindow::HideAddStation() {
    if (stationEditor_ != nullptr) {
        stationEditor_->hide();
    }
    if (chooser_ != nullptr && !chooser_->isHidden()) {
        chooser_->repaint();
        chooser_->activateWindow();
    } else {
        ActivateMe();
    }
}

// Back where the user left the window; a place no screen shows any more (a
// display since unplugged or smaller) is fitted into the nearest screen.
void MainWindow::RestoreGeometry() {
    QRect rect = inisettings->value(QLatin1String(kGeometryKey), geometry()).toRect();
    if (rect != geometry()) {
        if (OnItsScreen(rect)) {
            setGeometry(rect);
        } else {
            AdjustWindowPosition(this, &rect);
        }
    }
    storedGeometry_ = rect;
}

void MainWindow::ActivateMe() {
    // An update on offer stays in front until the user answered it.
    if (updateDialog_ != nullptr && !updateDialog_->isHidden()) {
        updateDialog_->raise();
        return;
    }
    CheckVideoInUpdate();
    repaint();
    activateWindow();
    if (stack_ != nullptr && stack_->currentWidget() != nullptr) {
        stack_->currentWidget()->setFocus();
    }
}

void MainWindow::ActivateMainWindow() { ActivateMe(); }

bool MainWindow::CheckStationPinCode(QString name, QString seed) {
    Q_UNUSED(name)
    Q_UNUSED(seed)
    return true;
}

void MainWindow::SettingsClicked(QRect rect) { Q_UNUSED(rect) }

void MainWindow::newURL(QString url) {
    if (chooser_ != nullptr) {
        chooser_->AddStationFromURI(url);
    }
}

void MainWindow::BringForward() {
    activateWindow();
    raise();
}

void MainWindow::keyReleaseEvent(QKeyEvent *event) { event->ignore(); }

void MainWindow::resizeEvent(QResizeEvent *event) { Q_UNUSED(event) }

void MainWindow::closeEvent(QCloseEvent *event) {
    if (live_ == nullptr || live_->askClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    ActivateMe();
}

void MainWindow::hideEvent(QHideEvent *event) {
    QMainWindow::hideEvent(event);
    storedGeometry_ = geometry();
    if (inisettings != nullptr) {
        inisettings->setValue(QLatin1String(kGeometryKey), storedGeometry_);
    }
}

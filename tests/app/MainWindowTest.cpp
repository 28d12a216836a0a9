// The main window as the program builds it, in private XDG folders.
#include "app/MainWindow.h"
#include "app/AppOSX.h"
#include "app/about.h"
#include "app/asktocall.h"
#include "app/common/AppGlobals.h"
#include "app/common/WindowHelpers.h"
#include "controller/CLiveLib.h"
#include "platform/hostid/HostId.h"
#include "settings/Options.h"
#include "settings/chooseaudioio.h"
#include "stations/addstation.h"
#include "stations/choosestation.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/UnixSocketPeer.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using std::chrono::milliseconds;

// Checks the main window as a whole: what it builds at start, what it reads from and writes to its
// private folders, how its menus and dialogs lead to one another, and in what order it comes
// apart. The tests put files or environment values in place first, then construct a MainWindow,
// since the constructor is what reads them. A fixture adds a second window and a socket client, to
// see whether a message from a later start brings the main window forward. Globals such as
// inisettings and ControlLiveLib belong to the window alive at the time and are null after it.
int ModeOf(const std::string &path) {
    struct stat info {};
    // The mask keeps the permission bits and drops the file type, so a regular file with st_mode
    // 0100600 gives 0600. A path that can't be read gives -1, which equals no mode, so a missing
    // file fails the comparison too.
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// Has to run before the window is constructed. The local store writes its file when it is
// destroyed on return, so the window then finds the rectangle there.
void StoreGeometry(const apptest::XdgSandbox &sandbox, const QRect &rect) {
    QSettings store(QString::fromStdString(sandbox.settingsFile()), QSettings::IniFormat);
    store.setValue("Geometry/MainWindow", rect);
}

TEST(MainWindow, BuildsItsPartsInPrivateFolders) {
    apptest::XdgSandbox sandbox;
    // Made before the window, so that messages from its construction are caught as well.
    apptest::QtMessageLog log;
    MainWindow window;

    EXPECT_EQ(window.windowTitle(), "ORVI LIVE FL");
    // The live view's 320 x 460 under the menu bar, which lies inside the window.
    const QSize fixed(320, 460 + window.menuBar()->sizeHint().height());
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window.minimumSize(), fixed);
    EXPECT_EQ(window.maximumSize(), fixed);
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(window.styleSheet(), "QMenu{\nfont:10pt arial;\n}\n\nQMenuBar{\nfont:10pt arial;\n}");

    // The global and the window's own pointer have to name the same controller, as other code
    // reaches it through either.
    EXPECT_EQ(ControlLiveLib, window.controller());
    EXPECT_EQ(window.controller()->parent(), &window);
    EXPECT_EQ(window.controller()->inputWidth, 32);
    EXPECT_EQ(window.controller()->outputWidth, 32);
    EXPECT_EQ(window.controller()->inputChannels, 2);
    EXPECT_EQ(WebUserAgent, "OrviLiveFL(_4.2.1_)MAC");
    EXPECT_STREQ(version, "4.2.1");

    ASSERT_NE(inisettings, nullptr);
    EXPECT_EQ(inisettings->fileName().toStdString(), sandbox.settingsFile());
    EXPECT_EQ(ModeOf(sandbox.settingsFile()), 0600);
    EXPECT_EQ(inipath.toStdString(), sandbox.dataFolder());
    // Before the fix only the last folder was made, and a fresh home has none above it.
    EXPECT_TRUE(QFileInfo(inipath).isDir()) << "made with the folders above it";

    EXPECT_TRUE(window.localServer()->isListening());
    EXPECT_EQ(window.localServer()->fullServerName().toStdString(),
              sandbox.runtimeDir() + "/orviliveFLipc");

    ASSERT_NE(window.stack(), nullptr);
    EXPECT_EQ(window.centralWidget(), window.stack());
    EXPECT_EQ(window.stack()->styleSheet(), "QStackedWidget{background-color: #202020;}");
    ASSERT_NE(window.aboutBox(), nullptr);
    // With no parent, the about box is not deleted by Qt along with the window's children; the
    // window has to delete it itself.
    EXPECT_EQ(window.aboutBox()->parent(), nullptr);
    EXPECT_FALSE(window.aboutBox()->isVisible());
    ASSERT_NE(window.options(), nullptr);
    EXPECT_EQ(window.options()->parent(), &window);
    EXPECT_FALSE(window.options()->isVisible());

    // The station chooser, made at start, has written the own and the link
    // book and handed the first station to the controller.
    ASSERT_NE(window.stationChooser(), nullptr);
    EXPECT_EQ(window.stationChooser()->parent(), &window);
    EXPECT_FALSE(window.stationChooser()->isVisible());
    const std::string books = sandbox.dataFolder() + "Phonebooks/";
    EXPECT_EQ(ModeOf(books), 0700);
    EXPECT_EQ(ModeOf(books + "local.csv"), 0600);
    EXPECT_EQ(ModeOf(books + "URI.csv"), 0600);
    EXPECT_NE(testsupport::ReadFile(books + "local.csv").find("\"Call the Orvi office\""),
              std::string::npos);
    EXPECT_STREQ(window.controller()->profile.name, "Echo server");

    // QFontInfo tells which font was really matched, while QFont::family returns the name asked
    // for. Asking for Neo Sans therefore has to end at Cabin, and Arial below at Liberation Sans.
    EXPECT_EQ(QFontInfo(QFont("Neo Sans")).family(), "Cabin");
    EXPECT_EQ(fontsize, 15.0);
    EXPECT_EQ(QApplication::font().family(), "Arial");
    EXPECT_EQ(QApplication::font().pixelSize(), 15);
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), "Liberation Sans");

    // Checked last, so that it covers everything the test has done up to here.
    EXPECT_TRUE(log.problems().isEmpty()) << log.problems().join('\n').toStdString();
}

// The settings in force come from the store the window opened, read with
// this computer's key: older plain credentials leave the file at start.
TEST(MainWindow, ReadsTheSettingsWithThisComputersKey) {
    apptest::XdgSandbox sandbox;
    {
        // Stands for a settings file with plain credentials; the block closes the store, so the
        // file is on disk before the window reads it.
        QSettings store(QString::fromStdString(sandbox.settingsFile()), QSettings::IniFormat);
        store.setValue("Options/DefaultUser", "reporter1");
        store.setValue("Options/DefaultPassword", "on-air");
        store.setValue("Options/RTPPort", 6000);
    }
    MainWindow window;
    const std::optional<HostId> id = ReadHostId();
    ASSERT_TRUE(id.has_value()) << "this computer has a machine id";
    // Compares the raw 16 bytes of the global key buffer with the id read afresh, so the window
    // must have filled it during construction.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(UUIDbuf), 16),
              QByteArray(reinterpret_cast<const char *>(id->data()), 16));
    EXPECT_EQ(window.options()->m_DefaultUser, "reporter1");
    EXPECT_EQ(window.options()->m_DefaultPassword, "on-air");
    EXPECT_EQ(window.options()->m_RTPPort, 6000);
    // QSettings may hold changes in memory for a while; without the sync the file read below could
    // still be the old one.
    inisettings->sync();
    const std::string file = testsupport::ReadFile(sandbox.settingsFile());
    // The password is readable in the options above but must no longer stand as text in the file.
    EXPECT_EQ(file.find("on-air"), std::string::npos) << file;
    EXPECT_EQ(ModeOf(sandbox.settingsFile()), 0600);
}

// Before the fix such a failure went unreported.
TEST(MainWindow, ADataFolderThatCannotBeMadeIsLoggedWithItsPath) {
    // The sandbox comes first, so that the data folder set after it is the one in force.
    apptest::XdgSandbox sandbox;
    ::setenv("XDG_DATA_HOME", "/dev/null/data", 1);
    apptest::QtMessageLog log;
    MainWindow window;
    // Nothing can be created below /dev/null, since it is a device and not a folder; the path is
    // still set and the window is still built.
    EXPECT_EQ(inipath, "/dev/null/data/com.brantwell.qxnav/") << "set all the same";
    // Exactly one message is expected, and stopping here on a different count keeps first() from
    // being called on an empty list.
    ASSERT_EQ(log.problems().size(), 1) << log.problems().join('\n').toStdString();
    EXPECT_TRUE(log.problems().first().contains("/dev/null/data/com.brantwell.qxnav/"));
}

TEST(MainWindow, OpenedLinksArriveAsStationUris) {
    // The signal belongs to AppOSX, so the test program has to run with that class as its
    // application object.
    auto *app = qobject_cast<AppOSX *>(qApp);
    ASSERT_NE(app, nullptr);
    QStringList links;
    const QMetaObject::Connection watch =
        QObject::connect(app, &AppOSX::newURL, [&links](const QString &url) { links << url; });
    // On the Mac a clicked link reaches the program as this event. It is sent directly, so the
    // handler has finished and the list is filled when sendEvent returns.
    QFileOpenEvent opened(QUrl("orvi:Studio@sip.example.org"));
    EXPECT_TRUE(QApplication::sendEvent(app, &opened));
    EXPECT_EQ(links, QStringList{"orvi:Studio@sip.example.org"});
    // The application outlives this test, while the lambda refers to the local list; left
    // connected, a later link would write to a list that is gone.
    QObject::disconnect(watch);
}

TEST(MainWindow, MenusHoldTheFormsEntries) {
    apptest::XdgSandbox sandbox;
    MainWindow window;
    struct Entry {
        const char *name;
        const char *text;
        const char *shortcut;
        bool visible;
        QAction::MenuRole role;
    };
    // This is the role an action has by default; the actions with another role are those Qt moves
    // to the application menu on the Mac.
    const QAction::MenuRole plain = QAction::TextHeuristicRole;
    const Entry entries[] = {
        {"actionOpen_file_for_playing", "Open file for playing...", "L", false, plain},
        {"actionChoose_file_for_recording", "Choose file to record to...", "", false, plain},
        {"actionFrom_file", "From a file", "", true, plain},
        {"actionFrom_internet", "From the internet", "", true, plain},
        {"actionAdd_Station", "Add Station...", "", true, plain},
        {"actionExit", "Exit", "", true, QAction::QuitRole},
        {"actionAudio_Editor", "Audio Editor", "E", false, plain},
        {"actionAFT", "DigaMailbox", "D", false, plain},
        {"actionFTP", "FTP", "F", false, plain},
        {"actionFT", "FT", "T", false, plain},
        {"actionDIRA", "Doduzi", "I", false, plain},
        {"actionSTORY", "STORY", "T", false, plain},
        {"actionSelect_a_station", "Select a station...", "S", true, plain},
        {"actionSelect_audio_I_O", "Select audio I/O...", "A", true, plain},
        {"actionSelect_video_I_O", "Select video ...", "V", true, plain},
        {"actionOptions", "Options...", "", true, QAction::PreferencesRole},
        {"actionAbout", "About", "", true, QAction::AboutRole},
        {"actionAvailable", "available", "", true, plain},
        {"actionBusy", "busy", "", true, plain},
        {"actionAway", "away", "", true, plain},
        {"actionOn_the_phone", "on the phone", "", true, plain},
        {"actionOffline", "offline", "", true, plain},
    };
    for (const Entry &e : entries) {
        // Names the entry in the failure message, as the checks in the loop are the same for every
        // row.
        SCOPED_TRACE(e.name);
        const QAction *action = window.findChild<QAction *>(e.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), e.text);
        // An empty text makes an empty key sequence, which equals that of an action with no
        // shortcut.
        EXPECT_EQ(action->shortcut(), QKeySequence(e.shortcut));
        EXPECT_EQ(action->isVisible(), e.visible);
        EXPECT_EQ(action->menuRole(), e.role);
    }
    EXPECT_FALSE(window.findChild<QAction *>("actionAbout")->isIconVisibleInMenu());
    EXPECT_EQ(window.findChild<QAction *>("actionFT")->toolTip(), "File Transfer");
    EXPECT_EQ(window.findChild<QAction *>("actionSTORY")->toolTip(), "Story transfer");
    EXPECT_EQ(window.findChild<QAction *>("actionSelect_video_I_O")->toolTip(), "Select video");
    for (const char *presence :
         {"actionAvailable", "actionBusy", "actionAway", "actionOn_the_phone", "actionOffline"}) {
        // Used without a null check because all five names are in the table above, where a missing
        // action would have ended the test.
        const QAction *action = window.findChild<QAction *>(presence);
        EXPECT_TRUE(action->isCheckable());
        // The comparison covers both sides: available has to be checked at start and the other
        // four unchecked.
        EXPECT_EQ(action->isChecked(), std::string(presence) == "actionAvailable");
    }

    const QList<QAction *> bar = window.menuBar()->actions();
    // Stops the test on a wrong count, since the entries are then read by index.
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[0]->text(), "File");
    EXPECT_EQ(bar[1]->text(), "Tools");
    EXPECT_EQ(bar[2]->text(), "Presence");
    EXPECT_TRUE(bar[0]->isVisible());
    EXPECT_TRUE(bar[1]->isVisible());
    EXPECT_FALSE(bar[2]->isVisible()) << "shown by the presence switch";
    EXPECT_EQ(window.findChild<QMenu *>("menuGet_Phonebook")->title(), "Add Phonebook");
}

TEST(MainWindow, AboutOpensFromTheMenuAndClosesBackToTheWindow) {
    apptest::XdgSandbox sandbox;
    MainWindow window;
    window.show();
    window.findChild<QAction *>("actionAbout")->trigger();
    EXPECT_TRUE(window.aboutBox()->isVisible());
    window.aboutBox()->findChild<QPushButton *>("Close")->click();
    EXPECT_FALSE(window.aboutBox()->isVisible());
    EXPECT_TRUE(window.isVisible());

    // No call is up, so the window closes without asking; the question asked on air is covered by
    // the live view's tests.
    window.findChild<QAction *>("actionExit")->trigger();
    EXPECT_FALSE(window.isVisible()) << "a window without a live view closes at once";
}

TEST(MainWindow, TheStationEditorAddsAndEditsStationsOfTheChooser) {
    apptest::XdgSandbox sandbox;
    MainWindow window;
    window.show();
    EXPECT_EQ(window.stationEditor(), nullptr) << "made on first use";
    window.findChild<QAction *>("actionAdd_Station")->trigger();
    addstation *editor = window.stationEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parent(), &window);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle(), "Add a station");
    // This pointer is used again after the editor was closed and reopened, which works because the
    // window keeps one editor and does not make a new one.
    QLineEdit *name = editor->findChild<QLineEdit *>("Name");
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(editor->findChild<QLineEdit *>("Server")->text(), "echo.example.com:5042");
    name->setText("Studio D");
    editor->findChild<QPushButton *>("OK")->click();
    // The profile holds its name as a character array, so the text is compared and not the
    // pointers.
    EXPECT_STREQ(window.stationChooser()->currentProfile.name, "Studio D");
    EXPECT_TRUE(editor->isVisible()) << "hidden by a queued call";
    // The click only queues the hiding; it takes effect when the event loop delivers it here.
    QApplication::processEvents();
    EXPECT_FALSE(editor->isVisible());

    // The chooser's Edit of the current station opens the same editor on it.
    StationProfile current = window.stationChooser()->currentProfile;
    emit window.stationChooser()->EditStation(&current, 0, 2);
    EXPECT_EQ(window.stationEditor(), editor);
    EXPECT_EQ(editor->windowTitle(), "Edit station");
    EXPECT_EQ(name->text(), "Studio D");
    editor->findChild<QLineEdit *>("Server")->setText("studio-d.example.org:5004");
    editor->findChild<QPushButton *>("OK")->click();
    EXPECT_STREQ(window.stationChooser()->currentProfile.server, "studio-d.example.org:5004");
    // Read straight from the disk with the window still open: the edit has to be saved at once and
    // not at exit.
    EXPECT_NE(testsupport::ReadFile(sandbox.dataFolder() + "Phonebooks/local.csv")
                  .find("studio-d.example.org:5004"),
              std::string::npos);
}

TEST(MainWindow, StoresItsGeometryWhenHiddenAndFindsItAgain) {
    apptest::XdgSandbox sandbox;
    QRect shown;
    {
        MainWindow window;
        EXPECT_FALSE(inisettings->contains("Geometry/MainWindow")) << "a first start";
        EXPECT_EQ(window.size(), window.minimumSize());
        window.move(140, 60);
        window.show();
        // Taken while the window is shown, as the place it really got is what hiding has to store.
        shown = window.geometry();
        window.hide();
        EXPECT_EQ(inisettings->value("Geometry/MainWindow").toRect(), shown);
    }
    // The first window was destroyed at the end of its block, so this one can only know the place
    // from the settings file in the shared sandbox.
    MainWindow again;
    EXPECT_EQ(again.geometry(), shown);
}

TEST(MainWindow, AStoredPlaceOffTheScreenIsFittedIntoIt) {
    struct Case {
        const char *name;
        QRect stored;
        QRect expected;
    };
    int h = 0; // the window's fixed height
    {
        apptest::XdgSandbox sandbox;
        // The height depends on the menu bar and so on the fonts; a temporary window in its own
        // sandbox supplies it, so the rows below hold on any machine.
        h = MainWindow().height();
    }
    // The fitted window ends one pixel short of the edge. Across, that gives 800 - 320 - 1 = 479;
    // down, a height of 480, for example, would give 600 - 480 - 1 = 119. The last row fits across
    // already, so it keeps its x of 200 and only moves up.
    const int bottom = 600 - h - 1; // on the offscreen 800 x 600 screen
    const Case cases[] = {
        {"on the screen: as stored", {100, 50, 320, h}, {100, 50, 320, h}},
        // Before the fix the window went where no screen shows it.
        {"on a screen since removed", {5000, 5000, 320, h}, {479, bottom, 320, h}},
        {"half past the bottom", {200, 400, 320, h}, {200, bottom, 320, h}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new sandbox for each row keeps the place stored by one window from reaching the next.
        apptest::XdgSandbox sandbox;
        StoreGeometry(sandbox, c.stored);
        MainWindow window;
        EXPECT_EQ(window.frameGeometry(), c.expected);
    }
}

TEST(MainWindow, DestroysItsPartsInOrderAndTheControllerLast) {
    apptest::XdgSandbox sandbox;
    // Made with new, so that the test decides when it is destroyed and can look at the result
    // afterwards.
    auto *window = new MainWindow;
    std::vector<std::string> order;
    auto watch = [&order](QObject *object, const char *name) {
        // The name is copied into the handler while the list is referred to; the list outlives the
        // window, which is deleted inside this test.
        QObject::connect(object, &QObject::destroyed, [&order, name] { order.push_back(name); });
    };
    watch(window->audioDialog(), "audio dialog");
    watch(window->aboutBox(), "about box");
    watch(window->options(), "settings dialog");
    watch(window->localServer(), "local server");
    watch(window->stack(), "stacked widget");
    watch(inisettings, "settings store");
    watch(window->controller(), "controller");
    window->show();
    delete window;
    // The settings store and the controller go after the dialogs and the pages, so those can still
    // reach both while they are being destroyed.
    EXPECT_EQ(order, (std::vector<std::string>{"audio dialog", "about box", "settings dialog",
                                               "local server", "stacked widget", "settings store",
                                               "controller"}));
    // The globals are cleared along with the objects, so no later code finds a pointer to a
    // deleted one.
    EXPECT_EQ(inisettings, nullptr);
    EXPECT_EQ(ControlLiveLib, nullptr);
}

TEST(MainWindow, TheStoredAudioDevicesAreInForceFromTheStart) {
    apptest::XdgSandbox sandbox;
    {
        QSettings store(QString::fromStdString(sandbox.settingsFile()), QSettings::IniFormat);
        // Written before the window exists; the controller has to hold these values right after
        // construction, without the dialog having been opened.
        store.setValue("Audio/Input", "USB Mic");
        store.setValue("Audio/Output", "Headphones");
        store.setValue("Audio/WasapiLatency", 25);
    }
    MainWindow window;
    ASSERT_NE(window.audioDialog(), nullptr);
    EXPECT_EQ(window.audioDialog()->parent(), &window);
    EXPECT_FALSE(window.audioDialog()->isVisible());
    EXPECT_EQ(window.controller()->inputDevice.name, "USB Mic");
    EXPECT_EQ(window.controller()->outputDevice.name, "Headphones");
    // No driver was stored above, so this is the value that applies without one.
    EXPECT_EQ(window.controller()->driverName, "Off");
    EXPECT_EQ(window.controller()->latencyMs, 25);
}

TEST(MainWindow, SmallSlotsAndEvents) {
    apptest::XdgSandbox sandbox;
    MainWindow window;
    EXPECT_TRUE(window.CheckStationPinCode("Studio", "1234"));
    // A null text is accepted just like the code before it.
    EXPECT_TRUE(window.CheckStationPinCode("Studio", QString()));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    // Set to accepted first, so that finding it ignored afterwards is the work of the delivery and
    // not its starting state.
    release.accept();
    QApplication::sendEvent(&window, &release);
    EXPECT_FALSE(release.isAccepted()) << "key releases travel on";
}

// The window in front is the main window or another one; a hand-over
// connection decides whether the main window comes forward.
class HandOverToWindow : public ::testing::Test {
  protected:
    // Puts the other window in front before each test, as otherwise the main window would already
    // be active and nothing could be learned from finding it there.
    void SetUp() override {
        window_ = std::make_unique<MainWindow>();
        window_->show();
        other_.resize(100, 100);
        other_.show();
        other_.activateWindow();
        ASSERT_TRUE(apptest::ProcessEventsUntil(
            [this] { return QApplication::activeWindow() == &other_; }, 2000));
    }

    // Sends the pieces as a later start would and waits until the window
    // has dealt with the connection.
    void Send(std::vector<std::string> pieces, int holdMs = 0) {
        const std::string name = window_->localServer()->fullServerName().toStdString();
        apptest::UnixSocketClient client(name, std::move(pieces), milliseconds(100),
                                         milliseconds(holdMs));
        ASSERT_TRUE(apptest::ProcessEventsUntil(
            [this] {
                // The first two conditions also hold before the client has connected, so alone
                // they would end the wait at once. The counter rises only on polls where both
                // hold, and the wait ends on the 22nd of them, when the value tested is 21. That
                // leaves the connection time to arrive, be read and have its socket deleted.
                return !window_->localServer()->hasPendingConnections() &&
                       window_->localServer()->findChildren<QLocalSocket *>().isEmpty() &&
                       handled_++ > 20;
            },
            3000));
        // Without the reset, the next Send in the same test would end at its first quiet poll.
        handled_ = 0;
    }

    bool MainWindowInFront() {
        // Waits the full 100 ms on purpose: a window that should stay behind must be given time to
        // come forward wrongly.
        apptest::ProcessEventsUntil([] { return false; }, 100);
        return QApplication::activeWindow() == window_.get();
    }

    // Declared first, so the folders exist before the window is made and are removed after it is
    // destroyed.
    apptest::XdgSandbox sandbox_;
    std::unique_ptr<MainWindow> window_;
    QWidget other_;
    int handled_ = 0;
};

TEST_F(HandOverToWindow, AStartThatSendsNothingBringsTheWindowForward) {
    // Sends no bytes but holds the connection open for 1200 ms, so the window has to decide by
    // itself that nothing will come.
    Send({}, 1200);
    EXPECT_TRUE(MainWindowInFront());
    // Before the fix the silent connection stayed open for good.
    EXPECT_TRUE(window_->localServer()->findChildren<QLocalSocket *>().isEmpty())
        << "the silent connection is closed and deleted";
}

TEST_F(HandOverToWindow, MessagesThatAskNothingLeaveItWhereItIs) {
    struct Case {
        const char *name;
        std::vector<std::string> pieces;
    };
    const std::string path = "/usr/bin/qxnav";
    // A message is two leading bytes followed by texts that each end in a zero byte. The lengths
    // are given because the first byte may be zero, where a plain C string would end. The last row
    // cuts the path after "/usr", so the message only makes sense once both writes are joined.
    const Case cases[] = {
        {"program path only", {std::string("\0\x01", 2) + path + '\0'}},
        {"count byte 200", {std::string("\0\xc8", 2) + path + '\0' + "orvi:x" + '\0'}},
        {"another kind", {std::string("\x05\x02", 2) + path + '\0' + "orvi:x" + '\0'}},
        {"a station URI in two writes that names no server",
         {std::string("\0\x02", 2) + path.substr(0, 4),
          path.substr(4) + '\0' + "orvi://?Name=x" + '\0'}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts again with the other window in front, so a result can't carry over from
        // the row before.
        other_.activateWindow();
        ASSERT_TRUE(apptest::ProcessEventsUntil(
            [this] { return QApplication::activeWindow() == &other_; }, 2000));
        Send(c.pieces);
        EXPECT_FALSE(MainWindowInFront());
    }
}

// The link is stored in the link book and the main window offers the call
// to it in front; an opened link takes the same way.
TEST_F(HandOverToWindow, AStationLinkIsStoredAndItsCallOffered) {
    // The length is needed because of the zero bytes inside: 2 leading bytes, 14 for the path, 1
    // zero, 44 for the link and 1 zero make 62. Changing either text means counting again.
    Send({std::string("\0\x02/usr/bin/qxnav\0orvi://10.1.2.3:5004?Name=Studio&Protocol=34\0", 62)});
    asktocall *prompt = window_->callPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->label(), "Added to station list:\nStudio");
    EXPECT_TRUE(apptest::ProcessEventsUntil(
        [this] {
            const QWidget *active = QApplication::activeWindow();
            // Either window counts, since the prompt may take the activation from the main window
            // as it opens.
            return active == window_.get() || active == window_->callPrompt();
        },
        2000))
        << "the program is in front";
    EXPECT_EQ(window_->stationChooser()->currentProfile.name, std::string("Studio"));
    // Calls the slot for opened links directly. The same prompt object is reused with a new label,
    // so the pointer taken above stays valid.
    window_->newURL("orvi://10.1.2.4?Name=Other");
    EXPECT_EQ(prompt->label(), "Added to station list:\nOther");
    // One entry came through the socket and one through the slot, which shows that both ways end
    // in the same book.
    EXPECT_EQ(window_->stationChooser()->phoneBooks[choosestation::kLinkBook]->entryCount(), 2);
}

TEST(MainWindow, Screenshot) {
    apptest::XdgSandbox sandbox;
    MainWindow window;
    window.show();
    apptest::ProcessEventsUntil([] { return false; }, 200);
    // grab draws the window into a picture by itself, so nothing lying over it on a screen can get
    // into the image.
    const QImage picture = window.grab().toImage();
    EXPECT_EQ(picture.size(), window.size());
    ASSERT_TRUE(picture.save(apptest::ScreenshotPath("main_window")));
    // The menu bar is drawn above the live view's page.
    const int menuBarHeight = window.menuBar()->height();
    EXPECT_GT(menuBarHeight, 10);
    EXPECT_EQ(window.stack()->geometry(), QRect(0, menuBarHeight, 320, 460));
    // The point is halfway across the 320 wide page and 300 pixels below the menu bar, well inside
    // its 460.
    const QColor page = picture.pixelColor(160, menuBarHeight + 300);
    EXPECT_LT(page.lightness(), 100) << "the live view's dark background";
    // Taken at half the bar's height near its right end; a different colour from the page shows
    // that the bar was really drawn.
    EXPECT_NE(picture.pixelColor(300, menuBarHeight / 2), page);
}

} // namespace

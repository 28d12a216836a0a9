// The main window's wiring against its table: every row whose objects,
// signal and slot exist must have been made through the connection book with
// the table's type; the other rows are pending and printed. Rows come alive
// as the parts they name join the program.
#include "app/AppOSX.h"
#include "app/AppStart.h"
#include "app/MainWindow.h"
#include "app/about.h"
#include "app/callwarning.h"
#include "app/xplatform.h"
#include "settings/RemoteConfigSource.h"
#include "controller/CLiveLib.h"
#include "app/common/AppGlobals.h"
#include "app/common/ConnectionBook.h"
#include "tests/app/AppTestSupport.h"

#include <QApplication>
#include <QLocalServer>
#include <QMenu>
#include <QShortcut>

#include <gtest/gtest.h>
#include <iostream>

namespace {

// Short names keep a row of the table on one or two lines.
constexpr Qt::ConnectionType Auto = Qt::AutoConnection;
constexpr Qt::ConnectionType Direct = Qt::DirectConnection;
constexpr Qt::ConnectionType Queued = Qt::QueuedConnection;

// One expected connection, held as text so that a row can name a class, signal or slot the program
// does not have yet. The names are turned into objects and meta-object entries when the test runs,
// and what cannot be found leaves the row pending.
struct Row {
    // Appears in messages alone; it plays no part in finding the connection.
    const char *group;
    const char *sender;
    // Written as a bare signature, without the prefix that the SIGNAL and SLOT macros add, because
    // it is looked up in the meta-object directly.
    const char *signal;
    const char *receiver;
    const char *slot;
    Qt::ConnectionType type;
};

// Objects are named by their class, or by the names below (ObjectNamed).
const Row kTable[] = {
    {"A", "local server", "newConnection()", "MainWindow", "receiveICPMessage()", Auto},
    {"A", "about", "SwitchToLive()", "MainWindow", "ShowLiveWindow()", Auto},
    {"A", "Options", "NewOptions()", "MainWindow", "NewOptions()", Auto},
    {"A", "Options", "hideme()", "MainWindow", "HideOptions()", Queued},
    {"A", "Options", "signalBackupData(QString)", "MainWindow", "doBackupData(QString)", Queued},
    {"A", "Options", "signalRestoreData(QString)", "MainWindow", "doRestoreData(QString)", Queued},
    {"A", "Options", "NewPbURL(QString)", "MainWindow", "NewPhonebookURL(QString)", Queued},
    {"A", "choosestation", "PhonebookFromInternet(QString)", "MainWindow",
     "PhonebookFromInternet(QString)", Auto},
    {"A", "choosestation", "AskToCall(QString)", "MainWindow", "AskToCall(QString)", Auto},
    {"A", "choosestation", "GetPhonebookCredentials(QString&,QString*,QString*)", "Options",
     "GetPhonebookCredentials(QString&,QString*,QString*)", Direct},
    {"A", "CLiveLib", "getSubscriptionNames(QStringList*,QString)", "choosestation",
     "getSubscriptionNames(QStringList*,QString)", Direct},
    {"A", "CLiveLib", "displayPresence(presence*,int)", "choosestation",
     "displayPresence(presence*,int)", Direct},
    {"A", "CLiveLib", "ShowVideoPlay(bool)", "MainWindow", "ShowVideoPlay(bool)", Auto},
    {"A", "choosestation", "EditStation(StationProfile*,int,int)", "MainWindow",
     "EditStation(StationProfile*,int,int)", Auto},
    {"A", "choosestation", "AddNewStation()", "MainWindow", "AddStation()", Auto},
    {"A", "choosestation", "AddFromFile()", "MainWindow", "PhonebookFromFile()", Auto},
    {"A", "choosestation", "hideme()", "MainWindow", "HideChooseStation()", Queued},
    {"A", "Options", "reloadConfig()", "remote-configuration source", "requestConfig()", Queued},
    {"A", "remote-configuration source", "updateWithJSON(QJsonObject)", "Options",
     "updateWithJSON(QJsonObject)", Direct},
    {"A", "remote-configuration source", "updateWithJSON(QJsonObject)", "choosestation",
     "updateWithJSON(QJsonObject)", Direct},
    {"A", "CLiveLib", "LiveActive(bool)", "MainWindow", "LiveActive(bool)", Auto},
    {"A", "swupdate", "hideme()", "MainWindow", "HideSWUpdate()", Queued},
    {"A", "swupdate", "quitmain()", "MainWindow", "close()", Auto},
    {"A", "Options", "CheckForUpdates()", "swupdate", "CheckForUpdates()", Auto},
    {"A", "xplatform", "Dismiss()", "CLiveLib", "CallDismiss()", Auto},
    {"A", "xplatform", "Pickup(QString)", "MainWindow", "Pickup(QString)", Queued},
    {"B", "application", "applicationStateChanged(Qt::ApplicationState)", "live view",
     "applicationStateChanged(Qt::ApplicationState)", Auto},
    {"B", "live view", "SetOnThePhone(bool)", "MainWindow", "SetOnThePhone(bool)", Auto},
    {"B", "live view", "UpdateLastUsed()", "choosestation", "UpdateLastUsed()", Auto},
    {"B", "live view", "SwitchToABout()", "MainWindow", "ShowAboutWindow()", Auto},
    {"B", "live view", "ChooseStations()", "MainWindow", "ChooseStations()", Auto},
    {"B", "live view", "AudioEditor()", "MainWindow", "AddEditor()", Auto},
    {"B", "live view", "ShowFTPUpload()", "MainWindow", "ShowFTP()", Auto},
    {"B", "live view", "ShowAFTUpload()", "MainWindow", "ShowAFT()", Auto},
    {"B", "live view", "ShowDIRAUpload()", "MainWindow", "ShowDIRA()", Auto},
    {"B", "live view", "ShowFTUpload()", "MainWindow", "ShowFT()", Auto},
    {"B", "live view", "ShowSTORYUpload()", "MainWindow", "ShowSTORY()", Auto},
    {"B", "live view", "ActivateMainWindow()", "MainWindow", "ActivateMainWindow()", Auto},
    {"B", "live view", "SettingsClicked(QRect)", "MainWindow", "SettingsClicked(QRect)", Auto},
    {"B", "live view", "CheckStationPinCode(QString,QString)", "MainWindow",
     "CheckStationPinCode(QString,QString)", Queued},
    {"B", "live view", "CheckStationPinCodeNow(QString,QString)", "MainWindow",
     "CheckStationPinCode(QString,QString)", Direct},
    {"B", "live view", "ChooseFile(const QObject*,const char*,QString,QString,QString,int)",
     "MainWindow", "ChooseFile(const QObject*,const char*,QString,QString,QString,int)", Auto},
    {"B", "live view", "EnableMenu(bool)", "File menu", "setEnabled(bool)", Auto},
    {"B", "live view", "EnableMenu(bool)", "Tools menu", "setEnabled(bool)", Auto},
    {"B", "CLiveLib", "PlayListFileNrUpdated(int)", "live view", "PlayListFileNrUpdated(int)",
     Auto},
    {"B", "CLiveLib", "UpdateCall(QString,int)", "live view", "UpdateCall(QString,int)", Queued},
    {"B", "CLiveLib", "StopPlay()", "live view", "StopPlay()", Auto},
    {"B", "CLiveLib", "redrawPlay()", "live view", "redrawPlay()", Auto},
    {"B", "CLiveLib", "redrawRecord()", "live view", "redrawRecord()", Auto},
    {"B", "CLiveLib", "RecordFileIncremented(int)", "live view", "RecordFileIncremented(int)",
     Auto},
    {"B", "shortcut Up", "activated()", "live view", "LiveShortcutUp()", Auto},
    {"B", "shortcut Down", "activated()", "live view", "LiveShortcutDown()", Auto},
    {"B", "shortcut Left", "activated()", "live view", "LiveShortcutLeft()", Auto},
    {"B", "shortcut Right", "activated()", "live view", "LiveShortcutRight()", Auto},
    {"B", "choosestation", "NewProfile(StationProfile*,int)", "live view",
     "NewProfile(StationProfile*,int)", Auto},
    {"B", "remote-configuration source", "updateWithJSON(QJsonObject)", "live view",
     "updateWithJSON(QJsonObject)", Direct},
    {"B", "chooseaudioio", "live_cue(bool)", "live view", "on_MicAndCue(bool)", Direct},
    {"editor", "Edit", "EditShow(long long)", "CLiveLib", "PlayShow(long long)", Auto},
    {"editor", "Edit", "EditPlay(long long)", "live view", "StartEditPlay(long long)", Auto},
    {"editor", "Edit", "EditStop()", "live view", "StopPlay()", Auto},
    {"editor", "live view", "StopEditPlay()", "Edit", "EditStopped()", Auto},
    {"editor", "live view", "DisableEditWindow()", "Edit", "DisableEditWindow()", Auto},
    {"editor", "Edit", "NewPlaylistStart(int)", "CLiveLib", "NewPlaylistStart(int)", Direct},
    {"editor", "Edit", "NewPlayFile(QString)", "live view", "NewPlayName(QString)", Queued},
    {"editor", "Edit", "OpenDIRA(QString,int)", "MainWindow", "OpenDIRA(QString,int)", Auto},
    {"editor", "Edit", "OpenFTP(QString,int)", "MainWindow", "OpenFTP(QString,int)", Auto},
    {"editor", "Edit", "OpenAFT(QString,int)", "MainWindow", "OpenAFT(QString,int)", Auto},
    {"editor", "CLiveLib", "newPlayingSample(int)", "Edit", "newPlayingSample(int)", Auto},
    {"editor", "Edit", "ChooseNewFile()", "MainWindow", "FileForPlaying()", Auto},
    {"editor", "Edit", "ChooseFile(const QObject*,const char*,QString,QString,QString,int)",
     "MainWindow", "ChooseFile(const QObject*,const char*,QString,QString,QString,int)", Auto},
    {"editor", "Edit", "hideme()", "MainWindow", "HideEditor()", Queued},
    {"editor", "CLiveLib", "NewPlayFileEditor(QString,int)", "Edit", "newfileselected(QString,int)",
     Auto},
    {"editor", "CLiveLib", "PlayListFileNrUpdated(int)", "Edit", "PlayListFileNrUpdated(int)",
     Auto},
    {"FTP window", "Upload", "hideme()", "MainWindow", "HideFTPUpload()", Queued},
    {"FTP window", "Upload", "GetUploadCredentials(QString*,QString*)", "Options",
     "GetFTPUploadCredentials(QString*,QString*)", Direct},
    {"FTP window", "live view", "UpdateUploadFile(QString)", "Upload", "init(QString)", Auto},
    {"viewfinder", "CLiveLib", "VideoInputOn(bool,void*)", "ViewFinder", "VideoInputOn(bool,void*)",
     Direct},
    {"viewfinder", "ViewFinder", "ShowVideoIn(bool)", "MainWindow", "ShowVideoIn(bool)", Direct},
    {"station editor", "addstation", "AddLocalStation(StationProfile,int,int)", "choosestation",
     "AddLocalStation(StationProfile,int,int)", Auto},
    {"station editor", "addstation", "hideme()", "MainWindow", "HideAddStation()", Queued},
    {"URL dialog", "ChooseURL", "NewURL(QString)", "MainWindow", "NewPhonebookURL(QString)",
     Queued},
    {"URL dialog", "ChooseURL", "hideme()", "MainWindow", "HideChooseURL()", Queued},
    {"call prompt", "asktocall", "Call(bool)", "live view", "StartStopMicConnect(bool)", Auto},
    {"call prompt", "asktocall", "hideme()", "MainWindow", "HideAskToCall()", Auto},
    {"main", "AppOSX", "newURL(QString)", "MainWindow", "newURL(QString)", Auto},
    {"call dialog", "callwarning", "cwbutton(QString)", "xplatform",
     "notificationselected(QString)", Auto},
};

// What may still be missing: the parts of the program that come later (the
// editor, the FTP upload window, the viewfinder) and the live view's
// remote-configuration slot that comes with its recording controls.
const char *const kLaterParts[] = {"Edit", "Upload", "ViewFinder",
                                   "slot updateWithJSON(QJsonObject)"};

// Rows made only for a while, checked by the tests of what makes them:
// during NewPhonebookURL, choosestation::PhonebookFromInternetOk() to
// MainWindow::PhonebookFromInternetOk() (auto); when the recordings browser
// is used, choosefile::newText(QString) to the receiver ChooseFile was given.

// Slots that make the objects created on first use, called when they exist.
struct Maker {
    // Goes to indexOfMethod as it stands, so it has to be in normalized form already:
    // "OpenFTP(QString,int)", with no space after the comma. With any other spelling the entry
    // would be skipped without a message and its rows would fail as missing.
    const char *slot;
    std::function<void(MainWindow *)> call;
};
// Slots are invoked by name, so this compiles whether or not the window has them. Window and test
// share a thread, so each call runs at once and the object it makes can be found afterwards. The
// entries run in this order on one window.
const Maker kMakers[] = {
    {"AddStation()", [](MainWindow *w) { QMetaObject::invokeMethod(w, "AddStation"); }},
    {"AddEditor()", [](MainWindow *w) { QMetaObject::invokeMethod(w, "AddEditor"); }},
    {"OpenFTP(QString,int)",
     [](MainWindow *w) {
         // The argument types must match the signature exactly, since invokeMethod picks the slot
         // by them. An empty name and 0 are enough, as the call is made for the window it creates.
         QMetaObject::invokeMethod(w, "OpenFTP", Q_ARG(QString, QString()), Q_ARG(int, 0));
     }},
    {"PhonebookFromInternet(QString)",
     [](MainWindow *w) {
         QMetaObject::invokeMethod(w, "PhonebookFromInternet", Q_ARG(QString, QString()));
     }},
    {"AskToCall(QString)",
     [](MainWindow *w) {
         QMetaObject::invokeMethod(w, "AskToCall", Q_ARG(QString, QString("Studio")));
     }},
    // The call dialog: an incoming call through the controller's hook.
    {"Pickup(QString)",
     [](MainWindow *w) {
         // State 1 makes and shows the dialog and state 0 closes it again. The closed dialog
         // object is kept by the platform, which is how the "callwarning" row finds its sender.
         // The slot named above merely decides whether this entry runs.
         w->controller()->hooks.callStatus(1, QStringLiteral("Studio"), 34);
         w->controller()->hooks.callStatus(0, QString(), 34);
     }},
};

// The ring stays silent while the table is checked.
class SilentRing : public RingSound {
  public:
    // Reports a usable sound, so the platform goes the same way as with a real ring.
    bool exists() const override { return true; }
    void play() override {}
};

// Searches depth first, a parent before its children and children in their stored order, so with
// several objects of a class the first one met is returned. A null root gives null, which the
// caller treats as a missing part.
QObject *FindByClass(QObject *root, const char *className) {
    if (root == nullptr) {
        return nullptr;
    }
    // The exact class name is compared: an object of a derived class does not match its base's
    // name. Table names therefore have to be the names of the final classes.
    if (qstrcmp(root->metaObject()->className(), className) == 0) {
        return root;
    }
    for (QObject *child : root->children()) {
        if (QObject *found = FindByClass(child, className)) {
            return found;
        }
    }
    return nullptr;
}

// A row's object: the names the table uses for parts that are not named by
// their class, else the first object of that class among the window's.
QObject *ObjectNamed(MainWindow *window, const std::string &name) {
    // The special names are tried first and the search by class comes last. A name that finds
    // nothing yields null, which makes the row pending, and a pending row fails unless its part is
    // listed in kLaterParts.
    if (name == "MainWindow") {
        return window;
    }
    if (name == "local server") {
        return window->localServer();
    }
    if (name == "about") {
        return window->aboutBox();
    }
    // Both names mean the one application object. Signals are looked up in its real class, so a
    // row can use one that AppOSX declares as well as one inherited from Qt's application class.
    if (name == "application" || name == "AppOSX") {
        return qApp;
    }
    if (name == "File menu") {
        return window->findChild<QMenu *>("menuFile");
    }
    if (name == "Tools menu") {
        return window->findChild<QMenu *>("menuTools");
    }
    if (name == "remote-configuration source") {
        return FindByClass(window, "RemoteConfigSource");
    }
    if (name == "live view") {
        return FindByClass(window, "LiveWindow");
    }
    if (name == "remote-configuration source") {
        return window->configSource();
    }
    // The platform object is a global and not a child of the window, and its call dialog has no
    // parent either. The search through the window's children would find neither.
    if (name == "xplatform") {
        return &platform;
    }
    if (name == "callwarning") {
        return platform.callDialog();
    }
    // The order has to follow the index of the shortcuts array: "shortcut Left" is entry 2 here
    // and so gives shortcuts[2]. Swapping two names would check each row against the other key's
    // shortcut.
    const char *const arrows[kLiveShortcutCount] = {"shortcut Up", "shortcut Down", "shortcut Left",
                                                    "shortcut Right"};
    for (int i = 0; i < kLiveShortcutCount; ++i) {
        if (name == arrows[i]) {
            return shortcuts[i];
        }
    }
    return FindByClass(window, name.c_str());
}

// Gives words for the failure message, so that it reads "direct" against "queued". Other types
// keep their number: a blocking queued connection shows as 3.
std::string TypeName(Qt::ConnectionType type) {
    switch (type) {
    case Qt::AutoConnection:
        return "auto";
    case Qt::DirectConnection:
        return "direct";
    case Qt::QueuedConnection:
        return "queued";
    default:
        return std::to_string(static_cast<int>(type));
    }
}

TEST(ConnectionTable, EveryRowWhosePartsExistIsMadeWithItsType) {
    // Made before the window and therefore destroyed after it, so that the window reads and writes
    // its settings, data and local server inside the private folders for its whole life.
    apptest::XdgSandbox sandbox;
    // Has to be in place before the window is built, because the connections its constructor makes
    // would otherwise warn unheard.
    apptest::QtMessageLog log;
    // Set before the makers run, since the "Pickup(QString)" entry starts a call and with it the
    // ring.
    platform.SetRingSoundMaker([] { return std::make_unique<SilentRing>(); });
    MainWindow window;
    // The cast gives a real pointer because the tests' main creates an AppOSX. The window has to
    // exist first, as it is the other end of the connection.
    ConnectApplication(qobject_cast<AppOSX *>(qApp), &window);
    for (const Maker &maker : kMakers) {
        // A slot the window lacks is passed over here; the rows that depend on it then show up as
        // pending in the loop below.
        if (window.metaObject()->indexOfMethod(maker.slot) >= 0) {
            maker.call(&window);
        }
    }
    // Showing a made window (the station editor) draws notes from the
    // offscreen platform; only the rest are connect warnings.
    QStringList warnings = log.problems();
    // remove_if moves the messages to keep to the front and erase cuts off the rest. Matching by
    // the beginning of the text drops the whole family of such notes, whatever follows.
    warnings.erase(std::remove_if(warnings.begin(), warnings.end(),
                                  [](const QString &message) {
                                      return message.startsWith("This plugin does not support");
                                  }),
                   warnings.end());
    EXPECT_TRUE(warnings.isEmpty()) << "connect warnings: " << warnings.join('\n').toStdString();

    // The platform object makes the call dialog's connection itself.
    std::vector<ConnectionRecord> made = window.connections().records();
    const std::vector<ConnectionRecord> &platformMade = platform.connections().records();
    // "made" is a copy, so adding the platform's records leaves the window's own book as it was.
    // The merged list lets the loop look up every row in the same way.
    made.insert(made.end(), platformMade.begin(), platformMade.end());
    int checked = 0;
    for (const Row &row : kTable) {
        const std::string what = std::string(row.group) + ": " + row.sender + "::" + row.signal +
                                 " -> " + row.receiver + "::" + row.slot;
        SCOPED_TRACE(what);
        // The book keeps signatures in normalized form, where "const QString &" becomes "QString"
        // and spaces are dropped. Normalizing the table's text as well makes the two comparable
        // however a row is written.
        const QByteArray signal = QMetaObject::normalizedSignature(row.signal);
        const QByteArray slot = QMetaObject::normalizedSignature(row.slot);
        QObject *sender = ObjectNamed(&window, row.sender);
        QObject *receiver = ObjectNamed(&window, row.receiver);
        // Holds the first part found missing, in the order sender, receiver, signal, slot. The
        // order matters: the meta-objects may be asked only once both pointers are known not to be
        // null.
        std::string missing;
        if (sender == nullptr) {
            missing = row.sender;
        } else if (receiver == nullptr) {
            missing = row.receiver;
        } else if (sender->metaObject()->indexOfSignal(signal) < 0) {
            // Signal and slot are found in base classes too, which is what lets rows name
            // inherited members such as the menu's setEnabled(bool) or the window's close(). The
            // "slot " prefix keeps such an entry distinct from an object's name in kLaterParts.
            missing = std::string("signal ") + row.signal;
        } else if (receiver->metaObject()->indexOfMethod(slot) < 0) {
            missing = std::string("slot ") + row.slot;
        }
        if (!missing.empty()) {
            std::cout << "pending (no " << missing << "): " << what << "\n";
            // A row may wait only if the missing part's text equals an entry exactly, as "Edit"
            // does. A misspelled class or slot in the table therefore fails here rather than
            // passing quietly as pending. The check does not end the test, so the remaining rows
            // are still looked at.
            EXPECT_NE(std::find(std::begin(kLaterParts), std::end(kLaterParts), missing),
                      std::end(kLaterParts))
                << "only the later parts' rows may wait";
            continue;
        }
        ++checked;
        // Compares the objects themselves and both signatures, but leaves out the type. A
        // connection made with the wrong type is thus found and reported as such below, not as one
        // that is absent. The signal is needed as well: two of the live view's signals lead to the
        // same CheckStationPinCode slot.
        const auto found = std::find_if(made.begin(), made.end(), [&](const ConnectionRecord &r) {
            return r.sender == sender && r.receiver == receiver && r.signal == signal &&
                   r.slot == slot;
        });
        // Has to end the test on failure, because the next line reads through the iterator.
        ASSERT_NE(found, made.end()) << "not made through the connection book";
        EXPECT_EQ(TypeName(found->type), TypeName(row.type));
    }
    std::cout << checked << " rows checked\n";
    // A floor that keeps the test from passing when hardly any row was really compared.
    EXPECT_GE(checked, 3);
    // The platform object outlives this test, so the silent maker must not stay behind for others.
    platform.SetRingSoundMaker(MakeResourceRingSound);
}

TEST(ConnectionBook, RefusesMissingObjectsAndSlotsItCannotName) {
    QObject sender;
    about box;
    ConnectionBook book;
    apptest::QtMessageLog log;
    // The slot is passed twice, as a member pointer that makes the connection and as a name from
    // which the book records its signature. The three calls cover a valid pair, a missing receiver
    // and a name the receiver's class does not have.
    EXPECT_TRUE(book.Connect(&sender, &QObject::objectNameChanged, &box, &QWidget::setWindowTitle,
                             "setWindowTitle", Qt::QueuedConnection));
    EXPECT_FALSE(book.Connect(&sender, &QObject::objectNameChanged, static_cast<about *>(nullptr),
                              &QWidget::setWindowTitle, "setWindowTitle", Qt::AutoConnection));
    // A sender of its own, so that renaming it later can reach the box through the refused
    // connection alone and not through the one that was made.
    QObject misnamed;
    EXPECT_FALSE(book.Connect(&misnamed, &QObject::objectNameChanged, &box,
                              &QWidget::setWindowTitle, "setTitle", Qt::AutoConnection));
    // Stops the test if the count is wrong, since the checks below read the first record. Refused
    // connections leave no record.
    ASSERT_EQ(book.records().size(), 1u);
    sender.setObjectName("Studio");
    // The connection is queued, so the title changes only once the events are processed.
    QApplication::processEvents();
    EXPECT_EQ(box.windowTitle(), "Studio") << "the connection made";
    // The signal's parameter is declared as a const reference; the record holds the normalized
    // form, the same one the table's rows are compared with.
    EXPECT_EQ(book.records()[0].signal, "objectNameChanged(QString)");
    EXPECT_EQ(book.records()[0].slot, "setWindowTitle(QString)");
    EXPECT_EQ(book.records()[0].type, Qt::QueuedConnection);
    int refusals = 0;
    // Counts by the beginning of the message, so an unrelated warning does not disturb the result.
    // One refusal is for the null receiver and one for "setTitle".
    for (const QString &problem : log.problems()) {
        refusals += problem.startsWith("Connection refused") ? 1 : 0;
    }
    EXPECT_EQ(refusals, 2);
    // A known title is set first: had the misnamed connection survived its refusal, the rename
    // would turn "kept" into "Other". Events are processed so that a queued delivery would show up
    // too.
    box.setWindowTitle("kept");
    misnamed.setObjectName("Other");
    QApplication::processEvents();
    EXPECT_EQ(box.windowTitle(), "kept") << "a refused connection does not stay";
}

} // namespace

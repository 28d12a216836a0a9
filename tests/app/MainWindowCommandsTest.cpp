// The main window's commands on the real controller (with a scripted engine),
// settings dialog, station chooser and audio dialog, offscreen: the presence
// the user announces, the settings handed on, the menus the switches show,
// the interface language, phone books from a file, and the dialogs' hiding.
#include "app/LiveWindow.h"
#include "app/MainWindow.h"
#include "app/MicPopup.h"
#include "app/about.h"
#include "app/common/AppGlobals.h"
#include "app/common/DialogRunner.h"
#include "controller/CLiveLib.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/VirtualAudioBackend.h"
#include "settings/Options.h"
#include "settings/chooseaudioio.h"
#include "settings/swupdate.h"
#include "stations/ChooseURL.h"
#include "stations/choosestation.h"
#include "tests/app/AppTestSupport.h"
#include "tests/controller/FakeEngine.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSettings>
#include <QMenuBar>
#include <QPainter>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
};

// Message boxes and file dialogs answered in the user's place.
class DialogHook {
  public:
    // Both runners capture this, so the hook has to stay at one address for as long as they are
    // installed. In these tests it is declared before the window and therefore also receives what
    // the window asks for while it is being destroyed.
    DialogHook() {
        SetMessageBoxRunner([this](QMessageBox *box) {
            // Title, text and icon are copied out, so the entries do not depend on how long the
            // box itself lives.
            boxes.push_back({box->windowTitle(), box->text(), box->icon()});
            return int(QMessageBox::Ok);
        });
        SetFileDialogRunner([this](const FileDialogRequest &request) {
            requests.push_back(request);
            return fileAnswer;
        });
    }
    // Empty functions replace the two lambdas, because a runner left installed would keep a
    // pointer to a hook that is gone.
    ~DialogHook() {
        SetMessageBoxRunner({});
        SetFileDialogRunner({});
    }
    std::vector<ShownBox> boxes;
    std::vector<FileDialogRequest> requests;
    // What the next file dialog returns. Left empty it stands for a cancelled dialog, which is
    // also the state a new hook starts in.
    QString fileAnswer;
};

// A wrong name is recorded as a failure together with the name, but null is still returned:
// ASSERT_NE cannot be used in a function that returns a value. Callers use the result at once, so
// the name must be the object name of an action below the window.
QAction *Entry(MainWindow &window, const char *name) {
    QAction *action = window.findChild<QAction *>(name);
    EXPECT_NE(action, nullptr) << name;
    return action;
}

// Gives null when no menu has this object name, and the callers dereference the result directly.
QMenu *Menu(MainWindow &window, const char *name) { return window.findChild<QMenu *>(name); }

// The setPresence calls the scripted engine saw, in order.
std::vector<std::string> PresenceCalls(const testsupport::FakeEngineScript &script) {
    std::vector<std::string> calls;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: "setPresence 2" is kept, while a call that merely contains the word further on is not.
    for (const std::string &call : script.calls) {
        if (call.rfind("setPresence", 0) == 0) {
            calls.push_back(call);
        }
    }
    return calls;
}

// One test walks this list to see that a single entry is checked, another to uncheck all of them.
// Its order carries no meaning; it is not the order in which the window looks for the entry to go
// back to.
const char *const kPresenceEntries[] = {"actionAvailable", "actionBusy", "actionAway",
                                        "actionOn_the_phone", "actionOffline"};

TEST(MainWindowPresence, EachEntryChecksItselfAloneAndIsAnnounced) {
    apptest::XdgSandbox sandbox;
    testsupport::FakeEngineScript script;
    MainWindow window(nullptr, testsupport::FakeEngineFactory(&script));
    CLiveLib *controller = window.controller();

    // Without an engine the choice waits in the controller.
    Entry(window, "actionBusy")->trigger();
    // The choice is stored as 2 although no engine exists yet, and the empty list after it shows
    // that nothing was sent.
    EXPECT_EQ(controller->ownPresence, 2);
    EXPECT_TRUE(PresenceCalls(script).empty());

    controller->Startlivelib(0);
    // Stops the test here if no engine was made, since the remaining steps all rely on calls
    // reaching it.
    ASSERT_NE(controller->engine, nullptr);
    struct Case {
        const char *entry;
        int value;
    };
    // Pairs each entry with the number announced for it; the numbers do not follow the menu's
    // order. Offline stands twice so that the second round triggers an entry that is already
    // checked: it must stay checked and be announced again, not toggle off.
    const Case cases[] = {{"actionAvailable", 1},
                          {"actionBusy", 2},
                          {"actionAway", 4},
                          {"actionOn_the_phone", 5},
                          {"actionOffline", 0},
                          {"actionOffline", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        // Drops what earlier rounds and the engine's start left behind, so the comparison below
        // demands exactly one announcement for this trigger.
        script.calls.clear();
        Entry(window, c.entry)->trigger();
        for (const char *name : kPresenceEntries) {
            // The right side is true for the triggered entry alone, so one loop proves both that
            // it is checked and that the other four are not.
            EXPECT_EQ(Entry(window, name)->isChecked(), qstrcmp(name, c.entry) == 0) << name;
        }
        EXPECT_EQ(controller->ownPresence, c.value);
        EXPECT_EQ(PresenceCalls(script),
                  std::vector<std::string>{"setPresence " + std::to_string(c.value)});
    }
}

// Sends the live view's signal by hand instead of pressing the microphone button, so no audio or
// call is involved. Each case sets the checked entries, goes on the phone and comes back, and
// looks at the announcements of the two halves separately.
TEST(MainWindowPresence, TheMicrophoneMeansOnThePhoneAndAfterwardsTheCheckedEntry) {
    apptest::XdgSandbox sandbox;
    testsupport::FakeEngineScript script;
    MainWindow window(nullptr, testsupport::FakeEngineFactory(&script));
    window.controller()->Startlivelib(0);
    LiveWindow *live = window.liveView();
    QMenu *presence = Menu(window, "menuPresence");

    struct Case {
        std::vector<const char *> checked; // before the microphone goes on
        std::vector<std::string> afterwards;
    };
    const Case cases[] = {
        {{"actionBusy"}, {"setPresence 2"}},
        {{"actionAvailable"}, {"setPresence 1"}},
        // Two checked (set from outside): the first in the order available,
        // away, busy, offline, on the phone.
        {{"actionBusy", "actionAway"}, {"setPresence 4"}},
        {{"actionOffline", "actionOn_the_phone"}, {"setPresence 0"}},
        {{"actionOn_the_phone"}, {"setPresence 5"}},
        {{}, {}},
    };
    for (const Case &c : cases) {
        for (const char *name : kPresenceEntries) {
            // setChecked emits toggled but not triggered, so it does not run the selection that
            // leaves one entry checked. That is what lets a case start with two entries checked,
            // or with none.
            Entry(window, name)->setChecked(false);
        }
        for (const char *name : c.checked) {
            Entry(window, name)->setChecked(true);
        }
        script.calls.clear();
        emit live->SetOnThePhone(true);
        EXPECT_FALSE(presence->isEnabled());
        // Going on the phone announces 5 whatever is checked, even if the user's entry already
        // means 5, and the menu stays locked until the microphone is off.
        EXPECT_EQ(PresenceCalls(script), std::vector<std::string>{"setPresence 5"});
        EXPECT_EQ(window.controller()->ownPresence, 5);
        script.calls.clear();
        emit live->SetOnThePhone(false);
        EXPECT_TRUE(presence->isEnabled());
        // The value comes from the checked entries, not from a remembered number: with Busy and
        // Away checked the result is 4, and with nothing checked no call is made at all.
        EXPECT_EQ(PresenceCalls(script), c.afterwards)
            << (c.checked.empty() ? "none" : c.checked[0]);
    }
}

TEST(MainWindowMenus, UploadEntriesAndThePresenceMenuFollowTheirSwitches) {
    apptest::XdgSandbox sandbox;
    MainWindow window;
    QAction *aft = Entry(window, "actionAFT");
    // This label and the shortcut D are put over the form's own text at start. A later language
    // change brings the form's "AFT" and the key U back, as the language test shows.
    EXPECT_EQ(aft->text(), "DigaMailbox");
    EXPECT_EQ(aft->shortcut(), QKeySequence("D"));
    EXPECT_EQ(Entry(window, "actionDIRA")->shortcut(), QKeySequence("I"));
    EXPECT_EQ(Entry(window, "actionFTP")->shortcut(), QKeySequence("F"));
    EXPECT_FALSE(Entry(window, "actionAudio_Editor")->isVisible());
    EXPECT_FALSE(Entry(window, "actionOpen_file_for_playing")->isVisible());
    EXPECT_FALSE(Entry(window, "actionChoose_file_for_recording")->isVisible());
    EXPECT_TRUE(Entry(window, "actionAvailable")->isChecked());

    Options *options = window.options();
    QAction *presenceMenu = Menu(window, "menuPresence")->menuAction();
    const char *const governed[] = {"actionFTP", "actionDIRA", "actionFT", "actionSTORY"};
    EXPECT_FALSE(presenceMenu->isVisible());
    // Runs on first and then off, so the entries are seen to appear as well as to disappear; the
    // presence menu starts hidden, which makes the first round a real change.
    for (bool on : {true, false}) {
        options->m_Presence = on;
        options->m_FTP = options->m_DIRA = options->m_FT = options->m_STORY = on;
        // Switched along with the others on purpose: the mailbox entry must ignore it in both
        // rounds.
        options->m_AFT = on;
        emit options->NewOptions();
        EXPECT_EQ(presenceMenu->isVisible(), on);
        for (const char *name : governed) {
            EXPECT_EQ(Entry(window, name)->isVisible(), on) << name;
        }
        EXPECT_FALSE(aft->isVisible()) << "the mailbox entry keeps its state from the start";
    }
}

// Fills the fields of the settings dialog directly, calls SetOptions once and then reads the
// copies held by the controller, the station chooser and the live view. Most values differ from
// one another, so a setting handed to the wrong field would show up.
TEST(MainWindowSettings, EveryValueReachesTheControllerTheChooserAndTheLiveView) {
    apptest::XdgSandbox sandbox;
    MainWindow window;
    Options *o = window.options();
    o->m_ShowConnectionQuality = false;
    o->m_ReturnStreamRecording = 4;
    o->m_AutoLoadRecording = false;
    o->m_DefaultUser = "reporter";
    o->m_DefaultPassword = "secret";
    o->m_SipDisplayname = "Field Reporter";
    o->m_DefaultOrviUser = "relayuser";
    o->m_DefaultOrviPassword = "relaypw";
    o->m_OrviDisplayname = "Relay Name";
    // Interface numbers depend on the machine, so the loopback's is looked up by name. The
    // controller turns the number back into an interface, and its index is compared below.
    const int loopback = QNetworkInterface::interfaceIndexFromName("lo");
    o->m_Nic = loopback;
    o->m_XTalkCompensation = true;
    o->m_AutoCallForward = true;
    o->m_CFNumber = "0301234";
    o->m_CFNumberOff = "0305678";
    o->m_RTPPort = 6008;
    o->m_DefaultSipServer = "sip.example:5070";
    o->m_ExtraIDList = {"Desk,sip.example,Desk,desk,pw"};
    o->m_EnableIPV6 = 1;
    o->m_SipDscp = 46;
    o->m_SipTransport = 1;
    o->m_SipSessiontimer = 90;
    o->m_RtpTimeOut = 30;
    o->m_Presence = true;
    o->m_AutoAnswer = true;
    o->m_ButtonGuard = true;
    o->m_MicSliderLock = true;
    o->m_MicMuteNotCue = true;
    o->m_MicFaderAsLevel = true;
    o->m_ShowClock = true;
    // This limit is read from the combo box, not from a field. Index 1 arrives at the chooser as
    // 0, meaning no limit, and index 0 arrives as 5.
    o->findChild<QComboBox *>("presencemax")->setCurrentIndex(1);
    window.SetOptions();

    // A reference, not a copy, so the same name shows the new port 7010 after the second hand-over
    // at the end of the test.
    const CLiveLib &c = *window.controller();
    EXPECT_FALSE(c.showQuality);
    EXPECT_EQ(c.recordMix, 4);
    EXPECT_FALSE(c.autoLoadRecording);
    EXPECT_EQ(c.defaultUser, "reporter");
    EXPECT_EQ(c.defaultPassword, "secret");
    EXPECT_EQ(c.defaultDisplayName, "Field Reporter");
    EXPECT_EQ(c.relayUser, "relayuser");
    EXPECT_EQ(c.relayPassword, "relaypw");
    EXPECT_EQ(c.relayDisplayName, "Relay Name");
    EXPECT_EQ(c.bindInterface.index(), loopback);
    // The crosstalk switch is a bool in the settings but arrives here as the number 1.
    EXPECT_EQ(c.outputProcessing, 1);
    EXPECT_TRUE(c.callForwardOn);
    EXPECT_EQ(c.callForwardNumber, "0301234");
    EXPECT_EQ(c.callForwardOffNumber, "0305678");
    EXPECT_EQ(c.localPort, 6008);
    EXPECT_EQ(c.sipServer, "sip.example:5070");
    EXPECT_EQ(c.extraIdentities, QList<QByteArray>{"Desk,sip.example,Desk,desk,pw"});
    EXPECT_EQ(c.enableIPv6, 1);
    EXPECT_EQ(c.sipDscp, 46);
    EXPECT_EQ(c.sipTransport, 1);
    EXPECT_EQ(c.sipSessionTimer, 90);
    EXPECT_EQ(c.rtpTimeout, 30);
    EXPECT_TRUE(c.presenceOn);
    EXPECT_TRUE(c.autoAnswer);

    const choosestation &chooser = *window.stationChooser();
    EXPECT_EQ(chooser.sipServer, "sip.example:5070");
    EXPECT_EQ(chooser.sipUser, "reporter");
    EXPECT_TRUE(chooser.presenceOn);
    EXPECT_EQ(chooser.presenceMax, 0) << "the list's second entry watches every station";
    o->findChild<QComboBox *>("presencemax")->setCurrentIndex(0);
    window.SetOptions();
    EXPECT_EQ(chooser.presenceMax, 5);

    LiveWindow *live = window.liveView();
    EXPECT_TRUE(live->buttonGuard);
    EXPECT_FALSE(live->findChild<QSlider *>("MicLevel")->isEnabled());
    EXPECT_TRUE(live->micMuteNotCue);
    // The popup holds a flag of its own, so it is checked separately from the live view's.
    EXPECT_TRUE(live->micPopup->micMuteNotCue);
    EXPECT_TRUE(live->micFaderAsLevel);

    // Saving the settings hands them on the same way.
    o->m_RTPPort = 7010;
    o->m_ButtonGuard = false;
    emit o->NewOptions();
    // Read straight after the emit without processing events, so the signal has to be handled
    // directly and not queued.
    EXPECT_EQ(c.localPort, 7010);
    EXPECT_FALSE(live->buttonGuard);
}

// The texts the window shows under a language: its menus' and the dialogs'.
struct ShownTexts {
    QString fileMenu, aftEntry, aboutTitle, chooserTitle, optionsOk;
    QKeySequence aftKey, diraKey;
};
// Takes a snapshot: strings and key sequences are held by value, so an earlier result keeps its
// texts after the window is retranslated. The dialogs are read through the window's accessors
// without being shown first, which relies on their existing from the start.
ShownTexts TextsOf(MainWindow &window) {
    ShownTexts t;
    t.fileMenu = Menu(window, "menuFile")->title();
    t.aftEntry = Entry(window, "actionAFT")->text();
    t.aftKey = Entry(window, "actionAFT")->shortcut();
    t.diraKey = Entry(window, "actionDIRA")->shortcut();
    t.aboutTitle = window.aboutBox()->windowTitle();
    t.chooserTitle = window.stationChooser()->windowTitle();
    t.optionsOk = window.options()->findChild<QPushButton *>("OK")->text();
    return t;
}

TEST(MainWindowLanguage, GermanLoadsAndAMissingLanguageStaysEnglishWithAWarning) {
    apptest::XdgSandbox sandbox;
    DialogHook hook;
    MainWindow window;
    EXPECT_EQ(window.language(), QLocale::English);
    const ShownTexts english = TextsOf(window);
    EXPECT_EQ(english.fileMenu, "File") << "no translation at start";
    EXPECT_EQ(english.aftEntry, "DigaMailbox");

    window.retranslate(QLocale::German);
    EXPECT_EQ(window.language(), QLocale::German);
    const ShownTexts german = TextsOf(window);
    EXPECT_EQ(german.fileMenu, "Datei");
    EXPECT_EQ(german.aftEntry, "AFT") << "the form's text comes back with a language change";
    EXPECT_EQ(german.aftKey, QKeySequence("U"));
    EXPECT_EQ(german.diraKey, QKeySequence("I"));
    EXPECT_EQ(window.windowTitle(), "ORVI LIVE FL");
    // Each window owned took its texts again.
    EXPECT_NE(german.optionsOk, english.optionsOk);
    // The English button text doubles as the lookup key in the "Options" context. Asking the
    // application for its translation shows that the dialog uses the translation now installed,
    // without fixing the German word here.
    EXPECT_EQ(german.optionsOk,
              QCoreApplication::translate("Options", english.optionsOk.toUtf8().constData()));
    EXPECT_TRUE(hook.boxes.empty());

    window.retranslate(QLocale::Japanese);
    ASSERT_EQ(hook.boxes.size(), 1u);
    EXPECT_EQ(hook.boxes[0].title, "Language");
    EXPECT_EQ(hook.boxes[0].text, "Cannot find Japanese Translation Resource");
    EXPECT_EQ(hook.boxes[0].icon, QMessageBox::Warning);
    // After a failed load the window reports the language it really shows, not the one that was
    // asked for. The texts taken next confirm that German is gone too.
    EXPECT_EQ(window.language(), QLocale::English);
    const ShownTexts back = TextsOf(window);
    EXPECT_EQ(back.fileMenu, "File");
    EXPECT_EQ(back.optionsOk, english.optionsOk);

    // The same language again changes nothing and says nothing.
    window.retranslate(QLocale::English);
    // The count is still the 1 from the Japanese attempt, so asking for English while English is
    // shown raised no second box.
    EXPECT_EQ(hook.boxes.size(), 1u);
}

TEST(MainWindowLanguage, TheSettingsLanguageAppliesAtStartAndTheSystemsFallsBackSilently) {
    apptest::XdgSandbox sandbox;
    DialogHook hook;
    {
        // Lives in a scope of its own because QSettings writes its changes out at the latest when
        // destroyed; the window created next must find the language in the file.
        QSettings store(QString::fromStdString(sandbox.settingsFile()), QSettings::IniFormat);
        store.setValue("Options/LanguageSet", int(QLocale::French));
    }
    {
        // The inner scope ends the window's life before the last check, which asks the application
        // itself whether a translation is still installed.
        MainWindow window;
        EXPECT_EQ(window.language(), QLocale::French);
        EXPECT_EQ(Menu(window, "menuFile")->title(),
                  QCoreApplication::translate("MainWindow", "File"));
        // Without this line the comparison above would also hold if no French translation were
        // loaded, since translate then returns the source text.
        EXPECT_NE(Menu(window, "menuFile")->title(), "File");
        // The system's language: the tests run under a locale without a
        // translation of its own, so it falls back to English unannounced.
        if (QLocale::system().language() != QLocale::English &&
            QLocale::system().bcp47Name().left(2) != "de") {
            // Zero selects the system's language. Coming from French, the window must end up in
            // English with no box shown, whereas naming a language that has no translation raises
            // a warning. On an English or German system this block is skipped, as no fallback
            // would take place there.
            window.options()->m_LanguageSet = 0;
            window.SetOptions();
            EXPECT_TRUE(hook.boxes.empty());
            EXPECT_EQ(Menu(window, "menuFile")->title(), "File");
            EXPECT_EQ(window.language(), QLocale::English);
        }
    }
    // A window gone takes its translation along.
    EXPECT_EQ(QCoreApplication::translate("MainWindow", "File"), "File");
}

TEST(MainWindowPhonebooks, AFileChosenIsCopiedAndLoadedACancelChangesNothing) {
    apptest::XdgSandbox sandbox;
    DialogHook hook;
    testsupport::TempDir dir;
    {
        // The scope closes the stream, so the whole file is on disk before the window copies it.
        std::ofstream book(dir.File("regional.csv"));
        book << "profile,Server,User,Password\nRegional studio,regional.example,,\n";
    }
    MainWindow window;
    choosestation *chooser = window.stationChooser();
    // The chooser may already hold books of its own, so the later checks compare with this count
    // and listing and not with fixed numbers.
    const int books = chooser->phoneBookCount;
    const QStringList before = QDir(chooser->phonebookFolder).entryList(QDir::Files);

    hook.fileAnswer.clear();
    Entry(window, "actionFrom_file")->trigger();
    ASSERT_EQ(hook.requests.size(), 1u);
    EXPECT_EQ(hook.requests[0].kind, FileDialogRequest::Kind::OpenFile);
    EXPECT_EQ(hook.requests[0].caption, "Add phonebook from a file");
    EXPECT_EQ(hook.requests[0].filter, "csv Files (*.csv)");
    EXPECT_TRUE(hook.requests[0].directory.isEmpty());
    EXPECT_EQ(hook.requests[0].parent, &window);
    EXPECT_EQ(chooser->phoneBookCount, books);
    EXPECT_EQ(QDir(chooser->phonebookFolder).entryList(QDir::Files), before);

    // The chooser's own button asks the same way.
    hook.fileAnswer = QString::fromStdString(dir.File("regional.csv"));
    emit chooser->AddFromFile();
    ASSERT_EQ(hook.requests.size(), 2u);
    EXPECT_EQ(chooser->phoneBookCount, books + 1);
    // The name is appended without a separator, so phonebookFolder has to end with a slash.
    EXPECT_TRUE(QFile::exists(chooser->phonebookFolder + "regional.csv"));
    // Finding the profile named in the file's first data row shows that the copy was also loaded;
    // the file's presence alone would not prove that.
    EXPECT_TRUE(chooser->selectProfilebyName("Regional studio"));
    EXPECT_TRUE(hook.boxes.empty());
}

TEST(MainWindowDialogs, ShowAndHideCommandsBringTheRightWindowForward) {
    apptest::XdgSandbox sandbox;
    // The audio dialog lists devices: virtual ones, so the test neither
    // depends on this machine's sound cards nor loads their plugins.
    orviaudio::SetProcessAudioBackend(std::make_shared<orviaudio::VirtualAudioBackend>());
    MainWindow window;
    window.show();
    Entry(window, "actionSelect_a_station")->trigger();
    EXPECT_TRUE(window.stationChooser()->isVisible());
    // hideme is handled through the event queue: the chooser is still visible right after the emit
    // and goes with the next processEvents. The settings and URL dialogs below need the same pass.
    emit window.stationChooser()->hideme();
    EXPECT_TRUE(window.stationChooser()->isVisible()) << "queued";
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.stationChooser()->isVisible());

    Entry(window, "actionSelect_audio_I_O")->trigger();
    EXPECT_TRUE(window.audioDialog()->isVisible());
    window.audioDialog()->hide();

    Entry(window, "actionOptions")->trigger();
    EXPECT_TRUE(window.options()->isVisible());
    emit window.options()->hideme();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.options()->isVisible());

    Entry(window, "actionAbout")->trigger();
    EXPECT_TRUE(window.aboutBox()->isVisible());
    // Unlike hideme, this signal hides the box within the emit, so no events are processed before
    // the check.
    emit window.aboutBox()->SwitchToLive();
    EXPECT_FALSE(window.aboutBox()->isVisible());

    // While on air the station list stays as it is.
    QPushButton *addNew = window.stationChooser()->findChild<QPushButton *>("AddNew");
    emit window.controller()->LiveActive(true);
    EXPECT_FALSE(addNew->isEnabled());
    emit window.controller()->LiveActive(false);
    EXPECT_TRUE(addNew->isEnabled());

    // The URL dialog is made on first use and goes when it hides.
    emit window.stationChooser()->PhonebookFromInternet("http://127.0.0.1:9/book.csv");
    ASSERT_NE(window.urlDialog(), nullptr);
    EXPECT_TRUE(window.urlDialog()->isVisible());
    emit window.urlDialog()->hideme();
    // One pass has to deal with the queued signal and leave the window without its dialog, so the
    // accessor gives null afterwards and not a hidden dialog.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.urlDialog(), nullptr);
}

TEST(MainWindowDialogs, AnUpdateOnOfferStaysInFrontOfTheWindow) {
    apptest::XdgSandbox sandbox;
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    swupdate *update = window.updateDialog();
    ASSERT_NE(update, nullptr);
    update->show();
    update->activateWindow();
    // The update has to be the active window before ActivateMe is called; otherwise the check
    // after it would say nothing about who stayed in front.
    ASSERT_TRUE(QTest::qWaitForWindowActive(update));
    window.ActivateMe();
    // Lets an activation that is still under way arrive, so the check does not pass merely because
    // it came too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), update);

    // Once it hides the window comes forward.
    emit update->hideme();
    EXPECT_TRUE(apptest::ProcessEventsUntil([&] { return !update->isVisible(); }, 2000));
    EXPECT_TRUE(apptest::ProcessEventsUntil(
        [&] { return QApplication::activeWindow() == &window; }, 2000));
}

// The window with one menu open: the window's picture with the menu's drawn
// where it opened, on a canvas large enough for both.
QImage WithMenuOpen(MainWindow &window, QMenu *menu) {
    QMenuBar *bar = window.menuBar();
    // popup expects screen coordinates, so the lower left corner of the menu's title is mapped
    // from the bar. The title must be visible to have a useful place there.
    const QPoint at = bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft());
    menu->popup(at);
    // The condition is never met, so events are processed for the whole 100 ms, giving the menu
    // time to be laid out and painted.
    apptest::ProcessEventsUntil([] { return false; }, 100);
    // An open menu is a window of its own and is missing from the main window's grab, which is why
    // two pictures are taken and combined.
    const QPixmap windowPicture = window.grab();
    const QPixmap menuPicture = menu->grab();
    // Uses the menu's actual position and not the requested point, because Qt may move a popup to
    // keep it on the screen.
    const QPoint offset = menu->pos() - window.mapToGlobal(QPoint(0, 0));
    // The smallest rectangle holding both pictures. A 200 by 300 menu at (10, 25) in an 800 by 600
    // window leaves 800 by 600, while at (700, 25) the canvas grows to 900 by 600.
    const QRect area = QRect(QPoint(0, 0), windowPicture.size())
                           .united(QRect(offset, menuPicture.size()));
    QImage canvas(area.size(), QImage::Format_RGB32);
    canvas.fill(Qt::darkGray);
    QPainter painter(&canvas);
    painter.drawPixmap(QPoint(0, 0), windowPicture);
    painter.drawPixmap(offset, menuPicture);
    // Painting must be finished before the image is handed back, and the painter would otherwise
    // still be active on it at the return statement.
    painter.end();
    // Closes the menu again so that the next plain picture of the window is taken without one
    // open.
    menu->hide();
    return canvas;
}

TEST(MainWindowMenus, PicturesOfEachMenuOpenInEnglishAndGerman) {
    apptest::XdgSandbox sandbox;
    DialogHook hook;
    MainWindow window;
    // The presence menu is hidden until its switch is on, and a hidden menu has no place in the
    // bar to open from. The FTP switch adds its entry to the pictures.
    window.options()->m_Presence = true;
    window.options()->m_FTP = true;
    emit window.options()->NewOptions();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    struct Language {
        QLocale::Language language;
        const char *suffix;
        const char *fileTitle;
    };
    for (const Language &l : {Language{QLocale::English, "en", "File"},
                              Language{QLocale::German, "de", "Datei"}}) {
        window.retranslate(l.language);
        EXPECT_EQ(Menu(window, "menuFile")->title(), l.fileTitle);
        for (const char *name : {"menuFile", "menuTools", "menuPresence"}) {
            QMenu *menu = Menu(window, name);
            // Converted to the canvas's format so that the comparison below is about pixels and
            // not about how they are stored.
            const QImage closed = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage picture = WithMenuOpen(window, menu);
            // The canvas can be larger than the window, so it is cut to the window's size first;
            // images of different sizes would differ even if no menu had been drawn.
            EXPECT_NE(picture.copy(closed.rect()), closed) << name << " drawn over the window";
            // Menu and language both go into the name, for example main_window_menuFile_de, so the
            // six pictures do not overwrite one another.
            const QString file =
                apptest::ScreenshotPath(QStringLiteral("main_window_%1_%2").arg(name, l.suffix));
            EXPECT_TRUE(picture.save(file)) << file.toStdString();
        }
    }
    EXPECT_TRUE(hook.boxes.empty());
}

// Stand-ins for the editor and the FTP upload window that write what the
// main window asks of them into one log.
class FakeEditor : public EditorWindow {
  public:
    FakeEditor(QWidget *parent, std::vector<std::string> *log) : EditorWindow(parent), log_(log) {}
    void setPath(QString folder) override { Note("setPath " + folder); }
    void newfileselected(QString file, int entry) override {
        Note("newfileselected " + file + " " + QString::number(entry));
    }
    // The bool is formatted as a number, so the log reads "setAFT 0" or "setAFT 1"; the expected
    // strings in the tests depend on that form.
    void setAFT(bool on) override { Note(QStringLiteral("setAFT %1").arg(on)); }
    void setDIRA(bool on) override { Note(QStringLiteral("setDIRA %1").arg(on)); }
    void setFTP(bool on) override { Note(QStringLiteral("setFTP %1").arg(on)); }
    void retranslate() override { Note("editor retranslate"); }

  private:
    void Note(const QString &what) { log_->push_back(what.toStdString()); }
    std::vector<std::string> *log_;
};

class FakeUpload : public UploadWindow {
  public:
    FakeUpload(QWidget *parent, std::vector<std::string> *log) : UploadWindow(parent), log_(log) {}
    void init(QString file) override { log_->push_back("init " + file.toStdString()); }
    void retranslate() override { log_->push_back("upload retranslate"); }

  private:
    std::vector<std::string> *log_;
};

class MainWindowLaterParts : public ::testing::Test {
  protected:
    // Installs the makers before any test asks for the editor or the upload window. Each maker
    // counts its calls and passes on the parent it is given, and the file and index set here are
    // what the tests later expect to see in the log.
    MainWindowLaterParts() {
        window.setLaterPartMakers(
            {[this](QWidget *parent) {
                 ++editorsMade;
                 return new FakeEditor(parent, &log);
             },
             [this](QWidget *parent) {
                 ++uploadsMade;
                 return new FakeUpload(parent, &log);
             }});
        window.controller()->playFile = "/rec/take1.wav";
        window.controller()->playIndex = 3;
    }

    apptest::XdgSandbox sandbox;
    std::vector<std::string> log;
    // Counted because a pointer cannot tell a kept window from a new one: a new object may get the
    // address of the one just deleted.
    int editorsMade = 0;
    int uploadsMade = 0;
    MainWindow window;
};

TEST_F(MainWindowLaterParts, TheEditorIsMadeOnFirstUseAndNotWhileTheToolsMenuIsOff) {
    window.options()->m_DefaultRecordingFolder = "/rec";
    window.options()->m_FTP = true;
    emit window.liveView()->EnableMenu(false);
    emit window.liveView()->AudioEditor();
    EXPECT_EQ(editorsMade, 0) << "nothing while a file plays or records";
    EXPECT_EQ(window.editor(), nullptr);

    emit window.liveView()->EnableMenu(true);
    emit window.liveView()->AudioEditor();
    ASSERT_NE(window.editor(), nullptr);
    EXPECT_EQ(window.editor()->parent(), &window);
    EXPECT_TRUE(window.editor()->isVisible());
    // The folder and switches were set without announcing new settings, so the window reads them
    // when it makes the editor. The file and index come from the controller.
    EXPECT_EQ(log, (std::vector<std::string>{"setPath /rec", "newfileselected /rec/take1.wav 3",
                                             "setAFT 0", "setDIRA 0", "setFTP 1"}));
    log.clear();
    window.editor()->hide();
    emit window.liveView()->AudioEditor();
    // Opening a hidden editor shows the same one again. The log is not cleared after this, so the
    // next comparison also proves that reopening passes nothing on.
    EXPECT_EQ(editorsMade, 1);
    EXPECT_TRUE(window.editor()->isVisible());

    // Settings saved reach it; the mailbox switch stays as it was given.
    window.options()->m_DIRA = true;
    window.options()->m_AFT = true;
    emit window.options()->NewOptions();
    // The mailbox switch was turned on as well, yet no setAFT appears: the editor is given that
    // value only when it is made.
    EXPECT_EQ(log, (std::vector<std::string>{"setPath /rec", "setDIRA 1", "setFTP 1"}));

    // Closing it deletes it; the next use makes a new one.
    emit window.editor()->hideme();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.editor(), nullptr);
    emit window.liveView()->AudioEditor();
    EXPECT_EQ(editorsMade, 2);
}

TEST_F(MainWindowLaterParts, TheUploadWindowFollowsItsSwitchAndHidingRaisesTheEditor) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    emit window.liveView()->ShowFTPUpload();
    EXPECT_EQ(uploadsMade, 0) << "the FTP switch is off";
    // An update for a window never opened does nothing.
    window.OpenFTP("/rec/other.wav", 1);
    EXPECT_EQ(uploadsMade, 0);

    // No signal follows this assignment, so the window must look at the switch at the moment the
    // upload is requested.
    window.options()->m_FTP = true;
    emit window.liveView()->ShowFTPUpload();
    ASSERT_NE(window.ftpUpload(), nullptr);
    EXPECT_TRUE(window.ftpUpload()->isVisible());
    EXPECT_EQ(log, std::vector<std::string>{"init /rec/take1.wav"});
    log.clear();
    window.OpenFTP("/rec/take2.wav", 1);
    emit window.liveView()->UpdateUploadFile("/rec/take3.wav");
    // Both routes end in init on the window already made, whether the file comes through the
    // method or through the live view's signal.
    EXPECT_EQ(log, (std::vector<std::string>{"init /rec/take2.wav", "init /rec/take3.wav"}));

    // Hidden without the editor: this window comes forward.
    emit window.ftpUpload()->hideme();
    // The accessor is still used after the hide: this window is only hidden, whereas the editor is
    // deleted when it closes.
    EXPECT_TRUE(apptest::ProcessEventsUntil([&] { return !window.ftpUpload()->isVisible(); }, 2000));
    EXPECT_TRUE(apptest::ProcessEventsUntil(
        [&] { return QApplication::activeWindow() == &window; }, 2000));

    // Hidden with the editor open: the editor stays in front, this window
    // is not activated.
    emit window.liveView()->AudioEditor();
    ASSERT_NE(window.editor(), nullptr);
    window.editor()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.editor()));
    window.HideFTPUpload();
    // There is no event to wait for when something must not happen, so the test waits a fixed time
    // before looking at the active window.
    apptest::ProcessEventsUntil([] { return false; }, 100);
    EXPECT_EQ(QApplication::activeWindow(), window.editor());
    EXPECT_EQ(uploadsMade, 1) << "the upload window is kept between uses";
}

TEST_F(MainWindowLaterParts, ALanguageChangeReachesTheEditorAndTheUploadWindowLast) {
    // Needed before the upload signal below, which would otherwise be ignored and leave only the
    // editor's line in the log.
    window.options()->m_FTP = true;
    emit window.liveView()->AudioEditor();
    emit window.liveView()->ShowFTPUpload();
    // Removes the calls made while opening the two windows, so that what remains is the language
    // change alone, with the editor told before the upload window.
    log.clear();
    const QString okBefore = window.options()->findChild<QPushButton *>("OK")->text();
    window.retranslate(QLocale::German);
    EXPECT_EQ(log, (std::vector<std::string>{"editor retranslate", "upload retranslate"}));
    EXPECT_NE(window.options()->findChild<QPushButton *>("OK")->text(), okBefore);
    window.retranslate(QLocale::English);
}

} // namespace

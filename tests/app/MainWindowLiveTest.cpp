// The live view as the main window's page 0: its size under the menu bar,
// its settings, the arrow keys, the menus it switches, closing while on air,
// and its place in the window's order of destruction.
#include "app/LiveWindow.h"
#include "app/MainWindow.h"
#include "app/MicPopup.h"
#include "app/about.h"
#include "app/common/AppGlobals.h"
#include "app/common/DialogRunner.h"
#include "controller/CLiveLib.h"
#include "controller/TimerThread.h"
#include "stations/choosestation.h"
#include "tests/app/AppTestSupport.h"
#include <QLocalServer>

#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Checks the live view as part of a whole main window. The tests build a MainWindow in an XDG
// sandbox, take the live view from it, and drive one side while reading the other: a chosen
// station, stored settings, key presses, state bits or a close request go in, and widgets,
// controller fields and menus show what came through. The shortcuts, the settings store and the
// message box runner are reached through globals, so their setup and release are part of what a
// test has to get right. The last test deletes the window and records the order in which its parts
// go.
TEST(MainWindowLive, ThePageIsTheLiveViewAtItsOwnSizeUnderTheMenuBar) {
    apptest::XdgSandbox sandbox;
    MainWindow window;
    window.show();
    apptest::ProcessEventsUntil([] { return false; }, 100);
    LiveWindow *live = window.liveView();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(window.stack()->widget(0), live);
    EXPECT_EQ(window.stack()->currentWidget(), live);
    EXPECT_EQ(live->parent(), window.stack());
    EXPECT_EQ(live->ownerWidget, &window);
    EXPECT_EQ(live->size(), QSize(320, 460));
    EXPECT_EQ(window.stack()->geometry(), QRect(0, window.menuBar()->height(), 320, 460));
    EXPECT_EQ(window.size(), QSize(320, 460 + window.menuBar()->height()));
}

TEST(MainWindowLive, TheChoosersStationShowsAndItsConnectionIsRememberedThere) {
    apptest::XdgSandbox sandbox;
    MainWindow window;
    LiveWindow *live = window.liveView();
    EXPECT_EQ(live->stationName, "Echo server") << "chosen before the view existed";
    EXPECT_EQ(live->findChild<QPushButton *>("Station")->text(), "Echo server");

    // No events run between this call and the check, so the new name has to reach the live view
    // before the call returns.
    window.stationChooser()->selectProfilebyName("Call the Orvi office");
    EXPECT_EQ(live->stationName, "Call the Orvi office");

    // A connection started without error counts as the station's last use.
    EXPECT_FALSE(inisettings->contains("LastUsed/Call the Orvi office"));
    // The signal is emitted by hand in place of a real connection; the key is checked before and
    // after, so the entry can only come from this emit.
    emit live->UpdateLastUsed();
    EXPECT_TRUE(inisettings->contains("LastUsed/Call the Orvi office"));
}

TEST(MainWindowLive, TheSettingsReachTheLiveView) {
    apptest::XdgSandbox sandbox;
    {
        // The inner block destroys this store, and with it writes the file, before the main window
        // opens the same file.
        QSettings store(QString::fromStdString(sandbox.settingsFile()), QSettings::IniFormat);
        for (const char *key :
             {"Options/ButtonGuard", "Options/MicSliderLock", "Options/MicMuteNotCue",
              "Options/MicFaderAsLevel", "Options/ShowClock"}) {
            store.setValue(key, true);
        }
    }
    {
        MainWindow window;
        LiveWindow *live = window.liveView();
        EXPECT_TRUE(live->buttonGuard);
        EXPECT_FALSE(live->findChild<QSlider *>("MicLevel")->isEnabled());
        EXPECT_TRUE(live->micMuteNotCue);
        EXPECT_TRUE(live->micPopup->micMuteNotCue);
        EXPECT_TRUE(live->micFaderAsLevel);
        EXPECT_EQ(live->findChild<QSlider *>("MicLevel")->maximum(), 400);
        // A child widget counts as visible only once its window is shown, so the clock can't be
        // checked earlier.
        window.show();
        EXPECT_TRUE(live->findChild<QWidget *>("rt_clock")->isVisible());
    }

    // One main window at a time: it owns the settings store.
    apptest::XdgSandbox plain;
    MainWindow defaults;
    EXPECT_FALSE(defaults.liveView()->buttonGuard);
    EXPECT_FALSE(defaults.liveView()->micFaderAsLevel);
    // Shown here too, or the clock would be invisible merely because its window is.
    defaults.show();
    EXPECT_FALSE(defaults.liveView()->findChild<QWidget *>("rt_clock")->isVisible());
}

TEST(MainWindowLive, ArrowKeysStepTheFaders) {
    apptest::XdgSandbox sandbox;
    MainWindow window;
    window.show();
    window.activateWindow();
    // Window shortcuts fire in the active window only, so without this wait the key clicks below
    // could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (int i = 0; i < kLiveShortcutCount; ++i) {
        ASSERT_NE(shortcuts[i], nullptr);
        EXPECT_EQ(shortcuts[i]->parent(), &window);
        EXPECT_EQ(shortcuts[i]->key(), QKeySequence(shortcutkeys[i]));
    }
    QSlider *mic = window.liveView()->findChild<QSlider *>("MicLevel");
    QSlider *phones = window.liveView()->findChild<QSlider *>("HeadPhoneLevel");
    struct Case {
        Qt::Key key;
        int mic, phones;
    };
    // The rows run in order on the same two sliders and build on each other. Both start at 20: Up,
    // Up, Down takes the microphone to 21, 22, 21, then Right, Left, Left takes the headphones to
    // 21, 20, 19.
    const Case cases[] = {{Qt::Key_Up, 21, 20},    {Qt::Key_Up, 22, 20},   {Qt::Key_Down, 21, 20},
                          {Qt::Key_Right, 21, 21}, {Qt::Key_Left, 21, 20}, {Qt::Key_Left, 21, 19}};
    for (const Case &c : cases) {
        QTest::keyClick(&window, c.key);
        EXPECT_EQ(mic->value(), c.mic) << c.key;
        EXPECT_EQ(phones->value(), c.phones) << c.key;
    }
    // Both values are the distance from the starting 20: 21 - 20 = 1 for the microphone, 19 - 20 =
    // -1 for the headphones.
    EXPECT_DOUBLE_EQ(window.controller()->micGain, 1);
    EXPECT_DOUBLE_EQ(window.controller()->returnLevel, -1);
}

TEST(MainWindowLive, TheMenusFollowTheAboutButton) {
    apptest::XdgSandbox sandbox;
    MainWindow window;
    LiveWindow *live = window.liveView();
    // Setting the field alone changes nothing on screen; CheckDisplayIndicators then carries the
    // state over to the menus.
    live->liveState = LiveBase::kConnectedBit;
    live->CheckDisplayIndicators();
    EXPECT_FALSE(window.findChild<QMenu *>("menuFile")->isEnabled());
    EXPECT_FALSE(window.findChild<QMenu *>("menuTools")->isEnabled());
    live->liveState = 0;
    live->CheckDisplayIndicators();
    EXPECT_TRUE(window.findChild<QMenu *>("menuFile")->isEnabled());
    EXPECT_TRUE(window.findChild<QMenu *>("menuTools")->isEnabled());

    // The About button opens the about box.
    window.show();
    live->findChild<QPushButton *>("About")->click();
    EXPECT_TRUE(window.aboutBox()->isVisible());
    window.aboutBox()->hide();
}

TEST(MainWindowLive, ClosingWhileOnAirAsks) {
    apptest::XdgSandbox sandbox;
    {
        // Nothing live: closes without a question.
        MainWindow quiet;
        quiet.show();
        // Answering No would keep the window open, so a successful close shows that no question
        // was asked.
        SetMessageBoxRunner([](QMessageBox *) { return QMessageBox::No; });
        EXPECT_TRUE(quiet.close());
        SetMessageBoxRunner({});
    }
    MainWindow window;
    window.show();
    std::vector<QString> asked;
    int answer = QMessageBox::No;
    // The runner refers to the locals asked and answer, which are destroyed before the window, so
    // it is taken out again at the end of the test.
    SetMessageBoxRunner([&](QMessageBox *box) {
        asked.push_back(box->windowTitle());
        return answer;
    });
    CLiveLib *controller = window.controller();
    LiveWindow *live = window.liveView();
    live->StartStopLibTimer(100);
    controller->callState = 10;
    controller->micOn = true;

    EXPECT_FALSE(window.close());
    EXPECT_EQ(asked, std::vector<QString>{"Button Guard"});
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(live->connectionTimer->isActive()) << "nothing stopped";
    EXPECT_TRUE(controller->micOn);
    EXPECT_EQ(controller->callState, 10);

    answer = QMessageBox::Yes;
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(asked.size(), 2u);
    SetMessageBoxRunner({});
    // The on-air state was set by hand, so it is also taken back by hand before the window is
    // destroyed.
    controller->callState = 0;
    controller->micOn = false;
}

TEST(MainWindowLive, TheLiveViewGoesFirstWithItsThreadsAndShortcuts) {
    apptest::XdgSandbox sandbox;
    auto *window = new MainWindow;
    std::vector<std::string> order;
    auto watch = [&order](QObject *object, const char *name) {
        QObject::connect(object, &QObject::destroyed, [&order, name] { order.push_back(name); });
    };
    LiveWindow *live = window->liveView();
    watch(live, "live view");
    watch(window->aboutBox(), "about box");
    watch(window->localServer(), "local server");
    watch(shortcuts[0], "shortcut");
    watch(window->stack(), "stacked widget");
    watch(window->controller(), "controller");
    emit window->controller()->StartStopTimer(0, 100);
    emit window->controller()->StartStopTimer(2, 50);
    // A QPointer turns null when its thread object is deleted, so both can still be read after the
    // window is gone.
    QPointer<TimerThread> record = live->recordTimerThread;
    QPointer<TimerThread> play = live->playTimerThread;
    // Both start as true, so the test also fails if the handler below never runs.
    bool recordRunningAtEnd = true;
    bool playRunningAtEnd = true;
    // QObject emits destroyed before it deletes its children, so a thread owned as a child would
    // still exist here; finding none running means they were stopped earlier than that.
    QObject::connect(live, &QObject::destroyed, [&] {
        recordRunningAtEnd = record != nullptr && record->isRunning();
        playRunningAtEnd = play != nullptr && play->isRunning();
    });
    window->show();
    delete window;
    EXPECT_EQ(order, (std::vector<std::string>{"live view", "about box", "local server", "shortcut",
                                               "stacked widget", "controller"}));
    EXPECT_FALSE(recordRunningAtEnd);
    EXPECT_FALSE(playRunningAtEnd);
    EXPECT_TRUE(record.isNull());
    EXPECT_TRUE(play.isNull());
    // The array is global and outlives the window, so entries left set would point at deleted
    // shortcuts.
    for (QShortcut *shortcut : shortcuts) {
        EXPECT_EQ(shortcut, nullptr);
    }
}

} // namespace

// The main window's side of incoming calls and of the call prompt: a call
// picked up brings the window forward before the microphone goes on; a
// station from a link is offered for a call; the program quits cleanly after
// a call, with the dialog and the ring gone before the application object.
#include "app/LiveWindow.h"
#include "app/MainWindow.h"
#include "app/RingSound.h"
#include "app/asktocall.h"
#include "app/callwarning.h"
#include "app/common/DialogRunner.h"
#include "app/xplatform.h"
#include "controller/CLiveLib.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/PeerProcess.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// No sound in these tests.
class SilentRing : public RingSound {
  public:
    bool exists() const override { return true; }
    void play() override {}
};

class MainWindowCalls : public ::testing::Test {
  protected:
    MainWindowCalls() {
        platform.SetRingSoundMaker([] { return std::make_unique<SilentRing>(); });
        SetMessageBoxRunner([this](QMessageBox *box) {
            boxes.push_back(box->text());
            return QMessageBox::Ok;
        });
    }
    ~MainWindowCalls() override {
        SetMessageBoxRunner({});
        platform.SetRingSoundMaker(MakeResourceRingSound);
    }
    apptest::XdgSandbox sandbox;
    std::vector<QString> boxes;
};

TEST_F(MainWindowCalls, PickupRestoresTheWindowThenSwitchesTheMicrophoneOn) {
    MainWindow window;
    window.show();
    window.showMinimized();
    apptest::ProcessEventsUntil([] { return false; }, 50);
    ASSERT_TRUE(window.isMinimized());
    QPushButton *mic = window.liveView()->findChild<QPushButton *>("MicButton");
    // The microphone's own work (audio, the call's answer) is the live
    // view's tests' matter; here only when it is asked for.
    QObject::disconnect(mic, &QPushButton::toggled, window.liveView(), nullptr);
    // What the window and the dialog are like when the microphone goes on.
    bool dialogAtMic = true;
    bool minimisedAtMic = true;
    QObject::connect(mic, &QPushButton::toggled, [&](bool on) {
        if (on) {
            dialogAtMic = platform.callDialog()->isVisible();
            minimisedAtMic = window.isMinimized();
        }
    });
    // Through the controller's hook, as the connection timer reports it.
    window.controller()->hooks.callStatus(1, "Alice", 34);
    ASSERT_TRUE(platform.callDialog()->isVisible());

    QTest::mouseClick(platform.callDialog()->findChild<QPushButton *>("pickup"), Qt::LeftButton);
    EXPECT_FALSE(platform.callDialog()->isVisible());
    EXPECT_FALSE(mic->isChecked()) << "not yet: the window hears of it queued";
    ASSERT_TRUE(apptest::ProcessEventsUntil([&] { return mic->isChecked(); }, 2000));
    EXPECT_FALSE(dialogAtMic);
    EXPECT_FALSE(minimisedAtMic);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());

    // Quits with the call ended; the dialog goes with the window.
    window.controller()->hooks.callStatus(0, QString(), 34);
    SetMessageBoxRunner([](QMessageBox *) { return QMessageBox::Yes; });
}

TEST_F(MainWindowCalls, TheDialogAndRingGoWithTheWindow) {
    QPointer<callwarning> dialog;
    {
        MainWindow window;
        window.controller()->hooks.callStatus(1, "Alice", 34);
        dialog = platform.callDialog();
        ASSERT_FALSE(dialog.isNull());
    }
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(platform.callDialog(), nullptr);
    EXPECT_FALSE(platform.dialogShown());
}

TEST_F(MainWindowCalls, RejectReachesTheControllerAsDismiss) {
    MainWindow window;
    CLiveLib *controller = window.controller();
    std::vector<int> codes;
    QObject::connect(controller, &CLiveLib::UpdateCall,
                     [&](const QString &, int code) { codes.push_back(code); });
    controller->callState = CallRinging;
    controller->hooks.callStatus(1, "Alice", 34);
    QTest::mouseClick(platform.callDialog()->findChild<QPushButton *>("reject"), Qt::LeftButton);
    EXPECT_EQ(controller->callState, CallReady);
    EXPECT_EQ(codes, std::vector<int>{0});
    EXPECT_FALSE(platform.dialogShown()) << "the controller reported state 0";
    EXPECT_FALSE(platform.callDialog()->isVisible());
}

TEST_F(MainWindowCalls, TheCallPromptOffersAStationFromALink) {
    MainWindow window;
    window.show();
    EXPECT_EQ(window.callPrompt(), nullptr) << "made on first use";
    window.AskToCall("Studio Berlin");
    asktocall *prompt = window.callPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->parent(), &window);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->windowTitle(), "ORVI LIVE FL");
    EXPECT_EQ(prompt->label(), "Added to station list:\nStudio Berlin");
    EXPECT_EQ(prompt->size(), QSize(491, 143));
    QPushButton *call = prompt->findChild<QPushButton *>("call");
    QPushButton *done = prompt->findChild<QPushButton *>("reject");
    EXPECT_EQ(call->text(), "Call");
    EXPECT_EQ(done->text(), "Done");
    EXPECT_TRUE(call->isDefault());
    EXPECT_FALSE(call->autoDefault());
    EXPECT_FALSE(done->autoDefault());
    apptest::ProcessEventsUntil([] { return false; }, 50);
    prompt->grab().save(apptest::ScreenshotPath("call_prompt"));

    // "Done": hidden, the main window forward, nothing called.
    LiveWindow *live = window.liveView();
    QPushButton *connect = live->findChild<QPushButton *>("ConnectButton");
    QPushButton *mic = live->findChild<QPushButton *>("MicButton");
    // The connection and the microphone themselves are the live view's
    // tests' matter; here only the order in which they are asked for.
    QObject::disconnect(connect, &QPushButton::toggled, live, nullptr);
    QObject::disconnect(mic, &QPushButton::toggled, live, nullptr);
    std::vector<std::string> order;
    QObject::connect(connect, &QPushButton::toggled, [&](bool on) {
        order.push_back(std::string("connect ") + (on ? "on" : "off"));
    });
    QObject::connect(mic, &QPushButton::toggled,
                     [&](bool on) { order.push_back(std::string("mic ") + (on ? "on" : "off")); });
    QTest::mouseClick(done, Qt::LeftButton);
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_TRUE(order.empty());
    apptest::ProcessEventsUntil([&] { return QApplication::activeWindow() == &window; }, 500);
    EXPECT_EQ(QApplication::activeWindow(), &window);

    // Again, now "Call": hidden, then connect checked before the microphone.
    window.AskToCall("Studio Hamburg");
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->label(), "Added to station list:\nStudio Hamburg");
    EXPECT_EQ(window.callPrompt(), prompt) << "made once";
    QTest::mouseClick(call, Qt::LeftButton);
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_EQ(order, (std::vector<std::string>{"connect on", "mic on"}));
    // Leave quietly.
    SetMessageBoxRunner([](QMessageBox *) { return QMessageBox::Yes; });
}

// The whole program: a call shown and ended, then quit. The call dialog is a
// widget; deleting it after the application object is gone crashed at exit.
TEST_F(MainWindowCalls, QuittingAfterACallEndsWithStatusZero) {
    testsupport::PeerProcess probe(CALL_EXIT_PROBE_PATH, {});
    std::string error;
    ASSERT_TRUE(probe.Start(&error)) << error;
    EXPECT_EQ(probe.Wait(std::chrono::milliseconds(30000)), 0) << probe.Log();
}

} // namespace

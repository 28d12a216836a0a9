// The incoming-call dialog and its ring on the real controller with a
// scripted engine: what the dialog shows, how often the ring sounds, what
// each button does to the call, and that the ring tone is played from the
// resources without a file written anywhere.
#include "app/RingSound.h"
#include "app/callwarning.h"
#include "app/xplatform.h"
#include "tests/app/LiveViewFixture.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::SipStatus;

// Counts the plays; `works` false is a sound the system could not load.
class CountingRing : public RingSound {
  public:
    // Both pointers lead into the fixture. The platform keeps the ring between calls, so reading
    // through them lets a test change soundWorks, and count plays, without having the ring made
    // again.
    CountingRing(int *plays, const bool *works) : plays_(plays), works_(works) {}
    bool exists() const override { return *works_; }
    void play() override { ++*plays_; }

  private:
    int *plays_;
    const bool *works_;
};

class CallDialog : public apptest::LiveViewFixture {
  protected:
    CallDialog() {
        // The maker captures the fixture, while the platform object outlives it; the destructor
        // therefore has to put another maker in place before the fixture is gone.
        platform.SetRingSoundMaker([this]() -> std::unique_ptr<RingSound> {
            ++made;
            if (!toneReadable) {
                return nullptr;
            }
            return std::make_unique<CountingRing>(&plays, &soundWorks);
        });
        // As the main window wires them.
        controller.hooks.callStatus = [this, log = controller.hooks.callStatus](
                                          int state, const QString &text, int protocol) {
            // The fixture's own hook, captured before it is replaced, runs first. That keeps the
            // "ring ..." entries which Count looks for, and the platform then gets the same three
            // values.
            log(state, text, protocol);
            platform.CallStatus(state, text, protocol);
        };
        dismiss_ = QObject::connect(&platform, &xplatform::Dismiss, &controller,
                                    &CLiveLib::CallDismiss);
    }
    ~CallDialog() override {
        // The windows are released while the fixture still exists, because the ring they use
        // counts into its members. The resource maker goes back last, for whichever test uses the
        // platform next.
        QObject::disconnect(dismiss_);
        platform.ReleaseWindows();
        platform.SetRingSoundMaker(MakeResourceRingSound);
    }

    callwarning *Dialog() const { return platform.callDialog(); }
    // The dialog may not exist before the first call, so null counts as not shown. The helpers
    // below that read buttons need a dialog and do not check for one.
    bool Shown() const { return Dialog() != nullptr && Dialog()->isVisible(); }
    QPushButton *DialogButton(const char *name) const {
        return Dialog()->findChild<QPushButton *>(name);
    }
    std::string VisibleButtons() const {
        std::string out;
        for (const char *name : {"pickup", "ignore", "reject"}) {
            // isVisibleTo tells whether the button would show if the dialog did, so a button
            // hidden by name is told apart from one whose dialog is merely closed.
            if (DialogButton(name)->isVisibleTo(Dialog())) {
                out += (out.empty() ? "" : " ") + std::string(name);
            }
        }
        return out;
    }
    // State-2 ticks (1-based) on which the ring sounds, over n ticks.
    std::vector<int> RingTicks(int n, const QString &caller = "Alice") {
        std::vector<int> ticks;
        for (int i = 1; i <= n; ++i) {
            // Comparing the counter before and after each tick turns the plays into tick numbers:
            // plays on the 6th and 12th call give {6, 12}. A ring sounded by state 1 beforehand is
            // not included.
            const int before = plays;
            platform.CallStatus(2, caller, ProtocolSIP);
            if (plays > before) {
                ticks.push_back(i);
            }
        }
        return ticks;
    }
    // An incoming SIP call arrives through the controller's tick.
    void IncomingSipCall(const char *caller) {
        Connected(ProtocolSIP, CallReady, kStudio);
        // The status is set first because it is the tick that makes the controller read it. The
        // final check stops this helper only, not the test that called it.
        Status(SipStatus(-1, 2), caller);
        Tick();
        ASSERT_EQ(controller.callState, CallRinging);
    }

    int plays = 0;
    // Counts the calls of the maker, including those that return null.
    int made = 0;
    bool soundWorks = true;
    bool toneReadable = true;
    QMetaObject::Connection dismiss_;
};

using Ticks = std::vector<int>;

TEST_F(CallDialog, AnIncomingSipCallShowsTheCallerOnTopAndRings) {
    IncomingSipCall("Alice <sip:alice@127.0.0.1>");
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Dialog()->parent(), nullptr);
    EXPECT_EQ(Dialog()->windowTitle(), "ORVI LIVE FL");
    EXPECT_EQ(Dialog()->label(), "Incoming call from:\nAlice <sip:alice@127.0.0.1>");
    EXPECT_TRUE(Dialog()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(Dialog()->size(), QSize(400, 190));
    EXPECT_TRUE(Dialog()->isSizeGripEnabled());
    EXPECT_EQ(VisibleButtons(), "pickup ignore reject");
    EXPECT_EQ(DialogButton("pickup")->text(), "Pickup call");
    EXPECT_EQ(DialogButton("ignore")->text(), "Ignore");
    EXPECT_EQ(DialogButton("reject")->text(), "Reject");
    EXPECT_TRUE(DialogButton("pickup")->isDefault());
    for (const char *name : {"pickup", "ignore", "reject"}) {
        EXPECT_FALSE(DialogButton(name)->autoDefault()) << name;
    }
    EXPECT_EQ(plays, 1) << "the ring starts with the dialog";
    EXPECT_TRUE(platform.dialogShown());
}

TEST_F(CallDialog, TheRingSoundsAgainOnEverySixthStillRingingTick) {
    // State 1 opens the dialog and rings at once; the ticks of state 2 are then counted from 1, so
    // 20 of them give three more rings.
    platform.CallStatus(1, "Alice", ProtocolSIP);
    ASSERT_EQ(plays, 1);
    EXPECT_EQ(RingTicks(20), (Ticks{6, 12, 18}));

    // A new call starts counting afresh.
    platform.CallStatus(0, "Alice", ProtocolSIP);
    EXPECT_EQ(RingTicks(6), Ticks{}) << "no call, no ring";
    platform.CallStatus(1, "Bob", ProtocolSIP);
    // One ring for Alice's start, three on her ticks 6, 12 and 18, none after state 0, and one for
    // Bob's start make five.
    EXPECT_EQ(plays, 5);
    EXPECT_EQ(RingTicks(12), (Ticks{6, 12}));
    EXPECT_EQ(made, 1) << "the ring sound is made once and kept";
}

// Through the controller: the platform hears every fifth connection tick,
// so the ring follows on every thirtieth.
TEST_F(CallDialog, TheControllersRingingTicksRingEverySixthTime) {
    IncomingSipCall("Alice");
    // What the engine answers on the ticks that follow: the call is still ringing. Without it the
    // 60 ticks would not all report Alice's call.
    idleStatus = SipStatus(-1, 5);
    idleText = "Alice";
    std::vector<int> ticks = TicksWhere([this] { return plays; }, 60);
    EXPECT_EQ(ticks, (Ticks{30, 60}));
}

TEST_F(CallDialog, ASecondIncomingStateWhileShownClosesTheDialog) {
    platform.CallStatus(1, "Alice", ProtocolSIP);
    ASSERT_TRUE(Shown());
    // A repeated state 1 closes the dialog instead of replacing the caller, and it also ends the
    // ringing: the twelve ticks below stay silent and plays remains at Alice's one.
    platform.CallStatus(1, "Bob", ProtocolSIP);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(platform.dialogShown());
    EXPECT_EQ(Dialog()->label(), "Incoming call from:\nAlice") << "no second call shown";
    EXPECT_EQ(RingTicks(12), Ticks{});
    EXPECT_EQ(plays, 1);
    // The next one shows again.
    platform.CallStatus(1, "Carol", ProtocolSIP);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Dialog()->label(), "Incoming call from:\nCarol");
}

TEST_F(CallDialog, RejectDeclinesTheCallThroughTheController) {
    IncomingSipCall("Alice");
    QSignalSpy pickups(&platform, &xplatform::Pickup);
    // Drops what the arriving call recorded, so the counts below hold the effects of the click
    // alone.
    Clear();
    QTest::mouseClick(DialogButton("reject"), Qt::LeftButton);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Calls("CallDecline"), 1);
    // Two spaces, because the caller's text between state and protocol is empty when the
    // controller ends the call itself. When the caller gives up, the text is there: "ring 0 Alice
    // 34".
    EXPECT_EQ(Count("ring 0  34"), 1) << "then the controller reports the end";
    EXPECT_EQ(controller.callState, CallReady);
    EXPECT_FALSE(platform.dialogShown());
    EXPECT_EQ(RingTicks(12), Ticks{});
    EXPECT_EQ(pickups.count(), 0);
}

TEST_F(CallDialog, IgnoreClosesTheDialogAndTheRingGoesOnUntilTheCallEnds) {
    IncomingSipCall("Alice");
    QSignalSpy pickups(&platform, &xplatform::Pickup);
    QSignalSpy dismissals(&platform, &xplatform::Dismiss);
    Clear();
    QTest::mouseClick(DialogButton("ignore"), Qt::LeftButton);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(pickups.count() + dismissals.count(), 0);
    EXPECT_TRUE(script.calls.empty()) << "the call keeps ringing at the far end";
    EXPECT_EQ(controller.callState, CallRinging);
    // Closing the window does not reset the tick count or the ringing state; that takes state 0,
    // which the controller reports further down.
    EXPECT_EQ(RingTicks(12), (Ticks{6, 12}));

    // The caller gives up.
    Status(SipStatus(-1, 13), "Alice");
    Tick();
    EXPECT_EQ(Count("ring 0 Alice 34"), 1);
    EXPECT_FALSE(platform.dialogShown());
    EXPECT_EQ(RingTicks(12), Ticks{});
}

TEST_F(CallDialog, PickupAsksTheMainWindowOnlyAfterTheDialogClosed) {
    platform.CallStatus(1, "Alice", ProtocolSIP);
    // Starts as true so that the last check fails if the slot does not run at all. The connection
    // is queued like the main window's own, and Run delivers it after the click has been handled.
    bool shownAtPickup = true;
    QObject::connect(&platform, &xplatform::Pickup, View().findChild<QPushButton *>("MicButton"),
                     [&] { shownAtPickup = Shown(); }, Qt::QueuedConnection);
    QSignalSpy pickups(&platform, &xplatform::Pickup);
    QTest::mouseClick(DialogButton("pickup"), Qt::LeftButton);
    ASSERT_EQ(pickups.count(), 1);
    EXPECT_EQ(pickups.at(0).at(0).toString(), QString());
    Run(10);
    EXPECT_FALSE(shownAtPickup);
    EXPECT_TRUE(platform.dialogShown()) << "until the controller reports the answer";
}

TEST_F(CallDialog, ARelayCallHasNoRejectAndTheNextSipCallHasItAgain) {
    struct Case {
        int protocol;
        const char *buttons;
    };
    // The kinds alternate because one dialog serves call after call: a Reject hidden for a relay
    // call must come back for the next SIP call, and go again after that.
    const Case cases[] = {{ProtocolSIP, "pickup ignore reject"},
                          {ProtocolVemla, "pickup ignore"},
                          {ProtocolSIP, "pickup ignore reject"},
                          {ProtocolVemla, "pickup ignore"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.protocol);
        platform.CallStatus(1, "Relay 7", c.protocol);
        ASSERT_TRUE(Shown());
        EXPECT_EQ(VisibleButtons(), c.buttons);
        platform.CallStatus(0, "Relay 7", c.protocol);
        EXPECT_FALSE(Shown());
    }
    // Hiding names only the three buttons.
    platform.CallStatus(1, "Relay 7", ProtocolSIP);
    // Names are matched exactly: "Reject" is the button's text, not its object name "reject", and
    // "frame" is none of the three. Neither call may hide anything.
    Dialog()->hideButton("Reject");
    Dialog()->hideButton("frame");
    EXPECT_EQ(VisibleButtons(), "pickup ignore reject");
}

TEST_F(CallDialog, WithoutARingToneOrSoundTheCallIsSilent) {
    // Two ways to have no sound: here the maker returns null, and further down it returns a ring
    // whose exists() is false. Both must leave the dialog working and plays at zero.
    toneReadable = false;
    platform.CallStatus(1, "Alice", ProtocolSIP);
    EXPECT_TRUE(Shown()) << "the dialog shows all the same";
    EXPECT_EQ(RingTicks(12), Ticks{});
    platform.CallStatus(0, "Alice", ProtocolSIP);

    toneReadable = true;
    soundWorks = false; // e.g. no sound server
    platform.CallStatus(1, "Bob", ProtocolSIP);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(plays, 0);
    EXPECT_EQ(RingTicks(12), Ticks{});
    platform.CallStatus(0, "Bob", ProtocolSIP);

    soundWorks = true; // the next call tries again
    platform.CallStatus(1, "Carol", ProtocolSIP);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(RingTicks(6), Ticks{6});
}

// The ring tone comes straight from the resources: no ring file appears in
// the shared temporary folder for another user to plant or redirect.
TEST_F(CallDialog, TheResourceRingToneWritesNoFile) {
    platform.SetRingSoundMaker(MakeResourceRingSound);
    const QString tmp = QDir::tempPath();
    ASSERT_EQ(tmp.toStdString(), sandbox_.tmpDir()) << "the sandbox's temporary folder";
    QDir().mkpath(tmp);
    platform.CallStatus(1, "Alice", ProtocolSIP);
    // Made a second time directly, to show that the resource does give a sound; otherwise the
    // folder could stay empty just because nothing was loaded.
    std::unique_ptr<RingSound> sound = MakeResourceRingSound();
    ASSERT_NE(sound, nullptr);
    Run(300);
    // Twelve ticks take the ring past its 6th and 12th, so repeated playing is covered by the
    // check for files too.
    for (int i = 0; i < 12; ++i) {
        platform.CallStatus(2, "Alice", ProtocolSIP);
    }
    platform.CallStatus(0, "Alice", ProtocolSIP);
    EXPECT_TRUE(QDir(tmp).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty())
        << QDir(tmp).entryList(QDir::Files).join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(tmp + "/ring.wav"));
}

TEST_F(CallDialog, Pictures) {
    platform.CallStatus(1, "Studio Berlin <sip:studio@127.0.0.1>", ProtocolSIP);
    Run(50);
    Dialog()->grab().save(apptest::ScreenshotPath("call_dialog"));
    // State 0 closes the first dialog; without it the relay's state 1 would count as a second call
    // and close the dialog instead of showing it.
    platform.CallStatus(0, QString(), ProtocolSIP);
    platform.CallStatus(1, "Relay 7", ProtocolVemla);
    Run(50);
    Dialog()->grab().save(apptest::ScreenshotPath("call_dialog_relay"));
}

} // namespace

// The live view's calls on the real controller with a scripted engine: the
// microphone button's order of controller calls and its failures, the
// call-state codes as buttons, texts and boxes, and call states that arrive
// while a handler waits or a box is open.
#include "tests/app/LiveViewFixture.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

using apptest::ShownBox;
using LiveWindowCalls = apptest::LiveViewFixture;

// Presses the live view's buttons or feeds codes into UpdateCall, lets the event loop turn, and
// compares what view and controller hold afterwards. Hand, or UseStation followed by HandStation,
// gives the view a station first; a click then runs the whole handler, waits included, before it
// returns. Message boxes end up in the boxes list, which is compared by title, text and icon, so
// an extra or missing box fails a test too. Fields such as boxAnswer, whileBoxOpen and
// controller.callState steer a handler and therefore have to be set before the press or code that
// reads them.
ShownBox Critical(const QString &text) { return {"Connect error", text, QMessageBox::Critical}; }
ShownBox Warning(const QString &text) { return {"Connect error", text, QMessageBox::Warning}; }

// Runs one row per code on a view of its own, so that buttons, images and texts left by one code
// can't satisfy the next. The buttons are forced into the row's start state, the code goes
// straight into UpdateCall, and the outcome is read once queued work has run.
TEST_F(LiveWindowCalls, EveryCallStateCodeAsButtonsTextsAndBoxes) {
    // An empty box means that no box may appear. A null image pointer skips that check, but a null
    // station does not: the station line must then still read "Studio".
    struct Case {
        int code;
        bool micBefore, connectBefore;
        bool micAfter, connectAfter;
        std::optional<ShownBox> box;
        const char *station = nullptr;   // the station line after, when it matters
        const char *micImage = nullptr;  // the microphone button's image after
        const char *connImage = nullptr; // the connect button's image after
        const char *antenna = nullptr;   // the antenna symbol after
    };
    const QString refused = "Tried to call Alice\nBut that user ";
    // Three outcomes recur: codes such as 1 or 13 leave both buttons pressed, codes such as 3 or 8
    // release only the connect button, and codes such as 6 or 9 release both. Rows 15, 19 and 22
    // start with both released, because there the code itself presses buttons. Row 9 expects the
    // warning "Tried to call Alice", a line break, then "But that user is not online."
    const Case cases[] = {
        {0, true, true, false, false, {}, "Studio", "MicButtonOff", "ConnectButtonOff"},
        {1, true, true, true, true, {}, "Incoming call from: Alice"},
        {2, true, true, true, true, {}, nullptr, "MicButtonOff", "ConnectButtonOn"},
        {3, true, true, true, false, Critical("Wrong user name or password."), nullptr,
         "MicButtonOff", "ConnectButtonOff"},
        {4, true, true, true, true, {}, "Alice", "MicButtonOn"},
        {5,
         true,
         true,
         true,
         true,
         {},
         nullptr,
         "MicButtonOn",
         "ConnectButtonOn",
         "DisplayAntennaFull"},
        {6, true, true, false, false, Critical("No answer")},
        {7, true, true, true, true, {}, nullptr, nullptr, nullptr, "DisplayAntennaFull"},
        {8, true, true, true, false, Critical("Can not connect to:\nAlice")},
        {9, true, true, false, false, Warning(refused + "is not online."), "Studio",
         "MicButtonOff"},
        {10, true, true, false, false, Warning(refused + "cancelled the call.")},
        {11, true, true, false, false, Warning(refused + "is busy.")},
        {12, true, true, false, false, Warning(refused + "refused the requested format.")},
        {13, true, true, true, true, {}},
        {14, true, true, false, false, Warning(refused + "does not seem to exist.")},
        {15, false, false, false, true, {}},
        {16, true, true, false, false,
         Warning("Call refused by SIP server.\nMaybe you're not registered ?")},
        {17, true, true, false, false, Warning("Malformed response received.")},
        {18, true, true, true, false, Warning("SIP Server down.")},
        {19, false, false, true, true, {}, "Alice", "MicButtonOn"},
        {20, true, true, false, false, Warning("Time out.\nNo input stream anymore.")},
        {21, true, true, true, false, {}},
        {22, false, false, true, true, {}, nullptr, "MicButtonOn"},
        {23, true, true, false, false, {}},
        {24, true, true, true, true, {}},
        {25, true, true, true, true, {}},
        {180, true, true, true, true, {}},
        {181, true, true, true, false, Critical("SIP Server not known,")},
        {182, true, true, true, true, {}},
        {201, true, true, true, true, {}},
        {202, true, true, true, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        Open();
        Hand(34);
        LiveWindow &view = View();
        // Switched on so that the last check of the loop can notice a handler that turns the guard
        // off and forgets to put it back.
        view.buttonGuard = true;
        QPushButton *mic = Button("MicButton");
        QPushButton *connect = Button("ConnectButton");
        {
            // With signals blocked, setChecked changes only the look of the buttons. Unblocked,
            // toggling them could run the view's own handlers and start a real connect before the
            // code under test arrives.
            const QSignalBlocker quietMic(mic);
            const QSignalBlocker quietConnect(connect);
            mic->setChecked(c.micBefore);
            connect->setChecked(c.connectBefore);
        }
        boxes.clear();
        view.UpdateCall("Alice", c.code);
        Run(30); // what the handlers queued (the microphone's code 4)
        EXPECT_EQ(mic->isChecked(), c.micAfter);
        EXPECT_EQ(connect->isChecked(), c.connectAfter);
        if (c.box) {
            // Compares against a list of exactly one, so a second box, such as a guard question,
            // fails as well.
            EXPECT_EQ(boxes, std::vector<ShownBox>{*c.box});
        } else {
            EXPECT_TRUE(boxes.empty()) << boxes.size();
        }
        if (c.station != nullptr) {
            EXPECT_EQ(Button("Station")->text(), c.station);
        } else if (c.code != 19) {
            EXPECT_EQ(Button("Station")->text(), "Studio");
        }
        if (c.micImage != nullptr) {
            EXPECT_EQ(Image("MicButton"), ImageOf(c.micImage));
        }
        if (c.connImage != nullptr) {
            EXPECT_EQ(Image("ConnectButton"), ImageOf(c.connImage));
        }
        if (c.antenna != nullptr) {
            EXPECT_EQ(Image("DisplayAntenna"), ImageOf(c.antenna));
        }
        EXPECT_TRUE(view.buttonGuard) << "restored";
        Close();
    }
}

// Repeats the same code and expects the display to change each time: code 1 swaps between the
// announcement and the bare name, code 7 between a full and an empty antenna.
TEST_F(LiveWindowCalls, IncomingCallsAlternateAndTheAntennaBlinks) {
    Hand(34);
    LiveWindow &view = View();
    const char *shown[] = {"Incoming call from: Bob", "Bob", "Incoming call from: Bob"};
    for (const char *text : shown) {
        view.UpdateCall("Bob", 1);
        EXPECT_EQ(Button("Station")->text(), text);
    }
    const char *antenna[] = {"DisplayAntennaFull", "DisplayAntennaOff", "DisplayAntennaFull"};
    for (const char *image : antenna) {
        view.UpdateCall(QString(), 7);
        EXPECT_EQ(Image("DisplayAntenna"), ImageOf(image));
    }
    // Both run on over the whole program, not per view.
    Close();
    Hand(34);
    // The first view ended its third call on "Incoming call from: Bob", so this fourth one must
    // show "Bob". A counter held by the view would start over here and show the announcement
    // again.
    View().UpdateCall("Bob", 1);
    EXPECT_EQ(Button("Station")->text(), "Bob");
    View().UpdateCall(QString(), 7);
    EXPECT_EQ(Image("DisplayAntenna"), ImageOf("DisplayAntennaOff"));
}

// Releasing the microphone by hand during a streaming call with the guard on raises a question, as
// TheButtonGuardKeepsALiveCall shows. Here the same release comes from code 6, and the only box
// may be the one for the code itself.
TEST_F(LiveWindowCalls, ButtonsReleasedByACallStateNeverAsk) {
    Hand(34);
    LiveWindow &view = View();
    Button("MicButton")->click();
    // An assertion, since the checks for released buttons at the end would prove nothing if the
    // press had never connected.
    ASSERT_TRUE(Button("ConnectButton")->isChecked());
    controller.callState = 10; // the call streams
    // Turned on only after the press, together with the streaming state, so that both conditions
    // for a question hold when the code arrives.
    view.buttonGuard = true;
    boxes.clear();
    view.UpdateCall(QString(), 6);
    EXPECT_EQ(boxes, std::vector<ShownBox>{Critical("No answer")}) << "no Button Guard question";
    EXPECT_FALSE(Button("MicButton")->isChecked());
    EXPECT_FALSE(Button("ConnectButton")->isChecked());
    EXPECT_TRUE(view.buttonGuard);
}

// Covers a press that is overtaken while it waits. Code 23 releases both buttons without a box, so
// the resumed press must look at its button again instead of carrying on to start the microphone
// and make an engine.
TEST_F(LiveWindowCalls, ACallStateDuringTheWaitOfAPressWins) {
    Hand(34);
    LiveWindow &view = View();
    view.buttonGuard = true;
    // A queued connection makes the emit below return at once and leaves the code in the event
    // queue. A direct one would run UpdateCall before the click, and nothing would arrive during
    // the wait.
    QObject::connect(&controller, &CLiveLib::UpdateCall, &view, &LiveBase::UpdateCall,
                     Qt::QueuedConnection);
    // Queued before the press: it arrives inside the press's 40 ms wait
    // and releases the microphone there.
    emit controller.UpdateCall(QString(), 23);
    Button("MicButton")->click();
    Run(50);
    EXPECT_FALSE(Button("MicButton")->isChecked());
    EXPECT_EQ(Image("MicButton"), ImageOf("MicButtonOff"));
    EXPECT_FALSE(controller.micOn) << "the press read its button again and stopped";
    EXPECT_EQ(script.created, 0) << "no engine made";
    EXPECT_FALSE(Button("ConnectButton")->isChecked());
    EXPECT_TRUE(view.buttonGuard);
    EXPECT_TRUE(boxes.empty());
}

// Nests one UpdateCall inside another: code 6 opens its box, and while that is open code 9 arrives
// and opens a second. Both must finish, and the guard must be on again once the outer one returns.
TEST_F(LiveWindowCalls, ACallStateInsideAnOpenBoxRunsWithItsOwnBox) {
    Hand(34);
    LiveWindow &view = View();
    view.buttonGuard = true;
    Button("MicButton")->click();
    // Gives the code 4 queued by the press time to arrive here, so that it does not mix with the
    // states delivered while the box is open.
    Run(20);
    whileBoxOpen = [this] {
        // The box's modal loop delivers the next call state meanwhile.
        emit controller.UpdateCall("Bob", 9);
        Run(400);
    };
    boxes.clear();
    view.UpdateCall(QString(), 6);
    // The outer box comes first, as it is already listed when the nested one opens. The second
    // text names Bob, the name passed with code 9, and not the empty one passed with code 6.
    EXPECT_EQ(boxes,
              (std::vector<ShownBox>{Critical("No answer"),
                                     Warning("Tried to call Bob\nBut that user is not online.")}));
    EXPECT_TRUE(view.buttonGuard) << "each run restores what it found";
    EXPECT_FALSE(Button("MicButton")->isChecked());
    EXPECT_FALSE(controller.micOn);
}

// Follows a whole call: press, trying image, connected, code 4, on air, release. The release must
// undo what the press did, down to the engine, the timer and the disabled menu, and SetOnThePhone
// must fire once with true and once with false.
TEST_F(LiveWindowCalls, PressingTheMicrophoneConnectsAndReleasingItDisconnects) {
    Hand(34);
    LiveWindow &view = View();
    QSignalSpy phone(&view, &LiveBase::SetOnThePhone);
    QSignalSpy lastUsed(&view, &LiveBase::UpdateLastUsed);
    QString during;
    // The click blocks until its handler is done, so the trying image can only be caught from
    // within. At 15 ms the timer fires inside the press's 40 ms wait, where the event loop turns.
    QTimer::singleShot(15, [&] {
        during = Image("MicButton");
        view.grab().save(apptest::ScreenshotPath("live_view_trying"));
    });
    Button("MicButton")->click();
    EXPECT_EQ(during, ImageOf("MicButtonTrying")) << "shown during the wait";
    EXPECT_TRUE(Button("MicButton")->isChecked());
    EXPECT_TRUE(Button("ConnectButton")->isChecked());
    EXPECT_EQ(view.liveState, LiveBase::kConnectedBit | LiveBase::kMicBit);
    EXPECT_TRUE(controller.micOn);
    EXPECT_EQ(Calls("Register"), 1);
    // An assertion because first() on an empty spy would be invalid.
    ASSERT_EQ(phone.size(), 1);
    EXPECT_TRUE(phone.first().first().toBool());
    EXPECT_EQ(lastUsed.size(), 1);
    EXPECT_TRUE(view.connectionTimer->isActive());
    EXPECT_EQ(view.connectionTimer->interval(), 100);
    EXPECT_EQ(controller.timerPeriod, 100);
    EXPECT_FALSE(Button("About")->isEnabled());
    // The on image is not set by the press itself but by code 4, which is still queued when click
    // returns.
    Run(30);
    EXPECT_EQ(Image("MicButton"), ImageOf("MicButtonOn")) << "code 4 arrived";

    // The call is up.
    view.UpdateCall(QString(), 5);
    view.DrawLED(0);
    EXPECT_EQ(Image("DisplayAntenna"), ImageOf("DisplayAntennaFull"));
    view.grab().save(apptest::ScreenshotPath("live_view_on_air"));

    Button("MicButton")->click();
    EXPECT_FALSE(Button("MicButton")->isChecked());
    EXPECT_FALSE(Button("ConnectButton")->isChecked());
    EXPECT_EQ(Image("MicButton"), ImageOf("MicButtonOff"));
    EXPECT_EQ(Image("ConnectButton"), ImageOf("ConnectButtonOff"));
    EXPECT_EQ(Image("_LED"), ImageOf("LEDGray"));
    EXPECT_EQ(view.liveState, 0);
    EXPECT_FALSE(controller.micOn);
    EXPECT_FALSE(view.connectionTimer->isActive());
    EXPECT_EQ(controller.engine, nullptr);
    ASSERT_EQ(phone.size(), 2);
    EXPECT_FALSE(phone.last().first().toBool());
    EXPECT_EQ(Button("Station")->text(), "Studio");
    EXPECT_TRUE(Button("About")->isEnabled());
    EXPECT_TRUE(boxes.empty());
}

// The microphone is started before the connection, so a failure there must end the press early: no
// Register call, the connect button left alone, and one box under the title "Mic error" instead of
// "Connect error".
TEST_F(LiveWindowCalls, AMicrophoneThatCannotStartEndsReleasedWithItsText) {
    controller.NewAudioIO("Virtual", Device("Unplugged"), Device("Unplugged"), 0, 0, 0);
    Hand(34);
    LiveWindow &view = View();
    QString during;
    QTimer::singleShot(15, [&] { during = Image("MicButton"); });
    Button("MicButton")->click();
    EXPECT_EQ(during, ImageOf("MicButtonTrying"));
    EXPECT_FALSE(Button("MicButton")->isChecked());
    EXPECT_EQ(Image("MicButton"), ImageOf("MicButtonOff"));
    EXPECT_FALSE(Button("ConnectButton")->isChecked()) << "the connect button is not touched";
    EXPECT_EQ(Image("ConnectButton"), ImageOf("ConnectButtonOff"));
    EXPECT_EQ(Calls("Register"), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Mic error");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    // Only the opening words are fixed; what follows them is printed if the check fails.
    EXPECT_TRUE(boxes[0].text.startsWith("Can not start audio I/O."))
        << boxes[0].text.toStdString();
    EXPECT_EQ(view.liveState, 0);
}

// With nobody to call, the press ends in a notice and not an error: the microphone goes back up
// and the box carries the information icon.
TEST_F(LiveWindowCalls, NoDestinationYetGivesTheTransmitWarning) {
    // A SIP station without host, no own user, registered at the default server.
    UseStation(34, "studiohost");
    // The edits have to come between UseStation and HandStation, since the view works with the
    // station as it was handed over.
    std::memset(station.user, 0, sizeof(station.user));
    controller.sipServer = "sip.example.org";
    HandStation();
    controller.Startlivelib(0);
    controller.callState = 3;
    Button("MicButton")->click();
    EXPECT_FALSE(Button("MicButton")->isChecked());
    EXPECT_FALSE(controller.micOn);
    const ShownBox warning{"Transmit warning",
                           "There is no codec destination set.\nWaiting for a call...",
                           QMessageBox::Information};
    EXPECT_EQ(boxes, std::vector<ShownBox>{warning});
}

// Here the microphone starts and the connect step fails, so unlike the unplugged device this
// failure has to take back both buttons and leave no timer running.
TEST_F(LiveWindowCalls, AConnectErrorReleasesBothButtonsAndShowsTheText) {
    // The .invalid domain is reserved and never resolves, so the lookup fails with or without a
    // network.
    Hand(32, "no-such-host.invalid:5004");
    Button("MicButton")->click();
    EXPECT_FALSE(Button("MicButton")->isChecked());
    EXPECT_FALSE(Button("ConnectButton")->isChecked());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Connect error");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes[0].text.contains("no-such-host.invalid")) << boxes[0].text.toStdString();
    EXPECT_FALSE(View().connectionTimer->isActive());
    EXPECT_EQ(View().liveState, 0);
}

// The seed is used twice: choosing the station announces it through CheckStationPinCode, and each
// press asks through CheckStationPinCodeNow whether the pin was right. A false answer stops the
// press before Register.
TEST_F(LiveWindowCalls, ASecureSeedAsksForThePinBeforeConnecting) {
    UseStation(34, kStudio);
    std::strcpy(station.secureSeed, "8812");
    LiveWindow &view = View();
    QSignalSpy chosen(&view, &LiveBase::CheckStationPinCode);
    bool pinCorrect = false;
    // The view reads the slot's return value as the answer to its signal, which only a direct
    // connection can deliver. The slot also compares name and seed, so wrong arguments count as a
    // wrong pin. Since pinCorrect is captured by reference, setting it later changes the answer
    // without connecting again.
    QObject::connect(
        &view, &LiveBase::CheckStationPinCodeNow, &view,
        [&pinCorrect](const QString &name, const QString &seed) {
            return name == "Studio" && seed == "8812" && pinCorrect;
        },
        Qt::DirectConnection);
    HandStation();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first(), (QList<QVariant>{"Studio", "8812"}));

    Button("MicButton")->click();
    EXPECT_EQ(boxes, std::vector<ShownBox>{Critical("Pincode incorrect")});
    EXPECT_EQ(Calls("Register"), 0) << "no connect";
    EXPECT_FALSE(Button("MicButton")->isChecked());
    EXPECT_FALSE(Button("ConnectButton")->isChecked());

    pinCorrect = true;
    boxes.clear();
    Button("MicButton")->click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Calls("Register"), 1);
    EXPECT_TRUE(Button("ConnectButton")->isChecked());
}

// For this station type the connection follows the choice of station and not the microphone. The
// state goes from connected, to connected plus microphone, back to connected, and reaches 0 only
// when a station of another type is handed over. The menus are locked just while the microphone is
// on.
TEST_F(LiveWindowCalls, ARelayStationStaysConnectedWithoutTheMicrophone) {
    Hand(37);
    LiveWindow &view = View();
    EXPECT_TRUE(view.relayStation);
    EXPECT_TRUE(Button("ConnectButton")->isChecked()) << "connects once chosen";
    EXPECT_EQ(view.liveState, LiveBase::kConnectedBit);
    EXPECT_TRUE(Button("About")->isEnabled()) << "a relay station keeps the menus";
    Button("MicButton")->click();
    EXPECT_EQ(view.liveState, LiveBase::kConnectedBit | LiveBase::kMicBit);
    EXPECT_FALSE(Button("About")->isEnabled());
    Button("MicButton")->click();
    EXPECT_TRUE(Button("ConnectButton")->isChecked());
    EXPECT_EQ(view.liveState, LiveBase::kConnectedBit);
    EXPECT_TRUE(view.connectionTimer->isActive());

    // Choosing another kind of station disconnects.
    UseStation(34, kStudio);
    HandStation();
    EXPECT_FALSE(Button("ConnectButton")->isChecked());
    EXPECT_EQ(view.liveState, 0);
    EXPECT_FALSE(view.connectionTimer->isActive());
}

// Presses the microphone, fakes a streaming call and releases it again with every question
// answered No. Who asks depends on the station: normally the microphone's own release, with
// compMode 3 the disconnect after it, and nobody when the guard is off.
TEST_F(LiveWindowCalls, TheButtonGuardKeepsALiveCall) {
    enum class Ends { Kept, MutedStillConnected, Over };
    struct Case {
        const char *name;
        uint8_t compMode;
        bool guard;
        int questions; // answered No
        Ends ends;
    };
    const Case cases[] = {
        {"guard on: the microphone asks, No keeps the call", 0, true, 1, Ends::Kept},
        // The microphone of a Comrex station only mutes; the disconnect
        // that follows asks.
        {"guard on, Comrex station: only the disconnect asks", 3, true, 1,
         Ends::MutedStillConnected},
        {"guard off: off without asking", 0, false, 0, Ends::Over},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        UseStation(34, kStudio);
        station.compMode = c.compMode;
        HandStation();
        LiveWindow &view = View();
        Button("MicButton")->click();
        controller.callState = 10; // the call streams
        view.buttonGuard = c.guard;
        boxes.clear();
        boxAnswer = QMessageBox::No;
        // Remembered instead of naming an image, because the code 4 that switches to the on image
        // may still be queued at this point.
        const QString imageBefore = Image("MicButton");
        Button("MicButton")->click();
        EXPECT_EQ(boxes.size(), static_cast<size_t>(c.questions));
        switch (c.ends) {
        case Ends::Kept:
            EXPECT_TRUE(Button("MicButton")->isChecked()) << "pressed again";
            EXPECT_EQ(Image("MicButton"), imageBefore) << "nothing else ran";
            EXPECT_TRUE(controller.micOn);
            EXPECT_FALSE(controller.micMuted);
            EXPECT_TRUE(Button("ConnectButton")->isChecked());
            break;
        case Ends::MutedStillConnected:
            EXPECT_FALSE(Button("MicButton")->isChecked());
            // Muting went through without a question, and the No applied only to the disconnect,
            // so the call still streams.
            EXPECT_TRUE(controller.micMuted);
            EXPECT_TRUE(Button("ConnectButton")->isChecked());
            EXPECT_EQ(controller.callState, 10);
            break;
        case Ends::Over:
            EXPECT_FALSE(Button("MicButton")->isChecked());
            EXPECT_FALSE(Button("ConnectButton")->isChecked());
            EXPECT_FALSE(controller.micOn);
            break;
        }
        // The controller is shared by all rows, so the faked call state and the mute have to be
        // reset by hand. Otherwise Close and the next row would still find a streaming, muted
        // call.
        controller.callState = 3;
        controller.micMuted = false;
        Close();
    }
}

// The return value tells the dialog where its switch belongs: true only when the test is running,
// false after switching off and also after a failed start.
TEST_F(LiveWindowCalls, TheAudioDeviceTestOpensTheMicrophoneWithTheCue) {
    Hand(34);
    LiveWindow &view = View();
    EXPECT_TRUE(view.on_MicAndCue(true)) << "the dialog keeps its test switch on";
    EXPECT_TRUE(controller.micOn);
    EXPECT_TRUE(Button("ConnectButton")->isChecked());
    // The button shows as pressed although nothing was connected, so its state alone does not
    // prove a connection here.
    EXPECT_EQ(Calls("Register"), 0) << "the connect button's handler was kept out";
    EXPECT_DOUBLE_EQ(controller.cueLevel, -200);
    EXPECT_FALSE(Button("HeadPhoneButton")->isChecked());
    EXPECT_EQ(controller.returnMuted, 0);
    EXPECT_FALSE(view.on_MicAndCue(false));
    EXPECT_FALSE(controller.micOn);
    EXPECT_DOUBLE_EQ(controller.cueLevel, -100);
    EXPECT_FALSE(Button("ConnectButton")->isChecked());

    // A microphone that does not come on stops the test before the cue.
    controller.NewAudioIO("Virtual", Device("Unplugged"), Device("Unplugged"), 0, 0, 0);
    // Drops earlier boxes so that the count at the end covers the failed start alone.
    boxes.clear();
    EXPECT_FALSE(view.on_MicAndCue(true)) << "the dialog switches its test off again";
    EXPECT_FALSE(controller.micOn);
    // Still the value left by switching the test off. Had the cue step been reached, it would read
    // -200 as in the first run.
    EXPECT_DOUBLE_EQ(controller.cueLevel, -100);
    EXPECT_TRUE(Button("HeadPhoneButton")->isChecked()) << "left muted, as the test stopped";
    EXPECT_EQ(boxes.size(), 1u);
}

} // namespace

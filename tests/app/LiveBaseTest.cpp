// What every live view shares: the "Button Guard" question, the microphone
// fader's two scales, the floating dB labels, mute and cue monitoring, the
// controller's timer threads and the safe shutdown.
#include "tests/app/LiveViewFixture.h"

#include "controller/TimerThread.h"

#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using apptest::ShownBox;
using LiveBaseTest = apptest::LiveViewFixture;

// ShownBox compares title, text and icon together, so a change to the wording or the icon of the
// question fails the guard test.
const ShownBox kGuardBox{"Button Guard", "This will stop the Live Stream.\n\nDisconnect ?",
                         QMessageBox::Question};

// Each case runs once with Yes and once with No as the prepared answer. A case that asks must
// return true for Yes alone; a case that does not ask must go ahead under both answers, which
// shows that the answer plays no part there.
TEST_F(LiveBaseTest, TheButtonGuardAsksOnlyWhileLiveAndWhenTheActionNeedsIt) {
    struct Case {
        const char *name;
        int callState;
        bool micOn, playing, listening, receiveOnly;
        bool guardSetting, comrex;
        // What the caller is about to do: in the rows below 0 is closing, 4 is disconnect and 8 is
        // microphone off. Code 0 asks even with the guard setting off, while 4 and 8 ask only with
        // it on.
        unsigned code;
        bool asks;
    };
    const Case cases[] = {
        {"no call yet: never asks", 5, true, false, false, false, true, false, 0, false},
        {"live but nothing sends or listens", 10, false, false, false, false, true, false, 0,
         false},
        {"closing while live always asks", 10, true, false, false, false, false, false, 0, true},
        {"guard off: disconnect goes ahead", 10, true, false, false, false, false, false, 4, false},
        {"guard off: microphone off goes ahead", 10, true, false, false, false, false, false, 8,
         false},
        {"guard on: disconnect asks", 10, true, false, false, false, true, false, 4, true},
        {"guard on: microphone off asks", 10, true, false, false, false, true, false, 8, true},
        {"guard on, Comrex: microphone off only mutes", 10, true, false, false, false, true, true,
         8, false},
        {"guard on, Comrex: disconnect asks", 10, true, false, false, false, true, true, 4, true},
        {"playing a file counts", 10, false, true, false, false, false, false, 0, true},
        {"listening counts", 10, false, false, true, false, false, false, 0, true},
        {"receive-only counts", 10, false, false, false, true, false, false, 0, true},
    };
    LiveWindow &view = View();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller.callState = c.callState;
        controller.micOn = c.micOn;
        controller.playing = c.playing;
        controller.listening = c.listening;
        controller.receiveOnly = c.receiveOnly;
        view.buttonGuard = c.guardSetting;
        view.comrexMode = c.comrex;
        for (int answer : {QMessageBox::Yes, QMessageBox::No}) {
            // Emptied for each answer, so the comparison below means exactly one box from this one
            // call.
            boxes.clear();
            boxAnswer = answer;
            const bool goesAhead = view.testButtonGuard(c.code);
            if (c.asks) {
                EXPECT_EQ(boxes, std::vector<ShownBox>{kGuardBox});
                EXPECT_EQ(goesAhead, answer == QMessageBox::Yes);
            } else {
                EXPECT_TRUE(boxes.empty());
                EXPECT_TRUE(goesAhead);
            }
        }
    }
    // The state above was set by hand, with no call placed by this test. It is put back so that
    // the view's shutdown, which ends a call it finds, does not meet an invented one.
    controller.callState = 0;
    controller.micOn = controller.playing = controller.listening = controller.receiveOnly = false;
}

// The plain scale is dB = value - 20, held to -20..20. The level scale has 0.3 dB steps from -60
// dB at 0 up to 0 dB at 200, then 0.1 dB steps up to 20 dB at 400. Values beyond either end are
// clamped.
TEST_F(LiveBaseTest, MicrophoneFaderScalesTruncateBothWays) {
    struct Case {
        bool levelScale;
        int value;
        double dB;
    };
    // On the level scale 190 gives -60 + 190 * 0.3 = -3 and 201 gives 0.1. The pair 199 and 201
    // holds the change of step size at 200 in place.
    const Case toDb[] = {
        {false, -5, -20}, {false, 0, -20},   {false, 20, 0},  {false, 25, 5},
        {false, 40, 20},  {false, 45, 20},   {true, 0, -60},  {true, 100, -30},
        {true, 190, -3},  {true, 199, -0.3}, {true, 200, 0},  {true, 201, 0.1},
        {true, 300, 10},  {true, 400, 20},   {true, 500, 20}, {true, -7, -60},
    };
    LiveWindow &view = View();
    for (const Case &c : toDb) {
        SCOPED_TRACE(std::to_string(c.value) + (c.levelScale ? " on the level scale" : ""));
        view.micFaderAsLevel = c.levelScale;
        EXPECT_DOUBLE_EQ(view.MicValuetodB(c.value), c.dB);
    }
    struct Back {
        bool levelScale;
        double dB;
        int value;
    };
    // The way back drops the fraction: -3.7 + 20 = 16.3 becomes 16, and on the level scale (-3.1 +
    // 60) / 0.3 = 189.67 becomes 189, not 190. Likewise 0.05 dB is half a step above 200 and stays
    // at 200.
    const Back toValue[] = {
        {false, 25, 40},   {false, -3.7, 16}, {false, -25, 0}, {false, 0, 20}, {true, -3, 190},
        {true, -3.1, 189}, {true, 0.05, 200}, {true, 25, 400}, {true, -70, 0}, {true, 10, 300},
    };
    for (const Back &b : toValue) {
        SCOPED_TRACE(std::to_string(b.dB) + (b.levelScale ? " dB on the level scale" : " dB"));
        view.micFaderAsLevel = b.levelScale;
        EXPECT_EQ(view.MicdBtoValue(b.dB), b.value);
    }
    view.micFaderAsLevel = false;
}

TEST_F(LiveBaseTest, ValueLabelsReadTheirDecibels) {
    struct Case {
        double dB;
        const char *text;
    };
    // The bottom of the level scale, -60, reads as minus infinity, and it alone has a space before
    // the unit. The -59.5 row shows that a value just above it is still written as a number.
    const Case cases[] = {{-60, "-oo dB"}, {-59.5, "-59.5dB"}, {-3.3, "-3.3dB"},
                          {5, "5dB"},      {0, "0dB"},         {12.7, "12.7dB"}};
    QLabel *label = Label("labelMicDB");
    for (const Case &c : cases) {
        // The text comes from the dB argument, not from the slider's position, so these values
        // need not match where the fader stands.
        View().setValueLabel(Slider("MicLevel"), label, c.dB);
        EXPECT_EQ(label->text(), c.text) << c.dB;
    }
}

// The label remembers a reference value. If the slider's value is above it, the handle moved up
// and the label goes below; if it is lower, the label goes above. Reference 0 marks a drag and
// places the label above.
TEST_F(LiveBaseTest, ValueLabelsSitOnTheSideTheHandleCameFrom) {
    QSlider *slider = Slider("MicLevel");
    QLabel *label = Label("labelMicDB");
    // The positions below depend on this size: the height of 27 enters the y formula and the width
    // of 48 is the sideways shift at the screen's edge.
    ASSERT_EQ(label->size(), QSize(48, 27)) << "fontsize 15: 27 high, 16:9";
    const QString common = "color: black; font-size: 13px; background-color:none; border: none; ";
    struct Case {
        const char *name;
        int reference; // -1: never set
        int value;
        bool below;
        int offsetY; // from the slider's top, before the top-edge rule
    };
    // y = (198 - 27) / 2 - ((value - 20) * 146) / 40, then +40 below, -35 above.
    const Case cases[] = {
        {"untouched: reference 1, so below", -1, 20, true, 85 + 40},
        {"dragged: above", 0, 30, false, 85 - 36 - 35},
        {"stepped up from 25: below", 25, 26, true, 85 - 21 + 40},
        {"stepped down from 25: above", 25, 24, false, 85 - 14 - 35},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The untouched case has to come first, because the label is the same one throughout and
        // counts as untouched only until a reference is set.
        if (c.reference >= 0) {
            LiveBase::SetValueLabelReference(label, c.reference);
        }
        {
            // Without the blocker the view would react to the new value and place the label
            // itself; this way only the explicit call below does.
            const QSignalBlocker quiet(slider);
            slider->setValue(c.value);
        }
        View().setValueLabel(slider, label, 1.5);
        const QPoint p = slider->mapToGlobal(QPoint(0, 0));
        // The divisions are whole-number ones: (198 - 27) / 2 is 85, and value 30 gives 10 * 146 /
        // 40 = 36, so the label starts 85 - 36 - 35 = 14 below the slider's top. Screen
        // coordinates keep the check independent of the widgets' parents.
        EXPECT_EQ(label->mapToGlobal(QPoint(0, 0)), QPoint(p.x() - 2, p.y() + c.offsetY));
        EXPECT_EQ(label->styleSheet(),
                  common + (c.below ? "border-image: url(:/sliderValueDown) stretch;"
                                    : "border-image: url(:/sliderValueUp) stretch;"));
        EXPECT_EQ(label->alignment(),
                  c.below ? Qt::Alignment(Qt::AlignCenter) : (Qt::AlignHCenter | Qt::AlignTop));
        EXPECT_TRUE(label->isVisible());
    }

    // At the top edge of the screen the label stays on it, moved aside.
    const QPoint sliderInHost = slider->mapTo(host_.get(), QPoint(0, 0));
    // Puts the slider's top at y = 10 on the screen, whatever its offset within the host.
    host_->move(300, 10 - sliderInHost.y());
    Run(50);
    // Reference 0 chooses the side above, and value 40 is the highest handle position, so together
    // they push the label furthest up.
    LiveBase::SetValueLabelReference(label, 0);
    {
        const QSignalBlocker quiet(slider);
        slider->setValue(40);
    }
    View().setValueLabel(slider, label, 20);
    const QPoint p = slider->mapToGlobal(QPoint(0, 0));
    // Confirms that the edge rule is really needed here: with the top at 10 the label would start
    // at 10 + 85 - 73 - 35 = -13.
    ASSERT_LT(p.y() + 85 - 73 - 35, 0) << p.y();
    // Above the screen: down to 0, one label width to the left.
    EXPECT_EQ(label->mapToGlobal(QPoint(0, 0)), QPoint(p.x() - 2 - 48, 0));
    label->grab().save(apptest::ScreenshotPath("live_view_value_label_alone"));
    View().grab().save(apptest::ScreenshotPath("live_view_value_label"));
}

// Both labels hang on one timer. The microphone step at 0 ms alone would expire at 1500, but the
// headphone step at 1000 restarts the timer to end at 2500. So both labels still show at about
// 1900 and both are gone at about 2800.
TEST_F(LiveBaseTest, ValueLabelsGo1500msAfterTheLastChangeOfAnyFader) {
    QSlider *mic = Slider("MicLevel");
    QSlider *phones = Slider("HeadPhoneLevel");
    QLabel *micLabel = Label("labelMicDB");
    QLabel *phonesLabel = Label("labelHPdB");
    mic->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_TRUE(micLabel->isVisible());
    EXPECT_EQ(micLabel->text(), "1dB");
    Run(1000);
    phones->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_TRUE(phonesLabel->isVisible());
    EXPECT_EQ(phonesLabel->text(), "-1dB");
    Run(900);
    EXPECT_TRUE(micLabel->isVisible()) << "the shared timer started again";
    EXPECT_TRUE(phonesLabel->isVisible());
    Run(900);
    EXPECT_FALSE(micLabel->isVisible());
    EXPECT_FALSE(phonesLabel->isVisible());

    // A hidden view shows no labels.
    host_->hide();
    mic->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // With the host hidden, isVisible() would be false for any label. Asking relative to the
    // parent tells whether the label itself was shown.
    EXPECT_FALSE(micLabel->isVisibleTo(micLabel->parentWidget()));
}

// The timer's timeout used to be connected to a label's hide() on every
// change, so the connections piled up (200 after these steps).
TEST_F(LiveBaseTest, TheValueLabelTimerHoldsOneConnectionPerLabel) {
    View();
    for (int i = 0; i < 100; ++i) {
        // Steps alternate up and down, so the faders stay near their start, never stick at an end,
        // and every step is a real change.
        Slider("MicLevel")
            ->triggerAction(i % 2 == 0 ? QAbstractSlider::SliderSingleStepAdd
                                       : QAbstractSlider::SliderSingleStepSub);
        Slider("HeadPhoneLevel")
            ->triggerAction(i % 2 == 0 ? QAbstractSlider::SliderSingleStepSub
                                       : QAbstractSlider::SliderSingleStepAdd);
    }
    // receivers() is protected in QObject. The using-declaration makes it reachable, and the
    // member pointer taken through it still belongs to QObject, so it can be applied to the timer
    // without a cast.
    struct Peek : QObject {
        using QObject::receivers;
    };
    const auto receivers = &Peek::receivers;
    // One connection for the microphone label and one for the headphone label.
    EXPECT_EQ((LiveBase::ValueLabelTimer()->*receivers)(SIGNAL(timeout())), 2);
}

// The steps build on each other: each starts from the mute and cue state the previous one left. A
// cueLevel of -100 means off and -200 means following the return levels.
TEST_F(LiveBaseTest, CueAndMute) {
    LiveWindow &view = View();
    // The engine has to exist first, as the checks read the calls it receives.
    controller.Startlivelib(0);
    ASSERT_NE(controller.engine, nullptr);
    controller.micGain = 6;

    // The first cue press while muted only unmutes.
    controller.micMuted = true;
    Clear();
    view.on_Cue(true);
    EXPECT_FALSE(controller.micMuted);
    EXPECT_DOUBLE_EQ(controller.cueLevel, -100);
    EXPECT_EQ(script.calls, std::vector<std::string>{"SetInputGain 6 6"});

    // Without "Buttons/FixedCue" the cue follows the return levels.
    Clear();
    view.on_Cue(true);
    EXPECT_DOUBLE_EQ(controller.cueLevel, -200);
    // Comparing with the length of the whole list makes any other engine call fail the test.
    EXPECT_EQ(Calls("SetCUELevel -200"), script.calls.size()) << "nothing else";
    EXPECT_TRUE(Button("CueButton")->isChecked());

    // Mute asked for while the cue is on switches the cue off only.
    Clear();
    view.on_Mute(true);
    EXPECT_DOUBLE_EQ(controller.cueLevel, -100);
    EXPECT_FALSE(controller.micMuted);
    EXPECT_EQ(Calls("SetInputGain -100 -100"), 0);
    EXPECT_FALSE(Button("CueButton")->isChecked());

    // Muting with the cue off.
    Clear();
    view.on_Mute(true);
    EXPECT_TRUE(controller.micMuted);
    EXPECT_EQ(script.calls, std::vector<std::string>{"SetInputGain -100 -100"});
    view.on_Mute(false);
    // The list was not cleared after muting, so it holds both gain calls; this counts only the one
    // that restores micGain.
    EXPECT_EQ(Calls("SetInputGain 6 6"), 1);

    // With "Buttons/FixedCue" the cue plays at -17 dB.
    inisettings->setValue("Buttons/FixedCue", true);
    view.on_Cue(true);
    EXPECT_DOUBLE_EQ(controller.cueLevel, -17);
    EXPECT_EQ(Calls("SetCUELevel -17"), 1);
    view.on_Cue(false);
    EXPECT_DOUBLE_EQ(controller.cueLevel, -100);
}

// With micMuteNotCue the button's checked state follows the mute, not the cue. A click toggles the
// mute while the cue is off, but only switches the cue off while it is on.
TEST_F(LiveBaseTest, TheCueButtonMutesWhenSetToMute) {
    LiveWindow &view = View();
    view.micMuteNotCue = true;
    QPushButton *cue = Button("CueButton");
    cue->click(); // cue off: a mute switch
    EXPECT_TRUE(controller.micMuted);
    EXPECT_DOUBLE_EQ(controller.cueLevel, -100);
    cue->click();
    EXPECT_FALSE(controller.micMuted);

    view.on_Cue(true); // the pop-up switched the cue on
    EXPECT_DOUBLE_EQ(controller.cueLevel, -200);
    EXPECT_FALSE(cue->isChecked()) << "shows the mute state";
    // The click itself first checks the button, so the view has to uncheck it again to keep
    // showing that the microphone is not muted.
    cue->click(); // cue on and checked: the cue goes off
    EXPECT_DOUBLE_EQ(controller.cueLevel, -100);
    EXPECT_FALSE(controller.micMuted);
    EXPECT_FALSE(cue->isChecked());
}

TEST_F(LiveBaseTest, TheControllerStartsAndStopsTheTimerThreadsAndShutdownEndsThem) {
    LiveWindow &view = View();
    std::atomic<int> ended{0};
    // These become null when the threads are deleted, so they can still be asked after the view is
    // gone.
    QPointer<TimerThread> record = view.recordTimerThread;
    QPointer<TimerThread> play = view.playTimerThread;
    for (TimerThread *thread : {view.recordTimerThread, view.playTimerThread}) {
        ASSERT_NE(thread, nullptr);
        EXPECT_EQ(thread->parent(), &view);
        EXPECT_NE(thread->lock, nullptr);
        EXPECT_FALSE(thread->isRunning());
        // Connected without a receiver object, the lambda runs on the ending thread, hence the
        // atomic counter.
        QObject::connect(thread, &QThread::finished, [&ended] { ++ended; });
    }
    // The first argument picks the action: 0 starts the record thread, 1 ends it by setting its
    // interval to 0, and 2 starts the play thread. The second is the interval.
    emit controller.StartStopTimer(0, 100);
    emit controller.StartStopTimer(2, 50);
    EXPECT_TRUE(view.recordTimerThread->isRunning()) << "started before the emit returned";
    EXPECT_TRUE(view.playTimerThread->isRunning());
    EXPECT_EQ(view.recordTimerThread->interval(), 100);
    EXPECT_EQ(view.playTimerThread->interval(), 50);
    emit controller.StartStopTimer(1, 0);
    EXPECT_EQ(view.recordTimerThread->interval(), 0);
    EXPECT_TRUE(view.recordTimerThread->wait(1000));
    emit controller.StartStopTimer(7, 10); // not a type: nothing
    EXPECT_EQ(view.recordTimerThread->interval(), 0);
    // Left running on purpose, so that shutdown has a live thread to end.
    EXPECT_TRUE(view.playTimerThread->isRunning());

    // Shutdown: microphone off and disconnect with the controller quiet,
    // the play thread ended and waited for.
    controller.Startlivelib(0);
    controller.micOn = true;
    int emitted = 0;
    // The controller outlives this local counter, so the connection is kept and cut before the
    // test returns.
    const QMetaObject::Connection watch =
        QObject::connect(&controller, &CLiveLib::LiveActive, [&emitted] { ++emitted; });
    // Destroys the view, so the reference to it must not be used from here on.
    Close();
    EXPECT_TRUE(record.isNull());
    EXPECT_TRUE(play.isNull());
    // The record thread ended by the stop request above, the play thread by the shutdown.
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(controller.micOn);
    EXPECT_EQ(controller.engine, nullptr) << "microphone off and disconnected";
    EXPECT_EQ(emitted, 0) << "the controller's signals were blocked";
    EXPECT_FALSE(controller.signalsBlocked()) << "and unblocked again";
    QObject::disconnect(watch);
}

} // namespace

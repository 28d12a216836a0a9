// The microphone pop-up of the live view: its form, where it opens, the
// mute and cue switch, and the fixed cue level in the settings and the
// engine.
#include "tests/app/LiveViewFixture.h"

#include <QCheckBox>
#include <QFrame>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using MicPopupTest = apptest::LiveViewFixture;

// The tests drive the view's microphone pop-up through its two check boxes and compare what they
// show with the controller, the stored settings and the recorded engine calls. State is put into
// the controller or the settings first and the pop-up is shown or fetched after that, because it
// takes over such values at that point. Clicks then run the other way, from box to signal to
// controller. Box looks a check box up by object name, and its result is used without a null
// check, so a renamed box crashes the test instead of failing it.
QCheckBox *Box(MicPopup *popup, const char *name) { return popup->findChild<QCheckBox *>(name); }

TEST_F(MicPopupTest, ItsForm) {
    MicPopup *popup = View().micPopup;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->parent(), &View());
    EXPECT_EQ(popup->windowType(), Qt::Popup);
    EXPECT_FALSE(popup->isModal());
    EXPECT_EQ(popup->size(), QSize(114, 110));
    EXPECT_FALSE(popup->micMuteNotCue);
    EXPECT_EQ(popup->windowTitle(), "Mic");
    EXPECT_EQ(popup->styleSheet(), "QDialog{background-color: rgba(0, 0, 0, 0);}");
    const QFrame *frame = popup->findChild<QFrame *>("totalframe");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(frame->frameShadow(), QFrame::Raised);
    EXPECT_TRUE(frame->styleSheet().contains("border: 0.2em solid rgba(50, 50, 50, 255)"));
    EXPECT_TRUE(frame->styleSheet().contains("background-color: rgba(158, 152, 127, 255)"));
    EXPECT_EQ(Box(popup, "MicMute")->text(), "MUTE");
    EXPECT_FALSE(Box(popup, "MicMute")->isChecked());
    EXPECT_EQ(Box(popup, "FixedCue")->text(), "Fixed\noutput level\nCUE");
    EXPECT_FALSE(Box(popup, "FixedCue")->isChecked()) << "no setting: false";
    EXPECT_FALSE(inisettings->contains("Buttons/FixedCue")) << "showing it stores nothing";

    // The setting is written between Close and the next View call, and the pop-up is fetched anew
    // instead of through the earlier pointer.
    Close();
    inisettings->setValue("Buttons/FixedCue", true);
    EXPECT_TRUE(Box(View().micPopup, "FixedCue")->isChecked());
}

TEST_F(MicPopupTest, OpensAtTheViewsCornerAndClosesWhenTheViewResizes) {
    LiveWindow &view = View();
    MicPopup *popup = view.micPopup;
    controller.micMuted = true;
    emit Button("CueButton")->customContextMenuRequested(QPoint(5, 5));
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(Box(popup, "MicMute")->isChecked()) << "shows the mute state";
    // QRect's bottomRight is the last point inside the rectangle. With a corner at (799, 599), the
    // 114 by 110 pop-up opens at (685, 489) and ends one pixel before the corner. The requested
    // point (5, 5) plays no part.
    const QPoint corner = view.mapToGlobal(view.geometry().bottomRight());
    EXPECT_EQ(popup->pos(), corner - QPoint(popup->width(), popup->height()));

    // The view with its pop-up, as the screen shows them.
    QImage picture = view.grab().toImage();
    // The pop-up is a window of its own, so grabbing the view leaves it out. It is painted in at
    // its screen position, mapped back to the view.
    QPainter paint(&picture);
    paint.drawImage(view.mapFromGlobal(popup->pos()), popup->grab().toImage());
    paint.end();
    picture.save(apptest::ScreenshotPath("live_view_mic_popup"));

    // A second request leaves the open pop-up alone.
    view.CueButtonLongpressed();
    EXPECT_TRUE(popup->isVisible());

    // Old and new size are equal, so it is the event alone that must close the pop-up. sendEvent
    // delivers it before returning, so no event loop is needed.
    QResizeEvent resize(view.size(), view.size());
    QApplication::sendEvent(&view, &resize);
    EXPECT_FALSE(popup->isVisible());
    controller.micMuted = false;
}

TEST_F(MicPopupTest, TheFirstBoxMutesOrSwitchesTheCue) {
    LiveWindow &view = View();
    MicPopup *popup = view.micPopup;
    QSignalSpy mute(popup, &MicPopup::live_mute);
    QSignalSpy cue(popup, &MicPopup::live_cue);
    popup->show();
    Box(popup, "MicMute")->click();
    EXPECT_EQ(mute.size(), 1);
    EXPECT_TRUE(controller.micMuted) << "reaches the view's mute";
    Box(popup, "MicMute")->click();
    EXPECT_FALSE(controller.micMuted);
    popup->hide();

    // Set to switch the cue: with the cue off it shows "CUE", unchecked.
    view.micMuteNotCue = true;
    // The view and the pop-up each hold this flag, so both are set, and while the pop-up is
    // hidden, since the next show brings the new text.
    popup->micMuteNotCue = true;
    popup->show();
    EXPECT_EQ(Box(popup, "MicMute")->text(), "CUE");
    EXPECT_FALSE(Box(popup, "MicMute")->isChecked());
    Box(popup, "MicMute")->click();
    ASSERT_EQ(cue.size(), 1);
    EXPECT_TRUE(cue.first().first().toBool());
    EXPECT_DOUBLE_EQ(controller.cueLevel, -200);
    popup->hide();
    popup->show();
    EXPECT_TRUE(Box(popup, "MicMute")->isChecked()) << "refreshed from the controller";
    // Still the two clicks from the mute mode: the click that switched the cue sent no mute.
    EXPECT_EQ(mute.size(), 2);
}

TEST_F(MicPopupTest, TheFixedCueIsStoredAndAppliedOnlyWhileTheCueIsOn) {
    MicPopup *popup = View().micPopup;
    QCheckBox *fixed = Box(popup, "FixedCue");

    // Without an engine the level is still written.
    controller.cueLevel = -200;
    // setChecked emits toggled but not clicked, and nothing at all if the state stays the same.
    // Each call in this test therefore reverses the box's state.
    fixed->setChecked(true);
    EXPECT_DOUBLE_EQ(controller.cueLevel, -17);
    EXPECT_TRUE(inisettings->value("Buttons/FixedCue").toBool());

    controller.Startlivelib(0);
    // Drops whatever starting the engine recorded, so the list below holds just the two toggles.
    Clear();
    fixed->setChecked(false);
    EXPECT_DOUBLE_EQ(controller.cueLevel, -200);
    fixed->setChecked(true);
    EXPECT_DOUBLE_EQ(controller.cueLevel, -17);
    EXPECT_EQ(script.calls, (std::vector<std::string>{"SetCUELevel -200", "SetCUELevel -17"}));

    // The cue off: only the setting changes.
    controller.cueLevel = -100;
    Clear();
    fixed->setChecked(false);
    EXPECT_DOUBLE_EQ(controller.cueLevel, -100);
    EXPECT_FALSE(inisettings->value("Buttons/FixedCue").toBool());
    EXPECT_TRUE(script.calls.empty());
}

} // namespace

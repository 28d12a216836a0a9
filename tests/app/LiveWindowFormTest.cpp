// The live view's form as the program builds it: geometry and what is shown
// after set-up, texts and tab order, font fitting, the clock, the fader
// positions kept between starts, and the displays that follow the state:
// LED, display symbols, About and the menus, the cue button, Talk Back.
#include "tests/app/LiveViewFixture.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTime>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using LiveWindowForm = apptest::LiveViewFixture;

// geometry() is relative to the widget's parent, so the numbers are view coordinates only for
// direct children of the view. The name must exist in the form, since the result of findChild is
// used at once.
QRect Geometry(QWidget *view, const char *name) {
    return view->findChild<QWidget *>(name)->geometry();
}

TEST_F(LiveWindowForm, TheFormAfterSetUpWithoutWarnings) {
    // The log has to exist before the first View(), which builds the form; otherwise the messages
    // Qt prints during set-up would be missed.
    apptest::QtMessageLog log;
    LiveWindow &view = View();
    EXPECT_TRUE(log.problems().isEmpty()) << log.problems().join('\n').toStdString();

    EXPECT_EQ(view.objectName(), "LiveWindow");
    // Equal minimum and maximum sizes pin the view to 320 by 460, which is what the fixed pixel
    // positions below count on.
    EXPECT_EQ(view.minimumSize(), QSize(320, 460));
    EXPECT_EQ(view.maximumSize(), QSize(320, 460));
    EXPECT_EQ(view.baseSize(), QSize(320, 460));
    EXPECT_EQ(view.focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(view.autoFillBackground());
    EXPECT_EQ(view.windowTitle(), "Orvi Live");
    EXPECT_EQ(view.ownerWidget, host_.get());
    EXPECT_EQ(view.mainButtonImage, "MicButton");
    EXPECT_EQ(view.liveState, 0);

    struct Placed {
        const char *name;
        QRect geometry;
    };
    // Each rectangle is in the coordinates of the widget's own parent. The values for PushToTalk
    // can be worked out from the view size: (320 - 67) / 2 = 126 from the left in whole pixels,
    // and 460 - 16 - 41 = 403 from the top.
    const Placed placed[] = {
        {"BackGround", {0, 0, 320, 460}},
        {"sliderswidget", {0, 220, 321, 241}},
        {"DisplayFrame", {0, 0, 320, 155}},
        {"_LED", {11, 133, 10, 10}},
        {"_LevelMeter", {40, 102, 251, 36}},
        {"label", {18, 102, 21, 36}},
        {"status_label", {290, 102, 16, 36}},
        {"layoutWidget", {16, 17, 288, 88}},
        {"layoutWidget_2", {10, 157, 301, 81}},
        {"rt_clock", {90, 251, 140, 30}},
        // Moved by the sizing to the bottom centre, 16 pixels above the edge.
        {"PushToTalk", {126, 403, 67, 41}},
    };
    for (const Placed &p : placed) {
        EXPECT_EQ(Geometry(&view, p.name), p.geometry) << p.name;
    }
    struct Sized {
        const char *name;
        QSize size;
    };
    // For these widgets only the size is fixed here; where they stand is left open, apart from the
    // microphone button, which is checked after the loop.
    const Sized sized[] = {
        {"HeadPhoneLevel", {44, 198}}, {"HeadPhoneButton", {30, 28}}, {"About", {75, 100}},
        {"MicLevel", {44, 198}},       {"CueButton", {50, 28}},       {"DisplayAntenna", {22, 18}},
        {"stationPresence", {24, 24}}, {"DisplayRecord", {22, 18}},   {"DisplayPlay", {22, 18}},
        {"RecordButton", {52, 52}},    {"PlayButton", {77, 77}},      {"MicButton", {77, 77}},
        {"ConnectButton", {52, 52}},   {"labelHPdB", {48, 27}},       {"labelMicDB", {48, 27}},
    };
    for (const Sized &s : sized) {
        EXPECT_EQ(view.findChild<QWidget *>(s.name)->size(), s.size) << s.name;
    }
    // The microphone button in the middle of the view.
    const QRect mic = Button("MicButton")->geometry();
    // The button's geometry is relative to its parent, so its corner is mapped to the view first.
    // Half the width is 77 / 2 = 38 in whole numbers, so the left edge has to be at 122 to give
    // 160, half of the 320 pixel view.
    EXPECT_EQ(Button("MicButton")->mapTo(&view, QPoint(0, 0)).x() + mic.width() / 2, 160);

    // isVisible() is also false when a parent is hidden, so this list alone would pass on a view
    // that was never shown. The list of shown widgets below rules that out.
    for (const char *hidden :
         {"ConnectButton", "RecordButton", "PlayFile", "RecordFile", "DisplayPlay", "DisplayRecord",
          "playcounter", "recordcounter", "PlayButton", "stationPresence", "PushToTalk",
          "labelHPdB", "labelMicDB", "rt_clock"}) {
        EXPECT_FALSE(view.findChild<QWidget *>(hidden)->isVisible()) << hidden;
    }
    // A widget counts as visible only when all its parents up to the window are shown too, so this
    // also proves that the view itself is on screen.
    for (const char *shown :
         {"BackGround", "DisplayFrame", "_LED", "_LevelMeter", "label", "status_label",
          "DisplayAntenna", "Station", "MicButton", "HeadPhoneLevel", "HeadPhoneButton", "About",
          "MicLevel", "CueButton"}) {
        EXPECT_TRUE(view.findChild<QWidget *>(shown)->isVisible()) << shown;
    }
    EXPECT_EQ(view.findChild<QWidget *>("_LevelMeter")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(Button("_LED")->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(Button("DisplayAntenna")->isEnabled());
    EXPECT_EQ(Label("playcounter")->text(), "");
    EXPECT_EQ(Label("recordcounter")->text(), "");
    EXPECT_EQ(Label("labelMicDB")->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(Label("label")->text(), "OUT\n\nIN");
    EXPECT_EQ(Button("CueButton")->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_FALSE(view.pushToTalkStation);

    QSlider *mic_level = Slider("MicLevel");
    QSlider *phones = Slider("HeadPhoneLevel");
    // The faders have whole steps of 1 dB, with 0 dB in the middle at 20: position 30 is +10 dB
    // and position 12 is -8 dB, as the test of the stored positions shows.
    EXPECT_EQ(mic_level->minimum(), 0);
    EXPECT_EQ(mic_level->maximum(), 40);
    EXPECT_EQ(mic_level->pageStep(), 1);
    EXPECT_EQ(mic_level->tickInterval(), 4);
    EXPECT_EQ(mic_level->tickPosition(), QSlider::NoTicks);
    EXPECT_EQ(phones->maximum(), 40);
    EXPECT_EQ(phones->singleStep(), 1);
    EXPECT_EQ(phones->pageStep(), 1);
    EXPECT_EQ(mic_level->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(mic_level->font().family(), "Arial");
    EXPECT_EQ(mic_level->font().pointSize(), 16);

    // The idle pictures: with liveState 0 the microphone button, the LED and the antenna all start
    // in their off or gray form.
    EXPECT_EQ(Image("MicButton"), ImageOf("MicButtonOff"));
    EXPECT_EQ(Image("_LED"), ImageOf("LEDGray"));
    EXPECT_EQ(Image("DisplayAntenna"), ImageOf("DisplayAntennaOff"));

    // The picture is meant for looking at. The result of save() is not checked, so a picture that
    // cannot be written does not fail the test.
    view.grab().save(apptest::ScreenshotPath("live_view_idle"));
}

TEST_F(LiveWindowForm, TextsAndTabOrder) {
    struct Text {
        const char *name;
        const char *toolTip;
        const char *accessible;
        const char *text;
    };
    const Text texts[] = {
        {"HeadPhoneButton", "Headphone Mute/Unmute", "Headphone Mute Unmute", ""},
        {"About", "About", "About", ""},
        {"CueButton", "Switch Cue On/Off", "Switch Cue On Off", ""},
        {"Station", "Select a station...", "Select a station", ""},
        {"RecordFile", "Choose file to record to...", "Choose file to record to",
         "Record to... press me"},
        {"PlayFile", "Open file for playing...", "Open file for playing", "Play from... press me"},
        {"RecordButton", "Record", "Record", ""},
        {"PlayButton", "Play", "Play", ""},
        {"MicButton", "Mic on/transmit", "Microphone on and transmit", ""},
        {"ConnectButton", "Connect", "Connect", ""},
        {"PushToTalk", "Talk Back", "Talk Back", "Talk Back"},
    };
    LiveWindow &view = View();
    for (const Text &t : texts) {
        SCOPED_TRACE(t.name);
        QPushButton *button = Button(t.name);
        // Wrapping the name in std::string compares the characters; two plain char pointers would
        // compare addresses. The cue button's tips depend on micMuteNotCue and have their own
        // test, but its empty text is still checked here.
        if (std::string(t.name) != "CueButton") { // the cue button's texts follow its use
            EXPECT_EQ(button->toolTip(), t.toolTip);
            EXPECT_EQ(button->accessibleName(), t.accessible);
            EXPECT_EQ(button->accessibleDescription(), t.accessible);
        }
        EXPECT_EQ(button->text(), t.text);
    }
    EXPECT_EQ(Button("ConnectButton")->whatsThis(), "Connect");
    EXPECT_EQ(Slider("HeadPhoneLevel")->accessibleName(), "Headphone level");
    EXPECT_EQ(Slider("MicLevel")->accessibleName(), "Microphone level");

    // Only the order of these twelve widgets counts. Other widgets may stand between them in the
    // focus chain, because the walk below skips names that are not listed.
    const std::vector<std::string> order = {"ConnectButton",   "PlayButton", "RecordButton",
                                            "Station",         "RecordFile", "PlayFile",
                                            "MicLevel",        "CueButton",  "HeadPhoneLevel",
                                            "HeadPhoneButton", "About",      "PushToTalk"};
    std::vector<std::string> chain;
    QWidget *at = view.findChild<QWidget *>("ConnectButton");
    // Qt's focus chain is a ring, so it has no end to stop at. The walk ends when twelve listed
    // names are collected, or after 200 steps if one of them is missing, and then the comparison
    // fails instead of the test hanging.
    for (int i = 0; i < 200 && chain.size() < order.size(); ++i, at = at->nextInFocusChain()) {
        const std::string name = at->objectName().toStdString();
        if (std::find(order.begin(), order.end(), name) != order.end()) {
            chain.push_back(name);
        }
    }
    EXPECT_EQ(chain, order);

    // A new language keeps the station's name on its line.
    UseStation(34, kStudio);
    // The name goes into the station record before HandStation(), so that it is the one the view
    // has on its line when the texts are set again.
    std::strcpy(station.name, "Studio Nord");
    HandStation();
    // retranslate() sets the form's texts anew. The station's name is data and not a translated
    // text, so it must still be there afterwards.
    view.retranslate();
    EXPECT_EQ(Button("Station")->text(), "Studio Nord");
}

TEST_F(LiveWindowForm, StationNamesFitTheirLine) {
    LiveWindow &view = View();
    QPushButton *line = Button("Station");
    view.UpdateStationName("Studio");
    // An empty style sheet means that the fitting has added nothing and the form's own font size
    // stands.
    EXPECT_EQ(line->styleSheet(), "") << "fits at 20 px";

    const QString longName = "A station with a very long name indeed, longer than its line";
    view.UpdateStationName(longName);
    const QString fitted = line->styleSheet();
    // The pattern is anchored at both ends, so the sheet may hold nothing but the normal rule and
    // the hover rule, each with a size in whole pixels.
    const QRegularExpression rule(
        "^QPushButton\\{font: normal (\\d+)px;\\}QPushButton:hover\\{font: normal (\\d+)px;\\}$");
    const QRegularExpressionMatch match = rule.match(fitted);
    ASSERT_TRUE(match.hasMatch()) << fitted.toStdString();
    EXPECT_LT(match.captured(1).toInt(), 20);
    // Both rules need the same size; otherwise the name would change its size, and perhaps no
    // longer fit, when the mouse moves over it.
    EXPECT_EQ(match.captured(1), match.captured(2));
    // The size in the sheet is only half the proof: this measures the text in the font the button
    // really uses and compares it with the width of the line.
    EXPECT_LE(QFontMetrics(line->font()).horizontalAdvance(longName), line->width());

    // The fitting has to start from the full size every time. If it went on from the last fitted
    // size, a short name after a long one would stay small.
    view.UpdateStationName("Short");
    EXPECT_EQ(line->styleSheet(), "") << "back to 20 px";
    EXPECT_EQ(line->font().pixelSize(), 20);

    // A hidden button is left alone.
    QPushButton *playFile = Button("PlayFile");
    playFile->setText(longName);
    // This sheet has no hover rule, unlike the ones the fitting writes, so finding it unchanged
    // shows that AutoSizeFont() returned without touching the button, although the text is far too
    // long.
    playFile->setStyleSheet("QPushButton{font: normal 7px;}");
    view.AutoSizeFont(playFile);
    EXPECT_EQ(playFile->styleSheet(), "QPushButton{font: normal 7px;}");
}

TEST_F(LiveWindowForm, TheClockRunsOnceAndGoesAway) {
    LiveWindow &view = View();
    view.setShowClock(true);
    // The second call is deliberate: switching on a clock that already runs must not start another
    // timer beside the first.
    view.setShowClock(true);
    // Counts the running 200 ms timers among all descendants of the view. The clock is known only
    // by its interval, so another active timer of 200 ms in the view would be counted as well.
    auto clockTimers = [&view] {
        int n = 0;
        for (QTimer *timer : view.findChildren<QTimer *>()) {
            n += timer->interval() == 200 && timer->isActive() ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(clockTimers(), 1);
    QLabel *clock = Label("rt_clock");
    EXPECT_TRUE(clock->isVisible());
    EXPECT_TRUE(QTime::fromString(clock->text(), "hh:mm:ss").isValid())
        << clock->text().toStdString();
    // One second of difference is allowed, because the second may change between the clock's last
    // update and this comparison. The absolute value takes both directions.
    EXPECT_LE(std::abs(QTime::fromString(clock->text(), "hh:mm:ss").secsTo(QTime::currentTime())),
              1);
    view.setShowClock(false);
    // A stopped timer is not counted, so it makes no difference whether the view keeps the timer
    // or deletes it.
    EXPECT_EQ(clockTimers(), 0);
    EXPECT_FALSE(clock->isVisible());
}

TEST_F(LiveWindowForm, FaderPositionsOutliveTheView) {
    View();
    EXPECT_EQ(Slider("MicLevel")->value(), 20) << "no position stored: 0 dB";
    EXPECT_DOUBLE_EQ(controller.micGain, 0);
    // Moving a fader reaches the controller at once. The gain is the position minus 20: 30 gives
    // +10 dB for the microphone and 12 gives -8 dB for the return.
    Slider("MicLevel")->setValue(30);
    Slider("HeadPhoneLevel")->setValue(12);
    EXPECT_DOUBLE_EQ(controller.micGain, 10);
    EXPECT_DOUBLE_EQ(controller.returnLevel, -8);
    host_->hide();
    EXPECT_EQ(inisettings->value("Buttons/MicLevel").toInt(), 30) << "stored on hide";
    host_->show();
    // Changed once more after the hide, so that the 33 found below can only have been stored while
    // the view was closing and not by the earlier hide.
    Slider("MicLevel")->setValue(33);
    Close();
    EXPECT_EQ(inisettings->value("Buttons/MicLevel").toInt(), 33) << "stored at the end";
    EXPECT_EQ(inisettings->value("Buttons/HPLevel").toInt(), 12);

    // Cleared so that the values checked after Open() must come from the new view, which reads the
    // stored positions and passes them on: 33 - 20 = 13 and 12 - 20 = -8.
    controller.micGain = 0;
    controller.returnLevel = 0;
    Open();
    EXPECT_EQ(Slider("MicLevel")->value(), 33);
    EXPECT_EQ(Slider("HeadPhoneLevel")->value(), 12);
    EXPECT_DOUBLE_EQ(controller.micGain, 13);
    EXPECT_DOUBLE_EQ(controller.returnLevel, -8);
    // The two tips are formatted differently: the microphone's has one decimal, the headphone's is
    // a whole number with a blank in front of -8.
    EXPECT_EQ(Slider("MicLevel")->toolTip(), "Mic level\n13.0 dB");
    EXPECT_EQ(Slider("HeadPhoneLevel")->toolTip(), "Headphone level\n -8 dB");
}

TEST_F(LiveWindowForm, TheLevelScaleKeepsTheGain) {
    // Stored before the first View(), because the form reads the position while it is set up; 25
    // stands for 25 - 20 = 5 dB.
    inisettings->setValue("Buttons/MicLevel", 25);
    LiveWindow &view = View();
    EXPECT_DOUBLE_EQ(controller.micGain, 5);
    // Changing the scale moves the fader but must not change the sound: the range grows from 40 to
    // 400, position 25 becomes 250, and the gain stays at 5 dB.
    view.setMicFaderAsLevel(true);
    EXPECT_EQ(Slider("MicLevel")->maximum(), 400);
    EXPECT_EQ(Slider("MicLevel")->value(), 250);
    EXPECT_DOUBLE_EQ(controller.micGain, 5);
    // The lowest step above silence. It is still a number, -59.7 dB, while position 0 below it
    // means no signal at all and is shown as -oo.
    Slider("MicLevel")->setValue(1);
    EXPECT_EQ(Slider("MicLevel")->toolTip(), "Mic level\n-59.7 dB");
    Slider("MicLevel")->setValue(0);
    EXPECT_EQ(Slider("MicLevel")->toolTip(), "Mic level\n-oo dB");
    view.setMicFaderAsLevel(false);
    // Going back from silence puts the fader at the bottom of the short scale, as that scale has
    // no position for -oo.
    EXPECT_EQ(Slider("MicLevel")->value(), 0);
    EXPECT_EQ(Slider("MicLevel")->maximum(), 40);

    // A locked fader shows the lock and takes no input.
    view.setMicSliderLock(true);
    EXPECT_FALSE(Slider("MicLevel")->isEnabled());
    view.setMicSliderLock(false);
    EXPECT_TRUE(Slider("MicLevel")->isEnabled());
}

TEST_F(LiveWindowForm, TheLedShowsTheReceiveState) {
    // Only 0, 2 and 3 have a colour; every other value tried, the negative one included, gives
    // gray. The gray case has to stay last, because the check of the queued signal below starts
    // from a gray LED.
    const std::pair<int, const char *> cases[] = {{0, "LEDGreen"}, {2, "LEDAmber"},
                                                  {3, "LEDRed"},   {1, "LEDGray"},
                                                  {4, "LEDGray"},  {-1, "LEDGray"}};
    for (const auto &[value, image] : cases) {
        View().DrawLED(value);
        EXPECT_EQ(Image("_LED"), ImageOf(image)) << value;
    }
    // The controller's LED arrives queued.
    emit controller.DrawLED(0);
    // Still gray right after the signal, as a queued call waits for the event loop. Run() lets the
    // loop turn, and only then does the LED go green.
    EXPECT_EQ(Image("_LED"), ImageOf("LEDGray"));
    Run(20);
    EXPECT_EQ(Image("_LED"), ImageOf("LEDGreen"));
    emit controller.UpdateStatusLabel("S");
    Run(20);
    EXPECT_EQ(Label("status_label")->text(), "S");
}

TEST_F(LiveWindowForm, DisplaySymbolsAboutAndTheMenusFollowTheLiveState) {
    struct Case {
        bool relay;
        int liveState;
        const char *antenna;
        const char *record;
        const char *play;
        bool aboutEnabled;
    };
    // The antenna needs bit 4 together with 8 or 1; bit 4 alone leaves it off. The record symbol
    // needs 2 together with 8, while bit 1 is enough for play. About is open when idle and closed
    // while something runs. Bit 4 alone closes it for a normal station but not for a relay
    // station, as the two rows with a plain 4 show.
    const Case cases[] = {
        {false, 0, "DisplayAntennaOff", "DisplayRecordOff", "DisplayPlayOff", true},
        {false, 4, "DisplayAntennaOff", "DisplayRecordOff", "DisplayPlayOff", false},
        {false, 4 | 8, "DisplayAntennaFull", "DisplayRecordOff", "DisplayPlayOff", false},
        {false, 2 | 8, "DisplayAntennaOff", "DisplayRecord", "DisplayPlayOff", false},
        {false, 2, "DisplayAntennaOff", "DisplayRecordOff", "DisplayPlayOff", true},
        {false, 1 | 4, "DisplayAntennaFull", "DisplayRecordOff", "DisplayPlay", false},
        {true, 4, "DisplayAntennaOff", "DisplayRecordOff", "DisplayPlayOff", true},
        {true, 4 | 8, "DisplayAntennaFull", "DisplayRecordOff", "DisplayPlayOff", false},
        {true, 1, "DisplayAntennaOff", "DisplayRecordOff", "DisplayPlay", false},
    };
    LiveWindow &view = View();
    QSignalSpy menus(&view, &LiveBase::EnableMenu);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.liveState) + (c.relay ? " relay" : ""));
        view.relayStation = c.relay;
        view.liveState = c.liveState;
        // Emptied in each round, so that the count below is that of this one call.
        menus.clear();
        view.CheckDisplayIndicators();
        EXPECT_EQ(Image("DisplayAntenna"), ImageOf(c.antenna));
        EXPECT_EQ(Image("DisplayRecord"), ImageOf(c.record));
        EXPECT_EQ(Image("DisplayPlay"), ImageOf(c.play));
        EXPECT_EQ(Button("About")->isEnabled(), c.aboutEnabled);
        // Fatal on purpose: first() on the next line needs an entry in the list. The menus have to
        // get the same answer as the About button.
        ASSERT_EQ(menus.size(), 1);
        EXPECT_EQ(menus.first().first().toBool(), c.aboutEnabled);
    }
    view.liveState = 0;
}

TEST_F(LiveWindowForm, TheCueButtonShowsMuteOrCue) {
    struct Case {
        bool muteNotCue;
        bool muted;
        double cueLevel;
        const char *tip;
        const char *style;
        bool checked;
    };
    const char *cueOnStyle = "QPushButton::checked{border-image: url(:/CueOn);} "
                             "QPushButton{border-image: url(:/CueOff);}";
    // A cue level of -100 counts as off, while -200 and -17 both count as on. As a cue button it
    // is checked while the cue is on, and a muted microphone only changes the pictures. As a mute
    // button it is checked while the microphone is muted, and the cue state picks the pictures.
    const Case cases[] = {
        {false, false, -100, "Switch Cue On/Off", cueOnStyle, false},
        {false, false, -200, "Switch Cue On/Off", cueOnStyle, true},
        {false, true, -100, "Switch Cue On/Off",
         "QPushButton::checked{border-image: url(:/CueOnMute);} "
         "QPushButton{border-image: url(:/CueOffMute);}",
         false},
        {true, false, -100, "Mic Mute On/Off",
         "QPushButton::checked{border-image: url(:/CueOffMute);} "
         "QPushButton{border-image: url(:/CueOff);}",
         false},
        {true, true, -17, "Mic Mute On/Off",
         "QPushButton::checked{border-image: url(:/CueOnMute);} "
         "QPushButton{border-image: url(:/CueOn);}",
         true},
    };
    LiveWindow &view = View();
    QPushButton *cue = Button("CueButton");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.tip) + " " + std::to_string(c.cueLevel));
        view.micMuteNotCue = c.muteNotCue;
        controller.micMuted = c.muted;
        controller.cueLevel = c.cueLevel;
        {
            // The button is first put into the opposite state, so that updateCueButton() really
            // has to change it. The signals are blocked meanwhile, since the toggle could
            // otherwise change the controller values just set.
            const QSignalBlocker quiet(cue);
            cue->setChecked(!c.checked);
        }
        // Drawing the button switches neither the cue nor the mute (its
        // toggle used to reach them: muted with the cue on, the cue went off).
        view.updateCueButton();
        EXPECT_EQ(controller.micMuted, c.muted);
        EXPECT_DOUBLE_EQ(controller.cueLevel, c.cueLevel);
        EXPECT_EQ(cue->toolTip(), c.tip);
        EXPECT_EQ(cue->accessibleName(), c.tip);
        EXPECT_EQ(cue->accessibleDescription(), c.tip);
        EXPECT_EQ(cue->styleSheet(), c.style);
        EXPECT_EQ(cue->isChecked(), c.checked);
    }
}

TEST_F(LiveWindowForm, TalkBackOpensTheMicrophoneWhileHeldAndTheReturn300msAfter) {
    UseStation(34, kStudio);
    // Set before HandStation(), so that the view takes the station for one with Talk Back; that
    // also gives the main button the connect pictures.
    station.pushToTalk = 1;
    HandStation();
    LiveWindow &view = View();
    EXPECT_TRUE(view.pushToTalkStation);
    EXPECT_EQ(view.mainButtonImage, "ConnectButton");
    EXPECT_EQ(Image("MicButton"), ImageOf("ConnectButtonOff"));
    controller.Startlivelib(0);

    // On air: Talk Back shows, the reporter listens with the microphone muted.
    view.liveState = LiveBase::kConnectedBit | LiveBase::kMicBit;
    // Writing liveState changes nothing on the form by itself; this call derives the Talk Back
    // state from it.
    view.CheckDisplayIndicators();
    QPushButton *talk = Button("PushToTalk");
    EXPECT_TRUE(talk->isVisible());
    EXPECT_TRUE(controller.micMuted);
    // While Talk Back is in charge of the microphone and the return, the buttons that would switch
    // them by hand are locked.
    EXPECT_FALSE(Button("CueButton")->isEnabled());
    EXPECT_FALSE(Button("HeadPhoneButton")->isEnabled());
    EXPECT_EQ(talk->styleSheet(), "border-image: url(:/TalkBackOff);");

    // Press and release are sent separately, so that the state while the button is held can be
    // checked. Both are handled before the call returns.
    QTest::mousePress(talk, Qt::LeftButton);
    EXPECT_FALSE(controller.micMuted) << "talking";
    EXPECT_EQ(controller.returnMuted, 1);
    EXPECT_TRUE(Button("HeadPhoneButton")->isChecked());
    EXPECT_EQ(talk->styleSheet(), "border-image: url(:/TalkBackOn);");
    // Muting the return also checks the headphone button, whose own handler sets the level again,
    // hence two equal calls.
    EXPECT_EQ(Calls("SetReturnLevel -100 -100"), 2) << "by Talk Back and by the headphone button";
    view.grab().save(apptest::ScreenshotPath("live_view_talk_back"));

    QTest::mouseRelease(talk, Qt::LeftButton);
    EXPECT_TRUE(controller.micMuted) << "listening";
    EXPECT_EQ(talk->styleSheet(), "border-image: url(:/TalkBackOff);");
    // The return comes back 300 ms after the release. At about 220 ms it must still be muted, and
    // at about 420 ms, after the second wait, it must be open; both checks keep some distance from
    // the limit.
    Run(220);
    EXPECT_EQ(controller.returnMuted, 1) << "the return stays muted a moment";
    Run(200);
    EXPECT_EQ(controller.returnMuted, 0);
    EXPECT_FALSE(Button("HeadPhoneButton")->isChecked());

    // Space toggles between talking and listening.
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_FALSE(controller.micMuted);
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_TRUE(controller.micMuted);

    // Off air: Talk Back goes, the microphone and the return come back.
    view.liveState = 0;
    view.CheckDisplayIndicators();
    EXPECT_FALSE(talk->isVisible());
    EXPECT_FALSE(controller.micMuted);
    // No Run() lies between going off air and this check, so the return has to be open at once and
    // not after the 300 ms delay.
    EXPECT_EQ(controller.returnMuted, 0);
    EXPECT_TRUE(Button("CueButton")->isEnabled());

    // A station without Talk Back ignores it.
    UseStation(34, kStudio);
    HandStation();
    // Asked for directly, past the display check, so it is the view's knowledge of the station
    // that has to refuse it.
    view.setPushToTalk(true, true);
    EXPECT_FALSE(talk->isVisible());
    EXPECT_FALSE(controller.micMuted);
}

TEST_F(LiveWindowForm, KeysAndStationButton) {
    LiveWindow &view = View();
    QSignalSpy choose(&view, &LiveBase::ChooseStations);
    QSignalSpy about(&view, &LiveBase::SwitchToABout);
    Button("Station")->click();
    EXPECT_EQ(choose.size(), 1);
    // The state is set directly. The spy is not cleared in between, so the counts add up: still 1
    // while recording, then 2 for the relay station in the same state.
    view.liveState = LiveBase::kRecordBit;
    Button("Station")->click();
    EXPECT_EQ(choose.size(), 1) << "not while recording";
    view.relayStation = true;
    Button("Station")->click();
    EXPECT_EQ(choose.size(), 2) << "a relay station may change";
    view.relayStation = false;
    view.liveState = 0;
    Button("About")->click();
    EXPECT_EQ(about.size(), 1);

    // Keys other than Space go on to the parent.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    // The event starts as accepted, so the false at the end has to come from a handler.
    // sendEvent() passes an unaccepted key on from parent to parent, so none of them has taken it
    // either.
    other.accept();
    QApplication::sendEvent(&view, &other);
    EXPECT_FALSE(other.isAccepted());
}

TEST_F(LiveWindowForm, PresenceIconsOnlyWhenTold) {
    LiveWindow &view = View();
    QPushButton *presence = Button("stationPresence");
    EXPECT_FALSE(presence->isVisible()) << "nothing tells the view";
    // State 0 still shows an icon; only 11 and -1 hide it. They come after the shown states, so
    // that the first of them really has to hide a visible button.
    const std::pair<int, bool> cases[] = {{1, true}, {2, true},   {3, true},  {5, true},
                                          {0, true}, {11, false}, {-1, false}};
    for (const auto &[state, shown] : cases) {
        view.setPresenceLiveWindow(state);
        EXPECT_EQ(presence->isVisible(), shown) << state;
    }
    view.setPresenceLiveWindow(2);
    // The cache key changes when another icon is set, so equal keys mean that the icon was not
    // replaced. State 2 comes first because the loop above ended with the button hidden.
    const qint64 busy = presence->icon().cacheKey();
    view.setPresenceLiveWindow(6);
    EXPECT_EQ(presence->icon().cacheKey(), busy) << "6 leaves it";
}

} // namespace

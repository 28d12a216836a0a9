// The audio device dialog on scripted virtual devices: what it restores and
// hands over at start, how it lists and marks, the OK rule, the cue test,
// Cancel, the warning while closed, and the form as the user sees it.
#include "tests/settings/AudioDialogFixture.h"

#include "app/common/AppGlobals.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>

#include <utility>

namespace {

using settingstest::Field;

// "name:index/channel name,..." so whole records compare at once.
std::string Describe(const OrviAudioDevice &device) {
    // Channel 3 named "Mic 3" on "USB Mic" gives "USB Mic:3/Mic 3,". A device without channels
    // ends at the colon, and a channel without a name leaves nothing between slash and comma.
    std::string text = device.name.toStdString() + ":";
    for (const AudioChannel &channel : device.channels) {
        text += std::to_string(channel.index) + "/" + channel.name.toStdString() + ",";
    }
    return text;
}

// The record for the system default in the form Describe gives: channels 0 and 1, named L and R
// without the leading space that unnamed channels of real devices carry.
const char kDefaultRecord[] = "System default:0/L,1/R,";

// The first-column texts and channel texts of a list's enabled rows, in order.
std::vector<std::string> EnabledRows(QTreeWidget *list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = list->topLevelItem(i);
        // Rows that are not on offer stay in the list and are only disabled, so counting rows
        // would not show what the user can choose.
        if (!row->isDisabled()) {
            rows.push_back((row->text(0) + "|" + row->text(1)).toStdString());
        }
    }
    return rows;
}

// One store content and what the controller must receive for it. The two records are in Describe's
// form, and keys that are not listed are absent from the store, since the loop clears it first.
struct StoredCase {
    const char *what;
    std::vector<std::pair<const char *, QVariant>> stored;
    std::string input;
    std::string output;
    int latency;
};

TEST_F(AudioDialogTest, ConstructionHandsTheStoredChoiceToTheController) {
    // The case of the bases, traced: InputChn -1 counts as 0, InputChn1 is 0 without a name and
    // gives "0/", and the second channel has only its name B, so its number is 0 + 1. The output
    // base 4 gives "4/4", the number serving as the name, and then 5 with "Right" read as R.
    // InputChn1 decides for both sides: without it the output keys are ignored too.
    const StoredCase cases[] = {
        {"empty store", {}, kDefaultRecord, kDefaultRecord, -10},
        {"names with Primary stay the system default",
         {{"Audio/Input", "Primary Sound Capture Driver"},
          {"Audio/Output", "Primary Sound Driver"}},
         kDefaultRecord,
         kDefaultRecord,
         -10},
        {"one stored channel; output names default to the base as text",
         {{"Audio/Input", "USB Mic"},
          {"Audio/InputChn1", 3},
          {"Audio/InputChn1Name", "Mic 3"},
          {"Audio/Output", "USB Mic"}},
         "USB Mic:3/Mic 3,",
         "USB Mic:0/0,",
         -10},
        {"bases: -1 counts as 0, the output's numbers and names follow its base",
         {{"Audio/InputChn", -1},
          {"Audio/InputChn1", 0},
          {"Audio/InputChn2Name", "B"},
          {"Audio/OutputChn", 4},
          {"Audio/OutputChn2Name", "Right"}},
         "System default:0/,1/B,",
         "System default:4/4,5/R,",
         -10},
        {"no channel key is read without a first input channel",
         {{"Audio/InputChn2", 7},
          {"Audio/InputChn2Name", "x"},
          {"Audio/OutputChn1", 6},
          {"Audio/OutputChn1Name", "Out 7"},
          {"Audio/OutputChn2Name", "Out 8"}},
         kDefaultRecord,
         kDefaultRecord,
         -10},
        {"the words Left and Right read as L and R",
         {{"Audio/InputChn1", 2},
          {"Audio/InputChn1Name", "Left"},
          {"Audio/InputChn2", 3},
          {"Audio/InputChn2Name", "Right"},
          {"Audio/OutputChn1Name", "Left"}},
         "System default:2/L,3/R,",
         "System default:0/L,",
         -10},
        {"latency; mono choices start at 0 whatever was stored",
         {{"Audio/WasapiLatency", 25}, {"Audio/MonoInput", 3}, {"Audio/MonoOutput", 2}},
         kDefaultRecord,
         kDefaultRecord,
         25},
    };
    for (const StoredCase &c : cases) {
        SCOPED_TRACE(c.what);
        inisettings->clear();
        for (const auto &[key, value] : c.stored) {
            Store(QLatin1String(key), value);
        }
        // Puts values into the controller that no case expects, so a value that passes below was
        // handed over by this construction and not left from the case before.
        controller->NewAudioIO(QString(), OrviAudioDevice(), OrviAudioDevice(), 9, 9, 9);
        MakeDialog();
        EXPECT_EQ(controller->driverName, "Off");
        EXPECT_EQ(Describe(controller->inputDevice), c.input);
        EXPECT_EQ(Describe(controller->outputDevice), c.output);
        // Expected as 0 in the last case too, where 3 and 2 are stored: the mono choices are
        // written to the store but not taken from it at the start.
        EXPECT_EQ(controller->monoInput, 0);
        EXPECT_EQ(controller->monoOutput.load(), 0);
        EXPECT_EQ(controller->latencyMs, c.latency);
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(AudioDialogTest, ModesAreReadAndAOneChannelChoiceGetsAPlaceholderOutsideMonoMode) {
    AddDevice("USB Mic", 2, 0);
    struct Case {
        int mode;
        std::string shown;
        bool okEnabled; // the stored channel has its own row in per-channel lists only
    } const cases[] = {
        {kStereoMode, "USB Mic:1/ R,-1/,", false},
        {kDualMode, "USB Mic:1/ R,-1/,", false},
        {kMonoMode, "USB Mic:1/ R,", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        inisettings->clear();
        Store("Audio/Input", "USB Mic");
        Store("Audio/InputChn1", 1);
        Store("Audio/InputChn1Name", " R");
        Store("Audio/UseInputsMode", c.mode);
        // The output as the dialog stores the system default.
        Store("Audio/OutputChn1Name", "L");
        // InputChn1 is stored, so the output's channel keys count as well. Without these two names
        // the output would be read as "0/0," and not as the system default.
        Store("Audio/OutputChn2Name", "R");
        MakeDialog();
        // Before the dialog is shown the choice is still the stored one with its single channel.
        // Showing it in stereo or dual mode adds a second channel with index -1 and no name,
        // "-1/,". Mono mode needs one channel only and leaves the record alone.
        EXPECT_EQ(Describe(dialog->choice().input), "USB Mic:1/ R,");
        EXPECT_EQ(dialog->choice().inputMode, c.mode);
        ShowDialog();
        EXPECT_EQ(Describe(dialog->choice().input), c.shown);
        EXPECT_EQ(Field<QPushButton>(*dialog, "OK")->isEnabled(), c.okEnabled);
    }
}

TEST_F(AudioDialogTest, LatencyShowsAsItsMagnitudeAndComesBackWithItsSign) {
    // The sign tells which radio button was chosen: -10 checks Default, 25 checks Custom, and the
    // field shows the number without the sign. OK must put the sign back, so -10 may not return as
    // 10.
    struct Case {
        int stored;
        const char *checked;
        const char *shown;
    } const cases[] = {{-10, "radioButtonDefault", "10"}, {25, "radioButtonCustom", "25"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        Store("Audio/WasapiLatency", c.stored);
        ShowDialog();
        EXPECT_TRUE(Field<QRadioButton>(*dialog, c.checked)->isChecked());
        EXPECT_EQ(Field<QLineEdit>(*dialog, "valueLatency")->text(), c.shown);
        // Cleared so that the value checked below can only come from the click on OK.
        controller->latencyMs = 0;
        Field<QPushButton>(*dialog, "OK")->click();
        EXPECT_EQ(controller->latencyMs, c.stored);
        EXPECT_EQ(inisettings->value("Audio/WasapiLatency").toInt(), c.stored);
        // Drops the dialog so that the next ShowDialog builds a new one, which reads the latency
        // just stored.
        dialog.reset();
    }
}

TEST_F(AudioDialogTest, DualModeOffersTheOtherChannelsOfDevicesNamedAlike) {
    AddDevice("Scarlett", 3, 0);
    AddDevice("USB Audio CODEC", 2, 0);
    AddDevice("USB Audio Mic", 1, 0);
    AddDevice("Webcam", 1, 0);
    Store("Audio/UseInputsMode", kDualMode);
    ShowDialog();
    QTreeWidget *left = List("AudioInput");
    QTreeWidget *right = List("AudioInput_R");
    ASSERT_FALSE(right->isHidden());

    // A one-word name: every other entry, of any device, is offered.
    Choose(left, RowOfChannel(left, 0, "Scarlett", 1));
    // Scarlett has channels 0, 1 and 2, which read L, R and L. Channel 1 is taken on the left, so
    // the two L rows remain. The system default has one row for both of its channels.
    EXPECT_EQ(EnabledRows(right),
              (std::vector<std::string>{"Scarlett| L", "Scarlett| L", "System default|L, R",
                                        "USB Audio CODEC| L", "USB Audio CODEC| R",
                                        "USB Audio Mic| L", "Webcam| L"}));
    EXPECT_TRUE(RowOfChannel(right, 0, "Scarlett", 1)->isDisabled());

    // Otherwise the other entries of names that begin alike.
    Choose(right, RowOfChannel(right, 0, "Webcam", 0));
    Choose(left, RowOfChannel(left, 0, "USB Audio CODEC", 0));
    EXPECT_EQ(EnabledRows(right),
              (std::vector<std::string>{"USB Audio CODEC| R", "USB Audio Mic| L"}));
    EXPECT_EQ(right->currentItem(), nullptr) << "a row no longer offered is no longer chosen";
    EXPECT_FALSE(Field<QPushButton>(*dialog, "OK")->isEnabled());
}

TEST_F(AudioDialogTest, OkNeedsEveryShownListToHaveACurrentRow) {
    AddDevice("Interface", 4, 4);
    Store("Audio/Input", "Interface");
    // No device has this name, so the output list starts without a current row.
    Store("Audio/Output", "Gone");
    Store("Audio/UseInputsMode", kDualMode);
    Store("Audio/UseOutputsMode", kStereoMode);
    ShowDialog();
    QPushButton *ok = Field<QPushButton>(*dialog, "OK");
    QPushButton *cueButton = Field<QPushButton>(*dialog, "checkCue");
    EXPECT_TRUE(List("AudioOutput_R")->isHidden());
    EXPECT_FALSE(ok->isEnabled()) << "nothing stored is listed";

    // Three lists are shown here: both inputs because of dual mode, and one output because of
    // stereo mode. OK and the cue button stay off until the third of them has its row. The second
    // argument of RowOfChannel is 0 for inputs and 1 for outputs.
    Choose(List("AudioInput"), RowOfChannel(List("AudioInput"), 0, "Interface", 2));
    EXPECT_FALSE(ok->isEnabled());
    Choose(List("AudioInput_R"), RowOfChannel(List("AudioInput_R"), 0, "Interface", 3));
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(cueButton->isEnabled());
    Choose(List("AudioOutput"), RowOfChannel(List("AudioOutput"), 1, "Interface", 2));
    EXPECT_TRUE(ok->isEnabled()) << "the hidden right-hand output list is not needed";
    EXPECT_TRUE(cueButton->isEnabled());

    ok->click();
    EXPECT_FALSE(dialog->isVisible());
    // The same text from two ways of choosing: the input takes channel 2 from the left list and 3
    // from the right one, the output takes the pair 2 and 3 from a single stereo row.
    EXPECT_EQ(Describe(controller->inputDevice), "Interface:2/ L,3/ R,");
    EXPECT_EQ(Describe(controller->outputDevice), "Interface:2/ L,3/ R,");
    EXPECT_EQ(controller->driverName, "") << "the empty driver selector's data";
    EXPECT_EQ(inisettings->value("Audio/UseInputsMode").toInt(), kDualMode);
}

TEST_F(AudioDialogTest, CueTestAppliesAndReappliesAndGoesOffWhenAListLosesItsRow) {
    AddDevice("Interface", 2, 2);
    ShowDialog();
    QPushButton *cueButton = Field<QPushButton>(*dialog, "checkCue");
    ASSERT_TRUE(cueButton->isEnabled());
    Choose(List("AudioOutput"), RowOfChannel(List("AudioOutput"), 1, "Interface", 0));

    cueButton->setChecked(true);
    // cue.calls records each request to the cue, true for on and false for off, in order. Whole
    // lists are compared so that a superfluous request fails the test too.
    EXPECT_EQ(cue.calls, std::vector<bool>{true});
    EXPECT_EQ(controller->outputDevice.name, "Interface") << "applied before the cue";

    // A mono routing clicked on: off, applied, on.
    Field<QRadioButton>(*dialog, "left")->click();
    EXPECT_EQ(cue.calls, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(controller->monoInput, 1);
    EXPECT_TRUE(cueButton->isChecked());

    // The chosen output device goes while the dialog is open.
    cue.calls.clear();
    backend->removeDevice("Interface");
    Settle();
    // Exactly one request to switch off. The button loses its check mark as well, and that must
    // not send a second one.
    EXPECT_EQ(cue.calls, std::vector<bool>{false});
    EXPECT_FALSE(cueButton->isChecked());
    EXPECT_FALSE(cueButton->isEnabled());
    EXPECT_TRUE(boxes.empty()) << "no message while the dialog is open";

    // A mode change that leaves the right-hand list without a row.
    Choose(List("AudioOutput"), RowOfChannel(List("AudioOutput"), 1, "System default", 0));
    cueButton->setChecked(true);
    // Cleared after switching on, so that only the requests caused by the mode change are left to
    // compare.
    cue.calls.clear();
    ChooseMode("UseInputsModes", kDualMode);
    EXPECT_EQ(cue.calls, std::vector<bool>{false});
    EXPECT_FALSE(cueButton->isChecked());
}

TEST_F(AudioDialogTest, ARefusedCueGoesOffWithoutASecondSignal) {
    ShowDialog();
    QPushButton *cueButton = Field<QPushButton>(*dialog, "checkCue");
    // From here the cue refuses to start. The button must go back by itself, and since nothing is
    // playing no request to switch off may follow: the list stays at the single true.
    cue.answer = false;
    cueButton->setChecked(true);
    EXPECT_EQ(cue.calls, std::vector<bool>{true});
    EXPECT_FALSE(cueButton->isChecked());

    // Refused again at a re-apply.
    cue.answer = true;
    cueButton->setChecked(true);
    cue.answer = false;
    cue.calls.clear();
    Field<QRadioButton>(*dialog, "right")->click();
    // The re-apply first switches the running cue off and then asks for it again. That second
    // request is the refused one, and once more no false comes after it.
    EXPECT_EQ(cue.calls, (std::vector<bool>{false, true}));
    EXPECT_FALSE(cueButton->isChecked());
}

TEST_F(AudioDialogTest, CancelReturnsToTheChoiceFromBeforeTheShow) {
    AddDevice("Interface", 2, 2);
    ShowDialog();
    Choose(List("AudioInput"), RowOfChannel(List("AudioInput"), 0, "Interface", 0));
    Field<QRadioButton>(*dialog, "mix")->click();
    // Switching the cue on applies the choice at once, as the next two checks show. Cancel
    // therefore has to hand the earlier choice back to the controller; closing the dialog would
    // not be enough.
    Field<QPushButton>(*dialog, "checkCue")->setChecked(true);
    EXPECT_EQ(controller->inputDevice.name, "Interface");
    EXPECT_EQ(controller->monoInput, 3);

    Field<QPushButton>(*dialog, "Cancel")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Describe(controller->inputDevice), kDefaultRecord);
    EXPECT_EQ(controller->monoInput, 0);
    EXPECT_EQ(controller->driverName, "Off");
    EXPECT_EQ(inisettings->value("Audio/Input").toString(), "System default");
    EXPECT_EQ(cue.calls, (std::vector<bool>{true, false})) << "the cue ends with the dialog";
}

TEST_F(AudioDialogTest, MonoChoicesStartAtDefaultAndBothAgainAfterANewConstruction) {
    ShowDialog();
    Field<QRadioButton>(*dialog, "left")->click();
    Field<QRadioButton>(*dialog, "right_out")->click();
    Field<QPushButton>(*dialog, "OK")->click();
    EXPECT_EQ(controller->monoInput, 1);
    EXPECT_EQ(controller->monoOutput.load(), 2);
    // The choice is stored, yet the dialog constructed next starts at 0 again.
    EXPECT_EQ(inisettings->value("Audio/MonoInput").toInt(), 1);

    MakeDialog();
    EXPECT_EQ(controller->monoInput, 0);
    EXPECT_EQ(controller->monoOutput.load(), 0);
    ShowDialog();
    EXPECT_TRUE(Field<QRadioButton>(*dialog, "mono")->isChecked());
    EXPECT_TRUE(Field<QRadioButton>(*dialog, "both_out")->isChecked());
}

TEST_F(AudioDialogTest, WhileClosedOnlyAMissingChosenDeviceIsReported) {
    AddDevice("Speaker", 0, 2);
    AddDevice("Other", 1, 0);
    Store("Audio/Output", "Speaker");
    MakeDialog();

    // This changes the device list, but Other was not chosen for anything. No input is stored, so
    // the input is the system default.
    backend->removeDevice("Other");
    Settle();
    EXPECT_TRUE(boxes.empty()) << "the system default input is always there";

    backend->setDeviceListReadable(false);
    AddDevice("Third", 1, 0);
    Settle();
    EXPECT_TRUE(boxes.empty()) << "a list that cannot be read tells nothing";
    // Must be readable again before Speaker is removed, or that change would go unreported like
    // the one before.
    backend->setDeviceListReadable(true);

    backend->removeDevice("Speaker");
    Settle();
    // Has to stop the test when no box came, as the lines below read boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].text, "\nYour currently selected audio output is not present: Speaker");
}

TEST_F(AudioDialogTest, CompanionPanelsFollowTheChosenDevices) {
    AddDevice("PELTO Box", 2, 2);
    AddDevice("Sarn-D USB", 2, 2);
    ShowDialog();
    QFrame *pelto = Field<QFrame>(*dialog, "pelto_frame");
    QFrame *sarn = Field<QFrame>(*dialog, "sarn_frame");
    EXPECT_TRUE(pelto->isHidden());
    EXPECT_TRUE(sarn->isHidden());

    // The same device name has a different effect on each side: the Pelto panel follows the input
    // only, while the Sarn-D panel appears for an output. Going back to the system default input
    // hides the Pelto panel again.
    Choose(List("AudioOutput"), RowOfChannel(List("AudioOutput"), 1, "PELTO Box", 0));
    EXPECT_TRUE(pelto->isHidden()) << "outputs show the Sarn-D panel only";
    Choose(List("AudioInput"), RowOfChannel(List("AudioInput"), 0, "PELTO Box", 0));
    EXPECT_FALSE(pelto->isHidden());
    Choose(List("AudioOutput"), RowOfChannel(List("AudioOutput"), 1, "Sarn-D USB", 0));
    EXPECT_FALSE(sarn->isHidden());
    Choose(List("AudioInput"), RowOfChannel(List("AudioInput"), 0, "System default", 0));
    EXPECT_TRUE(pelto->isHidden());
}

TEST_F(AudioDialogTest, TheFormShowsItsTextsAndKeepsItsPlace) {
    AddDevice("Interface", 2, 2);
    ShowDialog();
    EXPECT_EQ(dialog->windowTitle(), "Select audio I/O");
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->size(), QSize(756, 516));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(dialog->frameGeometry()));

    const std::pair<const char *, const char *> texts[] = {
        {"label_asio", "ASIO"},
        {"label_was", "Wasapi Latency"},
        {"radioButtonDefault", "Default"},
        {"radioButtonCustom", ""},
        {"label_2", "ms"},
        {"label_input_fs", "Input FS = 44100 Hz "},
        {"label_output_fs", "Output FS = 44100 Hz "},
        {"label_3", "Input channel for mono stream:"},
        {"mono", "Default"},
        {"left", "L"}, // the chosen channels' names
        {"right", "R"},
        {"mix", "L+R"},
        {"label_4", "Output channel:"},
        {"both_out", "Both"},
        {"left_out", "L"},
        {"right_out", "R"},
        {"pelto_label", "Pelto settings"},
        {"pushButtonPELTO", "Pelto Control"},
        {"label", "SARN settings"},
        {"pushButtonSARND", "SARN-D Control"},
        {"checkCue", ""},
        {"OK", "Ok"},
        {"Cancel", "Cancel"},
    };
    for (const auto &[name, text] : texts) {
        // Labels, radio buttons and push buttons share no class with a text() method, so the text
        // is read as a Qt property. A widget without that property would also give an empty
        // string, so the "" rows check less than the others.
        QWidget *widget = Field<QWidget>(*dialog, name);
        const QVariant shown = widget->property("text");
        EXPECT_EQ(shown.toString(), text) << name;
    }
    QComboBox *modes = Field<QComboBox>(*dialog, "UseOutputsModes");
    ASSERT_EQ(modes->count(), 3);
    EXPECT_EQ(modes->itemText(0), "Stereo Mode");
    EXPECT_EQ(modes->itemText(1), "Dual Mode");
    EXPECT_EQ(modes->itemText(2), "Mono Mode");
    // The two sample rate labels have texts in the table above and are hidden all the same. The
    // right-hand lists are hidden because both sides are in stereo mode here.
    for (const char *hidden : {"asioframe", "frameWasapiLatency", "label_input_fs",
                               "label_output_fs", "AudioInput_R", "AudioOutput_R"}) {
        EXPECT_TRUE(Field<QWidget>(*dialog, hidden)->isHidden()) << hidden;
    }
    QPushButton *cueButton = Field<QPushButton>(*dialog, "checkCue");
    EXPECT_TRUE(cueButton->styleSheet().startsWith(
        "QPushButton::enabled{border-image: url(:/pushbuttonon) stretch; padding: 3px; }"));
    EXPECT_EQ(cueButton->iconSize(), QSize(60, 40));
    EXPECT_TRUE(cueButton->isCheckable());
    // Push buttons in a dialog are autoDefault unless told otherwise, and Enter would then press
    // the cue button when it has the focus. Enter is meant for OK, the default button.
    EXPECT_FALSE(cueButton->autoDefault());
    EXPECT_TRUE(Field<QPushButton>(*dialog, "OK")->isDefault());
    EXPECT_EQ(List("AudioInput")->headerItem()->text(0), "Input");
    EXPECT_EQ(List("AudioInput")->headerItem()->text(1), "Channel");
    Settle(); // the layout follows the lists shown
    EXPECT_TRUE(dialog->grab().save(apptest::ScreenshotPath("audio_dialog_stereo")));

    // Dual mode gives each side a second list, and the headings change from "Input" to "Input for
    // Left" and "Input for Right" to tell them apart.
    ChooseMode("UseInputsModes", kDualMode);
    ChooseMode("UseOutputsModes", kDualMode);
    EXPECT_EQ(List("AudioInput")->headerItem()->text(0), "Input for Left");
    EXPECT_EQ(List("AudioInput_R")->headerItem()->text(0), "Input for Right");
    EXPECT_EQ(List("AudioOutput")->headerItem()->text(0), "Output for Left");
    EXPECT_EQ(List("AudioOutput_R")->headerItem()->text(0), "Output for Right");
    Choose(List("AudioInput"), RowOfChannel(List("AudioInput"), 0, "Interface", 0));
    Choose(List("AudioInput_R"), RowOfChannel(List("AudioInput_R"), 0, "Interface", 1));
    Settle();
    for (const char *name : {"AudioInput", "AudioInput_R", "AudioOutput", "AudioOutput_R"}) {
        // The width is noted first and then fitted by Qt itself. If the dialog had already fitted
        // the column, the second width is the same.
        const int fitted = List(name)->columnWidth(0);
        List(name)->resizeColumnToContents(0);
        EXPECT_EQ(List(name)->columnWidth(0), fitted) << name << ": names fit as Qt fits them";
    }
    EXPECT_TRUE(dialog->grab().save(apptest::ScreenshotPath("audio_dialog_dual")));

    // Hidden somewhere else, it comes back there.
    dialog->move(12, 34);
    // Taken before hiding, because hide() is what writes the place to the store. The frame is
    // compared and not the position 12, 34, as the stored rectangle includes the window frame.
    const QRect placed = dialog->frameGeometry();
    dialog->hide();
    EXPECT_EQ(inisettings->value("Geometry/ChooseAudioIO").toRect(), placed);
    // A new dialog knows the place only from the store, so this checks reading it back and not
    // just a window that stayed where it was.
    MakeDialog();
    ShowDialog();
    EXPECT_EQ(dialog->frameGeometry(), placed);
}

} // namespace

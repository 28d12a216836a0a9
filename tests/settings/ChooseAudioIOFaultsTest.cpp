// Faults of the audio device dialog that users would meet: device names
// longer than a short buffer, the channels of a multichannel device that
// the system does not name, bursts of device changes while the dialog is
// closed.
#include "tests/settings/AudioDialogFixture.h"

#include "app/common/AppGlobals.h"

#include <QPushButton>
#include <QSettings>

namespace {

TEST_F(AudioDialogTest, ALongChosenNameIsComparedWhole) {
    // 100 bytes: the name of a USB device with its serial number, say.
    std::string hundred = "Brantwell Field Interface Model 4 with Talkback, USB Audio 2.0, serial ";
    hundred += std::string(100 - hundred.size(), '7');
    ASSERT_EQ(hundred.size(), 100u);
    AddDevice(hundred, 2, 0);
    Store("Audio/Input", QString::fromStdString(hundred));
    MakeDialog();

    AddDevice("Another", 1, 0);
    Settle();
    EXPECT_TRUE(boxes.empty()) << "the chosen device is there";

    backend->removeDevice(hundred);
    Settle();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Your currently selected audio input is not present: " +
                                 QString::fromStdString(hundred));
}

TEST_F(AudioDialogTest, UnnamedChannelsOfAMultichannelDeviceComeBackAsChosen) {
    AddDevice("Six", 6, 0);
    Store("Audio/UseInputsMode", kDualMode);
    ShowDialog();
    Choose(List("AudioInput"), RowOfChannel(List("AudioInput"), 0, "Six", 2));
    Choose(List("AudioInput_R"), RowOfChannel(List("AudioInput_R"), 0, "Six", 3));
    dialog->findChild<QPushButton *>("OK")->click();
    ASSERT_EQ(controller->inputDevice.channels.size(), 2);
    EXPECT_EQ(inisettings->value("Audio/InputChn1Name").toString(), " L");
    EXPECT_EQ(inisettings->value("Audio/InputChn2Name").toString(), " R");

    // Channels 0, 2 and 4 all read " L", channels 1, 3 and 5 " R".
    MakeDialog();
    ShowDialog();
    QTreeWidgetItem *left = List("AudioInput")->currentItem();
    QTreeWidgetItem *right = List("AudioInput_R")->currentItem();
    EXPECT_EQ(left, RowOfChannel(List("AudioInput"), 0, "Six", 2));
    EXPECT_EQ(right, RowOfChannel(List("AudioInput_R"), 0, "Six", 3));
    EXPECT_TRUE(Marked(left));
    EXPECT_TRUE(Marked(right));
    EXPECT_FALSE(Marked(RowOfChannel(List("AudioInput"), 0, "Six", 4)));

    controller->inputDevice = OrviAudioDevice();
    dialog->findChild<QPushButton *>("OK")->click();
    ASSERT_EQ(controller->inputDevice.channels.size(), 2);
    EXPECT_EQ(controller->inputDevice.channels[0].index, 2);
    EXPECT_EQ(controller->inputDevice.channels[1].index, 3);
}

TEST_F(AudioDialogTest, ABurstOfChangesWhileClosedGivesOneWarning) {
    AddDevice("USB Mic", 1, 0);
    Store("Audio/Input", "USB Mic");
    MakeDialog();
    // The box runs its own event loop, which takes in what arrives meanwhile.
    whileBoxOpen = [] { Settle(); };

    backend->removeDevice("USB Mic");
    for (int i = 0; i < 4; ++i) {
        AddDevice("Passing " + std::to_string(i), 1, 0);
    }
    Settle();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(mostBoxesOpen, 1);

    // Changes while the box is open: no box over it, one more check after
    // it closes, which finds the device back.
    boxes.clear();
    whileBoxOpen = [this] {
        Settle();
        if (boxes.size() == 1) {
            backend->removeDevice("Passing 0");
            AddDevice("USB Mic", 1, 0);
            Settle();
        }
    };
    backend->removeDevice("Passing 1");
    Settle();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(mostBoxesOpen, 1);

    // It speaks again when the device is still missing after the box.
    boxes.clear();
    whileBoxOpen = [this] {
        if (boxes.size() == 1) {
            AddDevice("Passing 5", 1, 0);
            Settle();
        }
    };
    backend->removeDevice("USB Mic");
    Settle();
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(mostBoxesOpen, 1);
}

} // namespace

// What OK stores, read back by crudini; and the machine's sound cards as
// aplay and arecord see them, all listed by the dialog.
#include "tests/settings/AudioDialogFixture.h"

#include "app/common/AppGlobals.h"
#include "platform/audio/PortAudioBackend.h"
#include "tests/support/PeerProcess.h"

#include <QComboBox>
#include <QPushButton>
#include <QSettings>

#include <regex>
#include <set>
#include <sstream>

namespace {

// Prints what "crudini --get" finds for a key of the Audio section. The output keeps its line
// break, hence the "\n" in the expected values. A missing key shows only in the exit code, so
// callers who test for absence must pass exitCode.
std::string Crudini(const std::string &file, const std::string &key, int *exitCode = nullptr) {
    std::string output;
    const int code = testsupport::RunProgram("crudini", {"--get", file, "Audio", key}, &output);
    if (exitCode != nullptr) {
        *exitCode = code;
    }
    return output;
}

TEST_F(AudioDialogTest, CrudiniReadsTheStoredChoice) {
    ASSERT_FALSE(testsupport::FindProgram("crudini").empty()) << "scripts/setup.sh installs it";
    orviaudio::VirtualDeviceSetup interface;
    interface.name = "Field Interface";
    interface.inputBuffers = {2};
    interface.inputLabels = {{true, "Front Left"}, {true, "Front Right"}};
    interface.outputBuffers = {2};
    backend->addDevice(interface);
    ShowDialog();
    Choose(List("AudioInput"), RowOfChannel(List("AudioInput"), 0, "Field Interface", 0));
    dialog->findChild<QPushButton *>("OK")->click();
    // QSettings holds changes back and writes them later. Without the sync crudini, a separate
    // process, could read an old file.
    inisettings->sync();
    const std::string file = settingsFile();
    EXPECT_EQ(Crudini(file, "Input"), "Field Interface\n");
    EXPECT_EQ(Crudini(file, "InputChn1"), "0\n");
    EXPECT_EQ(Crudini(file, "InputChn1Name"), "Front Left\n");
    EXPECT_EQ(Crudini(file, "InputChn2Name"), "Front Right\n");
    EXPECT_EQ(Crudini(file, "WasapiLatency"), "-10\n");

    // One channel: the second channel's keys go.
    ShowDialog();
    ChooseMode("UseInputsModes", kMonoMode);
    Choose(List("AudioInput"), RowOfChannel(List("AudioInput"), 0, "Field Interface", 1));
    dialog->findChild<QPushButton *>("OK")->click();
    inisettings->sync();
    // The number in the key counts the chosen channels, not those of the device: the first and
    // only chosen channel is the device's channel 1, "Front Right".
    EXPECT_EQ(Crudini(file, "InputChn1"), "1\n");
    EXPECT_EQ(Crudini(file, "InputChn1Name"), "Front Right\n");
    int exitCode = 0;
    Crudini(file, "InputChn2", &exitCode);
    EXPECT_NE(exitCode, 0) << "InputChn2 is gone";
    Crudini(file, "InputChn2Name", &exitCode);
    EXPECT_NE(exitCode, 0) << "InputChn2Name is gone";
    EXPECT_EQ(Crudini(file, "UseInputsMode"), "2\n");
}

// "card 0: PCH [HDA Intel PCH], device 0: ALC257 Analog [ALC257 Analog]"
// gives "HDA Intel PCH" with "(hw:0,0)".
std::vector<std::pair<std::string, std::string>> Cards(const std::string &program) {
    std::string output;
    testsupport::RunProgram(program, {"-l"}, &output);
    // The groups are the card number, the name in the first brackets and the device number.
    // "[^[]*" skips the short id in front of the bracket. Lines that do not match, such as
    // headings and subdevices, are passed over, so no sound card means an empty list.
    const std::regex line(R"(card (\d+): [^[]*\[([^\]]*)\], device (\d+):)");
    std::vector<std::pair<std::string, std::string>> cards;
    std::istringstream lines(output);
    for (std::string text; std::getline(lines, text);) {
        std::smatch match;
        if (std::regex_search(text, match, line)) {
            cards.emplace_back(match[2].str(),
                               "(hw:" + match[1].str() + "," + match[3].str() + ")");
        }
    }
    return cards;
}

std::vector<std::string> ListedNames(QTreeWidget *list) {
    std::vector<std::string> names;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        names.push_back(list->topLevelItem(i)->text(0).toStdString());
    }
    return names;
}

TEST_F(AudioDialogTest, EverySoundCardOfAplayAndArecordIsListed) {
    ASSERT_FALSE(testsupport::FindProgram("aplay").empty()) << "scripts/setup.sh installs it";
    const auto playback = Cards("aplay");
    const auto capture = Cards("arecord");
    if (playback.empty() && capture.empty()) {
        GTEST_SKIP() << "this machine has no sound card";
    }
    // Has to come before ShowDialog, so that the dialog fills its lists from the real devices and
    // not from the virtual ones of the other tests.
    orviaudio::SetProcessAudioBackend(std::make_shared<orviaudio::PortAudioBackend>());
    ShowDialog();
    const std::pair<const char *, const std::vector<std::pair<std::string, std::string>> *>
        sides[] = {{"AudioOutput", &playback}, {"AudioInput", &capture}};
    for (const auto &[listName, cards] : sides) {
        const std::vector<std::string> names = ListedNames(List(listName));
        for (const auto &[card, device] : *cards) {
            // Both parts must be in the same entry. Two devices of one card share the card name
            // and differ only in the "(hw:0,0)" part, so the name alone would accept one for the
            // other.
            const bool listed = std::any_of(names.begin(), names.end(), [&](const std::string &n) {
                return n.find(card) != std::string::npos && n.find(device) != std::string::npos;
            });
            EXPECT_TRUE(listed) << listName << " lacks " << card << " " << device;
        }
    }
}

} // namespace

// The device lists of the audio device dialog.
#include "controller/AudioDeviceList.h"

#include "platform/audio/VirtualAudioBackend.h"

#include <gtest/gtest.h>

namespace {

using orviaudio::ChannelLabel;
using orviaudio::VirtualAudioBackend;
using orviaudio::VirtualDeviceSetup;

// "name:index/channel name,..." per entry, so whole lists compare at once.
std::vector<std::string> Describe(const QList<OrviAudioDevice> &entries) {
    std::vector<std::string> out;
    for (const auto &entry : entries) {
        std::string text = entry.name.toStdString() + ":";
        for (const auto &channel : entry.channels) {
            text += std::to_string(channel.index) + "/" + channel.name.toStdString() + ",";
        }
        out.push_back(text);
    }
    return out;
}

class AudioDeviceListTest : public ::testing::Test {
  protected:
    AudioDeviceListTest() {
        VirtualDeviceSetup interface;
        interface.name = "Interface";
        interface.inputBuffers = {3, 2};
        interface.outputBuffers = {6};
        interface.outputLabels = {{true, "Main L"}, {true, "Main R"}, {false, ""}};
        backend.addDevice(interface);
        VirtualDeviceSetup speaker;
        speaker.name = "Speaker";
        speaker.outputBuffers = {2};
        backend.addDevice(speaker);
    }
    VirtualAudioBackend backend;
};

TEST_F(AudioDeviceListTest, PairsStayWithinTheirBuffer) {
    EXPECT_EQ(Describe(availableDevices(0, "ignored", false, &backend)),
              (std::vector<std::string>{"System default:0/L,1/R,", "Interface:0/ L,1/ R,",
                                        "Interface:2/ L,", "Interface:3/ R,4/ L,"}));
    EXPECT_EQ(
        Describe(availableDevices(0, "", true, &backend)),
        (std::vector<std::string>{"System default:0/L,1/R,", "Interface:0/ L,", "Interface:1/ R,",
                                  "Interface:2/ L,", "Interface:3/ R,", "Interface:4/ L,"}));
}

TEST_F(AudioDeviceListTest, OutputsKeepTheirChannelNamesAndDropUnreadableOnes) {
    EXPECT_EQ(Describe(availableDevices(1, "", false, &backend)),
              (std::vector<std::string>{"System default:0/L,1/R,", "Interface:0/Main L,1/Main R,",
                                        "Interface:3/ R,", "Interface:4/ L,5/ R,",
                                        "Speaker:0/ L,1/ R,"}));
    // Per channel, the unreadable channel 2 leaves an entry without channels,
    // which is not listed; unnamed channel 5 is " R".
    EXPECT_EQ(Describe(availableDevices(1, "", true, &backend)),
              (std::vector<std::string>{"System default:0/L,1/R,", "Interface:0/Main L,",
                                        "Interface:1/Main R,", "Interface:3/ R,", "Interface:4/ L,",
                                        "Interface:5/ R,", "Speaker:0/ L,", "Speaker:1/ R,"}));
}

TEST(AudioDeviceList, WithoutDevicesOnlyTheSystemDefaultIsListed) {
    VirtualAudioBackend backend;
    EXPECT_EQ(Describe(availableDevices(0, "", false, &backend)),
              (std::vector<std::string>{"System default:0/L,1/R,"}));
    orviaudio::DeviceInfo unnamed;
    unnamed.bufferChannels = {2};
    EXPECT_TRUE(get_device_info(unnamed, 0, false).isEmpty());
}

} // namespace

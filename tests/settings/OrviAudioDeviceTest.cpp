#include "settings/OrviAudioDevice.h"

#include <gtest/gtest.h>

namespace {

TEST(OrviAudioDevice, SystemDefaultRecordIsLeftAndRightOfTheDefaultDevice) {
    const OrviAudioDevice device(true);
    EXPECT_EQ(device.name, QStringLiteral("System default"));
    ASSERT_EQ(device.channels.size(), 2);
    EXPECT_EQ(device.channels[0].index, 0);
    EXPECT_EQ(device.channels[0].name, QStringLiteral("L"));
    EXPECT_EQ(device.channels[1].index, 1);
    EXPECT_EQ(device.channels[1].name, QStringLiteral("R"));
    EXPECT_TRUE(device.samplerates.isEmpty());
}

TEST(OrviAudioDevice, PlainRecordIsEmpty) {
    const OrviAudioDevice device(false);
    EXPECT_TRUE(device.name.isEmpty());
    EXPECT_TRUE(device.channels.isEmpty());
    EXPECT_TRUE(device.samplerates.isEmpty());
}

TEST(OrviAudioDevice, ChangesToACopyNeverShowInTheOriginal) {
    OrviAudioDevice original(true);
    original.samplerates.append(48000);

    OrviAudioDevice appended = original;
    appended.channels.append(AudioChannel{2, QStringLiteral(" L")});
    appended.samplerates.append(44100);
    OrviAudioDevice removed = original;
    removed.channels.removeFirst();
    removed.name = QStringLiteral("USB Interface");
    OrviAudioDevice assigned(false);
    assigned = original;
    assigned.channels[0].name = QStringLiteral("Mic");

    EXPECT_EQ(original.name, QStringLiteral("System default"));
    ASSERT_EQ(original.channels.size(), 2);
    EXPECT_EQ(original.channels[0].name, QStringLiteral("L"));
    EXPECT_EQ(original.samplerates, QList<int>{48000});
    EXPECT_EQ(appended.channels.size(), 3);
    EXPECT_EQ(removed.channels.size(), 1);
    EXPECT_EQ(assigned.channels[0].name, QStringLiteral("Mic"));
}

} // namespace

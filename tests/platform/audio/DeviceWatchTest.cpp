// The watch on the sound device folder, on a folder of the test's own.
#include "platform/audio/DeviceWatch.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Short, so the tests stay fast; the application waits 500 ms.
constexpr auto kDebounce = 40ms;
// Where a burst must stay one change: well above the gaps between its
// nodes even on a loaded machine.
constexpr auto kBurstDebounce = 250ms;

bool WaitFor(const std::atomic<int> &value, int wanted) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (value < wanted && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(2ms);
    }
    return value >= wanted;
}

TEST(DeviceWatch, ReportsABurstOfNodeChangesOnceAfterItSettles) {
    testsupport::TempDir dir;
    const std::string snd = dir.File("snd");
    ASSERT_EQ(mkdir(snd.c_str(), 0755), 0);
    std::atomic<int> changes{0};
    orviaudio::DeviceWatch watch(snd, kBurstDebounce, [&] { ++changes; });
    ASSERT_TRUE(watch.active());

    // A card arriving: several nodes, a few milliseconds apart.
    for (const char *node : {"controlC1", "pcmC1D0p", "pcmC1D0c"}) {
        testsupport::WriteFile(snd + "/" + node, "");
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(WaitFor(changes, 1));
    std::this_thread::sleep_for(kBurstDebounce + 50ms);
    EXPECT_EQ(changes, 1);

    // And leaving.
    std::remove((snd + "/pcmC1D0p").c_str());
    std::remove((snd + "/pcmC1D0c").c_str());
    EXPECT_TRUE(WaitFor(changes, 2));
}

TEST(DeviceWatch, FollowsTheFolderAppearingAndGoing) {
    testsupport::TempDir dir;
    const std::string snd = dir.File("snd");
    std::atomic<int> changes{0};
    orviaudio::DeviceWatch watch(snd, kDebounce, [&] { ++changes; });
    ASSERT_TRUE(watch.active());

    ASSERT_EQ(mkdir(snd.c_str(), 0755), 0); // the first card arrives
    ASSERT_TRUE(WaitFor(changes, 1));
    testsupport::WriteFile(snd + "/controlC0", "");
    ASSERT_TRUE(WaitFor(changes, 2)) << "the new folder is watched";

    std::remove((snd + "/controlC0").c_str());
    ASSERT_EQ(rmdir(snd.c_str()), 0); // the last card leaves
    ASSERT_TRUE(WaitFor(changes, 3));
    ASSERT_EQ(mkdir(snd.c_str(), 0755), 0);
    EXPECT_TRUE(WaitFor(changes, 4)) << "watched again through its parent";
}

} // namespace

/*
 * Checks how engine options are stored by number and how the derived getters interpret them. Set
 * may change a value before storing it, or refuse the number and return false. Getters such as
 * SenderQualityReports and MonitorDelayMs combine the stored value with another option or an
 * argument, so they can differ from what Get returns. Tests build their own object and share
 * nothing.
 */
#include "engine/base/EngineOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineOptions, Defaults) {
    EngineOptions o;
    // The position is the option number: option 4 starts at 2, options 11, 12 and 17 at 1.
    const int expected[kLibOptionCount] = {0, 0, 0, 0, 2, 0, 0, 0, 0, 0,
                                           0, 1, 1, 0, 0, 0, 0, 1, 0, 0};
    for (int n = 0; n < kLibOptionCount; ++n) {
        EXPECT_EQ(o.Get(n), expected[n]) << "option " << n;
    }
    EXPECT_EQ(o.SenderQualityReports(), 1);
    EXPECT_EQ(o.TransmitDelaySamples(), 0);
}

// Values from 1 to 131071 are kept. Anything outside is stored as 0 rather than cut to the nearest
// limit, and Set still returns true.
TEST(EngineOptions, TransmitDelayOnlyInItsRange) {
    const std::pair<int, int> rows[] = {
        {1, 1}, {4800, 4800}, {131071, 131071}, {131072, 0}, {0, 0}, {-1, 0}, {-131071, 0},
    };
    for (const auto &[value, stored] : rows) {
        EngineOptions o;
        // Starting from 100 tells a reset to 0 apart from a call that was ignored.
        o.Set(OptionTransmitDelay, 100);
        EXPECT_TRUE(o.Set(OptionTransmitDelay, value));
        EXPECT_EQ(o.TransmitDelaySamples(), stored) << "value " << value;
    }
}

// A nonzero 5 is stored as 1. Clear mode masks the flag only when it is read, so switching that
// mode off brings the reports back without setting them again.
TEST(EngineOptions, QualityReportsStoredAsFlagAndOffInClearMode) {
    EngineOptions o;
    o.Set(OptionQualityReports, 5);
    EXPECT_EQ(o.Get(OptionQualityReports), 1);
    EXPECT_EQ(o.SenderQualityReports(), 1);
    o.Set(OptionClearMode, 1);
    EXPECT_EQ(o.Get(OptionQualityReports), 1) << "the stored value stays";
    EXPECT_EQ(o.SenderQualityReports(), 0);
    o.Set(OptionClearMode, 0);
    EXPECT_EQ(o.SenderQualityReports(), 1);
    o.Set(OptionQualityReports, 0);
    EXPECT_EQ(o.SenderQualityReports(), 0);
}

// Option 10 lies inside the table yet is refused like the numbers beyond it. Comparing with a
// fresh object shows that no neighbouring option was hit.
TEST(EngineOptions, UnusedAndUnknownNumbersChangeNothing) {
    EngineOptions o;
    for (int n : {10, 20, 21, 100, -1}) {
        EXPECT_FALSE(o.Set(n, 77)) << n;
        EXPECT_EQ(o.Get(n), 0) << n;
    }
    for (int n = 0; n < kLibOptionCount; ++n) {
        EXPECT_EQ(o.Get(n), EngineOptions().Get(n)) << "option " << n;
    }
}

// Until the option is set, the delay comes from the argument: 20 gives 5. An explicit 0 counts as
// set and gives no delay, so 0 can't double as the unset mark.
TEST(EngineOptions, MonitorDelayFollowsBlocksUntilSet) {
    EngineOptions o;
    EXPECT_EQ(o.MonitorDelayMs(20), 5);
    EXPECT_EQ(o.MonitorDelayMs(0), 0);
    o.Set(OptionMonitorDelay, 0);
    EXPECT_EQ(o.MonitorDelayMs(20), 0);
    o.Set(OptionMonitorDelay, 40);
    EXPECT_EQ(o.MonitorDelayMs(0), 40);
}

// Being kept depends on the number alone, which is why the call needs no object.
TEST(EngineOptions, KeptOptionsAreTheOnesHandedToNewObjects) {
    const bool kept[kLibOptionCount] = {true,  true,  true,  true,  false, true, true,
                                        true,  false, false, false, true,  true, true,
                                        false, false, false, true,  true,  true};
    for (int n = 0; n < kLibOptionCount; ++n) {
        EXPECT_EQ(EngineOptions::IsKept(n), kept[n]) << "option " << n;
    }
}

} // namespace

/*
 * Checks the trace log: which lines are written, how they are stamped, and that threads don't mix
 * their output. TraceL compares its level with the global TraceLevel and, if allowed, appends a
 * line to the file named by SetTraceFileName. Both settings are shared by the whole process, so
 * the fixture points them at a temporary folder before a test and puts them back afterwards. Tests
 * then read the file back and compare whole lines.
 */
#include "engine/base/Trace.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

class TraceTest : public testing::Test {
  protected:
    void SetUp() override {
        SetTraceFileName(dir.File("libtrace.txt").c_str());
        TraceLevel = 0;
    }
    // Runs while the temporary folder still exists, so nothing is left tracing into it once it is
    // gone.
    void TearDown() override {
        TraceLevel = 0;
        SetTraceFileName("libtrace.txt");
    }
    // Reads the file afresh on each call. The newline that ends the last line adds no empty entry.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        std::istringstream in(testsupport::ReadFile(dir.File("libtrace.txt")));
        std::string line;
        while (std::getline(in, line)) {
            lines.push_back(line);
        }
        return lines;
    }
    testsupport::TempDir dir;
};

// A line is written when its level is at or below TraceLevel, so level 3 is dropped at 2. The file
// appears only with the first line written.
TEST_F(TraceTest, BelowTheLevelNothingIsWrittenOrCreated) {
    TraceL(1, "event %d", 1);
    TraceL(3, "packet %s", "x");
    EXPECT_FALSE(testsupport::FileExists(dir.File("libtrace.txt")));
    TraceLevel = 2;
    TraceL(3, "packet %s", "x");
    EXPECT_FALSE(testsupport::FileExists(dir.File("libtrace.txt")));
}

TEST_F(TraceTest, LinesCarryTheMillisecondsWithinTheMinute) {
    TraceLevel = 2;
    TraceL(1, "first %d", 42);
    TraceL(2, "second %s", "text");
    TraceL(3, "not written");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // Five digits are enough, because the largest prefix is 59999.
    const std::regex format("^[0-9]{1,5} (first 42|second text)$");
    for (const auto &line : lines) {
        EXPECT_TRUE(std::regex_match(line, format)) << line;
    }
    EXPECT_LT(std::stol(lines[0]), 60000);
}

TEST_F(TraceTest, PrefixIsSecondsOfTheMinuteAndMilliseconds) {
    // 12:34:56.789 on some day.
    timeval t{};
    // The integer division drops the remainder and lands on a whole hour, which leaves exactly 56
    // seconds within the minute.
    t.tv_sec = 1700000000 / 3600 * 3600 + 12 * 3600 % 86400 + 34 * 60 + 56;
    t.tv_usec = 789999;
    // 56 * 1000 + 789: the microseconds 789999 are cut, not rounded up to 790.
    EXPECT_EQ(TraceMsWithinMinute(t), 56789);
    t.tv_sec = (t.tv_sec / 60) * 60;
    t.tv_usec = 0;
    EXPECT_EQ(TraceMsWithinMinute(t), 0);
    t.tv_sec += 59;
    t.tv_usec = 999999;
    // Cutting matters most here, as rounding 999999 up would give 60000.
    EXPECT_EQ(TraceMsWithinMinute(t), 59999);
}

TEST_F(TraceTest, ConcurrentLinesNeverInterleave) {
    TraceLevel = 3;
    constexpr int kThreads = 8;
    constexpr int kLinesEach = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // Letter and length both depend on the thread, from 40 times 'a' to 89 times 'h', so a
            // line mixed from two threads fails the pattern or the length check.
            const std::string payload(40 + t * 7, static_cast<char>('a' + t));
            for (int i = 0; i < kLinesEach; ++i) {
                TraceL(3, "thread %d line %d %s", t, i, payload.c_str());
            }
        });
    }
    // The file is complete only after all writers have ended.
    for (auto &th : threads) {
        th.join();
    }
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLinesEach));
    const std::regex format("^[0-9]{1,5} thread ([0-7]) line [0-9]+ ([a-h]+)$");
    std::vector<int> counts(kThreads, 0);
    for (const auto &line : lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, format)) << line;
        const int t = std::stoi(m[1]);
        EXPECT_EQ(m[2].str(), std::string(40 + t * 7, static_cast<char>('a' + t))) << line;
        ++counts[t];
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(counts[t], kLinesEach);
    }
}

// The call returns normally and doesn't create the missing folder.
TEST_F(TraceTest, UnwritableFileIsSkippedSilently) {
    SetTraceFileName(dir.File("missing-folder/libtrace.txt").c_str());
    TraceLevel = 1;
    TraceL(1, "lost");
    EXPECT_FALSE(testsupport::FileExists(dir.File("missing-folder")));
}

} // namespace

/*
 * Parses a one-station CSV book that holds a password and a seed, writes the station back, and
 * checks what both steps leave in the trace file. The fixture sends the trace into a temporary
 * directory, each test sets the global TraceLevel before it calls ReadAndWrite, and Trace fetches
 * the result.
 */
#include "stations/PhoneBookCsv.h"

#include "engine/base/Trace.h"
#include "tests/stations/SampleBook.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PhoneBookCsvTrace : public testing::Test {
  protected:
    void SetUp() override { SetTraceFileName(dir.File("libtrace.txt").c_str()); }
    // The level and the file name are global state, so both are put back here, while the temporary
    // directory still exists, and later tests don't inherit them.
    void TearDown() override {
        TraceLevel = 0;
        SetTraceFileName("libtrace.txt");
    }
    // A trace file that was never created counts as an empty trace, so the quiet test passes in
    // either case.
    std::string Trace() const {
        return testsupport::FileExists(dir.File("libtrace.txt"))
                   ? testsupport::ReadFile(dir.File("libtrace.txt"))
                   : std::string();
    }
    void ReadAndWrite() {
        const std::string file = "profile,Password,Secure Seed,Server,User\n"
                                 "Studio,s3cret,seedling,studio@example.org,reporter\n";
        const auto stations = ParseStationList(file.data(), file.size(), 0, 0);
        ASSERT_EQ(stations.size(), 1u);
        std::string line;
        WriteStationsToCSV(file.data(), file.size(), stations[0], &line);
        // With no header the fixed column table is used, so both ways of writing run under the
        // trace.
        WriteStationsToCSV(nullptr, 0, stations[0], &line);
    }
    testsupport::TempDir dir;
};

TEST_F(PhoneBookCsvTrace, RowsHeadersAndLinesAreTracedAtLevel2WithoutSecrets) {
    TraceLevel = 2;
    ReadAndWrite();
    const std::string trace = Trace();
    EXPECT_NE(trace.find("station row:Studio,,,studio@example.org,reporter\n"), std::string::npos)
        << trace;
    EXPECT_NE(trace.find("header:profile,Password,Secure Seed,Server,User\n"), std::string::npos);
    EXPECT_NE(trace.find("header field 2:Secure Seed\n"), std::string::npos);
    EXPECT_NE(trace.find("add station:\"Studio\",,,studio@example.org,reporter,\n"),
              std::string::npos);
    EXPECT_EQ(trace.find("s3cret"), std::string::npos);
    EXPECT_EQ(trace.find("seedling"), std::string::npos);
}

TEST_F(PhoneBookCsvTrace, BelowLevel2NothingIsTraced) {
    TraceLevel = 1;
    ReadAndWrite();
    EXPECT_EQ(Trace(), "");
}

} // namespace

// The sample book as the program writes it, against the committed golden
// file, and books made elsewhere that the program appends to.
#include "stations/CsvColumns.h"
#include "stations/PhoneBookCsv.h"

#include "engine/base/Utilities.h"
#include "tests/stations/SampleBook.h"
#include "tests/stations/StationDump.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

namespace {

std::string DataFile(const std::string &name) {
    const char *root = std::getenv("ORVI_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/tests/stations/data/" + name;
}

TEST(GoldenBook, DumpToolWritesTheGoldenSampleByteForByte) {
    testsupport::TempDir dir;
    std::string output;
    ASSERT_EQ(testsupport::RunProgram(PBDUMP_PATH, {"write-sample"}, &output), 0) << output;
    testsupport::WriteFile(dir.File("sample.csv"), output);
    std::string cmpOutput;
    EXPECT_EQ(testsupport::RunProgram("cmp", {dir.File("sample.csv"), DataFile("sample_book.csv")},
                                      &cmpOutput),
              0)
        << cmpOutput;
}

TEST(GoldenBook, EveryLineEndsWithACommaThenLfCrAndTheFileHasNoByteOrderMark) {
    const std::string golden = testsupport::ReadFile(DataFile("sample_book.csv"));
    ASSERT_FALSE(golden.empty());
    EXPECT_NE(golden.compare(0, 3, "\xef\xbb\xbf"), 0);
    // Every line ends with LF CR; nothing else in the file is a line end.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = golden.find("\n\r", start)) != std::string::npos; start = end + 2) {
        lines.push_back(golden.substr(start, end - start));
    }
    EXPECT_EQ(start, golden.size());
    ASSERT_EQ(lines.size(), SampleStations().size() + 1);
    std::string names;
    for (const char *name : CSVHeader) {
        names += std::string(name) + ",";
    }
    EXPECT_EQ(lines[0], names);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        EXPECT_EQ(line.back(), ',') << "line " << i;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "line " << i;
    }
}

TEST(GoldenBook, ReadingTheGoldenBackGivesTheSampleButForTheDocumentedLosses) {
    const std::string golden = testsupport::ReadFile(DataFile("sample_book.csv"));
    const auto stations = ParseStationList(golden.data(), golden.size(), 0, 0);
    std::vector<StationProfile> expected = SampleStations();
    ASSERT_EQ(stations.size(), expected.size());

    // The last station holds what the format cannot carry.
    StationProfile &lossy = expected.back();
    SetText(lossy.name, "Bobs corner desk");        // quotes left out, apostrophes dropped
    SetText(lossy.password, "password");            // CR and LF left out
    SetText(lossy.description, "Bobs corner desk"); // empty: the name
    SetText(lossy.streamTitle, "Orvi Live");        // empty: the default title
    SetText(lossy.sdpAttributes, "");               // not a column
    lossy.encoder = 255;                            // "AAC" cannot be sent
    lossy.compCodec = 22;                           // "AAC-LC" is type 22
    lossy.compBitrate = 64000;                      // empty: the default
    lossy.videoBitrate = 256;                       // empty: the default
    lossy.sampleRate = 48000;                       // empty: the default
    for (size_t i = 0; i < stations.size(); ++i) {
        EXPECT_EQ(DumpStation(stations[i]), DumpStation(expected[i])) << "station " << i;
    }
}

// The fields of one line, as the reader cuts them.
std::vector<std::string> Fields(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    std::vector<std::string> fields;
    char field[kStationTextBytes];
    const int end = static_cast<int>(line.size());
    for (int pos = 0; pos < end;) {
        GetNext(line.data(), &pos, field, sizeof field, end);
        fields.emplace_back(field);
    }
    return fields;
}

TEST(GoldenBook, AHandMadeBookWithAWiderHeaderGetsARowInItsOwnOrder) {
    // 46 columns in an order of their own, three of them unknown, CR LF ends.
    const std::string original = testsupport::ReadFile(DataFile("wide_header_book.csv"));
    const auto before = ParseStationList(original.data(), original.size(), 0, 1);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_STREQ(before[0].name, "Field Reporter 1");
    EXPECT_EQ(before[0].encoder, 9);
    EXPECT_EQ(before[0].locked, 0);
    EXPECT_STREQ(before[1].description, "South, live");
    EXPECT_EQ(before[1].locked, 1);

    const StationProfile s = SampleStations()[4]; // the SIP studio
    std::string line;
    ASSERT_TRUE(WriteStationsToCSV(original.data(), original.size(), s, &line));

    // Field i of the line is what the standard order writes for the column
    // that position i of the file's header names.
    std::string standard;
    WriteStationsToCSV(nullptr, 0, s, &standard);
    const auto standardFields = Fields(standard);
    const auto header = Fields(original.substr(0, original.find('\r')));
    const auto written = Fields(line);
    ASSERT_EQ(header.size(), 46u);
    ASSERT_EQ(written.size(), header.size());
    for (size_t i = 0; i < header.size(); ++i) {
        std::string expected;
        for (int c = 0; c < kCsvColumnCount; ++c) {
            if (strcasecmp(CSVHeader[c], header[i].c_str()) == 0) {
                expected = standardFields[static_cast<size_t>(c)];
            }
        }
        EXPECT_EQ(written[i], expected) << header[i];
    }
    const std::string start = ",\"Studios\",MP2,\"SIP Studio\",,nacip,,studio@sip";
    EXPECT_EQ(line.compare(0, start.size(), start), 0) << line;
    EXPECT_EQ(line.substr(line.size() - 3), ",\n\r");

    const std::string appended = original + line;
    const auto after = ParseStationList(appended.data(), appended.size(), 0, 1);
    ASSERT_EQ(after.size(), 3u);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(DumpStation(after[i]), DumpStation(before[i]));
    }
    EXPECT_EQ(DumpStation(after[2]), DumpStation(s));
}

} // namespace

/*
 * Checks the codec and protocol lookups of the engine against tables written out by hand, so a
 * changed name, order, sample rate or bitrate shows up as a failing row. The lookups hand back
 * plain arrays ended by a marker, 0 for channels and rates and -1 for protocols, which the tests
 * walk into vectors before comparing. Bitrates come back as a vector whose contents depend on
 * type, channel count and sample rate together. The tests share constants and small helpers but no
 * changing state, so their order doesn't matter.
 */
#include "engine/base/Capabilities.h"
#include "engine/base/EngineTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Collects values up to the first 0, which ends the list and is not part of it. The limit of 32
// stops the walk even if no 0 turns up, so {44100, 48000, 0} gives two values.
std::vector<int> Ended(const int *values) {
    std::vector<int> out;
    for (int i = 0; i < 32 && values[i] != 0; ++i) {
        out.push_back(values[i]);
    }
    return out;
}

// Expected contents of one table entry, with the lists given without their closing 0 because Ended
// drops it.
struct CapabilityRow {
    int type;
    const char *name;
    const char *longname;
    std::vector<int> channels;
    std::vector<int> rates;
};

const std::vector<int> k4448 = {44100, 48000};
const std::vector<int> kHigh = {44100, 48000, 88200, 96000, 176400, 192000};

// Rows are listed by type number, and the type also serves as the lookup key. Entries with the
// long name "NI" have no channels but still list sample rates, while 26 and 27 have ordinary long
// names and both lists empty.
TEST(Capabilities, WholeTableInTypeOrder) {
    const std::vector<CapabilityRow> table = {
        {0, "MP2", "MP2", {1, 2}, {16000, 24000, 32000, 44100, 48000}},
        {1, "AAC-LDOLD", "NI", {}, k4448},
        {2, "AAC", "NI", {}, k4448},
        {3, "AAC-HE", "AAC-HE", {1, 2}, k4448},
        {4, "AAC-HEv2", "AAC-HEv2", {2}, k4448},
        {5, "HQ SBR", "NI", {}, k4448},
        {6, "eAPTX", "NI", {}, k4448},
        {7, "G711-A", "G711-A", {1}, {48000}},
        {8, "G711-u", "G711-u", {1}, {48000}},
        {9, "G722", "G722", {1}, {48000}},
        {10, "L16", "Linear 16 bit", {1, 2}, k4448},
        {11, "VADA", "VADA", {1, 2}, kHigh},
        {12, "VADA-24", "VADA-24", {1, 2}, kHigh},
        {13, "AAC", "NI", {}, k4448},
        {14, "AAC", "NI", {}, k4448},
        {15, "AAC", "NI", {}, k4448},
        {16, "VADA-s", "VADA-s", {1}, {48000}},
        {17, "FLAC", "NI", {}, {48000}},
        {18, "Opus Low delay", "Opus Low delay", {1}, {48000}},
        {19, "Opus Voice", "Opus Voice", {1}, {48000}},
        {20, "Opus Audio", "Opus Audio", {1, 2}, {48000}},
        {21, "L24", "Linear 24 bit", {1, 2}, kHigh},
        {22, "AAC-LC", "AAC-LC", {1, 2}, k4448},
        {23, "AAC-LD", "AAC-LD", {1, 2}, k4448},
        {24, "AAC-ELD", "AAC-ELD", {1, 2}, k4448},
        {25, "AAC-ELDV2", "AAC-ELDV2", {2}, k4448},
        {26, "Follow caller", "Follow caller", {}, {}},
        {27, "No encoding", "No encoding", {}, {}},
    };
    // A type added to the engine without a row here stops the test, instead of going unchecked in
    // the loop.
    ASSERT_EQ(table.size(), static_cast<size_t>(kEncoderTypeCount));
    for (const auto &row : table) {
        SCOPED_TRACE(row.type);
        const EncoderCapabilities *c = GetEncoderCapabilities(row.type, 0);
        // Has to be fatal, since the lines below read through the pointer.
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->name, row.name);
        EXPECT_STREQ(c->longname, row.longname);
        EXPECT_EQ(Ended(c->channels), row.channels);
        EXPECT_EQ(Ended(c->samplerates), row.rates);
    }
}

// The table covers 0 to 27, so -1 and 28 are its nearest neighbours on either side. The last value
// is the smallest int, written as a subtraction because 2147483648 doesn't fit an int and the list
// needs one common type.
TEST(Capabilities, TypeOutsideTheTableGetsAnEmptyEntry) {
    for (int type : {-1, 28, 255, 1000, -2147483647 - 1}) {
        SCOPED_TRACE(type);
        const EncoderCapabilities *c = GetEncoderCapabilities(type, 0);
        // An unknown type yields an entry with empty names and lists rather than null, so a caller
        // can read it like the others.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->channels[0], 0);
        EXPECT_EQ(c->samplerates[0], 0);
        EXPECT_STREQ(c->name, "");
        EXPECT_STREQ(c->longname, "");
    }
}

// The order is part of what is checked: it doesn't follow the ids, which run 32, 38, 34 and so on.
// The id -1 closes the table, since 0 is a real entry.
TEST(Capabilities, ProtocolTableInMenuOrder) {
    const std::vector<std::pair<int, std::string>> expected = {
        {32, "RTP"},
        {38, "SC-RTP"},
        {34, "SIP"},
        {40, "Audio/Video via RTP"},
        {41, "Audio/Video via SC-RTP"},
        {35, "RTP Multicast receiver"},
        {36, "RTP Multicast source"},
        {2, "SHOUTcast"},
        {0, "Icecast"},
    };
    const ProtocolEntry *p = GetProtocols(31);
    size_t i = 0;
    for (; p[i].id != -1; ++i) {
        // Keeps expected[i] in range when the engine's table is longer than nine entries or lacks
        // its end mark. A shorter table is caught by the count after the loop.
        ASSERT_LT(i, expected.size());
        EXPECT_EQ(p[i].id, expected[i].first);
        EXPECT_EQ(std::string(p[i].name), expected[i].second);
    }
    EXPECT_EQ(i, expected.size());
}

// Turns kbit/s into the bit/s the engine returns, so 24 becomes 24000.
std::vector<int> K(std::initializer_list<int> kbits) {
    std::vector<int> out;
    for (int k : kbits) {
        out.push_back(k * 1000);
    }
    return out;
}

// One query and the full list it should return, with the rate in Hz and the bitrates in bit/s.
struct BitrateRow {
    int type;
    int channels;
    int rate;
    std::vector<int> expected;
};

// The rows sit on both sides of each switch in the MP2 lists. In mono, 24000 still gets the list
// up to 128 kbit/s, 24001 the one up to 192, and 32001 the one that starts at 40. In stereo, 31999
// ends at 160 and 32000 goes on to 256. The shortest mono list belongs to 16000 and not to lower
// rates: 8000 gets the same list as 24000.
TEST(Capabilities, EveryBitrateRow) {
    const std::vector<int> mp2Mono16 = K({24, 32, 40, 48, 56, 64});
    const std::vector<int> mp2MonoTo24 = K({24, 32, 40, 48, 56, 64, 80, 96, 112, 128});
    const std::vector<int> mp2MonoTo32 = K({24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192});
    const std::vector<int> mp2MonoHigh = K({40, 48, 56, 64, 80, 96, 112, 128, 160, 192});
    const std::vector<int> mp2Stereo = K({112, 128, 160, 192, 224, 256});
    const std::vector<int> mp2Stereo48 = K({112, 128, 160, 192, 224, 256, 320, 384});
    const std::vector<int> mp2StereoHalfRate = K({112, 128, 160});
    const std::vector<int> opusLow = K({16, 24, 32, 40, 48, 56, 64});
    const std::vector<int> opusMono = K({16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192});
    const std::vector<int> opusStereo = K({64, 80, 96, 112, 128, 160, 192, 224, 256});
    const std::vector<int> opusStereo48 = K({64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384});
    // A type without bitrates answers with the single value -1, not with an empty vector.
    const std::vector<int> none = {-1};

    // Some types have one bitrate computed from the rate. L16 gives 44100 * 16 * 2 = 1411200 and
    // L24 gives 48000 * 24 * 2 = 2304000. The type 11 rows come to 5.25 bits per mono frame, 48000
    // * 5.25 = 252000, and 10.25 per stereo frame. The query also answers for combinations the
    // capability table doesn't list, such as type 9 with two channels at 44100.
    const std::vector<BitrateRow> rows = {
        {0, 1, 16000, mp2Mono16},
        {0, 1, 22050, mp2MonoTo24},
        {0, 1, 24000, mp2MonoTo24},
        {0, 1, 8000, mp2MonoTo24},
        {0, 1, 24001, mp2MonoTo32},
        {0, 1, 32000, mp2MonoTo32},
        {0, 1, 32001, mp2MonoHigh},
        {0, 1, 44100, mp2MonoHigh},
        {0, 1, 48000, mp2MonoHigh},
        {0, 2, 16000, mp2StereoHalfRate},
        {0, 2, 24000, mp2StereoHalfRate},
        {0, 2, 31999, mp2StereoHalfRate},
        {0, 2, 32000, mp2Stereo},
        {0, 2, 44100, mp2Stereo},
        {0, 2, 48000, mp2Stereo48},
        {3, 1, 44100, K({12, 14, 16, 20, 24, 32, 40, 48, 56, 64})},
        {3, 2, 48000, K({12, 14, 16, 20, 24, 32, 40, 48, 56, 64})},
        {4, 2, 48000, K({18, 24, 32, 40, 48, 56, 64})},
        {7, 1, 48000, K({64})},
        {8, 1, 48000, K({64})},
        {9, 2, 44100, K({64})},
        {10, 1, 48000, {768000}},
        {10, 2, 44100, {1411200}},
        {11, 1, 44100, {231525}},
        {11, 1, 48000, {252000}},
        {11, 2, 48000, {492000}},
        {12, 1, 48000, {276000}},
        {12, 2, 96000, {1080000}},
        {16, 1, 48000, {51200}},
        {16, 1, 44100, {47040}},
        {16, 1, 44101, {47041}}, // 44101 * 512 / 480 = 47041.06 -> rounded toward zero
        {18, 1, 48000, opusLow},
        {19, 1, 48000, opusLow},
        {20, 1, 48000, opusMono},
        {20, 2, 44100, opusStereo},
        {20, 2, 48000, opusStereo48},
        {21, 2, 48000, {2304000}},
        {21, 1, 192000, {4608000}},
        {22, 1, 48000, K({56, 64, 80, 96, 128, 192, 256})},
        {22, 2, 48000, K({96, 128, 192, 256, 384})},
        {23, 1, 48000, K({50, 64, 80, 96, 128, 192})},
        {23, 2, 48000, K({76, 96, 128, 192, 256, 384})},
        {24, 1, 48000, K({18, 24, 32, 40, 48, 56, 64})},
        {24, 2, 48000, K({32, 40, 48, 56, 64, 80, 96, 128})},
        {25, 2, 48000, K({32, 40, 48, 56, 64, 80, 96, 128, 192})},
        {1, 1, 48000, none},
        {2, 2, 48000, none},
        {5, 1, 48000, none},
        {6, 1, 48000, none},
        {13, 1, 48000, none},
        {14, 1, 48000, none},
        {15, 1, 48000, none},
        {17, 1, 48000, none},
        {26, 1, 48000, none},
        {27, 2, 48000, none},
        {-1, 1, 48000, none},
        {99, 1, 48000, none},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << " channels " << row.channels
                                        << " rate " << row.rate);
        // Compares whole vectors, so order and length count as well as the values.
        EXPECT_EQ(GetEncoderBitrates(row.type, row.channels, row.rate), row.expected);
    }
}

// The lists for 24000 and 44100 both have ten entries but are not the same: one runs from 24 to
// 128 kbit/s, the other from 40 to 192.
TEST(Capabilities, Mp2ListLengthsAndEnds) {
    EXPECT_EQ(GetEncoderBitrates(0, 1, 16000).size(), 6u);
    EXPECT_EQ(GetEncoderBitrates(0, 1, 24000).size(), 10u);
    EXPECT_EQ(GetEncoderBitrates(0, 1, 32000).size(), 12u);
    EXPECT_EQ(GetEncoderBitrates(0, 1, 44100).size(), 10u);
    EXPECT_EQ(GetEncoderBitrates(0, 2, 48000).back(), 384000);
    EXPECT_EQ(GetEncoderBitrates(0, 2, 44100).back(), 256000);
}

// Codes outside the listed ones fall into class 0. Class 5 takes 27 and also 28, which is past the
// encoder table, while their neighbours 26 and 29 give 0.
TEST(Capabilities, OemTypeClasses) {
    const std::vector<std::pair<int, int>> rows = {
        {13, 4}, {14, 4}, {15, 1}, {16, 1}, {17, 2}, {18, 2}, {19, 3}, {20, 3}, {27, 5},
        {28, 5}, {12, 0}, {29, 0}, {31, 0}, {0, 0},  {-1, 0}, {21, 0}, {26, 0},
    };
    for (const auto &[code, cls] : rows) {
        EXPECT_EQ(OEMType(code), cls) << "code " << code;
    }
}

} // namespace

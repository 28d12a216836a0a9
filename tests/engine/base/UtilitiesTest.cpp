/*
 * Checks the small helpers for checksums, byte order, waiting and splitting lines into fields. The
 * checksum tests compare fixed sums and show how the running form leads to the one-shot result.
 * GetNext is driven by a position that the caller keeps between calls, and it may write into the
 * line it reads. Split wraps that loop for the tests that only care about the resulting fields.
 */
#include "engine/base/Utilities.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(Crc, KnownValues) {
    const unsigned char abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(crc(abc, 3), 0x352441C2u);
    // With length 0 the pointer is not read, so null is accepted.
    EXPECT_EQ(crc(nullptr, 0), 0u);
    const char *fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(crc(reinterpret_cast<const unsigned char *>(fox), std::strlen(fox)), 0x414FA339u);
}

// The caller supplies the starting value of all ones and the final inversion; update_crc does
// neither. Length 9 leaves out the zero that ends the literal.
TEST(Crc, RunningFormMatchesOneShot) {
    const unsigned char data[] = "123456789";
    uint32_t c = 0xFFFFFFFFu;
    c = update_crc(c, data, 4);
    c = update_crc(c, data + 4, 5);
    EXPECT_EQ(c ^ 0xFFFFFFFFu, crc(data, 9));
    EXPECT_EQ(crc(data, 9), 0xCBF43926u);
}

TEST(ByteSwap, SwapsRtpFields) {
    EXPECT_EQ(xchg32(0x11223344u), 0x44332211u);
    EXPECT_EQ(xchg32(xchg32(0xDEADBEEFu)), 0xDEADBEEFu);
    EXPECT_EQ(xchg16(0x1234u), 0x3412u);
    EXPECT_EQ(xchg16(0xABCD1234u), 0x3412u) << "only the low half counts";
}

TEST(Sleep, WaitsAboutTheTime) {
    const auto start = std::chrono::steady_clock::now();
    mysleep(20);
    // One millisecond of slack allows for timer rounding. There is no upper limit, since a busy
    // machine may wake the thread late.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(19));
}

// Works on a copy because GetNext puts a zero over the separator. The loop includes pos == end so
// that a trailing comma yields one more empty field: ",," moves the position to 1, 2 and 3 and
// gives three fields.
std::vector<std::string> Split(std::string line, int fieldBytes = 256) {
    std::vector<char> buf(line.begin(), line.end());
    buf.push_back('\0');
    const int end = static_cast<int>(line.size());
    std::vector<std::string> fields;
    // Keeps at least one byte, so there is room for the closing zero.
    std::vector<char> field(fieldBytes > 0 ? fieldBytes : 1);
    int pos = 0;
    while (pos <= end) {
        const int before = pos;
        const int n = GetNext(buf.data(), &pos, field.data(), fieldBytes, end);
        EXPECT_GT(pos, before) << "every call consumes";
        EXPECT_EQ(n, static_cast<int>(std::strlen(field.data())));
        fields.emplace_back(field.data());
        // The position check above doesn't stop the test, so this ends a loop that makes no
        // progress.
        if (fields.size() > 100) {
            break;
        }
    }
    return fields;
}

// A comma inside quotes belongs to the field, and an unclosed quote runs to the end of the line.
// Quotes in the middle of a field are dropped.
TEST(GetNext, FieldRules) {
    struct Row {
        std::string line;
        std::vector<std::string> fields;
    };
    const std::vector<Row> rows = {
        {"a,\"\"b,c\"\",'d'", {"a", "b,c", "d"}},
        {"\"\",x", {"", "x"}},
        {"plain", {"plain"}},
        {"o\"'dd,\"quo'ted\",", {"odd", "quoted", ""}},
        {",,", {"", "", ""}},
        {"\"unterminated,still", {"unterminated,still"}},
        {"\"\"\"", {""}},
        {"", {""}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(Split(row.line), row.fields);
    }
}

TEST(GetNext, WritesTheStopCharacterAndMovesPastIt) {
    char line[] = "ab,cd";
    char field[8];
    int pos = 0;
    GetNext(line, &pos, field, sizeof field, 5);
    EXPECT_STREQ(field, "ab");
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(line[2], '\0');
    GetNext(line, &pos, field, sizeof field, 5);
    EXPECT_STREQ(field, "cd");
    // The last field has no comma to pass, yet the position still ends one beyond the end, 5 + 1,
    // which is how a caller knows it is done.
    EXPECT_EQ(pos, 6);
}

TEST(GetNext, FieldTooLongComesBackEmptyAndIsConsumed) {
    // Seven characters fit an 8-byte field, eight do not.
    EXPECT_EQ(Split("1234567,x", 8), (std::vector<std::string>{"1234567", "x"}));
    EXPECT_EQ(Split("12345678,x", 8), (std::vector<std::string>{"", "x"}));
    // The quoted comma counts toward the eight characters, and it doesn't split the field even
    // when the text is too long.
    EXPECT_EQ(Split("\"12,45678\",x", 8), (std::vector<std::string>{"", "x"}));
    // One byte holds just the closing zero, so both fields come back empty but are still consumed.
    EXPECT_EQ(Split("a,b", 1), (std::vector<std::string>{"", ""}));
}

TEST(GetNext, NeverReadsPastTheGivenEnd) {
    // The end is before a quote and a comma that must not be seen.
    char line[] = "\"abc\",zzz";
    char field[16];
    int pos = 0;
    GetNext(line, &pos, field, sizeof field, 3);
    EXPECT_STREQ(field, "ab");
    EXPECT_EQ(pos, 4);
    // The explicit length compares all nine characters, so a zero written among them would show.
    EXPECT_EQ(std::string(line, 9), std::string("\"abc\",zzz", 9)) << "nothing written";
}

} // namespace

// The scrambler against the table its independent reference made, and the
// round trip of every Latin-1 character under both keys.
#include "settings/CredentialScrambler.h"
#include "tests/settings/ScramblerTable.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using settingstest::ScramblerCases;
using settingstest::UseKeyOf;

std::string Printable(const QString &text) {
    std::string out;
    for (QChar c : text) {
        const ushort code = c.unicode();
        out += code >= 0x20 && code < 0x7f ? std::string(1, static_cast<char>(code))
                                           : "\\u" + QString::number(code, 16).toStdString();
    }
    return out;
}

TEST(CredentialScrambler, MatchesTheReferenceTable) {
    int compared = 0;
    for (const QJsonObject &row : ScramblerCases()) {
        const QString op = row.value("op").toString();
        const QString input = row.value("input").toString();
        SCOPED_TRACE(op.toStdString() + " " + row.value("why").toString().toStdString() + ": " +
                     Printable(input));
        // The functions under test take no key argument; they work with the shared UUIDbuf, so the
        // row's key has to be set before the call.
        UseKeyOf(row);
        const QString expected = row.value("output").toString();
        if (op == "encrypt") {
            EXPECT_EQ(Printable(ScrambleCredential(input)), Printable(expected));
        } else if (op == "decrypt") {
            EXPECT_EQ(Printable(UnscrambleCredential(input)), Printable(expected));
        } else if (op == "decryptCSV") {
            EXPECT_EQ(Printable(UnscrambleCredentialEntry(input)), Printable(expected));
        } else {
            // A row with another operation is passed over and does not count as compared.
            continue;
        }
        ++compared;
    }
    // Keeps the test from passing on an empty or cut-down table, where the loop would compare
    // little or nothing.
    EXPECT_GE(compared, 40);
}

TEST(CredentialScrambler, TheZeroKeyScramblesAAs032) {
    std::memset(UUIDbuf, 0, sizeof UUIDbuf);
    // The leading zero belongs to the result: each character takes exactly three digits, which
    // lets the text be split again without separators.
    EXPECT_EQ(ScrambleCredential("a"), "032");
}

TEST(CredentialScrambler, EveryLatin1CharacterComesBackAtEveryLength) {
    const unsigned char machineId[16] = {0x5f, 0x4d, 0xcc, 0x3b, 0x5a, 0xa7, 0x65, 0xd6,
                                         0x1d, 0x83, 0x27, 0xde, 0xb8, 0x82, 0xcf, 0x99};
    // Each pass sets the whole key anew, so neither depends on what an earlier test left in
    // UUIDbuf.
    for (bool zeroKey : {true, false}) {
        SCOPED_TRACE(zeroKey ? "zero key" : "machine-id key");
        std::memcpy(UUIDbuf, machineId, sizeof UUIDbuf);
        if (zeroKey) {
            std::memset(UUIDbuf, 0, sizeof UUIDbuf);
        }
        // The padding gives lengths from 1 to 24: code 0 stands alone, code 23 follows 23 letters,
        // and code 24 stands alone again.
        for (int code = 0; code < 256; ++code) {
            // The key position depends on the length: try every one of them.
            const QString plain = QString(code % 24, QLatin1Char('p')) + QChar(code);
            const QString scrambled = ScrambleCredential(plain);
            // Code 0 counts as a character too, since QString keeps its length apart from its
            // content.
            ASSERT_EQ(scrambled.size(), plain.size() * 3);
            for (QChar c : scrambled) {
                ASSERT_TRUE(c.isDigit()) << Printable(scrambled);
            }
            // Stops at the first failing character and prints its code, as the character itself
            // may not be printable.
            ASSERT_EQ(UnscrambleCredential(scrambled), plain) << code;
        }
    }
}

// The key position moves with the length: equal starts only when the
// lengths differ by a multiple of 24.
TEST(CredentialScrambler, TheSameCharacterScramblesByTheTextsLength) {
    const unsigned char machineId[16] = {0x5f, 0x4d, 0xcc, 0x3b, 0x5a, 0xa7, 0x65, 0xd6,
                                         0x1d, 0x83, 0x27, 0xde, 0xb8, 0x82, 0xcf, 0x99};
    std::memcpy(UUIDbuf, machineId, sizeof UUIDbuf);
    // The first three digits belong to the first character. The texts compared have lengths 1, 25
    // and 2: 25 differs from 1 by 24 and gives the same digits, 2 does not.
    const QString one = ScrambleCredential("x").left(3);
    EXPECT_EQ(ScrambleCredential("x" + QString(24, 'y')).left(3), one);
    EXPECT_NE(ScrambleCredential("xy").left(3), one);
}

} // namespace

// The versions file and the order of versions, as pure functions.
#include "settings/VersionsFile.h"

#include <gtest/gtest.h>

namespace {

struct Order {
    const char *newer;
    const char *older;
    int expected;
};

TEST(VersionOrder, PartsCompareAsNumbersWithTheShorterPaddedWithZeros) {
    const Order rows[] = {
        {"4.2.10", "4.2.9", 1},
        {"4.2.1", "4.2.1", 0},
        // The number of parts decided first before: 5 was older than 4.9.9
        // and 4.3 older than 4.2.1.
        {"5", "4.9.9", 1},
        {"4.9.9", "5", -1},
        {"4.3", "4.2.1", 1},
        {"4.2.1", "4.3", -1},
        {"4.2", "4.2.0", 0},
        {"4.2.0.0", "4.2", 0},
        {"4.2.1", "4.2", 1},
        // A part that is no number counts 0.
        {"4.2b.1", "4.0.1", 0},
        {"4..1", "4.0.1", 0},
        {"", "0", 0},
        {"99999999999999999999", "1", -1},
        {"0", "0", 0},
        {"99.0.0", "0", 1},
    };
    for (const Order &row : rows) {
        EXPECT_EQ(CompareVersions(row.newer, row.older), row.expected)
            << row.newer << " against " << row.older;
    }
}

TEST(VersionsFile, FirstKeysCountAndHistoryKeepsOnlyNewerVersionsInFileOrder) {
    const QByteArray file = "# Orvi Live FL\n"
                            "version=\"4.3.0\"\n"
                            "download=\"https://example.com/orvi.dmg\"\n"
                            "instructions=\"Quit first.\"\n"
                            "history_4.2.0=\"Old.\" history_4.2.1=\"Same.\"\n"
                            "history_4.3.0=\"Two\nlines.\"\n"
                            "history_5=\"Five\u00e9.\"\n"
                            "version=\"9.9.9\"\n";
    const VersionsFileContent content = ParseVersionsFile(file, "4.2.1");
    EXPECT_TRUE(content.hasVersion);
    EXPECT_EQ(content.version, "4.3.0");
    EXPECT_TRUE(content.hasDownload);
    EXPECT_EQ(content.download, "https://example.com/orvi.dmg");
    EXPECT_EQ(content.instructions, "Quit first.");
    EXPECT_EQ(content.history, QString::fromUtf8("4.3.0Two\nlines.5Five\u00e9."));
}

TEST(VersionsFile, MissingKeysAndUnclosedValues) {
    VersionsFileContent content = ParseVersionsFile("nothing here", "4.2.1");
    EXPECT_FALSE(content.hasVersion);
    EXPECT_FALSE(content.hasDownload);
    EXPECT_EQ(content.instructions, DefaultUpdateInstructions());
    EXPECT_TRUE(content.history.isEmpty());

    // A value runs to the end of the file when its quote never closes.
    content = ParseVersionsFile("version=\"5.0", "4.2.1");
    EXPECT_EQ(content.version, "5.0");
    // A key without its opening quote is no entry.
    content = ParseVersionsFile("version=5.0 history_5=x history_6=\"six\"", "4.2.1");
    EXPECT_FALSE(content.hasVersion);
    EXPECT_EQ(content.history, "6six");
    // An empty download is given and empty.
    content = ParseVersionsFile("download=\"\"", "4.2.1");
    EXPECT_TRUE(content.hasDownload);
    EXPECT_TRUE(content.download.isEmpty());
    // A name without "=" ends the history.
    content = ParseVersionsFile("history_7", "4.2.1");
    EXPECT_TRUE(content.history.isEmpty());
}

} // namespace

// The texts made of addresses and discovery options, case by case.
#include "stations/DownloadAddresses.h"

#include <gtest/gtest.h>

namespace {

TEST(DownloadAddresses, FileNameIsTheLastPartWithoutQueryOrFragment) {
    const std::pair<const char *, const char *> cases[] = {
        {"http://h/dir/book.csv", "book.csv"},
        {"http://h/book.csv?v=2.csv", "book.csv"},
        {"http://h/book.csv#top.csv", "book.csv"},
        {"http://h/a?next=/x/y.csv", "y.csv"}, // the last "/" may sit in the query
        {"http://h/?n=.csv", ""},
        {"http://h/..", ""},
        {"http://h/.?.csv", ""},
        {"http://h/a\\b.csv", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DownloadFileName(c.first), QString(c.second)) << c.first;
    }
}

TEST(DownloadAddresses, UserInfoLeavesEveryAddressInAText) {
    // The first address holds two "@": the account runs up to the last one before the host, so
    // cutting at the first would leave "ss@h:80".
    EXPECT_EQ(WithoutUserInfo("Error transferring http://u:p@ss@h:80/b.csv - no; see "
                              "https://me@other/x"),
              "Error transferring http://h:80/b.csv - no; see https://other/x");
    EXPECT_EQ(WithoutUserInfo("mail me@example.org"), "mail me@example.org");
}

TEST(DownloadAddresses, ServicesAreSameBySchemeHostAndPort) {
    // A missing port counts as the scheme's default, here 80, and the path plays no part.
    EXPECT_TRUE(SameService(QUrl("http://h/a.csv"), QUrl("http://h:80/svc/b.csv")));
    EXPECT_FALSE(SameService(QUrl("http://h/a.csv"), QUrl("https://h/a.csv")));
    EXPECT_FALSE(SameService(QUrl("http://h:81/a.csv"), QUrl("http://h/a.csv")));
    EXPECT_FALSE(SameService(QUrl(""), QUrl("http://h/a.csv")));
}

TEST(DownloadAddresses, OptionFileNamesStayInTheFolderAndWithinTheNameLimit) {
    EXPECT_EQ(OptionFileName("News/Sport"), "News_Sport.xml");
    EXPECT_EQ(OptionFileName("..\\..\\x"), ".._.._x.xml");
    EXPECT_EQ(OptionFileName(QString("a") + QChar(0x0a) + "b" + QChar(0x7f)), "a_b_.xml");
    EXPECT_EQ(OptionFileName("Drive Time"), "Drive Time.xml");
    // The limit is 255 bytes with the suffix: 251 + 4 for ".xml" just fits, 252 gives 256 and an
    // empty result.
    EXPECT_EQ(OptionFileName(QString(251, 'x')), QString(251, 'x') + ".xml");
    EXPECT_EQ(OptionFileName(QString(252, 'x')), QString());
    // Bytes count, not characters: "é" is two.
    EXPECT_EQ(OptionFileName(QString(126, QChar(0xe9))), QString());
}

TEST(DownloadAddresses, FormEncodingKeepsOnlyTheUnreservedSet) {
    EXPECT_EQ(FormEncoded("a-z.A_Z~09"), "a-z.A_Z~09");
    // A space becomes "%20", not "+", and "é" is encoded as its two UTF-8 bytes.
    EXPECT_EQ(FormEncoded("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
}

} // namespace

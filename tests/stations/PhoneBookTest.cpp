/*
 * Exercises PhoneBook as an in-memory list of stations that are addressed by index, each entry
 * carrying its last use, presence state and file name beside the station record. Entries go in
 * through AddProfile, which also changes the caller's record, and are then looked up, replaced,
 * removed or given a presence state. Indexes shift on removal, so the tests check that the extra
 * data moves with its station and doesn't stay behind at the old position.
 */
#include "stations/PhoneBook.h"

#include "tests/stations/SampleBook.h"
#include "tests/stations/StationDump.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Starts from a zeroed record, so answerMode is 0 and the change that AddProfile makes is visible.
// The default protocol 34 is one that presence updates apply to.
StationProfile Named(const std::string &name, const std::string &server = "", int protocol = 34) {
    StationProfile s{};
    SetText(s.name, name);
    SetText(s.server, server);
    s.protocol = protocol;
    return s;
}

TEST(PhoneBook, GroupIsCutAtItsLastDotAndKnownBooksAreMarked) {
    struct Case {
        QByteArray fileName;
        std::optional<QByteArray> group;
        QByteArray shown;
        bool known;
    };
    // The file name stands in when no group is given, and either text is cut at its last dot:
    // "radio.example.csv" keeps "radio.example", a given "Radio.example" becomes "Radio", and
    // ".csv" leaves nothing. The known mark depends on the resulting group, compared with case, so
    // known.csv with the group Radio isn't marked while list.xml with the group known is.
    const std::vector<Case> cases = {
        {"local.csv", std::nullopt, "local", false},
        {"URI.csv", QByteArray("Web links"), "Web links", false},
        {"known.csv", std::nullopt, "known", true},
        {"known.csv", QByteArray("Radio"), "Radio", false},
        {"list.xml", QByteArray("known"), "known", true},
        {"radio.example.csv", std::nullopt, "radio.example", false},
        {"Radio.example", QByteArray("Radio.example"), "Radio", false},
        {"noextension", std::nullopt, "noextension", false},
        {".csv", std::nullopt, "", false},
        {"Known.csv", std::nullopt, "Known", false},
    };
    for (const Case &c : cases) {
        const PhoneBook book(c.fileName, "https://example.org/book.csv", c.group);
        EXPECT_EQ(book.group(), c.shown) << c.fileName.constData();
        EXPECT_EQ(book.known(), c.known) << c.fileName.constData();
        EXPECT_EQ(book.fileName(), c.fileName);
        EXPECT_EQ(book.source(), "https://example.org/book.csv");
        EXPECT_EQ(book.entryCount(), 0);
        EXPECT_FALSE(book.expanded());
    }
}

TEST(PhoneBook, AddingGivesEveryEntrySymmetricAnswersUpTo1000) {
    PhoneBook book("local.csv", "local.csv");
    for (int i = 0; i < PhoneBook::kMaxEntries; ++i) {
        // AddProfile takes a pointer and writes to the record, so each round needs a modifiable
        // station of its own.
        StationProfile s = Named("S" + std::to_string(i));
        ASSERT_EQ(book.AddProfile(&s), 0) << i;
    }
    StationProfile extra = Named("Extra");
    // A full book answers 1 where success is 0, and the count stays at the limit.
    EXPECT_EQ(book.AddProfile(&extra), 1);
    EXPECT_EQ(extra.answerMode, 0); // a refused record is not touched
    EXPECT_EQ(book.entryCount(), 1000);
    EXPECT_STREQ(book.entry(999)->station.name, "S999");

    PhoneBook small("URI.csv", "URI.csv", QByteArray("Web links"));
    StationProfile s = Named("Studio");
    s.answerMode = 0;
    ASSERT_EQ(small.AddProfile(&s), 0);
    EXPECT_EQ(s.answerMode, 255); // the caller's own record too
    const PhoneBookEntry *e = small.entry(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->station.answerMode, 255);
    EXPECT_EQ(e->lastUsed, QString());
    EXPECT_EQ(e->presenceState, kPresenceNotWatched);
    // Reading outside the book gives null on either side, so callers can probe an index. Removing
    // and replacing are stricter and assert.
    EXPECT_EQ(small.entry(1), nullptr);
    EXPECT_EQ(small.entry(-1), nullptr);
}

TEST(PhoneBook, RemovingMovesTheLaterEntriesWithTheirLastUseAndPresence) {
    PhoneBook book("local.csv", "local.csv");
    for (const char *name : {"A", "B", "C"}) {
        StationProfile s = Named(name);
        book.AddProfile(&s);
    }
    book.entry(1)->lastUsed = "01.02.24 10:00";
    book.entry(1)->presenceState = 1;
    book.entry(2)->lastUsed = "02.02.24 11:00";
    book.entry(2)->presenceState = kPresenceNoState;

    book.RemoveProfile(0);
    ASSERT_EQ(book.entryCount(), 2);
    EXPECT_STREQ(book.entry(0)->station.name, "B");
    EXPECT_EQ(book.entry(0)->lastUsed, "01.02.24 10:00");
    EXPECT_EQ(book.entry(0)->presenceState, 1);
    EXPECT_STREQ(book.entry(1)->station.name, "C");
    EXPECT_EQ(book.entry(1)->lastUsed, "02.02.24 11:00");
    EXPECT_EQ(book.entry(1)->presenceState, kPresenceNoState);

    // Index 1 now means C, which was at 2 before the first removal. An index held across a removal
    // has to be looked up again.
    book.RemoveProfile(1);
    ASSERT_EQ(book.entryCount(), 1);
    EXPECT_STREQ(book.entry(0)->station.name, "B");
}

TEST(PhoneBook, ReplacingKeepsTheRecordAsGivenAndForgetsUseAndPresence) {
    PhoneBook book("local.csv", "local.csv");
    StationProfile a = Named("A");
    book.AddProfile(&a);
    book.entry(0)->lastUsed = "01.02.24 10:00";
    book.entry(0)->presenceState = 2;
    book.entry(0)->fileName = "radio.csv";

    StationProfile replacement = SampleStations()[3];
    // Set to 0 to show that replacing, unlike adding, doesn't force the answer mode to 255.
    replacement.answerMode = 0;
    book.ReplaceProfile(0, replacement);
    EXPECT_EQ(DumpStation(book.entry(0)->station), DumpStation(replacement));
    EXPECT_EQ(book.entry(0)->station.answerMode, 0);
    EXPECT_EQ(book.entry(0)->lastUsed, QString());
    EXPECT_EQ(book.entry(0)->presenceState, kPresenceNotWatched);
    EXPECT_EQ(book.entry(0)->fileName, "radio.csv") << "the entry stays with its file";
}

TEST(PhoneBook, AnIndexOutsideTheBookAssertsInDebugBuildsAndDoesNothingElse) {
    PhoneBook book("local.csv", "local.csv");
    StationProfile a = Named("A");
    book.AddProfile(&a);
    // In a debug build the statement dies in a child process, so this book is untouched. In a
    // release build it runs right here, and the checks at the end prove that it changed nothing.
    EXPECT_DEBUG_DEATH(book.RemoveProfile(1), "");
    EXPECT_DEBUG_DEATH(book.RemoveProfile(-1), "");
    EXPECT_DEBUG_DEATH(book.ReplaceProfile(1, Named("B")), "");
    ASSERT_EQ(book.entryCount(), 1);
    EXPECT_STREQ(book.entry(0)->station.name, "A");
}

TEST(PhoneBook, EmptyingRemovesEveryEntry) {
    PhoneBook book("URI.csv", "URI.csv", QByteArray("Web links"));
    for (const char *name : {"A", "B"}) {
        StationProfile s = Named(name);
        book.AddProfile(&s);
    }
    book.entry(0)->lastUsed = "x";
    book.EmptyPhonebook();
    EXPECT_EQ(book.entryCount(), 0);
    EXPECT_TRUE(book.entries().empty());
    StationProfile again = Named("C");
    EXPECT_EQ(book.AddProfile(&again), 0);
    // The new entry takes the place of the one marked "x" and must start without that mark.
    EXPECT_EQ(book.entry(0)->lastUsed, QString());
}

TEST(PhoneBook, FindingByNameIsByteExactAndByServerIgnoresCase) {
    PhoneBook book("local.csv", "local.csv");
    // Two entries share a name to show that the lowest index wins. The second has its name in
    // UTF-8 but its server in Latin-1, where \xd6 is the capital of the letter searched for below.
    for (StationProfile s : {Named("Studio", "studio@sip.example.org"),
                             Named("Studio K\xc3\xb6ln", "K\xd6LN@sip.example.org"),
                             Named("Studio", "second@sip.example.org")}) {
        book.AddProfile(&s);
    }
    EXPECT_EQ(book.FindProfile("Studio"), 0);
    EXPECT_EQ(book.FindProfile("studio"), -1);
    EXPECT_EQ(book.FindProfile("Studio "), -1);
    EXPECT_EQ(book.FindProfile(QString::fromUtf8("Studio K\xc3\xb6ln")), 1);
    EXPECT_EQ(book.FindProfile(""), -1);

    EXPECT_EQ(book.FindProfileServer("SECOND"), 2);
    EXPECT_EQ(book.FindProfileServer(QString::fromUtf8("k\xc3\xb6ln@")), 1); // a Latin-1 server
    // The search text may stand anywhere in the server. This one occurs in all three entries, so
    // the first is returned.
    EXPECT_EQ(book.FindProfileServer("example.org"), 0);
    EXPECT_EQ(book.FindProfileServer("nowhere"), -1);
}

TEST(PhoneBook, PresenceGoesToTheSipEntriesWatchedAsTheAddress) {
    PhoneBook book("local.csv", "local.csv");
    for (StationProfile s :
         {Named("Number", "1234"), Named("Studio", "studio@sip.example.org:5061"),
          Named("Video", "1234", 39), Named("RTP", "1234", 32),
          Named("Other host", "1234@other.org"), Named("Colon first", ":1234")}) {
        book.AddProfile(&s);
    }
    EXPECT_EQ(book.setPresenceFromSIPDestination("1234@sip.example.org", "sip.example.org", 1),
              (QList<int>{0, 2}));
    EXPECT_EQ(book.entry(0)->presenceState, 1);
    EXPECT_EQ(book.entry(2)->presenceState, 1);
    EXPECT_EQ(book.entry(3)->presenceState, kPresenceNotWatched);
    EXPECT_EQ(book.entry(4)->presenceState, kPresenceNotWatched);

    // The entry's port 5061 is left out of the comparison. Its server already names a host, so
    // "elsewhere" plays no part.
    EXPECT_EQ(book.setPresenceFromSIPDestination("studio@sip.example.org", "elsewhere", 6),
              (QList<int>{1}));
    EXPECT_EQ(book.entry(1)->presenceState, 6);
    // A colon in first place doesn't start a port: ":1234" is kept whole and completed to
    // ":1234@sip".
    EXPECT_EQ(book.setPresenceFromSIPDestination(":1234@sip", "sip", 5), (QList<int>{5}));
    // Unlike the server search, this comparison respects case.
    EXPECT_TRUE(book.setPresenceFromSIPDestination("STUDIO@sip.example.org", "x", 2).isEmpty());
}

} // namespace

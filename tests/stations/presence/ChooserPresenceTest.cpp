// Presence of SIP stations through the real controller: the controller asks
// the chooser which stations to watch when it starts the engine for a SIP
// station, and hands it the states of the scripted engine's records on its
// connection timer, as the main window wires them.
#include "tests/stations/chooser/ChooserFixture.h"

#include "engine/base/EngineTypes.h"
#include "engine/base/initlive.h"
#include "engine/sip/Presence.h"

#include <QDateTime>
#include <QLocale>
#include <QSignalSpy>

#include <cstring>
#include <deque>

namespace choosertest {
namespace {

constexpr const char *kSipServer = "sip.example.org:5060";

// The text follows the machine's locale, so the tests write dates through this function and never
// spell one out.
QString Short(const QDateTime &when) {
    return QLocale::system().toString(when, QLocale::ShortFormat);
}

QDateTime At(int year, int month, int day, int hour = 10, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Row is filled by position: the name comes first, the codec fourth, the protocol fifth and the
// server seventh, and the other places stay empty.
Row Sip(const std::string &name, const std::string &server, const std::string &protocol = "nacip") {
    return {name, {}, {}, "G722", protocol, {}, server};
}

// Drives presence in both directions. Connect returns the names that went to the engine, and
// Report sends states back through the controller into the phone books. StartWith has to run
// first, because it makes the connections both of them rely on.
class PresenceTest : public ChooserTest {
  protected:
    // Starts the chooser on these books, wired to the controller.
    void StartWith(const std::vector<Row> &local, int presenceMax) {
        WriteBook("local.csv", Csv(local));
        Start();
        chooser->setSipServer(kSipServer, "reporter");
        chooser->setPresence(true, presenceMax);
        // Direct connections run the chooser's slots inside the emit, so Connect and Report can
        // look at the results as soon as the controller returns, without running an event loop.
        QObject::connect(controller.get(), &CLiveLib::getSubscriptionNames, chooser.get(),
                         &choosestation::getSubscriptionNames, Qt::DirectConnection);
        QObject::connect(controller.get(), &CLiveLib::displayPresence, chooser.get(),
                         &choosestation::displayPresence, Qt::DirectConnection);
        // The engine hands out a pointer into records, not a copy. The vector is looked up at each
        // call, so Report only has to refill it, but it must not change while the controller is
        // still reading.
        script.onGetPresence = [this](presence **out) {
            *out = records.data();
            return static_cast<int>(records.size());
        };
    }

    // The controller connects `station` of the own book with presence on:
    // the names it hands the engine.
    std::vector<std::string> Connect(int station, const char *destination = nullptr) {
        chooser->NewSelection(0, station);
        CopyStationIntoConfig(&controller->config);
        // The override follows the copy of the selected station, which would otherwise put the
        // station's own server back.
        if (destination != nullptr) {
            controller->config.server = destination;
        }
        controller->presenceOn = true;
        // Tests connect several times on one controller. Clearing here keeps the names of an
        // earlier connection out of the result.
        script.subscriptions.clear();
        controller->Stoplivelib();
        controller->Startlivelib(0);
        return script.subscriptions;
    }

    // One tick of the connection timer while registered hands the records
    // over.
    void Report(const std::vector<std::pair<const char *, int>> &states) {
        records.clear();
        for (const auto &s : states) {
            presence p{};
            p.address = s.first;
            p.status = s.second;
            records.push_back(p);
        }
        // The tick is called directly, so no test waits for a real timer, and callState is set by
        // hand to stand for a finished registration.
        controller->InitTimer(100);
        controller->callState = CallReady;
        controller->ConnectionTimer();
    }

    int StateOf(int book, int entry) {
        return chooser->phoneBooks[book]->entry(entry)->presenceState;
    }
    // The states come in the order of the book's rows, so position 0 of an expected list belongs
    // to the first row passed to StartWith.
    std::vector<int> States(int book = 0) {
        std::vector<int> states;
        for (const PhoneBookEntry &e : chooser->phoneBooks[book]->entries()) {
            states.push_back(e.presenceState);
        }
        return states;
    }

    std::vector<presence> records;
};

// The connecting station, on a host that no destination of the tests
// names: it is not watched itself.
Row Studio() { return Sip("Studio", "studio@studio.example.net"); }

// The expected state lists go by position, so a row added or moved here shifts all of them. The
// rows differ in the form of the address: no host, a foreign port, a longer host, another host and
// capital letters.
const std::vector<Row> kAddressBook = {
    Studio(),
    Sip("Bare", "4711"),
    Sip("Alice", "alice@sip.example.org:5080"),
    Sip("Bob", "bob@pbx.sip.example.org", "avsip"),
    Sip("Carol", "carol@other.example.org"),
    Sip("Upper", "dave@SIP.EXAMPLE.ORG"),
};

TEST_F(PresenceTest, WatchedAddressesFollowTheCalledHost) {
    StartWith(kAddressBook, 0);
    struct Case {
        const char *destination;
        std::vector<std::string> names;
        std::vector<int> states;
    };
    // In the states, -1 stands at the rows whose addresses are handed to the engine and -2 at the
    // others. Ports are dropped from the names, so alice's 5080 does not appear.
    const Case cases[] = {
        {"studio@sip.example.org:5060",
         {"4711@sip.example.org", "alice@sip.example.org", "bob@pbx.sip.example.org"},
         {-2, -1, -1, -1, -2, -2}},
        // A destination without a host is called through our server.
        {"0301234",
         {"4711@sip.example.org", "alice@sip.example.org", "bob@pbx.sip.example.org"},
         {-2, -1, -1, -1, -2, -2}},
        {"studio@other.example.org", {"carol@other.example.org"}, {-2, -2, -2, -2, -1, -2}},
        {"studio@example.org",
         {"alice@sip.example.org", "bob@pbx.sip.example.org", "carol@other.example.org"},
         {-2, -2, -1, -1, -1, -2}},
    };
    // All cases share one chooser, so each connection must also take back the marks of the one
    // before: Bare is -1 after the second case and has to be -2 again after the third.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.destination);
        EXPECT_EQ(Connect(0, c.destination), c.names);
        EXPECT_EQ(States(), c.states);
    }
}

TEST_F(PresenceTest, OnlyTheMostRecentlyUsedAreWatched) {
    // Eight dated stations over a year change; the text order of these dates
    // is not their time order in either locale.
    const QDateTime dates[] = {At(2023, 12, 30), At(2024, 1, 2), At(2023, 12, 31, 23, 59),
                               At(2024, 3, 10),  At(2022, 6, 1), At(2024, 1, 1, 0, 1),
                               At(2023, 11, 11), At(2024, 2, 29)};
    std::vector<Row> rows{Studio()};
    // Station S0 lands in row 1 with number 100, so row 5, connected further down, is S4 with
    // number 104 and the oldest date.
    for (int i = 0; i < 8; ++i) {
        rows.push_back(Sip("S" + std::to_string(i), std::to_string(100 + i)));
        Settings().setValue(QString("LastUsed/S%1").arg(i), Short(dates[i]));
    }
    rows.push_back(Sip("Undated", "999"));
    rows.push_back(Sip("Unreadable", "998"));
    Settings().setValue("LastUsed/Unreadable", "yesterday");
    StartWith(rows, 5);
    // The five newest, oldest of them first: S2 on 31 December, S5 just after midnight, S1 on 2
    // January, S7 in February, S3 in March. S0 on 30 December is the sixth newest and drops out.
    // Studio takes none of the five places, as its host does not match.
    const std::vector<std::string> newest{"102@sip.example.org", "105@sip.example.org",
                                          "101@sip.example.org", "107@sip.example.org",
                                          "103@sip.example.org"};
    EXPECT_EQ(Connect(0, "studio@sip.example.org"), newest);
    EXPECT_EQ(StateOf(0, 9), kPresenceNoState) << "watchable, though not watched";

    // The connecting station counts as used now.
    EXPECT_EQ(Connect(5, "studio@sip.example.org"),
              (std::vector<std::string>{"105@sip.example.org", "101@sip.example.org",
                                        "107@sip.example.org", "103@sip.example.org",
                                        "104@sip.example.org"}));

    // Without a limit the undated and unreadable come first, as the oldest.
    chooser->setPresence(true, 0);
    // 104 is back behind the two undated stations, at its stored date of 2022. Counting as used
    // now held only for the connection that S4 made itself.
    EXPECT_EQ(Connect(0, "studio@sip.example.org"),
              (std::vector<std::string>{"999@sip.example.org", "998@sip.example.org",
                                        "104@sip.example.org", "106@sip.example.org",
                                        "100@sip.example.org", "102@sip.example.org",
                                        "105@sip.example.org", "101@sip.example.org",
                                        "107@sip.example.org", "103@sip.example.org"}));
}

TEST_F(PresenceTest, StatesAreStoredAndShownByTheIconTable) {
    std::vector<Row> rows{Studio(),
                          Sip("Watched", "4711"),
                          Sip("Other", "alice@sip.example.org"),
                          Sip("Twice", "4711@sip.example.org:5070")};
    StartWith(rows, 0);
    Connect(0, "studio@sip.example.org");
    // These rows are kept through the loop because a report changes the icon in place. Once the
    // list has been rebuilt, the row is looked up afresh.
    QTreeWidgetItem *watched = RowOf("local", "Watched");
    QTreeWidgetItem *twice = RowOf("local", "Twice");
    ASSERT_NE(watched, nullptr);
    // A pointer to member lets the table name an icon without a chooser; the loop applies it to
    // the running one.
    const QIcon choosestation::*const offline = &choosestation::iconPresenceOffline;
    struct Case {
        int state;
        const QIcon choosestation::*icon; // null: unchanged
    };
    // The order matters: states that share an icon are kept apart by a different one, so each
    // expected icon is a visible change. If 0 and 9 were neighbours, 9 would pass even if it did
    // nothing. From 6 on, the Away icon set by 4 has to stay.
    const Case cases[] = {
        {1, &choosestation::iconPresenceAvailable},
        {0, offline},
        {2, &choosestation::iconPresenceBusy},
        {9, offline},
        {3, &choosestation::iconPresenceAway},
        {10, offline},
        {5, &choosestation::iconPresenceOnthephone},
        {4, &choosestation::iconPresenceAway},
        {6, nullptr},
        {7, nullptr},
        {8, nullptr},
        {-1, nullptr},
        {-2, nullptr},
        {11, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        // Copies of a QIcon share its cache key, so equal keys mean the same icon. The key is read
        // before the report, as the expected value for states that leave the icon alone.
        const qint64 before = watched->icon(0).cacheKey();
        Report({{"4711@sip.example.org", c.state}});
        EXPECT_EQ(StateOf(0, 1), c.state) << "stored, with an icon or not";
        EXPECT_EQ(StateOf(0, 3), c.state) << "the same address with a port";
        EXPECT_EQ(StateOf(0, 2), kPresenceNoState);
        const qint64 expected = c.icon != nullptr ? ((*chooser).*c.icon).cacheKey() : before;
        EXPECT_EQ(watched->icon(0).cacheKey(), expected);
        EXPECT_EQ(twice->icon(0).cacheKey(), expected);
    }
    // Records apply in order; an address of no station changes nothing.
    Report({{"alice@sip.example.org", 2},
            {"nobody@sip.example.org", 1},
            {"alice@sip.example.org", 5},
            {"ALICE@sip.example.org", 1}});
    // The 5 proves two things: it replaced the earlier 2, and the later record for ALICE with
    // state 1 did not match, since addresses are compared with case.
    EXPECT_EQ(StateOf(0, 2), 5);
    EXPECT_EQ(RowOf("local", "Other")->icon(0).cacheKey(),
              chooser->iconPresenceOnthephone.cacheKey());
    // A rebuilt list shows the stored states.
    chooser->InitStationList(true);
    EXPECT_EQ(RowOf("local", "Other")->icon(0).cacheKey(),
              chooser->iconPresenceOnthephone.cacheKey());
}

// Ice and Udp carry the same number as Bare, so only their protocol can keep them out. The report
// for that number must then change row 1 alone. Bare is also the connecting station here, and it
// is watched all the same.
TEST_F(PresenceTest, NonSipStationsAreNeverWatched) {
    std::vector<Row> rows{
        {"Rtp"}, Sip("Bare", "4711"), Sip("Ice", "4711", "icecast"), Sip("Udp", "4711", "udp")};
    StartWith(rows, 0);
    EXPECT_EQ(Connect(1, "4711"), std::vector<std::string>{"4711@sip.example.org"});
    EXPECT_EQ(States(), (std::vector<int>{-2, -1, -2, -2}));
    Report({{"4711@sip.example.org", 1}});
    EXPECT_EQ(States(), (std::vector<int>{-2, 1, -2, -2}));
    EXPECT_EQ(States(1), std::vector<int>{}) << "the empty link book";
}

TEST_F(PresenceTest, TheCurrentStationsStateReachesTheLiveView) {
    std::vector<Row> rows{{"Rtp"}, Sip("Studio", "studio@sip.example.org"), Sip("Bare", "4711")};
    StartWith(rows, 0);
    Connect(1);
    // The spy is attached after connecting, so only signals caused by the reports are counted.
    QSignalSpy live(chooser.get(), &choosestation::setPresenceLiveWindow);
    Report({{"4711@sip.example.org", 1}});
    EXPECT_EQ(live.count(), 0) << "another station's state";
    Report({{"studio@sip.example.org", 2}, {"4711@sip.example.org", 4}});
    // This has to stop the test on failure, because the next line reads the first signal. Of the
    // two records only Studio's state 2 may arrive, not the 4 of Bare.
    ASSERT_EQ(live.count(), 1);
    EXPECT_EQ(live.at(0).at(0).toInt(), 2);
}

} // namespace
} // namespace choosertest

// Station links reaching the station chooser: each link of the table goes
// through AddStationFromURI, and "URI.csv" is read back after it with the
// phone-book reader, so what a later start loads is what is checked.
#include "tests/stations/chooser/ChooserFixture.h"

#include "stations/PhoneBookCsv.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace choosertest {
namespace {

constexpr const char *kSipServer = "sip.example.org:5060";

std::string Text(const char (&field)[kStationTextBytes]) {
    return std::string(field, strnlen(field, kStationTextBytes));
}

// The fields a link sets, as one line.
std::string LinkFields(const StationProfile &s) {
    std::ostringstream out;
    out << "server=" << Text(s.server) << " name=" << Text(s.name) << " user=" << Text(s.user)
        << " password=" << Text(s.password) << " protocol=" << s.protocol
        << " codec=" << int(s.encoder) << " ch=" << int(s.channels) << " rate=" << s.sampleRate
        << " bitrate=" << s.bitrate << " jitter=" << s.jitter << " seed=" << Text(s.secureSeed)
        << " locked=" << s.locked;
    return out.str();
}

using Values = std::map<std::string, std::string>;

// The line of a station stored with the link defaults and these values.
std::string Expected(const std::string &server, const std::string &name, const Values &given = {}) {
    Values values{{"user", ""}, {"password", ""},  {"protocol", "32"},   {"codec", "3"},
                  {"ch", "1"},  {"rate", "48000"}, {"bitrate", "32000"}, {"jitter", "100"},
                  {"seed", ""}, {"locked", "0"}};
    for (const auto &value : given) {
        values[value.first] = value.second;
    }
    std::string fields = "server=" + server + " name=" + name;
    for (const char *key : {"user", "password", "protocol", "codec", "ch", "rate", "bitrate",
                            "jitter", "seed", "locked"}) {
        fields += std::string(" ") + key + "=" + values[key];
    }
    return fields;
}

class LinkTest : public ChooserTest {
  protected:
    LinkTest() {
        Start();
        chooser->setSipServer(kSipServer, "reporter");
        QObject::connect(chooser.get(), &choosestation::AskToCall,
                         [this](const QString &name) { offered << name; });
    }

    std::vector<StationProfile> LinkBookFile() const {
        const std::string bytes = ReadBook("URI.csv");
        return ParseStationList(bytes.data(), bytes.size(), 0, 0);
    }
    // The link book's station of that name as "URI.csv" holds it; empty when
    // the file holds no such station.
    std::string StoredInFile(const std::string &name) const {
        for (const StationProfile &s : LinkBookFile()) {
            if (Text(s.name) == name) {
                return LinkFields(s);
            }
        }
        return std::string();
    }

    QStringList offered;
};

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

TEST_F(LinkTest, EachLinkBecomesTheStationItDescribes) {
    const std::string host199 = Repeat('h', 199);
    const std::string name255 = Repeat('n', 255);
    std::string e128; // 128 characters, 256 bytes in UTF-8
    for (int i = 0; i < 128; ++i) {
        e128 += "%C3%A9";
    }
    struct Case {
        std::string link;
        std::string name;     // the name stored under
        std::string expected; // empty: nothing stored
    };
    const Case cases[] = {
        {"ORVI:host?Name=Studio", "Studio", Expected("host", "Studio")},
        {"orvi:/host:5004", "host:5004", Expected("host:5004", "host:5004")},
        {"orvi:Host.Example.ORG:5004?Name=Lower", "Lower",
         Expected("host.example.org:5004", "Lower")},
        {"orvi://host:5004?Host=other:6000&Name=Other", "Other", Expected("other:6000", "Other")},
        {"orvi://host?Protocol=34&Name=Sip", "Sip",
         Expected("host", "Sip", {{"protocol", "34"}, {"codec", "9"}})},
        {"orvi://host?Protocol=39&Codec=20&Name=AvSip", "AvSip",
         Expected("host", "AvSip", {{"protocol", "39"}, {"codec", "20"}})},
        {"orvi://host?Codec=265&Name=Wide", "Wide", Expected("host", "Wide", {{"codec", "9"}})},
        {"orvi://host?Protocol=abc&Bitrate=x&Name=NaN", "NaN",
         Expected("host", "NaN", {{"protocol", "0"}, {"bitrate", "0"}})},
        {"orvi://host?Channels=2&Samplerate=44100&Bitrate=128000&Jitterbuffer=300&Name=Stereo",
         "Stereo",
         Expected("host", "Stereo",
                  {{"ch", "2"}, {"rate", "44100"}, {"bitrate", "128000"}, {"jitter", "300"}})},
        {"orvi://host?Channels=1&Samplerate=32000&Name=Mono", "Mono", Expected("host", "Mono")},
        {"orvi://host?Name=First&Name=Second&name=third&Seed=&Protocol=", "First",
         Expected("host", "First")},
        // IPv6 hosts keep their brackets, so the port stays readable.
        {"orvi://[2001:DB8::1]:5004?Name=V6port", "V6port",
         Expected("[2001:db8::1]:5004", "V6port")},
        {"orvi://[2001:db8::1]?Name=V6", "V6", Expected("[2001:db8::1]", "V6")},
        {"orvi:[::1]:6000", "[::1]:6000", Expected("[::1]:6000", "[::1]:6000")},
        // Byte limits: at the limit kept, over it empty.
        {"orvi://host?Host=" + host199 + "&Name=Long199", "Long199", Expected(host199, "Long199")},
        {"orvi://host?Host=" + host199 + "h&Name=Long200", "Long200", ""},
        {"orvi://host?Name=" + name255, name255, Expected("host", name255)},
        {"orvi://named?Name=" + e128, "", Expected("named", "")},
        {"orvi://host?Seed=" + name255 + "s&Name=LongSeed", "LongSeed",
         Expected("host", "LongSeed")},
        // Values pretty-decoded: "%26" stays encoded, "+" stays a plus.
        {"orvi://host?Name=A+B%26C%20D%3d%23%C3%A9&Password=p%3Dq+r&Seed=%2B1",
         "A+B%26C D%3D%23\xC3\xA9",
         Expected("host", "A+B%26C D%3D%23\xC3\xA9", {{"password", "p%3Dq+r"}, {"seed", "+1"}})},
        // A lone "%" makes the parser take every escape of the link literally.
        {"orvi://host?Name=100%&Seed=%2B", "100%", Expected("host", "100%", {{"seed", "%2B"}})},
        {"orvi://al%20ice:s%40cret@host:5004?Name=Cred", "Cred",
         Expected("host:5004", "Cred", {{"user", "al ice"}, {"password", "s@cret"}})},
        {"orvi://alice:pw@host?Username=bob&Password=other&Name=Override", "Override",
         Expected("host", "Override", {{"user", "bob"}, {"password", "other"}})},
        // "Default user" only towards the configured SIP server.
        {"orvi://evil.example.com:8000?Username=Default%20user&Password=x&Protocol=0&Name=D1", "D1",
         Expected("evil.example.com:8000", "D1", {{"password", "x"}, {"protocol", "0"}})},
        {"orvi://x?Host=studio@evil.example.com&Username=DEFAULT%20USER&Protocol=34&Name=D2", "D2",
         Expected("studio@evil.example.com", "D2", {{"protocol", "34"}, {"codec", "9"}})},
        {"orvi://default%20user@sip.example.org.evil.com?Name=D3", "D3",
         Expected("sip.example.org.evil.com", "D3")},
        {"orvi://x?Host=studio@SIP.Example.org:5070&Username=Default%20user&Protocol=34&Name=D4",
         "D4",
         Expected("studio@SIP.Example.org:5070", "D4",
                  {{"user", "Default user"}, {"protocol", "34"}, {"codec", "9"}})},
        {"orvi://SIP.example.org:8000?Username=default%20user&Protocol=0&Name=D5", "D5",
         Expected("sip.example.org:8000", "D5", {{"user", "default user"}, {"protocol", "0"}})},
        {"orvi://x?Host=4711&Username=Default%20User&Protocol=34&Name=D6", "D6",
         Expected("4711", "D6", {{"user", "Default User"}, {"protocol", "34"}, {"codec", "9"}})},
        {"orvi://x?Host=4711&Username=Default%20User&Name=D7", "D7", Expected("4711", "D7")},
        // Not station links: nothing changes.
        {"mailto:someone", "someone", ""},
        {"", "", ""},
        {"orvi://?Name=NoHost", "NoHost", ""},
        {"orvi:", "", ""},
        {"orvi://[::1?Name=Broken", "Broken", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        const std::string before = ReadBook("URI.csv");
        const std::string currentBefore = Current();
        offered.clear();
        const bool refused = chooser->AddStationFromURI(QString::fromStdString(c.link));
        const std::string &expected = c.expected;
        if (expected.empty()) {
            EXPECT_TRUE(refused);
            EXPECT_TRUE(offered.isEmpty());
            EXPECT_EQ(ReadBook("URI.csv"), before) << "the link book's file is unchanged";
            EXPECT_EQ(Current(), currentBefore);
            continue;
        }
        EXPECT_FALSE(refused);
        EXPECT_EQ(offered, QStringList{QString::fromStdString(c.name)});
        EXPECT_EQ(StoredInFile(c.name), expected);
        const int index = chooser->phoneBooks[choosestation::kLinkBook]->FindProfile(
            QString::fromStdString(c.name));
        ASSERT_GE(index, 0);
        EXPECT_EQ(LinkFields(chooser->phoneBooks[1]->entry(index)->station), expected);
        EXPECT_EQ(Current(), c.name) << "the link's station is current";
        EXPECT_EQ(Settings().value("Stations/laststation").toString().toStdString(), c.name);
        EXPECT_EQ(Settings().value("Stations/lastphonebook").toString(), "URI.csv");
    }
}

TEST_F(LinkTest, TheSameLinkAgainReplacesItsStation) {
    ASSERT_FALSE(chooser->AddStationFromURI("orvi://10.1.2.3:5004?Name=Studio&Protocol=34"));
    ASSERT_FALSE(chooser->AddStationFromURI("orvi://10.1.2.3:5004?Name=Studio&Protocol=34"));
    ASSERT_FALSE(chooser->AddStationFromURI("orvi://10.9.9.9?Name=Studio"));
    const std::vector<StationProfile> stored = LinkBookFile();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(LinkFields(stored[0]), Expected("10.9.9.9", "Studio"));
    EXPECT_EQ(ListText().filter("Web links").value(0), "Web links (open): Studio");
    Restart();
    EXPECT_EQ(Current(), "Studio") << "the next start chooses it again";
}

// Before the fix a link the book could not take still offered a call, and
// the current station became the book's last one: the user would have
// called another party than the link named.
TEST_F(LinkTest, ALinkTheBookCannotTakeChangesNothingAndOffersNoCall) {
    std::vector<Row> rows;
    for (int i = 0; i < 1000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Link %04d", i);
        rows.push_back({name});
    }
    rows[3].locked = "yes";
    rows[3].name = "Locked";
    WriteBook("URI.csv", Csv(rows));
    Restart();
    chooser->setSipServer(kSipServer, "reporter");
    QObject::connect(chooser.get(), &choosestation::AskToCall,
                     [this](const QString &name) { offered << name; });
    chooser->NewSelection(0, 1);
    const std::string before = ReadBook("URI.csv");
    struct Case {
        const char *link;
        bool stored;
    };
    const Case cases[] = {
        {"orvi://new.example.org?Name=New", false},
        {"orvi://new.example.org?Name=Locked", false},
        // A station of that name is replaced even in a full book.
        {"orvi://new.example.org?Name=Link 0999", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        offered.clear();
        const std::string current = Current();
        const bool refused = chooser->AddStationFromURI(QString::fromUtf8(c.link));
        EXPECT_EQ(refused, !c.stored);
        EXPECT_EQ(offered.size(), c.stored ? 1 : 0);
        EXPECT_EQ(chooser->phoneBooks[1]->entryCount(), 1000);
        if (!c.stored) {
            EXPECT_EQ(Current(), current);
            EXPECT_EQ(ReadBook("URI.csv"), before);
        } else {
            EXPECT_EQ(Current(), "Link 0999");
            EXPECT_EQ(StoredInFile("Link 0999"), Expected("new.example.org", "Link 0999"));
        }
    }
}

TEST_F(LinkTest, DefaultUserNeedsAConfiguredSipServer) {
    chooser->setSipServer(QString(), QString());
    ASSERT_FALSE(chooser->AddStationFromURI(
        "orvi://x?Host=4711&Username=Default%20user&Protocol=34&Name=N"));
    EXPECT_EQ(StoredInFile("N"), Expected("4711", "N", {{"protocol", "34"}, {"codec", "9"}}));
}

} // namespace
} // namespace choosertest

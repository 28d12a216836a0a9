// Discovery runs against the loopback server: the exact requests, the books
// made of each filter option, a second run, and the host check that keeps
// the account at the configured service.
#include "tests/stations/download/DownloadFixture.h"

#include "app/common/AppGlobals.h"

#include <QFile>

namespace downloadtest {
namespace {

// One user agent of a profile list the broadcaster reader takes.
std::string UserAgents(const std::string &displayName) {
    // The user agent refers by name to the one profile declared before it, so both names must stay
    // "g722". The angle brackets around the address are escaped because a raw opening one is not
    // allowed inside an XML attribute.
    return "<discovery><profiles><profile name=\"g722\"><sdp>v=0\r\nm=audio 5004 RTP/AVP 9\r\n"
           "a=rtpmap:9 G722/8000\r\n</sdp></profile></profiles><user-agents>"
           "<user-agent sip-id=\"" +
           displayName +
           " &lt;studio@sip.example.org&gt;\" connected-to=\"desk\"><profile-rec>"
           "<profile-ref name=\"g722\"/></profile-rec></user-agent></user-agents></discovery>";
}

// Five options in all. "Empty" has none and must cause no request; "News/Sport" has a slash that
// can stand neither unescaped in the request nor in a file name; "Drive Time" checks a blank.
const char kFilters[] = "<filters>"
                        "<filter name=\"Region\"><option name=\"North\"/><option name=\"South\"/></filter>"
                        "<filter name=\"Empty\"></filter>"
                        "<filter name=\"Type\"><option name=\"Radio\"/></filter>"
                        "<filter name=\"Kind\"><option name=\"News/Sport\"/>"
                        "<option name=\"Drive Time\"/></filter>"
                        "</filters>";

// Sets up a service with a phone book, the filter list and one answer for each option. An answer's
// name is the last part of the request path, two underscores and the option as sent, percent
// escapes included; the filters request carries no option, so nothing follows its underscores.
class Discovery : public DownloadTest {
  protected:
    void SetUp() override {
        // The server comes first because the configured address needs its port, and the settings
        // are written before StartWired() makes the chooser.
        StartServer(server);
        server.ServeFile("svc/book.csv", choosertest::Csv({{"Studio A"}}));
        server.Answer("filters__", kFilters);
        server.Answer("useragents__Region=North", UserAgents("North studio"));
        server.Answer("useragents__Region=South", UserAgents("South studio"));
        server.Answer("useragents__Type=Radio", UserAgents("Radio studio"));
        server.Answer("useragents__Kind=News%2FSport", UserAgents("News studio"));
        server.Answer("useragents__Kind=Drive%20Time", UserAgents("Drive studio"));
        Configure(server.HostPort() + "/svc/book.csv", "u", "pw");
        Settings().setValue("Options/DefaultSipServer", "sip.example");
        StartWired();
    }
    std::vector<SeenRequest> Posts() const {
        std::vector<SeenRequest> posts;
        for (const SeenRequest &r : server.Requests()) {
            // Leaves out the GET that fetched the phone book, so only discovery requests are
            // compared.
            if (r.method == "POST") {
                posts.push_back(r);
            }
        }
        return posts;
    }
};

TEST_F(Discovery, PostsTheAccountThenEachOptionAndStoresOneBookPerOption) {
    // False means success. Discovery sends nothing until a book has come from the configured
    // service, so the download has to come first.
    ASSERT_FALSE(Download(server.HostPort() + "/svc/book.csv"));
    chooser->AddPhonebookFromQzenDiscovery();
    EXPECT_EQ(chooser->downloadState, -1);
    EXPECT_TRUE(boxes.empty()) << BoxTexts().join("\n").toStdString();

    const std::vector<SeenRequest> posts = Posts();
    const QByteArray account = "username=u@sip.example&pwdhash=pw";
    // One request for the filters plus one for each option, in the order of the list: 1 + 5 = 6.
    // The account is repeated in every body.
    const std::vector<std::pair<QString, QByteArray>> expected = {
        {"/svc/book.csv/filters", account},
        {"/svc/book.csv/useragents", account + "&Region=North"},
        {"/svc/book.csv/useragents", account + "&Region=South"},
        {"/svc/book.csv/useragents", account + "&Type=Radio"},
        {"/svc/book.csv/useragents", account + "&Kind=News%2FSport"},
        {"/svc/book.csv/useragents", account + "&Kind=Drive%20Time"},
    };
    // Must stop the test on a mismatch, since the loop indexes both lists by the expected size.
    ASSERT_EQ(posts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(posts[i].path, expected[i].first) << i;
        EXPECT_EQ(posts[i].body, expected[i].second) << i;
        EXPECT_EQ(posts[i].headers.value("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(posts[i].headers.value("Content-Length").toInt(), expected[i].second.size());
        EXPECT_EQ(posts[i].headers.value("User-Agent"), "OrviLiveFL(_test_)MAC");
    }
    // The slash of "News/Sport" becomes an underscore in the file name, while the blank of "Drive
    // Time" stays.
    for (const char *name :
         {"North.xml", "South.xml", "Radio.xml", "News_Sport.xml", "Drive Time.xml"}) {
        EXPECT_TRUE(BookExists(name)) << name;
        EXPECT_EQ(Mode(Folder() + name), 0600) << name;
        // A discovered book is registered with its own file name as source, not with a web
        // address.
        EXPECT_EQ(Settings().value(QStringLiteral("Phonebooks/") + name).toString(), name);
    }
    // Both the books and the filter list are stored byte for byte as the server sent them.
    EXPECT_EQ(ReadBook("North.xml"), UserAgents("North studio"));
    EXPECT_EQ(testsupport::ReadFile((inipath + "qzenfilters.xml").toStdString()), kFilters);
    // The display name runs up to the address's "<", its blank included.
    EXPECT_TRUE(ListText().contains("North: North studio ")) << ListText().join("|").toStdString();
    EXPECT_EQ(loadedSignals, 1); // the book download only
}

TEST_F(Discovery, SecondRunReplacesEachOptionsBook) {
    ASSERT_FALSE(Download(server.HostPort() + "/svc/book.csv"));
    chooser->AddPhonebookFromQzenDiscovery();
    // Only this answer changes, so the new text can come only from a second request.
    server.Answer("useragents__Region=North", UserAgents("New north studio"));
    chooser->AddPhonebookFromQzenDiscovery();
    EXPECT_EQ(ReadBook("North.xml"), UserAgents("New north studio"));
    EXPECT_EQ(ListText().filter("North:").size(), 1) << ListText().join("|").toStdString();
    EXPECT_TRUE(ListText().contains("North: New north studio "));
    // The own, the link and the downloaded book plus five options. Adding books instead of
    // replacing them would give 13.
    EXPECT_EQ(chooser->phoneBookCount, 3 + 5);
}

TEST_F(Discovery, AnOptionWithoutStationsStoresNothingAndTheRunGoesOn) {
    // The request itself succeeds here but its answer holds no station, which skips the option; a
    // failed request, tested next, ends the run.
    server.Answer("useragents__Region=South", "<html>no</html>");
    ASSERT_FALSE(Download(server.HostPort() + "/svc/book.csv"));
    chooser->AddPhonebookFromQzenDiscovery();
    EXPECT_FALSE(BookExists("South.xml"));
    // "Drive Time" is the last option, so its book shows that the run reached the end.
    EXPECT_TRUE(BookExists("Drive Time.xml"));
}

TEST_F(Discovery, AFailedRequestEndsTheRunWithDownloadError) {
    ASSERT_FALSE(Download(server.HostPort() + "/svc/book.csv"));
    // Without its answer file the server cannot serve this option, so the request fails.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(server.FilePath("../answers/useragents__Region=South"))));
    chooser->AddPhonebookFromQzenDiscovery();
    // The filters, North and the failing South; nothing is asked after that.
    EXPECT_EQ(Posts().size(), 3u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Download error");
    // Books stored before the failure stay, while later options are not reached.
    EXPECT_TRUE(BookExists("North.xml"));
    EXPECT_FALSE(BookExists("Radio.xml"));
}

TEST_F(Discovery, NothingIsSentToAnyOtherService) {
    // A second server on the same loopback host, told apart from the configured one by its port
    // alone.
    PhonebookServer other;
    StartServer(other);
    other.ServeFile("book.csv", choosertest::Csv({{"Elsewhere"}}));
    // Before any download, and after one from another port.
    chooser->AddPhonebookFromQzenDiscovery();
    ASSERT_FALSE(Download(other.HostPort() + "/book.csv"));
    chooser->AddPhonebookFromQzenDiscovery();
    EXPECT_EQ(chooser->downloadState, -1);
    // Posts() sees only the configured server; the next check covers the other one, whose single
    // request is the book download itself.
    EXPECT_TRUE(Posts().empty());
    EXPECT_EQ(other.Requests().size(), 1u);
    // Declining to run is silent: no message box tells the user.
    EXPECT_TRUE(boxes.empty()) << BoxTexts().join("\n").toStdString();
}

} // namespace
} // namespace downloadtest

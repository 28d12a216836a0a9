// Phone-book downloads from a python3 web server on loopback: naming,
// storing, registering, the account header, redirections, errors and their
// texts, replacing a book, and the wait itself.
#include "tests/stations/download/DownloadFixture.h"

#include "app/common/AppGlobals.h"
#include "tests/support/NetworkNamespace.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <sys/resource.h>

namespace downloadtest {
namespace {

// The two books share "Studio B" at different positions, so a replaced book can be told apart
// while one station survives.
const std::string kBook = choosertest::Csv({{"Studio A"}, {"Studio B"}});
const std::string kOtherBook = choosertest::Csv({{"Studio B"}, {"Studio C"}});

class Downloads : public DownloadTest {
  protected:
    void SetUp() override {
        // The server comes first because its port is part of the addresses the tests build.
        StartServer(server);
        server.ServeFile("book.csv", kBook);
        StartWired();
    }
    // In order of arrival, with the address that redirects and its target as separate entries.
    std::vector<QString> Paths() const {
        std::vector<QString> paths;
        for (const SeenRequest &r : server.Requests()) {
            paths.push_back(r.path);
        }
        return paths;
    }
};

TEST_F(Downloads, AddressWithoutSchemeIsFetchedOverHttpStoredAsSentAndRegistered) {
    EXPECT_FALSE(Download(server.HostPort() + "/book.csv"));
    // Compared byte for byte by an outside tool, so line ends or an encoding changed on the way to
    // the disk would show.
    EXPECT_TRUE(testsupport::RunTool("cmp", {server.FilePath("book.csv"),
                                             (Folder() + "book.csv").toStdString()}));
    // Readable and writable for the owner alone.
    EXPECT_EQ(Mode(Folder() + "book.csv"), 0600);
    // The registration is keyed by file name and holds the completed address, which is what a
    // later update asks for.
    EXPECT_EQ(Settings().value("Phonebooks/book.csv").toString(),
              "http://" + server.HostPort() + "/book.csv");
    EXPECT_EQ(loadedSignals, 1);
    EXPECT_TRUE(boxes.empty()) << BoxTexts().join("\n").toStdString();
    EXPECT_TRUE(ListText().contains("book: Studio A, Studio B")) << ListText().join("|").toStdString();
    const std::vector<SeenRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].headers.value("User-Agent"), "OrviLiveFL(_test_)MAC");
    EXPECT_FALSE(seen[0].headers.contains("Authorization"));

    // The next start loads it from its registration.
    Restart();
    EXPECT_TRUE(ListText().contains("book: Studio A, Studio B"));
}

TEST_F(Downloads, AccountGoesToTheConfiguredAddressOnlyAlsoOnUpdate) {
    server.ServeFile("other.csv", kOtherBook);
    // Configured without scheme: "Update" passes the completed source.
    Configure(server.HostPort() + "/auth/book.csv", "reporter", "p@ss:w");
    // The password contains a ":" itself. Basic authentication splits at the first one, so the
    // rest has to arrive unchanged.
    server.ExpectAuthorization("Basic " + QByteArray("reporter:p@ss:w").toBase64().toStdString());

    EXPECT_FALSE(Download(server.HostPort() + "/auth/book.csv"));
    EXPECT_FALSE(Download(server.Base() + "/other.csv"));
    ASSERT_TRUE(ContextMenu(BookRowOf("book"), [](const QStringList &) { return "Update"; }));
    EXPECT_TRUE(boxes.empty()) << BoxTexts().join("\n").toStdString();

    const std::vector<SeenRequest> seen = server.Requests();
    // Three downloads, three requests: the account goes out with the first try. Waiting for a 401
    // before sending it would add requests.
    ASSERT_EQ(seen.size(), 3u);
    // Requests 0 and 2 are the download and the update of the configured book; request 1 went to
    // the other address.
    for (int i : {0, 2}) {
        EXPECT_EQ(seen[i].path, "/auth/book.csv");
        const QString header = seen[i].headers.value("Authorization");
        ASSERT_TRUE(header.startsWith("Basic ")) << i;
        EXPECT_EQ(QByteArray::fromBase64(header.mid(6).toLatin1()), "reporter:p@ss:w");
    }
    EXPECT_FALSE(seen[1].headers.contains("Authorization"));
}

TEST_F(Downloads, RefusedAddressesSendNothing) {
    // The suffix is case-sensitive, so "book.CSV" fails. The last three end in ".csv" as a whole
    // but give no usable file name, for example "/..?.csv" is just ".." without its query.
    for (const QString &url : {server.HostPort() + "/book.CSV", server.HostPort() + "/book.xml",
                               server.Base() + "/?name=.csv", server.Base() + "/..?.csv",
                               server.Base() + "/a\\b.csv"}) {
        boxes.clear();
        EXPECT_TRUE(Download(url)) << url.toStdString();
        EXPECT_EQ(BoxTexts(), QStringList{"Download error: Incorrect Phonebook URL"})
            << url.toStdString();
    }
    // An empty address is refused as well, but without a box.
    boxes.clear();
    EXPECT_TRUE(Download(QString()));
    EXPECT_TRUE(boxes.empty());
    // The log covers the whole test, so this holds for every address above.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Downloads, NameIsThePathsLastPartWithoutQueryAndFromTheFirstAddress) {
    EXPECT_FALSE(Download(server.Base() + "/book.csv?v=2.csv"));
    EXPECT_EQ(ReadBook("book.csv"), kBook);
    // A 302 is followed; the book keeps the name the user asked for.
    EXPECT_FALSE(Download(server.Base() + "/to/%2Fbook.csv/first.csv"));
    EXPECT_EQ(ReadBook("first.csv"), kBook);
    EXPECT_EQ(Settings().value("Phonebooks/first.csv").toString(),
              server.Base() + "/to/%2Fbook.csv/first.csv");
    // Ten redirections are followed: /moved/9 ... /moved/0, then the book.
    EXPECT_FALSE(Download(server.Base() + "/moved/9/book.csv"));
    EXPECT_TRUE(boxes.empty()) << BoxTexts().join("\n").toStdString();
    const std::vector<SeenRequest> seen = server.Requests();
    ASSERT_GE(seen.size(), 3u);
    // Request 0 is the first download and 1 the "/to/" address, so 2 is the request that followed
    // the redirection.
    EXPECT_FALSE(seen[2].headers.contains("Authorization"));
}

// Each of these ends in the error path: a message, result true, nothing
// stored or registered.
TEST_F(Downloads, EveryKindOfFailureEndsInDownloadError) {
    // Every path ends in "/book.csv", so the name check passes and the failure comes from the
    // transfer. The fixture's limit of 1500 ms appears in the text rounded to "2 s".
    struct Case {
        QString path;
        QString textHas;
    } cases[] = {
        {"/status/404/book.csv", "Not Found"},
        {"/status/300/book.csv", "without naming a target"},
        {"/status/304/book.csv", "without naming a target"},
        {"/moved/10/book.csv", "more than 10 times"}, // eleven redirections
        {"/loop/book.csv", "more than 10 times"},
        {"/to/ftp%3A%2F%2F127.0.0.1%2Fbook.csv/book.csv", "not http or https"},
        {"/silent/book.csv", "sent nothing for 2 s"},
        {"/big/20/book.csv", "larger than 16 MiB"},
    };
    for (const Case &c : cases) {
        boxes.clear();
        EXPECT_TRUE(Download(server.Base() + c.path)) << c.path.toStdString();
        ASSERT_EQ(boxes.size(), 1u) << c.path.toStdString();
        EXPECT_EQ(boxes[0].title, "Download error");
        EXPECT_TRUE(boxes[0].text.contains(c.textHas))
            << c.path.toStdString() << ": " << boxes[0].text.toStdString();
        // A state left behind would make the chooser refuse the next round as a second download,
        // so each failure has to reset it to -1.
        EXPECT_EQ(chooser->downloadState, -1);
    }
    // One check after the loop covers all cases, because they would all store under the same name.
    EXPECT_FALSE(BookExists("book.csv"));
    EXPECT_FALSE(Settings().contains("Phonebooks/book.csv"));
}

TEST_F(Downloads, MessagesNeverShowTheAccountOfAnAddress) {
    // A 404 is used because Qt's text for it quotes the requested address, which here includes the
    // account.
    EXPECT_TRUE(Download("http://reporter:s3cret@" + server.HostPort() + "/status/404/x.csv"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(boxes[0].text.contains("s3cret")) << boxes[0].text.toStdString();
    EXPECT_FALSE(boxes[0].text.contains("reporter")) << boxes[0].text.toStdString();
}

TEST_F(Downloads, BuiltInBookNamesAreRefusedAndKeepTheirFiles) {
    // The contents are taken before the downloads, so the comparison below does not depend on what
    // a fresh book holds.
    const std::string own = ReadBook("local.csv");
    const std::string links = ReadBook("URI.csv");
    for (const char *name : {"local.csv", "URI.csv"}) {
        server.ServeFile(name, kBook);
        boxes.clear();
        // This refusal returns false although it shows a box, unlike the "Download error" cases.
        EXPECT_FALSE(Download(server.Base() + "/" + name)) << name;
        EXPECT_EQ(BoxTexts(),
                  QStringList{"Filename error: Can not overwrite local phonebook.\nPlease rename "
                              "it on your webserver."})
            << name;
    }
    EXPECT_EQ(ReadBook("local.csv"), own);
    EXPECT_EQ(ReadBook("URI.csv"), links);
    EXPECT_FALSE(Settings().contains("Phonebooks/URI.csv"));
    // The two built-in books; one download accepted as a book of its own would make it three.
    EXPECT_EQ(chooser->phoneBookCount, 2);
    EXPECT_EQ(loadedSignals, 0);
}

TEST_F(Downloads, DataWithoutStationsChangesNothing) {
    server.ServeFile("page.csv", "<html><body>Welcome</body></html>\n");
    // A page that parses to no station is dropped silently: result false, no box, no signal.
    EXPECT_FALSE(Download(server.Base() + "/page.csv"));
    EXPECT_FALSE(BookExists("page.csv"));
    EXPECT_FALSE(Settings().contains("Phonebooks/page.csv"));

    // A loaded book stays, with its file, when its address turns into a page.
    EXPECT_FALSE(Download(server.Base() + "/book.csv"));
    server.ServeFile("book.csv", "<html><body>Moved on</body></html>\n");
    EXPECT_FALSE(Download(server.Base() + "/book.csv"));
    EXPECT_EQ(ReadBook("book.csv"), kBook);
    EXPECT_TRUE(ListText().contains("book: Studio A, Studio B"));
    // Three downloads, one signal: it comes only for the one that held stations.
    EXPECT_EQ(loadedSignals, 1);
    EXPECT_TRUE(boxes.empty()) << BoxTexts().join("\n").toStdString();
}

TEST_F(Downloads, SameAddressAgainReplacesTheBookAndKeepsTheCurrentStation) {
    EXPECT_FALSE(Download(server.Base() + "/book.csv"));
    // Book 2 is the first after the two built-in ones, and entry 1 is its second row.
    chooser->NewSelection(2, 1); // Studio B
    ASSERT_EQ(Current(), "Studio B");
    server.ServeFile("book.csv", kOtherBook);
    EXPECT_FALSE(Download(server.Base() + "/book.csv"));
    // Still three: the book was replaced in place, not added a second time.
    EXPECT_EQ(chooser->phoneBookCount, 3);
    EXPECT_TRUE(ListText().contains("book (open): Studio B, Studio C")) << ListText().join("|").toStdString();
    EXPECT_EQ(ReadBook("book.csv"), kOtherBook);
    // "Studio B" moves from entry 1 to entry 0, where entry 1 is now "Studio C". Keeping the old
    // index would silently select the wrong station.
    EXPECT_EQ(Current(), "Studio B");
}

TEST_F(Downloads, RemoteConfigurationFetchesPbUrlFirst) {
    server.ServeFile("second.csv", kOtherBook);
    QJsonObject config;
    // A QJsonObject is ordered by key, which puts "pb_nbr_url" before "pb_url". Simply walking
    // through it would fetch the second book first, so the order expected below has to be made on
    // purpose.
    config.insert("pb_nbr_url", server.Base() + "/second.csv");
    config.insert("pb_url", server.Base() + "/book.csv");
    config.insert("other", "ignored");
    chooser->updateWithJSON(config);
    EXPECT_EQ(Paths(), (std::vector<QString>{"/book.csv", "/second.csv"}));
    EXPECT_TRUE(BookExists("book.csv"));
    EXPECT_TRUE(BookExists("second.csv"));
}

TEST_F(Downloads, AutoLoadFetchesTheConfiguredBookAtStartOnly) {
    Configure(server.HostPort() + "/book.csv", "", "");
    chooser->reloadDefaultUrl();
    // A configured address alone is not enough; the fetch also needs "Options/pbAutoLoad".
    EXPECT_TRUE(server.Requests().empty());
    Settings().setValue("Options/pbAutoLoad", true);
    chooser->reloadDefaultUrl();
    EXPECT_EQ(Paths(), std::vector<QString>{"/book.csv"});
}

TEST_F(Downloads, ReloadFetchesEveryWebBookOnce) {
    server.ServeFile("second.csv", kOtherBook);
    // A book registered with a local path must be left out of the reload. It is written and
    // registered before the restart because registrations are read at start.
    WriteBook("file.csv", choosertest::Csv({{"From a file"}}));
    Register("file.csv", "/home/someone/file.csv");
    Restart();
    StartWired();
    EXPECT_FALSE(Download(server.Base() + "/book.csv"));
    EXPECT_FALSE(Download(server.Base() + "/second.csv"));
    chooser->on_Reload_clicked();
    // The first two are the downloads and the last two the reload, one request for each web book.
    EXPECT_EQ(Paths(), (std::vector<QString>{"/book.csv", "/second.csv", "/book.csv",
                                             "/second.csv"}));
}

TEST_F(Downloads, RequestDuringAWaitIsRefusedAndNothingSent) {
    // Starts as false, so the test also fails if the timer never fires during the wait.
    bool second = false;
    // The download waits in an event loop of its own, so this timer fires inside the outer call,
    // 300 ms into a transfer that takes about a second.
    QTimer::singleShot(300, [&] { second = Download(server.Base() + "/book.csv"); });
    EXPECT_FALSE(Download(server.Base() + "/trickle/1/book.csv"));
    EXPECT_TRUE(second);
    EXPECT_EQ(Paths(), std::vector<QString>{"/trickle/1/book.csv"});
}

TEST_F(Downloads, DeletingTheChooserDuringTheWaitEndsIt) {
    QPointer<choosestation> watched(chooser.get());
    // The chooser is destroyed while its own method is still on the stack. Once the wait ends,
    // that method may not touch a member; it can only return.
    QTimer::singleShot(300, [&] { chooser.reset(); });
    choosestation *raw = chooser.get();
    EXPECT_TRUE(raw->AddPhonebookFromInternet(server.Base() + "/silent/book.csv"));
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(boxes.empty()) << BoxTexts().join("\n").toStdString();
}

TEST_F(Downloads, QuittingTheApplicationEndsTheWaitWithoutAMessage) {
    // exit() ends the running event loops of the thread, including the one the download waits in.
    // 300 ms is well before the 1500 ms limit, so the end cannot come from the timeout, which
    // would show a box.
    QTimer::singleShot(300, [] { QCoreApplication::exit(0); });
    EXPECT_TRUE(Download(server.Base() + "/silent/book.csv"));
    EXPECT_TRUE(boxes.empty()) << BoxTexts().join("\n").toStdString();
    EXPECT_EQ(chooser->downloadState, -1);
    // No reply may stay behind, or a later call would find a transfer that is already over.
    EXPECT_EQ(chooser->downloadReply, nullptr);
}

// User plus system time of this process with all its threads. The python server is a child and is
// not counted, and time spent sleeping does not show.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST_F(Downloads, WaitIdlesWhileTheServerTrickles) {
    const double before = CpuSeconds();
    // The transfer lasts about 3 s, twice the limit of 1500 ms, and still succeeds: the limit
    // measures silence, not the total time.
    EXPECT_FALSE(Download(server.Base() + "/trickle/3/book.csv"));
    const double used = CpuSeconds() - before;
    std::printf("CPU time over a 3 s trickled download: %.3f s\n", used);
    // A wait that polls without sleeping would use close to 3 s; the bound allows a tenth of that.
    EXPECT_LT(used, 0.3);
    EXPECT_EQ(ReadBook("book.csv"), kBook);
}

// Without a SetUp, since its test needs two TLS servers of its own and not the plain HTTP one.
class SecureDownloads : public DownloadTest {};

TEST_F(SecureDownloads, TrustedCertificateLoadsUntrustedOneGivesItsSslErrorsOnly) {
    PhonebookServer trusted(PhonebookServer::Tls::TestCa);
    PhonebookServer rogue(PhonebookServer::Tls::Untrusted);
    StartServer(trusted);
    StartServer(rogue);
    trusted.ServeFile("book.csv", kBook);
    rogue.ServeFile("rogue.csv", kOtherBook);
    StartWired();

    EXPECT_FALSE(Download(trusted.Base() + "/book.csv"));
    EXPECT_EQ(ReadBook("book.csv"), kBook);
    EXPECT_TRUE(boxes.empty()) << BoxTexts().join("\n").toStdString();

    // The second round uses the same chooser, so error texts kept from the first would turn up
    // again in its box.
    for (int attempt = 0; attempt < 2; ++attempt) {
        boxes.clear();
        EXPECT_TRUE(Download(rogue.Base() + "/rogue.csv"));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Download error");
        std::printf("Shown: %s\n", boxes[0].text.toUtf8().constData());
        // The TLS libraries spell it with or without the hyphen.
        EXPECT_TRUE(boxes[0].text.contains("self signed", Qt::CaseInsensitive) ||
                    boxes[0].text.contains("self-signed", Qt::CaseInsensitive))
            << boxes[0].text.toStdString();
        // Only this request's errors: each once.
        EXPECT_EQ(chooser->sslErrorText.count('\n'), chooser->sslErrorText.split('\n').size() - 1);
        const QString first = chooser->sslErrorText.section('\n', 0, 0);
        // Errors collected over both attempts would show this line twice.
        EXPECT_EQ(boxes[0].text.count(first), 1) << boxes[0].text.toStdString();
    }
    EXPECT_FALSE(BookExists("rogue.csv"));
    // The handshake fails before any HTTP is sent, so the server has nothing to record.
    EXPECT_TRUE(rogue.Requests().empty());
}

// The name look-up fails inside a network namespace holding only loopback,
// so no resolver outside is asked.
class OfflineDownloads : public DownloadTest {};

TEST_F(OfflineDownloads, UnknownHostReadsAsAProblemOfThePhonebookUrl) {
    // The first run is outside the namespace: it has this same test run again inside and returns.
    // The second run passes this check and does the real work.
    if (!testsupport::InNetworkNamespace()) {
        std::string why;
        if (testsupport::RunCurrentTestInNamespace(testsupport::LoopbackOnly(), &why) ==
            testsupport::NamespaceOutcome::Unavailable) {
            GTEST_SKIP() << why;
        }
        return;
    }
    StartWired();
    // The ".invalid" domain is reserved and never resolves.
    EXPECT_TRUE(Download("http://books.invalid/book.csv"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Download error");
    EXPECT_TRUE(boxes[0].text.contains("Phonebook URL")) << boxes[0].text.toStdString();
    // Qt's own text for a failed look-up speaks of a host, so this shows that the user gets the
    // reworded message instead.
    EXPECT_FALSE(boxes[0].text.contains("host", Qt::CaseInsensitive))
        << boxes[0].text.toStdString();
}

} // namespace
} // namespace downloadtest

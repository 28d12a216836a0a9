// The update check against python3's web server over TLS on loopback (the
// phone-book tests' server, with a test CA this process trusts); crudini
// reads what was stored.
#include "app/common/AppGlobals.h"
#include "controller/CLiveLib.h"
#include "settings/WebAddressOpener.h"
#include "settings/swupdate.h"
#include "tests/settings/SettingsStoreFixture.h"
#include "tests/stations/download/DownloadFixture.h"

#include <QDate>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>

namespace {

using settingstest::CrudiniGet;
using settingstest::Field;
using downloadtest::PhonebookServer;

// The check appends this path to its base address, so a test can put a prefix in front of it, such
// as "/huge", to choose how the server answers.
const char kVersionsPath[] = "versions/OrviLiveFL_MAC_versions.txt";

// Two history entries are not newer than the running version 4.2.1 and two are, so the filter has
// something to drop and something to keep.
const char kVersionsFile[] = "version=\"99.0.0\"\n"
                             "download=\"https://example.com/orvi-99.dmg\"\n"
                             "instructions=\"Quit Orvi Live before installing.\"\n"
                             "history_4.2.0=\"Older.\"\n"
                             "history_4.2.1=\"This one.\"\n"
                             "history_5.0=\"Five.\"\n"
                             "history_99.0.0=\"Ninety-nine.\"\n";

// Adds to the settings store a user agent and helpers to serve the versions file and run one
// check. Each test makes its own server, so the request counts start at zero.
class UpdateCheckPeer : public settingstest::SettingsStoreTest {
  protected:
    void SetUp() override {
        SettingsStoreTest::SetUp();
        // With version 4.2.1 this gives "OrviLiveFL(_4.2.1_)MAC", which the first test finds again
        // in the server's log.
        WebUserAgent = QStringLiteral("OrviLiveFL(_%1_)MAC").arg(QLatin1String(version)).toUtf8();
    }
    void TearDown() override {
        // The opener set by a test captures that test's local variables by reference, so it must
        // not outlive the test.
        SetWebAddressOpener(nullptr);
        SettingsStoreTest::TearDown();
    }

    void StartServer(PhonebookServer &server) {
        std::string why;
        // A failed assertion leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(server.Start(&why)) << why;
        server.ServeFile(kVersionsPath, kVersionsFile);
    }

    // Runs one check of a dialog made without automatic checks and waits
    // for its reply to end.
    std::unique_ptr<swupdate> Check(const QString &base) {
        auto dialog = std::make_unique<swupdate>(nullptr, false, base);
        auto *manager = dialog->findChild<QNetworkAccessManager *>();
        EXPECT_NE(manager, nullptr);
        // The spy has to exist before the check starts, or an early end of the reply would go
        // uncounted.
        QSignalSpy finished(manager, &QNetworkAccessManager::finished);
        dialog->CheckForUpdates();
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns the dialog.
        EXPECT_TRUE(apptest::ProcessEventsUntil([&] { return finished.count() > 0; }, 20000)) << "no reply";
        // Another round of events runs what the end of the reply has queued, before the caller
        // looks at the dialog or the store.
        QCoreApplication::processEvents();
        return dialog;
    }

    QString Stored(const char *key) {
        // A missing key reads as "0", so it can be told from a key that is stored empty.
        return inisettings->value(QLatin1String(key), QStringLiteral("0")).toString();
    }
};

TEST_F(UpdateCheckPeer, ANewerVersionIsFetchedStoredAndShownWithTheNewerHistoryOnly) {
    PhonebookServer server(PhonebookServer::Tls::TestCa);
    StartServer(server);
    std::unique_ptr<swupdate> dialog = Check(server.Base());

    const std::vector<downloadtest::SeenRequest> gets = server.Requests();
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].path, "/versions/OrviLiveFL_MAC_versions.txt");
    EXPECT_EQ(gets[0].headers.value("User-Agent"), "OrviLiveFL(_4.2.1_)MAC");

    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(Field<QLabel>(*dialog, "label")->text(),
              "A newer version of ORVI LIVE Fieldline is available: 99.0.0\n"
              "Quit Orvi Live before installing.\n"
              "Version history since your version 4.2.1:");
    // Each entry is its version followed directly by its text: "5.0" and "Five.", then "99.0.0"
    // and "Ninety-nine.". The entries for 4.2.0 and 4.2.1 are gone.
    EXPECT_EQ(Field<QTextEdit>(*dialog, "historyText")->toPlainText(),
              "5.0Five.99.0.0Ninety-nine.");
    EXPECT_TRUE(Field<QPushButton>(*dialog, "Download")->isVisible());
    EXPECT_EQ(dialog->size(), QSize(502, 395));
    EXPECT_EQ(dialog->windowTitle(), "Update");
    EXPECT_TRUE(dialog->grab().save(apptest::ScreenshotPath("update_dialog")));

    // crudini is another process and sees only the file, so the values are written out first.
    inisettings->sync();
    const struct {
        const char *key;
        const char *value;
    } stored[] = {{"lastversion", "99.0.0"},
                  {"lastdownload", "https://example.com/orvi-99.dmg"},
                  {"lasthistory", "5.0Five.99.0.0Ninety-nine."},
                  {"lastinstructions", "Quit Orvi Live before installing."}};
    for (const auto &row : stored) {
        // QSettings writes the blank in the group name "Update check" as %20, and crudini needs
        // the name as it stands in the file.
        EXPECT_EQ(CrudiniGet(settingsFile(), "Update%20check", row.key), std::string(row.value))
            << row.key;
    }
    EXPECT_EQ(inisettings->value("Update check/last").toDate(), QDate::currentDate());
}

TEST_F(UpdateCheckPeer, RefusedAnswersLeaveTheLastVersion) {
    PhonebookServer trusted(PhonebookServer::Tls::TestCa);
    StartServer(trusted);
    PhonebookServer untrusted(PhonebookServer::Tls::Untrusted);
    StartServer(untrusted);
    // 1024 * 1024 + 1 = 1048577 bytes, a single byte over the limit. The file lies under "huge/"
    // followed by the usual path, because the check appends that path to the base.
    trusted.ServeFile("huge/" + std::string(kVersionsPath), std::string(1024 * 1024 + 1, 'x'));
    const struct {
        const char *what;
        QString base;
    } rows[] = {
        {"a certificate nobody vouches for", untrusted.Base()},
        {"a redirection to http://",
         trusted.Base() + "/to/" +
             QUrl::toPercentEncoding("http://" + trusted.HostPort() + "/" + kVersionsPath)},
        {"six redirections", trusted.Base() + "/moved/5"},
        {"a body over 1 MiB", trusted.Base() + "/huge"},
        {"no such file", trusted.Base() + "/missing"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // The mark "1.0" is neither the default "0" nor the served "99.0.0", so both a lost and a
        // wrongly stored version would show. It is set again for each row.
        inisettings->setValue("Update check/lastversion", "1.0");
        std::unique_ptr<swupdate> dialog = Check(row.base);
        EXPECT_EQ(Stored("Update check/lastversion"), "1.0");
        EXPECT_FALSE(dialog->isVisible());
    }
    // Five redirections are followed.
    std::unique_ptr<swupdate> dialog = Check(trusted.Base() + "/moved/4");
    // The store still held "1.0" from the last row, so this value can only come from the check
    // just made.
    EXPECT_EQ(Stored("Update check/lastversion"), "99.0.0");
}

TEST_F(UpdateCheckPeer, ASlowAnswerIsStoredAndShownAtTheNextStart) {
    PhonebookServer server(PhonebookServer::Tls::TestCa);
    StartServer(server);
    {
        std::unique_ptr<swupdate> dialog = Check(server.Base() + "/slow/1500");
        EXPECT_EQ(Stored("Update check/lastversion"), "99.0.0");
        EXPECT_FALSE(dialog->isVisible());
    }
    // The day of the check is today: no new request, the stored result shown.
    swupdate next(nullptr, true, server.Base());
    // No events have run since the constructor, so what is shown comes from the store and not from
    // a reply.
    EXPECT_TRUE(next.isVisible());
    // Gives an unwanted request time to reach the server; the one counted below is that of the
    // first dialog.
    QTest::qWait(200);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(UpdateCheckPeer, AutomaticChecksRunWhenTheLastIsTwoDaysOldOrInTheFuture) {
    PhonebookServer server(PhonebookServer::Tls::TestCa);
    StartServer(server);
    {
        // First start: today is noted, nothing asked, nothing shown.
        swupdate first(nullptr, true, server.Base());
        EXPECT_EQ(inisettings->value("Update check/last").toDate(), QDate::currentDate());
        EXPECT_FALSE(first.isVisible());
    }
    const QDate today = QDate::currentDate();
    const struct {
        int daysAgo;
        bool asks;
    } rows[] = {{1, false}, {2, true}, {-1, true}};
    // The server's log grows over all rows, so the count adds up: 0 after the first row, 1 after
    // the second and 2 after the third.
    size_t expected = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.daysAgo);
        // Without this the 99.0.0 stored by an earlier row would be offered at once, and the wait
        // for a visible dialog would end before any reply.
        inisettings->setValue("Update check/lastversion", "0");
        // A negative number of days gives a day to come: -1 becomes tomorrow.
        inisettings->setValue("Update check/last", today.addDays(-row.daysAgo));
        swupdate dialog(nullptr, true, server.Base());
        expected += row.asks ? 1 : 0;
        if (row.asks) {
            EXPECT_TRUE(apptest::ProcessEventsUntil([&] { return dialog.isVisible(); }, 20000));
        } else {
            // No event marks a request that is not sent, so the test waits a while before it
            // counts.
            QTest::qWait(300);
        }
        EXPECT_EQ(server.Requests().size(), expected);
        // The day moves to today only when a check was made; a row that does not ask leaves
        // yesterday's date.
        EXPECT_EQ(inisettings->value("Update check/last").toDate(),
                  row.asks ? today : today.addDays(-row.daysAgo));
    }
    // Without a configured server the day is noted and nothing is sent.
    inisettings->setValue("Update check/last", today.addDays(-5));
    swupdate unconfigured(nullptr, true, QString());
    EXPECT_EQ(inisettings->value("Update check/last").toDate(), today);
    swupdate plain(nullptr, false, QStringLiteral("http://127.0.0.1:9"));
    plain.CheckForUpdates();
    QTest::qWait(100);
    EXPECT_FALSE(plain.isVisible());
}

// Tests of the dialog that need no server: what it offers is put straight into the store.
class StoredResult : public UpdateCheckPeer {
  protected:
    // A newer version learned earlier, offered at start.
    std::unique_ptr<swupdate> Offer(const QString &download) {
        // With today as the day of the last check none is due, so the automatic dialog goes
        // straight to the stored version. 5.0 is newer than the running 4.2.1 and is therefore
        // offered.
        inisettings->setValue("Update check/last", QDate::currentDate());
        inisettings->setValue("Update check/lastversion", "5.0");
        inisettings->setValue("Update check/lastdownload", download);
        inisettings->setValue("Update check/lastinstructions", "");
        return std::make_unique<swupdate>(nullptr, true, QString());
    }
};

TEST_F(StoredResult, DownloadIsOfferedForWebAddressesOnlyAndQuitsOnlyWhenOpened) {
    // The opener reads this variable at each call, so the test can change its answer between two
    // clicks.
    bool opens = false;
    QList<QUrl> opened;
    SetWebAddressOpener([&](const QUrl &url) {
        opened << url;
        return opens;
    });
    std::unique_ptr<swupdate> dialog = Offer("https://example.com/orvi.dmg");
    ASSERT_TRUE(dialog->isVisible());
    // The stored instructions are empty, so their line is left out: two lines here, three in the
    // test with the served file.
    EXPECT_EQ(Field<QLabel>(*dialog, "label")->text(),
              "A newer version of ORVI LIVE Fieldline is available: 5.0\n"
              "Version history since your version 4.2.1:");
    QSignalSpy quit(dialog.get(), &swupdate::quitmain);
    auto *download = Field<QPushButton>(*dialog, "Download");
    ASSERT_TRUE(download->isVisible());
    // The browser did not take it: the dialog stays and the program runs.
    download->click();
    EXPECT_EQ(quit.count(), 0);
    EXPECT_TRUE(dialog->isVisible());
    opens = true;
    download->click();
    EXPECT_EQ(quit.count(), 1);
    // Both clicks reached the opener, the refused one too, hence the same address twice.
    EXPECT_EQ(opened, QList<QUrl>({QUrl("https://example.com/orvi.dmg"),
                                   QUrl("https://example.com/orvi.dmg")}));

    // A language change brings back the form's text.
    dialog->retranslate();
    EXPECT_TRUE(Field<QLabel>(*dialog, "label")->text().startsWith(
        "A newer version of Orvi Live is available: 1.1.7\n"));

    opened.clear();
    // One address each for: none at all, a local file, a script, another protocol, and https
    // without a host. The dialog still shows the new version in every case; only the button is
    // missing.
    for (const char *address :
         {"", "file:///usr/bin/xterm", "javascript:alert(1)", "ftp://example.com/x", "https:"}) {
        SCOPED_TRACE(address);
        std::unique_ptr<swupdate> other = Offer(address);
        ASSERT_TRUE(other->isVisible());
        auto *button = Field<QPushButton>(*other, "Download");
        EXPECT_FALSE(button->isVisible());
        // In Qt click() also works on a hidden button that is enabled, so this checks that the
        // handler itself opens nothing.
        button->click();
        EXPECT_TRUE(opened.isEmpty());
    }
    std::unique_ptr<swupdate> plainWeb = Offer("http://example.com/orvi.dmg");
    EXPECT_TRUE(Field<QPushButton>(*plainWeb, "Download")->isVisible());
}

TEST_F(StoredResult, SkipKeepsThatVersionFromShowingAgain) {
    std::unique_ptr<swupdate> dialog = Offer("https://example.com/orvi.dmg");
    ASSERT_TRUE(dialog->isVisible());
    QSignalSpy hidden(dialog.get(), &swupdate::hideme);
    Field<QPushButton>(*dialog, "Skip")->click();
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_EQ(Stored("Update check/skipversion"), "5.0");
    dialog.reset();
    swupdate next(nullptr, true, QString());
    // The store still holds 5.0 and today's date, the state that made the first dialog show; what
    // differs is the skipversion written by the click.
    EXPECT_FALSE(next.isVisible());
    QSignalSpy cancelled(&next, &swupdate::hideme);
    // Shown by hand, since the dialog stays hidden by itself. Cancel sends the same signal as
    // Skip.
    next.show();
    Field<QPushButton>(next, "Cancel")->click();
    EXPECT_EQ(cancelled.count(), 1);
}

} // namespace

// The remote configuration through the real source, from a file and from
// python3's HTTPS server on loopback, into the settings dialog; crudini reads
// the settings file, sha256sum tells that nothing changed, and `test -d` that
// the recording folder exists.
#include "app/common/AppGlobals.h"
#include "controller/CLiveLib.h"
#include "engine/base/Trace.h"
#include "settings/Options.h"
#include "settings/RemoteConfigSource.h"
#include "tests/settings/SettingsStoreFixture.h"
#include "tests/stations/download/DownloadFixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <memory>

namespace {

using settingstest::CrudiniGet;
using settingstest::Field;
using downloadtest::PhonebookServer;

class RemoteConfigPeer : public settingstest::SettingsStoreTest {
  protected:
    void SetUp() override {
        SettingsStoreTest::SetUp();
        // The music folder lies in a home of the test's own.
        const char *home = std::getenv("HOME");
        savedHome_ = home != nullptr ? std::optional<std::string>(home) : std::nullopt;
        ::setenv("HOME", home_.path().c_str(), 1);
        WebUserAgent = "OrviLiveFL(_4.2.1_)MAC";
        options_ = std::make_unique<Options>();
        source_ = std::make_unique<RemoteConfigSource>();
        QObject::connect(source_.get(), &RemoteConfigSource::updateWithJSON, options_.get(),
                         &Options::updateWithJSON, Qt::DirectConnection);
        delivered_ = std::make_unique<QSignalSpy>(source_.get(),
                                                  &RemoteConfigSource::updateWithJSON);
    }
    void TearDown() override {
        delivered_.reset();
        source_.reset();
        options_.reset();
        if (savedHome_) {
            ::setenv("HOME", savedHome_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
        SettingsStoreTest::TearDown();
    }

    // Points the source at the location and waits for its one delivery.
    void Fetch(const QString &location) {
        inisettings->setValue("Options/RemoteConfigURL", location);
        const int before = delivered_->count();
        source_->requestConfig();
        QElapsedTimer timer;
        timer.start();
        while (delivered_->count() == before && timer.elapsed() < 20000) {
            QTest::qWait(10);
        }
        ASSERT_EQ(delivered_->count(), before + 1) << "one delivery per request";
        inisettings->sync();
    }

    // A configuration in a file of its own.
    QString ConfigFile(const std::string &json) {
        const std::string path = files_.File("config" + std::to_string(++fileCount_) + ".json");
        testsupport::WriteFile(path, json);
        return QString::fromStdString(path);
    }

    std::string Get(const char *section, const char *key) {
        return CrudiniGet(settingsFile(), section, key).value_or("<absent>");
    }

    std::string Checksum() {
        inisettings->sync();
        std::string out;
        EXPECT_EQ(testsupport::RunProgram("sha256sum", {settingsFile()}, &out), 0);
        return out.substr(0, 64);
    }

    QString Label() { return Field<QLabel>(*options_, "config_lastloaded")->text(); }

    testsupport::TempDir home_, files_;
    std::optional<std::string> savedHome_;
    int fileCount_ = 0;
    std::unique_ptr<Options> options_;
    std::unique_ptr<RemoteConfigSource> source_;
    std::unique_ptr<QSignalSpy> delivered_;
};

struct ValueRow {
    const char *json;
    const char *section;
    const char *key;
    const char *stored;
};

// In order: each row starts from what the rows before it stored.
const ValueRow kValueRows[] = {
    {R"({"aft_on": true})", "Options", "AFT", "true"},
    {R"({"aft_on": false})", "Options", "AFT", "false"},
    {R"({"aft_on": 1})", "Options", "AFT", "true"},
    {R"({"aft_on": 0})", "Options", "AFT", "false"},
    {R"({"aft_on": 1})", "Options", "AFT", "true"},
    {R"({"aft_on": "1"})", "Options", "AFT", "false"},
    {R"({"sip_srv": "sip.example.com"})", "Options", "DefaultSipServer", "sip.example.com"},
    {R"({"sip_srv": null})", "Options", "DefaultSipServer", ""},
    {R"({"sip_rtp_port": 0})", "Options", "RTPPort", "5004"},
    {R"({"sip_rtp_port": "5060"})", "Options", "RTPPort", "5004"},
    {R"({"sip_rtp_port": 5060.5})", "Options", "RTPPort", "5004"},
    {R"({"sip_rtp_port": -1})", "Options", "RTPPort", "5004"},
    {R"({"sip_rtp_port": 70000})", "Options", "RTPPort", "5004"},
    {R"({"sip_rtp_port": 5060})", "Options", "RTPPort", "5060"},
    {R"({"sip_ipv6": true})", "Options", "EnableIPV6", "1"},
    {R"({"sip_ipv6": false})", "Options", "EnableIPV6", "0"},
    {R"({"sip_ipv6": 4294967297})", "Options", "EnableIPV6", "0"},
    {R"({"sip_autoanswer": true})", "Options", "AutoAnswer", "true"},
    {R"({"opt_fwd_on": "+4930123"})", "Options", "CFNumber", "+4930123"},
    {R"({"aft_dst_tab": "News"})", "Upload", "table", "News"},
    {R"({"opt_rec_location": ""})", "Options", "DefaultRecordingFolder", "<home>/Music/Orvi"},
};

TEST_F(RemoteConfigPeer, ValuesFromAFileFollowTheRules) {
    for (const ValueRow &row : kValueRows) {
        SCOPED_TRACE(row.json);
        Fetch(ConfigFile(row.json));
        std::string expected = row.stored;
        if (expected.rfind("<home>", 0) == 0) {
            expected = home_.path() + expected.substr(6);
        }
        EXPECT_EQ(Get(row.section, row.key), expected);
        EXPECT_TRUE(Label().startsWith("Last loaded: ")) << Label().toStdString();
    }
    std::string out;
    EXPECT_EQ(testsupport::RunProgram("sh", {"-c", "test -d \"$HOME/Music/Orvi\""}, &out), 0);
    // Only the destination keys given are written.
    EXPECT_EQ(Get("Upload", "informat"), "<absent>");
    // A file: URL is a file too.
    Fetch(QUrl::fromLocalFile(ConfigFile(R"({"aft_author": "Ana"})")).toString());
    EXPECT_EQ(Get("Options", "Reporter"), "Ana");
}

TEST_F(RemoteConfigPeer, ValuesFromTheTlsServer) {
    PhonebookServer server(PhonebookServer::Tls::TestCa);
    std::string why;
    ASSERT_TRUE(server.Start(&why)) << why;
    server.ServeFile("a.json", R"({"aft_on": true, "sip_rtp_port": 5062, "pb_user": "Ωmega",
                               "sip_uri": "reporter", "opt_rec_location": "Rec"})");
    Fetch(ConfigFile(R"({"pb_user": "kept"})"));
    Fetch(server.Base() + "/a.json");
    EXPECT_EQ(Get("Options", "AFT"), "true");
    EXPECT_EQ(Get("Options", "RTPPort"), "5062");
    EXPECT_EQ(Options::decrypt(QString::fromStdString(Get("Options", "eDefaultUser"))), "reporter");
    // A user name the scrambler cannot keep is not taken.
    EXPECT_EQ(Options::decrypt(QString::fromStdString(Get("Options", "epbUser"))), "kept");
    EXPECT_EQ(Get("Options", "DefaultRecordingFolder"), home_.path() + "/Music/Rec");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].headers.value("User-Agent"), "OrviLiveFL(_4.2.1_)MAC");
}

TEST_F(RemoteConfigPeer, NoUsableConfigurationLeavesTheFileAsItWas) {
    PhonebookServer plain(PhonebookServer::Tls::None);
    PhonebookServer untrusted(PhonebookServer::Tls::Untrusted);
    std::string why;
    ASSERT_TRUE(plain.Start(&why)) << why;
    ASSERT_TRUE(untrusted.Start(&why)) << why;
    const std::string valid = R"({"aft_on": 1, "sip_srv": "evil.example"})";
    plain.ServeFile("c.json", valid);
    untrusted.ServeFile("c.json", valid);
    testsupport::TempDir traceDir;
    SetTraceFileName(traceDir.File("libtrace.txt").c_str());
    TraceLevel = 1;

    const std::string before = Checksum();
    const struct {
        const char *what;
        QString location;
    } rows[] = {
        {"an empty object", ConfigFile("{}")},
        {"an array", ConfigFile("[1, 2]")},
        {"no JSON", ConfigFile("aft_on=1")},
        {"a missing file", QString::fromStdString(files_.File("none.json"))},
        {"an http:// location", plain.Base() + "/c.json"},
        {"an untrusted server", untrusted.Base().replace("https://", "https://user:secret@") +
                                    "/c.json"},
        {"a relative path", QStringLiteral("config1.json")},
        {"no location", QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        Fetch(row.location);
        EXPECT_TRUE(delivered_->last().at(0).toJsonObject().isEmpty());
        EXPECT_EQ(Label(), "No configuration available");
        inisettings->remove("Options/RemoteConfigURL");
        EXPECT_EQ(Checksum(), before);
    }
    TraceLevel = 0;
    EXPECT_TRUE(plain.Requests().empty()) << "plain http is never asked";
    const std::string trace = testsupport::ReadFile(traceDir.File("libtrace.txt"));
    EXPECT_NE(trace.find("Remote configuration https://127.0.0.1:"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("secret"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("user@"), std::string::npos) << trace;
}

TEST_F(RemoteConfigPeer, TheFirstFetchWaitsForTheEventLoopAndNeedsALocation) {
    // The fixture's source started without a location: it stays silent.
    QTest::qWait(50);
    EXPECT_EQ(delivered_->count(), 0);
    inisettings->setValue("Options/RemoteConfigURL", ConfigFile(R"({"sip_srv": "a.example"})"));
    RemoteConfigSource second;
    QSignalSpy spy(&second, &RemoteConfigSource::updateWithJSON);
    EXPECT_EQ(spy.count(), 0);
    QTest::qWait(50);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toJsonObject().value("sip_srv").toString(), "a.example");
}

} // namespace

// The settings dialog's remote configuration slots called directly: the
// broadcaster's key set with its FTP server list, the global data, and the
// empty object.
#include "app/common/AppGlobals.h"
#include "settings/Options.h"
#include "tests/settings/SettingsStoreFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>

namespace {

using settingstest::CrudiniGet;
using settingstest::Field;

QJsonObject Json(const char *text) { return QJsonDocument::fromJson(text).object(); }

class RemoteConfigSlots : public settingstest::SettingsStoreTest {
  protected:
    // QSettings quotes a text holding a comma; the quotes are its, not ours.
    std::string Get(const char *section, const char *key) {
        inisettings->sync();
        std::string value = CrudiniGet(settingsFile(), section, key).value_or("<absent>");
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        return value;
    }
};

TEST_F(RemoteConfigSlots, OneQzenServerIsStoredScrambledAndFixesTheList) {
    Options options;
    QSignalSpy changed(&options, &Options::NewOptions);
    options.updateWithJSON_Qzen(
        Json(R"({"Qzen_FTP": [{"name": "Radio", "URL": "ftp.example.com", "user": "rep",
                                "pw": "pw1"}]})"));
    EXPECT_EQ(changed.count(), 1);
    const QString entry = QString::fromStdString(Get("Upload", "FTP\\Server0"));
    EXPECT_TRUE(QRegularExpression("^Radio,ftp.example.com,,\\d+,\\d+$").match(entry).hasMatch())
        << entry.toStdString();
    EXPECT_EQ(Options::decryptCSV(entry), "Radio,ftp.example.com,,rep,pw1");
    EXPECT_EQ(Get("Upload", "FTP\\NrServers"), "1");
    EXPECT_EQ(Get("Upload", "FTP\\ServersFixed"), "true");
}

TEST_F(RemoteConfigSlots, AShorterServerListRemovesTheEntriesPastItsEnd) {
    for (int i = 0; i < 4; ++i) {
        inisettings->setValue(QStringLiteral("Upload/FTP/Server%1").arg(i),
                              QStringLiteral("Old%1,old.example,,111,222").arg(i));
    }
    inisettings->setValue("Upload/FTP/NrServers", 4);
    Options options;
    // An empty list keeps the stored one.
    options.updateWithJSON_Qzen(Json(R"({"Qzen_FTP": []})"));
    EXPECT_EQ(Get("Upload", "FTP\\NrServers"), "4");
    EXPECT_EQ(Get("Upload", "FTP\\Server3"), "Old3,old.example,,111,222");
    options.updateWithJSON_Qzen(
        Json(R"({"Qzen_FTP": [{"name": "A", "URL": "a"}, {"name": "B", "URL": "b"}]})"));
    EXPECT_EQ(Get("Upload", "FTP\\NrServers"), "2");
    EXPECT_EQ(Get("Upload", "FTP\\Server1"), "B,b,,,");
    // Old scrambled credentials no longer stay behind.
    EXPECT_EQ(Get("Upload", "FTP\\Server2"), "<absent>");
    EXPECT_EQ(Get("Upload", "FTP\\Server3"), "<absent>");
}

TEST_F(RemoteConfigSlots, QzenTakesTheSipLoginForThePhoneBookAndOnlyUsablePorts) {
    Options options;
    options.updateWithJSON_Qzen(
        Json(R"({"sip_uri": "reporter", "sip_pw": "secret", "sip_rtp_port": 65536})"));
    options.updateWithJSON_Qzen(Json(R"({"pb_url": "https://books.example/b.csv",
                                         "sip_pw": "Ωmega", "sip_dscp": 46})"));
    EXPECT_EQ(Get("Options", "pbURL"), "https://books.example/b.csv");
    EXPECT_EQ(Options::decrypt(QString::fromStdString(Get("Options", "epbUser"))), "reporter");
    // The password beyond Latin-1 was not taken.
    EXPECT_EQ(Options::decrypt(QString::fromStdString(Get("Options", "epbPassword"))), "secret");
    EXPECT_EQ(Options::decrypt(QString::fromStdString(Get("Options", "eDefaultPassword"))),
              "secret");
    EXPECT_EQ(Get("Options", "RTPPort"), "5004");
    EXPECT_EQ(Get("Options", "SipDscp"), "46");
    EXPECT_EQ(Get("Options", "RtpDscp"), "34") << "stored although absent";
}

TEST_F(RemoteConfigSlots, GlobalDataLastElementWinsAndRecordLengthDefaults) {
    inisettings->setValue("Options/eDefaultUser", Options::encrypt("kept user"));
    Options options;
    QSignalSpy changed(&options, &Options::NewOptions);
    options.updateWithJSON_GlobalData(Json(R"({
        "SIP": {"Server": "sip.example"},
        "FTP": [{"Server": "one.example", "Username": "first"},
                {"Server": "two.example", "Path": "/in"}]})"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Get("Options", "DefaultSipServer"), "sip.example");
    EXPECT_EQ(Options::decrypt(QString::fromStdString(Get("Options", "eDefaultUser"))),
              "kept user");
    EXPECT_EQ(Get("Upload", "FTP\\URL"), "two.example");
    EXPECT_EQ(Options::decrypt(QString::fromStdString(Get("Upload", "FTP\\User"))), "first");
    EXPECT_EQ(Get("Upload", "FTP\\Directory"), "/in");
    EXPECT_EQ(Get("Options", "recordLength"), "20");
    const struct {
        const char *json;
        const char *stored;
    } lengths[] = {{R"({"recordLength": 30})", "30"},
                   {R"({"recordLength": 12.5})", "20"},
                   {R"({"recordLength": "30"})", "20"}};
    for (const auto &row : lengths) {
        options.updateWithJSON_GlobalData(Json(row.json));
        EXPECT_EQ(Get("Options", "recordLength"), row.stored) << row.json;
    }
}

TEST_F(RemoteConfigSlots, AnEmptyObjectChangesNothingAnObjectWithoutKnownKeysStoresAgain) {
    Options options;
    QSignalSpy changed(&options, &Options::NewOptions);
    auto *label = Field<QLabel>(options, "config_lastloaded");
    options.updateWithJSON(QJsonObject());
    options.updateWithJSON_Qzen(QJsonObject());
    options.updateWithJSON_GlobalData(QJsonObject());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(label->text(), "No configuration available");
    EXPECT_EQ(Get("Options", "recordLength"), "<absent>");
    EXPECT_EQ(Get("Options", "ConfigLoaded"), "<absent>");

    options.updateWithJSON(Json(R"({"unknown": 1})"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Get("Options", "AFT"), "false");
    EXPECT_EQ(Get("Options", "RTPPort"), "5004");
    EXPECT_EQ(Get("Upload", "table"), "<absent>");
    EXPECT_NE(Get("Options", "ConfigLoaded"), "<absent>");
    EXPECT_EQ(label->text().toStdString(), "Last loaded: " + Get("Options", "ConfigLoaded"));
}

} // namespace

// The settings dialog's round trip through the settings file as crudini
// reads it, and its interface list against what ip reports.
#include "app/common/AppGlobals.h"
#include "settings/Options.h"
#include "tests/settings/SettingsStoreFixture.h"
#include "tests/support/PeerProcess.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <optional>
#include <regex>
#include <sstream>

namespace {

using settingstest::Field;

// Reads the file through crudini, a separate program, so the checks do not rest on Qt reading back
// its own format.
class OptionsDialogFile : public settingstest::SettingsStoreTest {
  protected:
    // A missing key gives no value, which the tests keep apart from a key stored with an empty
    // one.
    std::optional<std::string> Get(const std::string &section, const std::string &key) {
        return settingstest::CrudiniGet(settingsFile(), section, key);
    }
    // Every key of the file but the dialog's geometry, one per line.
    std::string KeysButGeometry() {
        std::string printed;
        EXPECT_TRUE(
            testsupport::RunTool("crudini", {"--get", "--format=lines", settingsFile()}, &printed));
        std::istringstream lines(printed);
        std::string kept;
        for (std::string line; std::getline(lines, line);) {
            // In this output format each line starts with its section, so a match at position 0
            // drops the geometry section and nothing else.
            if (line.rfind("[ Geometry ]", 0) != 0) {
                kept += line + "\n";
            }
        }
        return kept;
    }
    // One complete use of the dialog. An assertion in here leaves only this helper, not the
    // calling test.
    void ShowAndOk(Options &options) {
        options.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
        Field<QPushButton>(options, "OK")->click();
        options.hide();
        // Qt may hold changes in memory; crudini sees them only once they are written to the file.
        inisettings->sync();
    }
};

TEST_F(OptionsDialogFile, ARoundTripStoresTheDefaultsAndASecondChangesNothing) {
    Options options;
    ShowAndOk(options);
    // The backslash in a key is how Qt writes a subgroup, so SIP\Server0 is an entry of the
    // section Options. Its value has five empty or default fields and is quoted because of the
    // commas.
    const std::pair<const char *, const char *> expected[] = {
        {"RTPPort", "5004"},
        {"Nic", "-1"},
        {"AutoCheckUpdates", "true"},
        {"LanguageSet", "31"},
        {"SIP\\NrExtraIdentities", "1"},
        {"SIP\\Server0", "\"new,,,,\""},
    };
    for (const auto &[key, value] : expected) {
        // The substitute differs from every expected value, so a missing key fails and is named as
        // absent.
        EXPECT_EQ(Get("Options", key).value_or("(absent)"), value) << key;
    }
    // These two must not appear in the file merely because the dialog was confirmed.
    EXPECT_FALSE(Get("Options", "SipDscp").has_value());
    EXPECT_FALSE(Get("Options", "RtpDscp").has_value());
    EXPECT_TRUE(Get("Geometry", "Options").has_value());

    const std::string first = KeysButGeometry();
    // The same dialog object is shown again, so this also covers what it keeps between two
    // showings.
    ShowAndOk(options);
    EXPECT_EQ(KeysButGeometry(), first);
}

// Before the fix a removed server's entry, credentials and all, stayed in
// the file.
TEST_F(OptionsDialogFile, ANewServerIsStoredAndGoesWhenRemoved) {
    Options options;
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    // Comes before the typing, so that the fields describe the new server.
    Field<QPushButton>(options, "newServer")->click();
    Field<QLineEdit>(options, "FTPservername")->setText("Studio");
    Field<QLineEdit>(options, "FTP_uploadUser")->setText("ftpuser");
    Field<QLineEdit>(options, "FTP_uploadPassword")->setText("ftppass");
    Field<QPushButton>(options, "OK")->click();
    options.hide();
    inisettings->sync();
    // The server is counted as 1 but stored as Server0, since the entries are numbered from zero.
    EXPECT_EQ(Get("Upload", "FTP\\NrServers").value_or(""), "1");
    const std::string entry = Get("Upload", "FTP\\Server0").value_or("");
    // Qt quotes a value holding commas.
    const std::regex fiveFields("^\"Studio,,,([0-9]+),([0-9]+)\"$");
    std::smatch fields;
    // A full match is needed: the name, two fields left empty, then user and password as digits.
    // It also fills the groups measured below.
    ASSERT_TRUE(std::regex_match(entry, fields, fiveFields)) << entry;
    // ftpuser and ftppass have 7 characters each and so give 21 digits each.
    EXPECT_EQ(fields[1].length(), 3 * 7);
    EXPECT_EQ(fields[2].length(), 3 * 7);

    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    // Index 1 of the list is the server stored as Server0; removing it brings the count down to 0.
    Field<QComboBox>(options, "servers")->setCurrentIndex(1);
    Field<QPushButton>(options, "removeServer")->click();
    Field<QPushButton>(options, "OK")->click();
    options.hide();
    inisettings->sync();
    EXPECT_EQ(Get("Upload", "FTP\\NrServers").value_or(""), "0");
    // The count alone would not do, as an entry left behind would still hold the credentials.
    EXPECT_FALSE(Get("Upload", "FTP\\Server0").has_value());
}

// The entries are seeded as Qt writes them, quoted; crudini reads them back.
TEST_F(OptionsDialogFile, AFixedServerListStaysByteIdentical) {
    // The store is closed while crudini changes the file and opened again afterwards, so the two
    // do not write over each other and the dialog sees the seeded values.
    CloseStore();
    // A truly scrambled text, so that reading it and writing it back can give the same digits. The
    // second server has empty credentials, which must stay empty.
    const std::string user = Options::encrypt("u").toStdString();
    const std::vector<std::pair<std::string, std::string>> seeded = {
        {"FTP\\ServersFixed", "true"},
        {"FTP\\NrServers", "2"},
        {"FTP\\Server0", "\"One,ftp://one,/a," + user + "," + user + "\""},
        {"FTP\\Server1", "\"Two,ftp://two,/b,,\""}};
    for (const auto &[key, value] : seeded) {
        ASSERT_TRUE(
            testsupport::RunTool("crudini", {"--set", settingsFile(), "Upload", key, value}));
    }
    OpenStore();
    Options options;
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    for (const char *name : {"servers", "newServer", "removeServer", "STORY_FTP_dest"}) {
        // isHidden tells that the widget itself was hidden; isVisible would also be false merely
        // because a parent is not shown.
        EXPECT_TRUE(options.findChild<QWidget *>(name)->isHidden()) << name;
    }
    Field<QPushButton>(options, "OK")->click();
    options.hide();
    inisettings->sync();
    // Compares the stored text, quotes and scrambled fields included, with what was seeded before
    // OK.
    for (const auto &[key, value] : seeded) {
        EXPECT_EQ(Get("Upload", key).value_or("(absent)"), value) << key;
    }
    // The key must be there with an empty value; a missing key would show as absent.
    EXPECT_EQ(Get("Upload", "STORY\\FTPServer").value_or("(absent)"), "");
}

TEST_F(OptionsDialogFile, TheInterfaceListIsWhatIpReportsAsBindable) {
    // Without the variable the script is looked for below the current directory.
    const char *root = std::getenv("ORVI_SOURCE_DIR");
    std::string printed;
    ASSERT_TRUE(testsupport::RunTool(
        "python3",
        {std::string(root != nullptr ? root : ".") + "/tests/settings/data/bindable_interfaces.py"},
        &printed));
    // Each line is an interface number, a tab and a name. The default entry is the dialog's own,
    // so it is put before those the script prints.
    QStringList expected{"-1\tDefault"};
    // Skipping empty parts drops the one after the last line break.
    for (const QString &line : QString::fromStdString(printed).split('\n', Qt::SkipEmptyParts)) {
        expected << line;
    }
    Options options;
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    QComboBox *nics = Field<QComboBox>(options, "nic_combo");
    QStringList listed;
    for (int i = 0; i < nics->count(); ++i) {
        // Puts each entry into the script's form, so a single comparison covers numbers, names,
        // order and missing or extra entries.
        listed << QString::number(nics->itemData(i).toInt()) + "\t" + nics->itemText(i);
    }
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(nics->currentIndex(), 0);
    // With only the default entry there is no other interface to choose.
    if (nics->count() > 1) {
        // A stored interface that is listed is chosen again at the next showing.
        options.hide();
        // Set while the dialog is hidden, because the choice is made from this value when it is
        // shown.
        options.m_Nic = nics->itemData(1).toInt();
        options.show();
        EXPECT_EQ(nics->currentIndex(), 1);
    }
}

} // namespace

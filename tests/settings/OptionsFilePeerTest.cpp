// The settings file as outside programs see it: stores seeded and read with
// crudini, searched with grep, its mode read with stat.
#include "app/common/AppGlobals.h"
#include "settings/Options.h"
#include "tests/settings/SettingsStoreFixture.h"
#include "tests/support/PeerProcess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>

#include <cstring>
#include <optional>
#include <regex>

namespace {

using settingstest::Field;

// Fixed content for the global UUIDbuf, so that a run does not depend on what that buffer held
// before. SetUp copies sizeof UUIDbuf bytes from here, so this array must be at least as long as
// the buffer.
const unsigned char kMachineId[16] = {0x3d, 0x12, 0x19, 0xc7, 0xc4, 0xc5, 0x40, 0x4a,
                                      0xaa, 0x1f, 0x6d, 0x2a, 0x48, 0xad, 0xfd, 0xa4};

// Cuts newlines and spaces from the end only, so "600\n" becomes "600". The empty check must come
// before back(), which is undefined on an empty string; a text of blanks ends up empty.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// The tests change the store through the dialog or through crudini and judge the result by what
// another process reads from the file. That works only if the two sides take turns: PressOk
// flushes the store before anything is read, and the tests that call Set close the store first and
// reopen it afterwards.
class OptionsFile : public settingstest::SettingsStoreTest {
  protected:
    void SetUp() override {
        SettingsStoreTest::SetUp();
        // Done after the base SetUp and before the test body, so a dialog made in a test finds the
        // fixed id.
        std::memcpy(UUIDbuf, kMachineId, sizeof UUIDbuf);
    }

    // A key as crudini reads it from the file; none when it is absent.
    std::optional<std::string> Get(const std::string &section, const std::string &key) {
        return settingstest::CrudiniGet(settingsFile(), section, key);
    }

    void Set(const std::string &section, const std::string &key, const std::string &value) {
        std::string printed;
        // ASSERT_EQ leaves only this helper, not the calling test, which runs on with the failure
        // recorded. It also needs a function that returns void.
        ASSERT_EQ(testsupport::RunProgram("crudini", {"--set", settingsFile(), section, key, value},
                                          &printed),
                  0)
            << printed;
    }

    // Lines of the file that grep finds for an extended pattern.
    std::string Grep(const std::string &pattern) {
        std::string printed;
        const int code = testsupport::RunProgram("grep", {"-E", pattern, settingsFile()}, &printed);
        // grep exits with 0 for a match, 1 for none and 2 for an error. Callers take an empty
        // result to mean that nothing matched, so an error such as an unreadable file must fail
        // here instead of passing as no match.
        EXPECT_NE(code, 2) << printed;
        return code == 0 ? printed : std::string();
    }

    std::string Mode() {
        std::string printed;
        // %a prints the permission bits in octal: 600 is read and write for the owner and nothing
        // for anyone else.
        EXPECT_EQ(testsupport::RunProgram("stat", {"-c", "%a", settingsFile()}, &printed), 0);
        return Trimmed(printed);
    }

    // Presses OK and writes the store to the file.
    void PressOk(Options &options) {
        Field<QPushButton>(options, "OK")->click();
        // QSettings may keep changes in memory for a while; without the sync, crudini and grep
        // could still read the old file.
        inisettings->sync();
    }
};

// regex_match has to match the whole text and "+" wants at least one digit, so an empty value does
// not pass as scrambled.
bool DigitsOnly(const std::string &text) { return std::regex_match(text, std::regex("[0-9]+")); }

TEST_F(OptionsFile, OlderPlainCredentialsLeaveTheFile) {
    CloseStore();
    Set("Options", "DefaultUser", "alice");
    Set("Options", "DefaultPassword", "s3cretPw");
    Set("Upload", "password", "mailboxPw");
    OpenStore();
    // Read before a dialog exists, so that the same check at the end compares the mode before and
    // after the rewrite.
    ASSERT_EQ(Mode(), "600");
    {
        // OK is never pressed here: opening the store and making the dialog must be enough to move
        // the credentials to their scrambled keys. The members still give them in plain text.
        Options options;
        EXPECT_EQ(options.m_DefaultUser, "alice");
        EXPECT_EQ(options.m_DefaultPassword, "s3cretPw");
        EXPECT_EQ(options.m_UploadPassword, "mailboxPw");
    }
    CloseStore();

    // The "^" matters: without it "DefaultUser=" would also be found inside "eDefaultUser=", the
    // key that is meant to be there.
    EXPECT_EQ(Grep("^(DefaultUser|DefaultPassword|user|password|pbUser|pbPassword)="), "");
    // Searches for the values under whatever key, so a plain copy stored elsewhere would be
    // noticed too.
    EXPECT_EQ(Grep("alice|s3cretPw|mailboxPw"), "");
    // Scrambled text takes three digits for each character: "alice" has 5 and gives 15 digits,
    // "s3cretPw" has 8 and gives 24.
    const std::pair<const char *, size_t> scrambled[] = {{"eDefaultUser", 3 * 5},
                                                         {"eDefaultPassword", 3 * 8}};
    for (const auto &[key, length] : scrambled) {
        const std::optional<std::string> value = Get("Options", key);
        ASSERT_TRUE(value.has_value()) << key;
        EXPECT_TRUE(DigitsOnly(*value)) << *value;
        EXPECT_EQ(value->size(), length) << key;
    }
    const std::optional<std::string> mailbox = Get("Upload", "epassword");
    ASSERT_TRUE(mailbox.has_value());
    EXPECT_TRUE(DigitsOnly(*mailbox));
    EXPECT_EQ(mailbox->size(), 3 * std::strlen("mailboxPw"));
    EXPECT_EQ(Mode(), "600") << "the store's rewrite keeps the file private";
}

// Before the fix a port outside 1..65535 was stored and reached the
// controller as another port.
TEST_F(OptionsFile, OkStoresAPortOnlyWhenItIsOne) {
    Options options;
    QLineEdit *rtp = Field<QLineEdit>(options, "rtpportedit");
    QLineEdit *ember = Field<QLineEdit>(options, "emberport");
    const struct {
        const char *rtpText;
        const char *storedRtp;
        const char *emberText;
        const char *storedEmber;
    } cases[] = {
        {"abc", "5004", "70000", "9000"}, {"0", "5004", "0", "9000"},
        {"6000", "6000", "9100", "9100"}, {"70000", "5004", "abc", "9100"},
        {"-4", "5004", "65535", "65535"}, {"65535", "65535", "65536", "65535"},
    };
    // One dialog serves all rows, so each row starts from what the last one stored. A refused
    // Ember port leaves the stored one alone: 9100 survives "abc". A refused RTP port goes back to
    // 5004, even right after 6000 was stored.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.rtpText) + " / " + c.emberText);
        rtp->setText(c.rtpText);
        ember->setText(c.emberText);
        PressOk(options);
        EXPECT_EQ(Get("Options", "RTPPort"), c.storedRtp);
        // QSettings writes the slash of a nested key as a backslash in an INI file:
        // Options/Ember/Port becomes the key Ember\Port in the section Options.
        EXPECT_EQ(Get("Options", "Ember\\Port"), c.storedEmber);
    }
    EXPECT_EQ(Mode(), "600");
}

TEST_F(OptionsFile, TheLastPhonebookAddressGoesWithAChangedPhonebook) {
    const struct {
        const char *typed;
        bool kept;
    } cases[] = {{"https://books.example.org/a.csv", true},
                 {"https://books.example.org/A.csv", false},
                 {"https://other.example.org/b.csv", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Seeded anew for each row, because OK in the row before may have removed the last address
        // and has changed pbURL. The second row differs from the seeded address only in the case
        // of one letter and still counts as a change.
        Seed({{"Options/pbURL", "https://books.example.org/a.csv"},
              {"Last phonebook URL", "https://typed.example.org/x.csv"}});
        Options options;
        Field<QLineEdit>(options, "pbURL")->setText(c.typed);
        PressOk(options);
        // A key without a group goes to the section General, and QSettings writes its spaces as
        // %20.
        EXPECT_EQ(Get("General", "Last%20phonebook%20URL").has_value(), c.kept);
        EXPECT_EQ(Get("Options", "pbURL"), c.typed);
    }
}

TEST_F(OptionsFile, OkWritesTheFormAndLeavesTheRemoteConfigurationsKeys) {
    CloseStore();
    Set("Options", "SipDscp", "46");
    OpenStore();
    Options options;
    // With no transfer password, OK must store FT as false although the box is ticked. The second
    // OK below, with the password set and the box untouched, stores true.
    options.m_FTTransferPassword.clear();
    Field<QCheckBox>(options, "FT")->setChecked(true);
    Field<QLineEdit>(options, "User")->setText("studio7");
    Field<QLineEdit>(options, "Password")->setText("pw7");
    Field<QLineEdit>(options, "sipserveredit")->setText("sip.example.org");
    Field<QCheckBox>(options, "ipv6")->setChecked(true);
    Field<QRadioButton>(options, "STORY_FTP_on")->setChecked(true);
    Field<QLineEdit>(options, "FTsurname")->setText("Muster");
    // The language is not stored as its index: item 2 gives 42 below, while item 1 of the fade
    // types gives 1.
    Field<QComboBox>(options, "LanguageSet")->setCurrentIndex(2);
    Field<QComboBox>(options, "editFadeType")->setCurrentIndex(1);
    PressOk(options);

    EXPECT_EQ(Get("Options", "FT"), "false") << "no story transfer without its password";
    EXPECT_EQ(Get("Options", "SipDscp"), "46");
    for (const char *key :
         {"ConfigLoaded", "RtpDscp", "SipTransport", "SipSessiontimer", "FallbackHostId"}) {
        // These keys were not seeded, so OK must not create them; SipDscp was seeded and must keep
        // its value.
        EXPECT_FALSE(Get("Options", key).has_value()) << key;
    }
    EXPECT_FALSE(Get("Upload", "FTP\\Departments").has_value());
    const std::optional<std::string> user = Get("Options", "eDefaultUser");
    ASSERT_TRUE(user.has_value());
    EXPECT_TRUE(DigitsOnly(*user));
    EXPECT_EQ(Options::decrypt(QString::fromStdString(*user)), "studio7");
    EXPECT_EQ(Grep("studio7|pw7"), "") << "no credential in clear";
    EXPECT_EQ(Get("Options", "DefaultSipServer"), "sip.example.org");
    EXPECT_EQ(Get("Options", "EnableIPV6"), "1");
    EXPECT_EQ(Get("Upload", "STORY\\Output"), "1");
    EXPECT_EQ(Get("Upload", "FT\\FamilyName"), "Muster");
    EXPECT_EQ(Get("Options", "LanguageSet"), "42");
    EXPECT_EQ(Get("Options", "FadeType"), "1");
    EXPECT_EQ(Get("Options", "AutoAnswer"), "false");
    EXPECT_EQ(Get("Options", "Ember\\GroupTag"), "0");
    EXPECT_EQ(Get("Options", "SIP\\ExtraIDOn"), "0");
    EXPECT_EQ(Get("Options", "ReturnStreamRecording"), "0") << "no item chosen";

    options.m_FTTransferPassword = "transfer";
    PressOk(options);
    EXPECT_EQ(Get("Options", "FT"), "true");
    EXPECT_EQ(Mode(), "600");
}

TEST_F(OptionsFile, OkChecksForUpdatesWhenTheyAreSwitchedOn) {
    const struct {
        bool stored;
        bool ticked;
        int checks;
    } cases[] = {{false, true, 1}, {true, true, 0}, {true, false, 0}, {false, false, 0}};
    // Only the step from off to on asks for a check. A box that was already on, stays off or is
    // switched off asks for none, while NewOptions and hideme come once for each OK.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " -> " + std::to_string(c.ticked));
        Seed({{"Options/AutoCheckUpdates", c.stored}});
        Options options;
        QSignalSpy checks(&options, &Options::CheckForUpdates);
        QSignalSpy done(&options, &Options::NewOptions);
        QSignalSpy hidden(&options, &Options::hideme);
        Field<QCheckBox>(options, "AutoUpdateCheck")->setChecked(c.ticked);
        PressOk(options);
        EXPECT_EQ(checks.count(), c.checks);
        EXPECT_EQ(done.count(), 1);
        EXPECT_EQ(hidden.count(), 1);
        EXPECT_EQ(Get("Options", "AutoCheckUpdates"), c.ticked ? "true" : "false");
    }
}

} // namespace

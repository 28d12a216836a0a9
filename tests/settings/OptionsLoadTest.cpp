// What the settings dialog makes of the store at construction: defaults,
// loaded and forced values, the moved plain credentials, the pages it keeps
// and the languages it offers.
#include "app/common/AppGlobals.h"
#include "engine/base/Capabilities.h"
#include "settings/Options.h"
#include "tests/settings/SettingsStoreFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>

namespace {

using settingstest::Field;

// Every check in this suite follows from the Options constructor, which reads the store and builds
// the form; no test shows the dialog or calls a load step of its own. So whatever a test needs in
// the store has to be there before the Options object is made. Results are then read from the m_
// members or from form widgets looked up by name. The parameterised suite further down works the
// same way, but also reads the store afterwards, because construction rewrites the credential
// keys.
class OptionsLoad : public settingstest::SettingsStoreTest {};

// Asks Qt instead of naming a path, since the music folder differs by platform and user. The tests
// compare with this same lookup, so they hold on any machine.
QString MusicFolder() { return QStandardPaths::writableLocation(QStandardPaths::MusicLocation); }

// Nothing is seeded here, so these are the values a missing key gives. Defaults that differ from
// zero, false or empty are listed one by one, along with a few that do not; the loops cover the
// rest. Other tests lean on this list: the values in StoredValuesComeBack were picked to differ
// from it, so a changed default may need a changed seed there.
TEST_F(OptionsLoad, AFreshStoreGivesTheDefaults) {
    Options options;
    // The same code as the first entry of the language list, checked in the page and language test
    // below.
    EXPECT_EQ(options.m_LanguageSet, 31);
    EXPECT_EQ(options.m_RTPPort, 5004);
    EXPECT_EQ(options.m_SipDscp, 34);
    EXPECT_EQ(options.m_RtpDscp, 34);
    EXPECT_EQ(options.m_Nic, -1);
    EXPECT_TRUE(options.m_AutoCheckUpdates);
    EXPECT_TRUE(options.m_ShowConnectionQuality);
    EXPECT_TRUE(options.m_KeepScreenOn);
    // This default decides about m_AutoPlayFile too: while it is true, a stored AutoPlayFile loads
    // as false, as ForcedValuesOverrideTheStore shows.
    EXPECT_TRUE(options.m_AutoLoadRecording);
    EXPECT_EQ(options.m_AudioInputPreset, "Voice recognition");
    EXPECT_EQ(options.m_ConfigLoaded, "Not yet loaded");
    EXPECT_EQ(options.m_DefaultRecordingFolder, MusicFolder());
    EXPECT_EQ(options.m_EmberPort, 9000);
    EXPECT_EQ(options.m_EmberGroupTag, 0);
    EXPECT_EQ(options.m_LoggingDays, 0);
    EXPECT_EQ(options.m_FadeType, 0);
    EXPECT_EQ(options.m_ReturnStreamRecording, 0);

    // The list holds pointers, so the strings are not copied into it. A failure prints the
    // unexpected text, which has to serve to find the member, as its name is not printed.
    for (const QString *text : {&options.m_pbURL,
                                &options.m_pbUser,
                                &options.m_pbPassword,
                                &options.m_CFNumber,
                                &options.m_CFNumberOff,
                                &options.m_Reporter,
                                &options.m_Organisation,
                                &options.m_DefaultSipServer,
                                &options.m_DefaultUser,
                                &options.m_DefaultPassword,
                                &options.m_SipDisplayname,
                                &options.m_DefaultOrviUser,
                                &options.m_DefaultOrviPassword,
                                &options.m_OrviDisplayname,
                                &options.m_EmberName,
                                &options.m_UploadURL,
                                &options.m_UploadUser,
                                &options.m_UploadPassword,
                                &options.m_FTPOrganisation,
                                &options.m_FTPCountry,
                                &options.m_FTPReporter,
                                &options.m_FTPURL,
                                &options.m_FTPDirectory,
                                &options.m_FTPUser,
                                &options.m_FTPPassword,
                                &options.m_FTPDepartments,
                                &options.m_FTPDepartment,
                                &options.m_DIRAURL,
                                &options.m_DIRAUser,
                                &options.m_DIRAPassword,
                                &options.m_DIRAAuthor,
                                &options.m_DIRAOrganisation,
                                &options.m_STORYCloud,
                                &options.m_STORYAuthor,
                                &options.m_STORYOrganisation,
                                &options.m_FTTransferPassword}) {
        EXPECT_TRUE(text->isEmpty()) << text->toStdString();
    }
    for (bool flag : {options.m_pbAutoLoad,
                      options.m_AutoConnectAtStartup,
                      options.m_AutoCallForward,
                      options.m_AutoPlayFile,
                      options.m_MicFaderAsLevel,
                      options.m_MicSliderLock,
                      options.m_MicMuteNotCue,
                      options.m_ButtonGuard,
                      options.m_ShowClock,
                      options.m_ShowStatusLight,
                      options.m_XTalkCompensation,
                      options.m_AFT,
                      options.m_FT,
                      options.m_STORY,
                      options.m_AutoAnswer,
                      options.m_EmberNameAsTitle,
                      options.m_EmberNameAsTag,
                      options.m_FTP,
                      options.m_DIRA,
                      options.m_Presence,
                      options.m_EmberOn}) {
        EXPECT_FALSE(flag);
    }
    for (int number : {options.m_EnableIPV6, options.m_SipTransport, options.m_SipSessiontimer,
                       options.m_RtpTimeOut, options.m_ExtraIDOn, options.m_LoggingLevel,
                       options.m_STORYOutput, options.m_PresenceMax}) {
        EXPECT_EQ(number, 0);
    }
}

// Each seeded value differs from the default of its member, so a key that is not read shows up as
// a failure. Neighbouring values differ as well, such as 46 and 40 for the two Dscp members, which
// exposes a pair read the wrong way round. Keep both properties when adding a setting.
TEST_F(OptionsLoad, StoredValuesComeBack) {
    // Set ahead of Seed because the encrypt() calls run while the seed list is being built.
    // Storing and loading then both happen under the same UUIDbuf.
    UUIDbuf[3] = 0x5a;
    // Credentials are stored through encrypt() and expected back in clear. Most of their keys
    // carry an extra e, as in Upload/euser, but the FTP and DIRA ones do not: Upload/FTP/User
    // holds a scrambled value although its name looks plain. Upload/user, by contrast, is a plain
    // key, which PlainCredentials covers.
    Seed({{"Options/LanguageSet", 42},
          {"Options/pbURL", "https://books.example.org/a.csv"},
          {"Options/pbAutoLoad", true},
          {"Options/DefaultRecordingFolder", "/srv/recordings"},
          {"Options/FadeType", 1},
          {"Options/AutoCheckUpdates", false},
          {"Options/AutoCallForward", true},
          {"Options/CFNumber", "+41 1"},
          {"Options/CFNumberOff", "+41 2"},
          {"Options/AutoLoadRecording", false},
          {"Options/AutoPlayFile", true},
          {"Options/ReturnStreamRecording", 4},
          {"Options/MicFaderAsLevel", true},
          {"Options/MicSliderLock", true},
          {"Options/MicMuteNotCue", true},
          {"Options/ButtonGuard", true},
          {"Options/ShowConnectionQuality", false},
          {"Options/ShowClock", true},
          {"Options/KeepScreenOn", false},
          {"Options/XTalkCompensation", true},
          {"Options/AudioInputPreset", "Camcorder"},
          {"Options/Nic", 2},
          {"Options/ConfigLoaded", "2024-05-01 10:00"},
          {"Options/Reporter", "Ann"},
          {"Options/Organisation", "RX"},
          {"Options/DefaultSipServer", "sip.example.org"},
          {"Options/eDefaultUser", Options::encrypt("studio7")},
          {"Options/eDefaultPassword", Options::encrypt("pw7")},
          {"Options/SipDisplayname", "Studio 7"},
          {"Options/RTPPort", 6000},
          {"Options/EnableIPV6", 1},
          {"Options/SipTransport", 2},
          {"Options/SipSessiontimer", 90},
          {"Options/SipDscp", 46},
          {"Options/RtpDscp", 40},
          {"Options/RtpTimeOut", 7},
          {"Options/eDefaultOrviUser", Options::encrypt("relay")},
          {"Options/eDefaultOrviPassword", Options::encrypt("relaypw")},
          {"Options/OrviDisplayname", "Relay"},
          {"Upload/URL", "https://mailbox.example.org"},
          {"Upload/euser", Options::encrypt("mailer")},
          {"Upload/epassword", Options::encrypt("mailpw")},
          {"Upload/FTP/Organisation", "Org"},
          {"Upload/FTP/Country", "CH"},
          {"Upload/FTP/Reporter", "Rep"},
          {"Upload/FTP/URL", "ftp.example.org"},
          {"Upload/FTP/Directory", "/in"},
          {"Upload/FTP/User", Options::encrypt("ftpu")},
          {"Upload/FTP/Password", Options::encrypt("ftpp")},
          {"Upload/DIRA/URL", "https://dira.example.org"},
          {"Upload/DIRA/user", Options::encrypt("dirau")},
          {"Upload/DIRA/password", Options::encrypt("dirap")},
          {"Upload/DIRA/author", "Auth"},
          {"Upload/DIRA/organisation", "DOrg"},
          {"Upload/STORY/Output", 1},
          {"Upload/STORY/Cloud", "/cloud"},
          {"Upload/STORY/Author", "SAuth"},
          {"Upload/STORY/Organisation", "SOrg"},
          {"Options/epbUser", Options::encrypt("pbu")},
          {"Options/epbPassword", Options::encrypt("pbp")}});
    Options options;
    EXPECT_EQ(options.m_LanguageSet, 42);
    EXPECT_EQ(options.m_pbURL, "https://books.example.org/a.csv");
    EXPECT_TRUE(options.m_pbAutoLoad);
    EXPECT_EQ(options.m_DefaultRecordingFolder, "/srv/recordings");
    EXPECT_EQ(options.m_FadeType, 1);
    EXPECT_FALSE(options.m_AutoCheckUpdates);
    EXPECT_TRUE(options.m_AutoCallForward);
    EXPECT_EQ(options.m_CFNumber, "+41 1");
    EXPECT_EQ(options.m_CFNumberOff, "+41 2");
    EXPECT_FALSE(options.m_AutoLoadRecording);
    // Depends on AutoLoadRecording being seeded false above. Without that seed its default of true
    // would apply and this member would load as false.
    EXPECT_TRUE(options.m_AutoPlayFile) << "kept while recordings are not loaded";
    EXPECT_EQ(options.m_ReturnStreamRecording, 4);
    EXPECT_TRUE(options.m_MicFaderAsLevel);
    EXPECT_TRUE(options.m_MicSliderLock);
    EXPECT_TRUE(options.m_MicMuteNotCue);
    EXPECT_TRUE(options.m_ButtonGuard);
    EXPECT_FALSE(options.m_ShowConnectionQuality);
    EXPECT_TRUE(options.m_ShowClock);
    EXPECT_FALSE(options.m_KeepScreenOn);
    EXPECT_TRUE(options.m_XTalkCompensation);
    EXPECT_EQ(options.m_AudioInputPreset, "Camcorder");
    EXPECT_EQ(options.m_Nic, 2);
    EXPECT_EQ(options.m_ConfigLoaded, "2024-05-01 10:00");
    EXPECT_EQ(options.m_Reporter, "Ann");
    EXPECT_EQ(options.m_Organisation, "RX");
    EXPECT_EQ(options.m_DefaultSipServer, "sip.example.org");
    EXPECT_EQ(options.m_DefaultUser, "studio7");
    EXPECT_EQ(options.m_DefaultPassword, "pw7");
    EXPECT_EQ(options.m_SipDisplayname, "Studio 7");
    EXPECT_EQ(options.m_RTPPort, 6000);
    EXPECT_EQ(options.m_EnableIPV6, 1);
    EXPECT_EQ(options.m_SipTransport, 2);
    EXPECT_EQ(options.m_SipSessiontimer, 90);
    EXPECT_EQ(options.m_SipDscp, 46);
    EXPECT_EQ(options.m_RtpDscp, 40);
    EXPECT_EQ(options.m_RtpTimeOut, 7);
    EXPECT_EQ(options.m_DefaultOrviUser, "relay");
    EXPECT_EQ(options.m_DefaultOrviPassword, "relaypw");
    EXPECT_EQ(options.m_OrviDisplayname, "Relay");
    EXPECT_EQ(options.m_UploadURL, "https://mailbox.example.org");
    EXPECT_EQ(options.m_UploadUser, "mailer");
    EXPECT_EQ(options.m_UploadPassword, "mailpw");
    EXPECT_EQ(options.m_FTPOrganisation, "Org");
    EXPECT_EQ(options.m_FTPCountry, "CH");
    EXPECT_EQ(options.m_FTPReporter, "Rep");
    EXPECT_EQ(options.m_FTPURL, "ftp.example.org");
    EXPECT_EQ(options.m_FTPDirectory, "/in");
    EXPECT_EQ(options.m_FTPUser, "ftpu");
    EXPECT_EQ(options.m_FTPPassword, "ftpp");
    EXPECT_EQ(options.m_DIRAURL, "https://dira.example.org");
    EXPECT_EQ(options.m_DIRAUser, "dirau");
    EXPECT_EQ(options.m_DIRAPassword, "dirap");
    EXPECT_EQ(options.m_DIRAAuthor, "Auth");
    EXPECT_EQ(options.m_DIRAOrganisation, "DOrg");
    EXPECT_EQ(options.m_STORYOutput, 1);
    EXPECT_EQ(options.m_STORYCloud, "/cloud");
    EXPECT_EQ(options.m_STORYAuthor, "SAuth");
    EXPECT_EQ(options.m_STORYOrganisation, "SOrg");
    EXPECT_EQ(options.m_pbUser, "pbu");
    EXPECT_EQ(options.m_pbPassword, "pbp");
}

// Switches this program does not offer start off whatever the store says,
// and the form shows them off.
TEST_F(OptionsLoad, ForcedValuesOverrideTheStore) {
    // Most expected results below equal the defaults, so this test says something only while the
    // keys are spelled as the program would store them; a misspelt key would pass too. FadeType,
    // AutoPlayFile and the geometry are different: they are not switched off for good but
    // corrected, by range, by another setting and by position.
    Seed({{"Options/AFT", true},
          {"Upload/FTP/On", true},
          {"Upload/DIRA/On", true},
          {"Options/FT", true},
          {"Options/STORY", true},
          {"Options/AutoConnectAtStartup", true},
          {"Options/ShowStatusLight", true},
          {"Options/SIP/ExtraIDOn", 1},
          {"Options/LoggingLevel", 2},
          {"Options/LoggingDays", 3},
          {"Options/AutoAnswer", true},
          {"Options/FadeType", 5},
          {"Options/AutoPlayFile", true},
          {"Options/Ember/Port", 7000},
          {"Options/Ember/NameAsTitle", true},
          {"Options/Ember/NameAsTag", true},
          {"Options/Ember/Name", "Van 3"},
          {"Geometry/Options", QRect(100, 5, 537, 925)}});
    Options options;
    for (bool flag : {options.m_AFT, options.m_FTP, options.m_DIRA, options.m_FT, options.m_STORY,
                      options.m_AutoConnectAtStartup, options.m_ShowStatusLight,
                      options.m_AutoAnswer, options.m_EmberNameAsTitle, options.m_EmberNameAsTag}) {
        EXPECT_FALSE(flag);
    }
    EXPECT_EQ(options.m_ExtraIDOn, 0);
    EXPECT_EQ(options.m_LoggingLevel, 0);
    EXPECT_EQ(options.m_LoggingDays, 0);
    // The stored 7000 is ignored although it is a usable port number. The RTP port differs: there
    // a stored 6000 is kept.
    EXPECT_EQ(options.m_EmberPort, 9000);
    EXPECT_TRUE(options.m_EmberName.isEmpty());
    // A cap, not a reset to the default 0: the stored 5 becomes 2, while the 1 in
    // StoredValuesComeBack passes unchanged.
    EXPECT_EQ(options.m_FadeType, 2) << "above 2 loads as 2";
    EXPECT_FALSE(options.m_AutoPlayFile) << "recordings are loaded (the default)";
    // The top is raised, the bottom stays: 15 pixels less height.
    EXPECT_EQ(options.m_geometry, QRect(QPoint(100, 20), QPoint(100 + 536, 5 + 924)));

    // These are widget names, which match neither the store keys nor the members:
    // Options/ShowStatusLight loads into m_ShowStatusLight and shows in statuslight. The presence
    // box is checked as well, though no seed above belongs to it.
    for (const char *box : {"FTP", "DIRA_on", "FT", "STORY_on", "AutoConnectAtStartup",
                            "statuslight", "extra_id_on", "autoanswer", "presence", "AFT"}) {
        EXPECT_FALSE(Field<QCheckBox>(options, box)->isChecked()) << box;
    }
}

// The limit lies between one and two characters: "/" and the empty text give way to the music
// folder, "/a" is kept. The replacement is the same folder a missing key gives.
TEST_F(OptionsLoad, ARecordingFolderOfOneCharacterIsTheMusicFolder) {
    const struct {
        const char *stored;
        QString loaded;
    } cases[] = {{"/", MusicFolder()}, {"", MusicFolder()}, {"/a", "/a"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        Seed({{"Options/DefaultRecordingFolder", c.stored}});
        Options options;
        EXPECT_EQ(options.m_DefaultRecordingFolder, c.loaded);
    }
}

// Before the fix a stored port outside 1..65535 reached the controller,
// which took it for another port.
TEST_F(OptionsLoad, AStoredRtpPortOutsideThePortsLoadsAs5004) {
    // Both edges are tested from both sides: 1 and 65535 stay, 0 and 65536 become 5004. Cut to 16
    // bits, 70000 would turn into 4464 and -1 into 65535, both of which look like proper ports,
    // hence the check on the full number. The text "abc" is no number and ends at 5004 too.
    const struct {
        // A QVariant, so that numbers and text can stand in one table.
        QVariant stored;
        int loaded;
    } cases[] = {{6000, 6000},  {1, 1},        {65535, 65535}, {0, 5004},
                 {65536, 5004}, {70000, 5004}, {-1, 5004},     {"abc", 5004}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        Seed({{"Options/RTPPort", c.stored}});
        // Made anew for each case, after Seed, because the port is read during construction.
        Options options;
        EXPECT_EQ(options.m_RTPPort, c.loaded);
    }
}

TEST_F(OptionsLoad, KeepsTheDefaultsSipAndGeneralPagesAndOffersTheLanguages) {
    Options options;
    QTabWidget *tabs = Field<QTabWidget>(options, "tabWidget");
    // An ASSERT, since the loop below would otherwise go through a null pointer.
    ASSERT_NE(tabs, nullptr);
    QStringList pages;
    for (int i = 0; i < tabs->count(); ++i) {
        pages << tabs->widget(i)->objectName();
    }
    // The Ember+ page leaves at the first showing.
    EXPECT_EQ(pages, QStringList({"tab_default", "tab_SIP", "tab_general", "tab_ember"}));
    EXPECT_EQ(tabs->currentIndex(), 0);

    QComboBox *languages = Field<QComboBox>(options, "LanguageSet");
    // Order matters: entry i must carry codes[i] as its item data. The 0 belongs to the system
    // locale entry, and the codes after it are turned into QLocale languages below to work out
    // their expected names.
    const QList<int> codes = {31, 0, 42, 111, 58, 30, 91};
    // Stops here on a different count; an extra entry at the end would escape the loop, which runs
    // over codes only.
    ASSERT_EQ(languages->count(), codes.size());
    for (int i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(languages->itemData(i).toInt(), codes[i]) << i;
    }
    // English goes by its English name, not by the rule used from entry 2 on, which would cut a
    // native name like "American English" down to "American".
    EXPECT_EQ(languages->itemText(0), QLocale::languageToString(QLocale::English));
    EXPECT_EQ(languages->itemText(1),
              QString("System Locale (%1)").arg(QLocale::system().nativeLanguageName()));
    for (int i = 2; i < codes.size(); ++i) {
        // Keeps the first word of the native name, and the next line raises its first letter:
        // "español de España" would become "Español". Taking [0] holds even for an empty name,
        // because split() then returns one empty part.
        const QString own =
            QLocale(static_cast<QLocale::Language>(codes[i])).nativeLanguageName().split(' ')[0];
        EXPECT_EQ(languages->itemText(i), own.left(1).toUpper() + own.mid(1));
    }
    // A fixed text beside the computed ones: entry 5 has code 30. It ties the list to a known
    // name, where the loop only compares one QLocale result with another.
    EXPECT_EQ(languages->itemText(5), "Nederlands");

    QComboBox *presence = Field<QComboBox>(options, "presencemax");
    ASSERT_EQ(presence->count(), 2);
    EXPECT_EQ(presence->itemText(0), "Last 5 Connected");
    EXPECT_EQ(presence->itemText(1), "All");
    // The entry has no item data, unlike those in the language list, so it can be told only by its
    // index or text.
    EXPECT_FALSE(presence->itemData(0).isValid());
}

// No Geometry/Options is seeded, so the place is worked out from the parent instead of loaded.
// Half of 537 by 925 in whole numbers is 268 by 462, which puts the top left corner at 231, 87.
// The parent need not be shown, as setGeometry() takes effect on a hidden window too.
TEST_F(OptionsLoad, TheFirstPlaceIsCentredOnTheParent) {
    QMainWindow parent;
    parent.setGeometry(100, 50, 800, 1000);
    Options options(&parent);
    // Centre (100 + 899) / 2, (50 + 1049) / 2 = 499, 549.
    EXPECT_EQ(options.m_geometry, QRect(499 - 268, 549 - 462, 537, 925));
}

// Older versions kept three credential pairs in plain keys. Before the fix
// a plain password without its plain user stayed in clear for good.
struct CredentialPair {
    // Ends up in the test name, so it must be unique and made of letters and digits.
    const char *name;
    // Store keys, not values: first the two plain ones, then the two scrambled ones. All are of
    // one type, so the compiler will not notice a swapped order in the table.
    const char *plainUser, *plainPassword, *user, *password;
    // Pointers to members let one test body read a different pair of Options members for each row.
    QString Options::*userMember;
    QString Options::*passwordMember;
};

const CredentialPair kCredentialPairs[] = {
    {"Sip", "Options/DefaultUser", "Options/DefaultPassword", "Options/eDefaultUser",
     "Options/eDefaultPassword", &Options::m_DefaultUser, &Options::m_DefaultPassword},
    {"Mailbox", "Upload/user", "Upload/password", "Upload/euser", "Upload/epassword",
     &Options::m_UploadUser, &Options::m_UploadPassword},
    {"Phonebook", "Options/pbUser", "Options/pbPassword", "Options/epbUser", "Options/epbPassword",
     &Options::m_pbUser, &Options::m_pbPassword},
};

// googletest finds this by argument type, so it must stay in the namespace of CredentialPair.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const CredentialPair &pair, std::ostream *out) { *out << pair.name; }

// TEST_P needs both bases: the fixture supplies the store, the interface supplies GetParam().
class PlainCredentials : public settingstest::SettingsStoreTest,
                         public ::testing::WithParamInterface<CredentialPair> {};

// Runs seven cases for each credential pair. The rule they pin down: a plain user brings its plain
// password along and replaces what is scrambled; without a plain user, a plain password is taken
// only if no scrambled password exists. Either way both plain keys are gone afterwards.
TEST_P(PlainCredentials, MoveToScrambledKeys) {
    const CredentialPair &pair = GetParam();
    struct Case {
        const char *what;
        // Unlike the fields of the same name in CredentialPair, these hold the values to store,
        // not the keys.
        const char *plainUser;     // null: absent
        const char *plainPassword; // null: absent
        const char *user;          // scrambled key's plain value; null: absent
        const char *password;
        // Never null: a value that is found nowhere is expected to load as an empty string.
        const char *loadedUser;
        const char *loadedPassword;
    };
    // The password-only rows are the delicate ones. "stale" loses to the scrambled "fresh" and is
    // dropped, while "s3cret" beside the scrambled user "bob" fills the gap and is kept with him.
    const Case cases[] = {
        {"both plain", "alice", "s3cret", nullptr, nullptr, "alice", "s3cret"},
        {"plain user wins over scrambled", "alice", "s3cret", "old", "oldpw", "alice", "s3cret"},
        {"a plain user alone", "alice", nullptr, nullptr, nullptr, "alice", ""},
        {"a plain password alone", nullptr, "s3cret", nullptr, nullptr, "", "s3cret"},
        {"a plain password beside a scrambled one", nullptr, "stale", "bob", "fresh", "bob",
         "fresh"},
        {"a plain password beside a scrambled user", nullptr, "s3cret", "bob", nullptr, "bob",
         "s3cret"},
        {"scrambled only", nullptr, nullptr, "bob", "fresh", "bob", "fresh"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // All cases of a pair share one store, and construction leaves scrambled keys in it.
        // Without the clear, "a plain user alone" would find the password left by the case before
        // it and not load an empty one.
        inisettings->clear();
        // A null value writes nothing, which leaves the key absent; that is not the same as
        // storing an empty string.
        auto seed = [](const char *key, const char *value, bool scrambled) {
            if (value != nullptr) {
                inisettings->setValue(key, scrambled ? Options::encrypt(value) : value);
            }
        };
        seed(pair.plainUser, c.plainUser, false);
        seed(pair.plainPassword, c.plainPassword, false);
        seed(pair.user, c.user, true);
        seed(pair.password, c.password, true);
        // The move happens in this constructor, so the store can be checked right after it.
        Options options;
        EXPECT_EQ(options.*pair.userMember, c.loadedUser);
        EXPECT_EQ(options.*pair.passwordMember, c.loadedPassword);
        // Holds for every case, also where the plain value was not used or never existed.
        EXPECT_FALSE(inisettings->contains(pair.plainUser));
        EXPECT_FALSE(inisettings->contains(pair.plainPassword));
        // Where neither form of the user was seeded, as in "a plain password alone", nothing is
        // demanded of the scrambled key. Otherwise the stored value is compared after decrypting,
        // so the test does not depend on what the scrambled text looks like.
        if (c.plainUser != nullptr || c.user != nullptr) {
            EXPECT_EQ(Options::decrypt(inisettings->value(pair.user).toString()), c.loadedUser);
        }
        if (c.plainPassword != nullptr || c.password != nullptr) {
            EXPECT_EQ(Options::decrypt(inisettings->value(pair.password).toString()),
                      c.loadedPassword);
        }
    }
}

// The lambda replaces the running index with the pair's name, giving
// Pairs/PlainCredentials.MoveToScrambledKeys/Sip instead of a test ending in /0.
INSTANTIATE_TEST_SUITE_P(Pairs, PlainCredentials, ::testing::ValuesIn(kCredentialPairs),
                         [](const ::testing::TestParamInfo<CredentialPair> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

// The settings dialog's server and identity lists and its commands: entries
// follow the selection, are added, renamed and removed, and are written back
// on OK; the section switches, folder choosers, Load now and Reload.
#include "app/common/AppGlobals.h"
#include "app/common/DialogRunner.h"
#include "settings/Options.h"
#include "tests/settings/SettingsStoreFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

using settingstest::Field;

// The tests seed the store, show a dialog, work its widgets and press OK, then read the entries
// back from the same store. Servers and identities share one entry format of five comma-separated
// fields and are numbered from 0, with their count under a separate key, so a change to that
// format touches most of the tests here.
class OptionsLists : public settingstest::SettingsStoreTest {
  protected:
    void TearDown() override {
        // The runner is global, and the folder test leaves a lambda in it that refers to that
        // test's local variables. It must not outlive the test.
        SetFileDialogRunner(nullptr);
        SettingsStoreTest::TearDown();
    }
    // Showing does more than display the window: the identity list is filled again each time, as
    // the removal test below proves by hiding and reshowing one dialog. A failed ASSERT leaves
    // only this helper, not the test that called it.
    static void Show(Options &options) {
        options.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    }
    // Gives the texts in the box's order, so a comparison checks positions as well as names; a box
    // without items gives an empty list.
    static QStringList Items(const Options &options, const char *box) {
        QStringList texts;
        QComboBox *combo = Field<QComboBox>(options, box);
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
        return texts;
    }
    static QLineEdit *Edit(const Options &options, const char *name) {
        return Field<QLineEdit>(options, name);
    }
    // Unlike PressOk in OptionsFilePeerTest this does not sync, because the results are read
    // through the same QSettings object, which sees its own changes at once.
    static void Ok(Options &options) { Field<QPushButton>(options, "OK")->click(); }
    // A missing key gives an empty string, so comparing with "" cannot tell it from an empty
    // value. Tests that need to know use contains().
    static QString Stored(const char *key) { return inisettings->value(key).toString(); }
    // Three servers with credentials, as the dialog writes them.
    void SeedServers() {
        // The count leaves out the Default server, which holds place 0 in the box. Entry ServerN
        // is therefore item N + 1: A is stored as Server0 and selected with index 1.
        Seed({{"Upload/FTP/NrServers", 3},
              {"Upload/FTP/Server0", Server("A", "ftp://a", "da", "ua", "pa")},
              {"Upload/FTP/Server1", Server("B", "ftp://b", "db", "ub", "pb")},
              {"Upload/FTP/Server2", Server("C", "ftp://c", "dc", "uc", "pc")}});
    }
    // Builds an entry as it is stored: three plain fields, then user and password scrambled to
    // digits, which can hold no comma. The identity tests use it as well, with the SIP server and
    // the display name in place of the address and the folder.
    static QString Server(const char *name, const char *url, const char *dir, const char *user,
                          const char *password) {
        return QStringList{name, url, dir, Options::encrypt(user), Options::encrypt(password)}.join(
            ',');
    }
};

TEST_F(OptionsLists, AnEmptyStoreShowsTheDefaultServerAndANewIdentity) {
    // The Default server has keys of its own and no numbered entry, so it appears even though
    // NrServers is not set.
    Seed({{"Upload/FTP/URL", "ftp://default"},
          {"Upload/FTP/Directory", "/in"},
          {"Upload/FTP/User", Options::encrypt("du")},
          {"Upload/FTP/Password", Options::encrypt("dp")}});
    Options options;
    Show(options);
    EXPECT_EQ(Items(options, "servers"), QStringList{"Default"});
    EXPECT_EQ(Edit(options, "FTPservername")->text(), "Default");
    // The name cannot be edited and the server cannot be removed, which keeps Default in its fixed
    // first place.
    EXPECT_FALSE(Edit(options, "FTPservername")->isEnabled());
    const std::pair<const char *, const char *> defaults[] = {{"FTP_uploadURL", "ftp://default"},
                                                              {"FTP_uploadDir", "/in"},
                                                              {"FTP_uploadUser", "du"},
                                                              {"FTP_uploadPassword", "dp"}};
    for (const auto &[field, text] : defaults) {
        EXPECT_EQ(Edit(options, field)->text(), text) << field;
    }
    EXPECT_FALSE(Field<QPushButton>(options, "removeServer")->isEnabled());
    EXPECT_EQ(Items(options, "STORY_FTP_dest"), QStringList{"Default"});

    // With no identities stored, the list starts with one blank entry called "new", so the fields
    // always have an entry to belong to at the start.
    EXPECT_EQ(Items(options, "extra_ids"), QStringList{"new"});
    EXPECT_EQ(Edit(options, "extra_id_name")->text(), "new");
    for (const char *field :
         {"extra_id_server", "extra_id_displayname", "extra_id_User", "extra_id_Password"}) {
        EXPECT_EQ(Edit(options, field)->text(), "") << field;
    }
    Ok(options);
    EXPECT_EQ(inisettings->value("Options/SIP/NrExtraIdentities").toInt(), 1);
    // The placeholder is stored like any other entry: a name and four empty fields give "new,,,,".
    // It counts in NrExtraIdentities but does not reach m_ExtraIDList.
    EXPECT_EQ(Stored("Options/SIP/Server0"), "new,,,,");
    EXPECT_TRUE(options.m_ExtraIDList.isEmpty());
    EXPECT_EQ(Stored("Upload/FTP/URL"), "ftp://default");
    EXPECT_EQ(Options::decrypt(Stored("Upload/FTP/Password")), "dp");
}

TEST_F(OptionsLists, ANewServerIsStoredWithItsCredentialsScrambled) {
    const struct {
        const char *user;
        const char *password;
    } cases[] = {{"", ""}, {"ftpuser", "pässwort"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        // Removes the server stored in the round before, which would otherwise stand in the list
        // of the next dialog.
        inisettings->clear();
        Options options;
        Show(options);
        Field<QPushButton>(options, "newServer")->click();
        EXPECT_EQ(Items(options, "servers"), QStringList({"Default", "new"}));
        // The new entry is selected as soon as it is added; that is why removal is now possible
        // and the name field shows "new" and can be edited.
        EXPECT_TRUE(Field<QPushButton>(options, "removeServer")->isEnabled());
        QLineEdit *name = Edit(options, "FTPservername");
        EXPECT_TRUE(name->isEnabled());
        EXPECT_EQ(name->text(), "new");
        // Selected so that the first key replaces "new" and does not add to it.
        name->selectAll();
        QTest::keyClicks(name, "Studio");
        EXPECT_EQ(Items(options, "servers"), QStringList({"Default", "Studio"})) << "while typing";
        Edit(options, "FTP_uploadURL")->setText("ftp://studio.example");
        Edit(options, "FTP_uploadDir")->setText("/news");
        Edit(options, "FTP_uploadUser")->setText(c.user);
        Edit(options, "FTP_uploadPassword")->setText(QString::fromUtf8(c.password));
        // The new server is still selected here, so OK itself must take over what stands in the
        // fields, without a change of selection to trigger it.
        Ok(options);
        EXPECT_EQ(inisettings->value("Upload/FTP/NrServers").toInt(), 1);
        EXPECT_EQ(Stored("Upload/FTP/Server0"),
                  "Studio,ftp://studio.example,/news," + Options::encrypt(c.user) + "," +
                      Options::encrypt(QString::fromUtf8(c.password)));
        // decryptCSV turns only the last two fields back into plain text and leaves name, address
        // and folder alone. The ä shows that a Latin-1 character beyond ASCII survives the way
        // there and back.
        EXPECT_EQ(Options::decryptCSV(Stored("Upload/FTP/Server0")),
                  QString::fromUtf8("Studio,ftp://studio.example,/news,%1,%2")
                      .arg(c.user, QString::fromUtf8(c.password)));
    }
}

// Before the fix the removed servers' scrambled credentials stayed in the
// store under their old numbers.
TEST_F(OptionsLists, RemovingTheFirstOfThreeKeepsTheOthersAsTheyWere) {
    SeedServers();
    Options options;
    Show(options);
    QComboBox *servers = Field<QComboBox>(options, "servers");
    // Item 0 is Default, so index 1 is server A, the entry stored as Server0.
    servers->setCurrentIndex(1);
    EXPECT_EQ(Edit(options, "FTP_uploadUser")->text(), "ua");
    // An edit still waiting in the fields when its server is removed. It must vanish with A; if it
    // were written back after the removal, it would land on B, which moves up to the same index.
    Edit(options, "FTP_uploadURL")->setText("ftp://edited-but-removed");
    Field<QPushButton>(options, "removeServer")->click();
    EXPECT_EQ(Items(options, "servers"), QStringList({"Default", "B", "C"}));
    EXPECT_EQ(servers->currentIndex(), 1);
    EXPECT_EQ(Edit(options, "FTPservername")->text(), "B");
    EXPECT_EQ(Edit(options, "FTP_uploadURL")->text(), "ftp://b");
    EXPECT_EQ(Edit(options, "FTP_uploadPassword")->text(), "pb");
    // Leaving B writes its fields back to its entry, so the comparison below also shows that this
    // step changes nothing in an untouched server.
    servers->setCurrentIndex(0);
    Ok(options);
    EXPECT_EQ(inisettings->value("Upload/FTP/NrServers").toInt(), 2);
    // The rest close ranks: B moves from Server1 to Server0 and C from Server2 to Server1. With a
    // count of 2 nobody would read Server2 again, so its key has to be deleted explicitly.
    EXPECT_EQ(Stored("Upload/FTP/Server0"), Server("B", "ftp://b", "db", "ub", "pb"));
    EXPECT_EQ(Stored("Upload/FTP/Server1"), Server("C", "ftp://c", "dc", "uc", "pc"));
    EXPECT_FALSE(inisettings->contains("Upload/FTP/Server2"));
}

// A short entry shows what it has; nothing is read beyond its last field.
TEST_F(OptionsLists, AShortServerEntryShowsEmptyFields) {
    Seed({{"Upload/FTP/NrServers", 2},
          {"Upload/FTP/Server0", "Only,ftp://only"},
          {"Upload/FTP/Server1", Server("Full", "ftp://full", "d", "u", "p")}});
    Options options;
    Show(options);
    QComboBox *servers = Field<QComboBox>(options, "servers");
    // Fills all five fields from the complete entry first. Only then does selecting the short one
    // show that missing fields are cleared and do not keep "d", "u" and "p".
    servers->setCurrentIndex(2);
    servers->setCurrentIndex(1);
    EXPECT_EQ(Edit(options, "FTPservername")->text(), "Only");
    EXPECT_EQ(Edit(options, "FTP_uploadURL")->text(), "ftp://only");
    for (const char *field : {"FTP_uploadDir", "FTP_uploadUser", "FTP_uploadPassword"}) {
        EXPECT_EQ(Edit(options, field)->text(), "") << field;
    }
}

// Before the fix a comma typed into a plain field added a field to the
// entry, and read back the scrambled user and password shifted.
TEST_F(OptionsLists, PlainEntryFieldsRefuseAComma) {
    Options options;
    Show(options);
    // Selects a new server, so that the server fields belong to an entry that may be edited; the
    // identity fields already have their "new" entry.
    Field<QPushButton>(options, "newServer")->click();
    for (const char *name : {"FTPservername", "FTP_uploadURL", "FTP_uploadDir", "extra_id_name",
                             "extra_id_server", "extra_id_displayname"}) {
        SCOPED_TRACE(name);
        QLineEdit *field = Edit(options, name);
        field->clear();
        // Typed keys are checked one at a time, so only the comma is lost and "ab" remains. The
        // inserted "c,d" is judged as one piece and refused entirely.
        QTest::keyClicks(field, "a,b");
        EXPECT_EQ(field->text(), "ab") << "typed";
        field->insert("c,d");
        EXPECT_EQ(field->text(), "ab") << "pasted";
    }
    QLineEdit *user = Edit(options, "extra_id_User");
    QTest::keyClicks(user, "u,1");
    EXPECT_EQ(user->text(), "u,1") << "scrambled fields hold digits only and keep a comma";
    Edit(options, "FTP_uploadUser")->setText("x,y");
    Ok(options);
    // The user name holds a comma, but its scrambled form does not, so the stored entry still
    // splits into exactly five fields.
    EXPECT_EQ(Stored("Upload/FTP/Server0").split(',').size(), 5);
    // Takes everything from the fourth field on. The entry reads "ab,ab,ab,x,y," in plain text, so
    // what is left is the user "x,y", the separator and an empty password.
    EXPECT_EQ(Options::decryptCSV(Stored("Upload/FTP/Server0")).section(',', 3), "x,y,");
    EXPECT_EQ(Stored("Options/SIP/Server0").split(',').size(), 5);
}

TEST_F(OptionsLists, TheStoryDestinationFallsBackToDefaultWhenItsServerChanges) {
    SeedServers();
    // The destination is stored as a copy of the server's whole entry, not as a number. It is
    // found again by comparing entries, so any edit to the server breaks the link.
    Seed({{"Upload/STORY/FTPServer", Server("B", "ftp://b", "db", "ub", "pb")}});
    Options options;
    Show(options);
    QComboBox *story = Field<QComboBox>(options, "STORY_FTP_dest");
    EXPECT_EQ(Items(options, "STORY_FTP_dest"), QStringList({"Default", "A", "B", "C"}));
    EXPECT_EQ(story->currentText(), "B");
    // Goes to B and on to C, so that B is written back without an edit. The rewritten entry must
    // equal the old one exactly, or the destination would be lost just by looking at the server.
    Field<QComboBox>(options, "servers")->setCurrentIndex(2);
    Field<QComboBox>(options, "servers")->setCurrentIndex(3);
    EXPECT_EQ(story->currentText(), "B") << "an unchanged entry stays chosen";
    Field<QComboBox>(options, "servers")->setCurrentIndex(2);
    Edit(options, "FTP_uploadDir")->setText("/elsewhere");
    // Leaving B stores the new folder in its entry, which no longer matches the destination's
    // copy; the choice then falls back to Default.
    Field<QComboBox>(options, "servers")->setCurrentIndex(0);
    EXPECT_EQ(story->currentText(), "Default");
    Ok(options);
    // Default is stored as an empty destination.
    EXPECT_EQ(Stored("Upload/STORY/FTPServer"), "");
}

TEST_F(OptionsLists, AFixedServerListIsNeitherShownNorWritten) {
    SeedServers();
    // The second Seed adds to the first: the three servers stay in the store, and only the dialog
    // is told to leave them alone.
    Seed({{"Upload/FTP/ServersFixed", true},
          {"Upload/STORY/FTPServer", Server("A", "ftp://a", "da", "ua", "pa")}});
    Options options;
    Show(options);
    for (const char *name : {"servers", "newServer", "removeServer", "STORY_FTP_dest"}) {
        EXPECT_TRUE(options.findChild<QWidget *>(name)->isHidden()) << name;
    }
    EXPECT_EQ(Items(options, "servers"), QStringList{"Default"});
    // Switching FTP on shows the server's fields and reporter rows only.
    Field<QCheckBox>(options, "FTP")->setChecked(true);
    for (const char *name : {"FTPservername", "FTP_uploadURL", "FTP_uploadPassword", "FTP_reporter",
                             "FTP_country_label"}) {
        EXPECT_FALSE(options.findChild<QWidget *>(name)->isHidden()) << name;
    }
    for (const char *name : {"servers", "newServer", "removeServer"}) {
        EXPECT_TRUE(options.findChild<QWidget *>(name)->isHidden()) << name;
    }
    Ok(options);
    // OK must not replace the stored count with that of the visible list, which holds nothing but
    // Default. The story destination, in contrast, is written, and loses the server it named.
    EXPECT_EQ(inisettings->value("Upload/FTP/NrServers").toInt(), 3);
    EXPECT_EQ(Stored("Upload/FTP/Server2"), Server("C", "ftp://c", "dc", "uc", "pc"));
    EXPECT_EQ(Stored("Upload/STORY/FTPServer"), "");
}

// Before the fix the deleted identities' scrambled credentials stayed.
TEST_F(OptionsLists, RemovingEveryIdentityStoresNoneAndSwitchesThemOff) {
    Seed({{"Options/SIP/NrExtraIdentities", 2},
          {"Options/SIP/Server0", Server("Home", "sip.home", "Me", "u0", "p0")},
          {"Options/SIP/Server1", Server("Work", "sip.work", "Me too", "u1", "p1")},
          {"Options/SIP/ExtraIDOn", 1}});
    Options options;
    Show(options);
    EXPECT_EQ(Items(options, "extra_ids"), QStringList({"Home", "Work"}));
    EXPECT_EQ(Edit(options, "extra_id_User")->text(), "u0");
    // As with the servers, an unsaved edit to Home must go with it and not end up in Work, which
    // takes its place.
    Edit(options, "extra_id_server")->setText("edited-but-removed");
    Field<QPushButton>(options, "remove_id")->click();
    EXPECT_EQ(Edit(options, "extra_id_name")->text(), "Work");
    EXPECT_EQ(Edit(options, "extra_id_server")->text(), "sip.work");
    Field<QPushButton>(options, "remove_id")->click();
    // Unlike the server list, this one may become empty; the fields then have no entry behind them
    // and must be blank.
    EXPECT_EQ(Items(options, "extra_ids"), QStringList());
    EXPECT_EQ(Edit(options, "extra_id_name")->text(), "");
    EXPECT_EQ(Edit(options, "extra_id_Password")->text(), "");
    Ok(options);
    EXPECT_EQ(inisettings->value("Options/SIP/NrExtraIdentities").toInt(), 0);
    // It was seeded as 1 and nobody touched the box: having no identities left is what switches
    // them off.
    EXPECT_EQ(inisettings->value("Options/SIP/ExtraIDOn").toInt(), 0);
    EXPECT_FALSE(inisettings->contains("Options/SIP/Server0"));
    EXPECT_FALSE(inisettings->contains("Options/SIP/Server1"));
    options.hide();
    // The same dialog, shown again with a stored count of 0, offers the blank "new" entry once
    // more, as a first start does.
    Show(options);
    EXPECT_EQ(Items(options, "extra_ids"), QStringList{"new"});
}

// Identities in use go to the controller with their credentials plain; one
// without a server does not.
TEST_F(OptionsLists, IdentitiesInUseNeedAServer) {
    Options options;
    Show(options);
    // Nothing is stored yet, so the fields below fill in the "new" entry that the dialog starts
    // with. add_id must keep them under Home before it opens the next one.
    Field<QCheckBox>(options, "extra_id_on")->setChecked(true);
    Edit(options, "extra_id_name")->setText("Home");
    Edit(options, "extra_id_server")->setText("sip.home");
    Edit(options, "extra_id_displayname")->setText("Me");
    Edit(options, "extra_id_User")->setText(QString::fromUtf8("usér"));
    Edit(options, "extra_id_Password")->setText("pw");
    Field<QPushButton>(options, "add_id")->click();
    EXPECT_EQ(Items(options, "extra_ids"), QStringList({"Home", "new"}));
    Ok(options);
    // The store keeps both identities, but only Home has a server. The blank one is counted and
    // saved as "new,,,," and still left out of the list.
    ASSERT_EQ(options.m_ExtraIDList.size(), 1);
    EXPECT_EQ(options.m_ExtraIDList[0],
              QString::fromUtf8("Home,sip.home,Me,usér,pw").toLocal8Bit());
    EXPECT_EQ(inisettings->value("Options/SIP/NrExtraIdentities").toInt(), 2);
    EXPECT_EQ(Stored("Options/SIP/Server1"), "new,,,,");
    EXPECT_EQ(inisettings->value("Options/SIP/ExtraIDOn").toInt(), 1);
}

// Asks whether the widget itself has been hidden. isVisible() would not do, as it is false for
// everything on a tab that is not in front, whatever the section's switch says.
bool Shown(const Options &options, const char *name) {
    return !options.findChild<QWidget *>(name)->isHidden();
}

TEST_F(OptionsLists, SectionSwitchesShowTheirRows) {
    Options options;
    Show(options);
    const struct {
        const char *box;
        std::vector<const char *> rows;
    } switches[] = {
        {"AFT", {"uploadurl_label", "uploadURL", "uploadPassword", "organisation"}},
        {"DIRA_on", {"DIRA_url_label", "DIRA_user", "DIRA_password", "DIRA_id"}},
        {"FT", {"FTlabelSN", "FTgivenname", "FTtelphone"}},
        {"STORY_on", {"StoryDir", "STORY_Cloud_on", "STORY_Cloud_dest", "STORY_organisation"}},
        {"presence", {"presencemax_label", "presencemax"}},
        {"FTP", {"FTPservername", "FTP_country", "servers", "newServer", "removeServer"}},
    };
    for (const auto &s : switches) {
        SCOPED_TRACE(s.box);
        QCheckBox *box = Field<QCheckBox>(options, s.box);
        // Starts with true because setChecked signals only a change, and false on a box that is
        // already off would do nothing. The third step shows that a section comes back after being
        // hidden.
        for (bool on : {true, false, true}) {
            box->setChecked(on);
            for (const char *row : s.rows) {
                EXPECT_EQ(Shown(options, row), on) << row;
            }
        }
    }
    // The story's FTP row is never shown by the switch.
    Field<QCheckBox>(options, "STORY_on")->setChecked(false);
    Field<QCheckBox>(options, "STORY_on")->setChecked(true);
    EXPECT_FALSE(Shown(options, "STORY_FTP_on"));
    EXPECT_FALSE(Shown(options, "STORY_FTP_dest"));
    // The loop left the presence box ticked. The member follows the box directly, as OK has not
    // been pressed.
    EXPECT_TRUE(options.m_Presence);
}

TEST_F(OptionsLists, FolderChoosersFillTheirFieldOnlyWithAChoice) {
    Seed({{"Options/DefaultRecordingFolder", "/rec/start"}, {"Upload/STORY/Cloud", "/cloud"}});
    Options options;
    Show(options);
    const struct {
        const char *button;
        const char *field;
        const char *caption;
        const char *start;
    } choosers[] = {
        {"ChooseLocation", "recordinglocation", "Choose location to record to", "/rec/start"},
        {"StoryDir", "STORY_Cloud_dest", "Choose Cloud Directory", "/cloud"}};
    for (const auto &c : choosers) {
        SCOPED_TRACE(c.button);
        // The first answer is a folder, the second an empty string, which stands for a cancelled
        // chooser and must leave the first choice in the field.
        for (const QString &answer : {QString("/chosen/folder"), QString()}) {
            // Made anew for each click, so the request checked below cannot be left over from the
            // one before.
            FileDialogRequest asked;
            SetFileDialogRunner([&](const FileDialogRequest &request) {
                asked = request;
                return answer;
            });
            Field<QPushButton>(options, c.button)->click();
            EXPECT_EQ(asked.kind, FileDialogRequest::Kind::Folder);
            EXPECT_EQ(asked.parent, &options);
            EXPECT_EQ(asked.caption, c.caption);
            // Expected in both rounds: even with "/chosen/folder" in the field, the second chooser
            // starts in the stored folder, because nothing has been saved by OK.
            EXPECT_EQ(asked.directory, c.start);
            EXPECT_EQ(Edit(options, c.field)->text(), "/chosen/folder");
        }
    }
}

TEST_F(OptionsLists, LoadNowStoresTheAccountAtOnce) {
    const struct {
        const char *typedUrl;
        bool lastUrlKept;
    } cases[] = {{"http://books.example/a.csv", true}, {"http://books.example/b.csv", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typedUrl);
        // Clears what the last round stored at once, so each row starts with the same phonebook
        // address and no account.
        inisettings->clear();
        Seed({{"Options/pbURL", "http://books.example/a.csv"},
              {"Last phonebook URL", "http://typed.example/x.csv"}});
        Options options;
        // Connected before the button is pressed, as a spy records only the signals sent after it
        // was made.
        QSignalSpy asked(&options, &Options::NewPbURL);
        Show(options);
        Edit(options, "pbURL")->setText(c.typedUrl);
        Edit(options, "pbuser")->setText("reporter");
        Edit(options, "pbpassword")->setText("secret");
        Field<QPushButton>(options, "LoadPhonebook")->click();
        // Must hold before the next line, which reads the first recorded signal and would run past
        // the end of an empty list.
        ASSERT_EQ(asked.count(), 1);
        EXPECT_EQ(asked[0][0].toString(), c.typedUrl);
        // The last typed address belongs to the phonebook it was used with: it stays while the
        // address is still a.csv and goes when it becomes b.csv.
        EXPECT_EQ(inisettings->contains("Last phonebook URL"), c.lastUrlKept);
        EXPECT_EQ(Stored("Options/pbURL"), c.typedUrl);
        EXPECT_EQ(Options::decrypt(Stored("Options/epbUser")), "reporter");
        EXPECT_EQ(Options::decrypt(Stored("Options/epbPassword")), "secret");
        QString url = c.typedUrl;
        QString user;
        QString password;
        options.GetPhonebookCredentials(url, &user, &password);
        EXPECT_EQ(user, "reporter");
        Field<QPushButton>(options, "Cancel")->click();
        // Load now has already saved the account, so Cancel has nothing to take back.
        EXPECT_EQ(Options::decrypt(Stored("Options/epbPassword")), "secret") << "kept after Cancel";
    }
}

TEST_F(OptionsLists, ReloadShowsLoadingBeforeTheRequestLeaves) {
    Options options;
    Show(options);
    QLabel *stamp = Field<QLabel>(options, "config_lastloaded");
    QString shownWhenAsked;
    // A connected lambda without a receiver runs inside the emit, so it sees the label as it is
    // when the request goes out. Reading the label after the click could not tell whether the text
    // was set before or after the signal.
    QObject::connect(&options, &Options::reloadConfig, [&] { shownWhenAsked = stamp->text(); });
    Field<QPushButton>(options, "update_config")->click();
    EXPECT_EQ(shownWhenAsked, "Loading...");
}

TEST_F(OptionsLists, KeyReleasesTravelOn) {
    QWidget parent;
    Options options(&parent);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    // Starts out as accepted, so the refusal seen at the end must come from the handling of the
    // event. Ignoring an event is how a widget tells Qt that it has not used it up.
    release.accept();
    QCoreApplication::sendEvent(&options, &release);
    EXPECT_FALSE(release.isAccepted());
}

} // namespace

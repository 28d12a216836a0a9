// The settings dialog's form: its widgets and texts, the order of its tabs
// and of the keyboard focus, and the fields that refuse what cannot be kept.
#include "settings/Options.h"
#include "tests/settings/SettingsStoreFixture.h"
#include "ui_Options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

namespace {

using settingstest::Field;

// Adds nothing to the fixture but a suite name. Tests of what the user meets make an Options
// dialog on the fixture's store; tests of the design alone use BareForm, because the dialog
// changes parts of the form when it is built.
class OptionsForm : public settingstest::SettingsStoreTest {};

// The form as designed, before the dialog adjusts it.
struct BareForm {
    // Runs setupUi in the body, when both members exist. The widgets become children of the dialog
    // and are deleted with it, so the pointers in the form are good only as long as the BareForm
    // lives.
    BareForm() { form.setupUi(&dialog); }
    QDialog dialog;
    Ui::Options form;
};

TEST_F(OptionsForm, HasEveryWidgetUnderItsName) {
    Options options;
    // The class named for a group is a lower bound: inherits() also accepts subclasses, so the
    // QWidget group takes any widget, and a QLabel would pass as a QFrame.
    const struct {
        const char *className;
        std::vector<const char *> names;
    } kinds[] = {
        {"QLineEdit",
         {"pbURL",
          "pbuser",
          "pbpassword",
          "recordinglocation",
          "User",
          "Password",
          "sipserveredit",
          "sipdisplayname",
          "extra_id_name",
          "extra_id_User",
          "extra_id_Password",
          "extra_id_server",
          "extra_id_displayname",
          "rtpportedit",
          "orvi_user",
          "orvi_password",
          "orvi_server",
          "orvi_name",
          "FTPservername",
          "FTP_uploadURL",
          "FTP_uploadDir",
          "FTP_uploadUser",
          "FTP_uploadPassword",
          "FTP_reporter",
          "FTP_country",
          "FTP_organisation",
          "uploadURL",
          "uploadUser",
          "uploadPassword",
          "reporter",
          "organisation",
          "DIRA_URL",
          "DIRA_user",
          "DIRA_password",
          "DIRA_id",
          "DIRA_author",
          "FTgivenname",
          "FTsurname",
          "FTtelphone",
          "STORY_Cloud_dest",
          "STORY_organisation",
          "STORY_author",
          "number",
          "numberoff",
          "embername",
          "emberport"}},
        {"QCheckBox",
         {"AutoLoadPhonebook",
          "extra_id_on",
          "ipv6",
          "autoanswer",
          "presence",
          "FTP",
          "AFT",
          "DIRA_on",
          "FT",
          "STORY_on",
          "AutoUpdateCheck",
          "AutoConnectAtStartup",
          "AutoCallForward",
          "autoloadrec",
          "autoplayfile",
          "returnrecord",
          "micFaderAsLevel",
          "micsliderlock",
          "MicMuteNotCue",
          "buttonguard",
          "connectionquality",
          "rt_clock",
          "statuslight",
          "emberastitle",
          "emberastag"}},
        {"QComboBox",
         {"LanguageSet", "editFadeType", "LoggingLevel", "LoggingDays", "extra_ids", "rtp_timeout",
          "presencemax", "servers", "STORY_FTP_dest", "comboRecord", "nic_combo"}},
        {"QPushButton",
         {"OK", "Cancel", "LoadPhonebook", "ChooseLocation", "add_id", "remove_id", "newServer",
          "removeServer", "StoryDir", "BackupData", "RestoreData", "update_config"}},
        {"QRadioButton", {"STORY_Cloud_on", "STORY_FTP_on"}},
        {"QToolButton",
         {"color1", "color2", "color3", "color4", "color5", "color6", "color7", "color8", "color9",
          "color10", "color11", "color12", "color13"}},
        {"QLabel",
         {"label_7",
          "upload_label_2",
          "pbURL_label",
          "pbuser_label",
          "pbpassword_label",
          "label_2",
          "labelEdit",
          "label_5",
          "label_6",
          "label",
          "userLabel",
          "label_4",
          "sipserver_label",
          "displaynameLabel",
          "userLabel_3",
          "userLabel_2",
          "label_11",
          "sipserver_label_2",
          "extra_id_displaynamelabel",
          "label_3",
          "rtpport_label",
          "rtp_timeout_label",
          "presencemax_label",
          "label_10",
          "orvi__user_label",
          "orvi_password_label",
          "orvi_server_label",
          "orvi_name_label",
          "FTPservername_label",
          "FTP_uploadurl_label",
          "FTP_uploaddir_label",
          "FTP_uploaduser_label",
          "FTP_uploadpassword_label",
          "FTP_reporter_label",
          "FTP_country_label",
          "FTP_organisation_label",
          "uploadurl_label",
          "uploaduser_label",
          "uploadpassword_label",
          "reporter_label",
          "organisation_label",
          "DIRA_url_label",
          "DIRA_user_label",
          "DIRA_password_label",
          "DIRA_id_label",
          "DIRA_author_label",
          "FTtabelGN",
          "FTlabelSN",
          "FTlabelTP",
          "STORY_organisation_label",
          "STORY_author_label",
          "label_8",
          "number_label",
          "numberoff_label",
          "labelRecording",
          "labelNIC",
          "config_lastloaded",
          "label_9",
          "embername_label",
          "port_label"}},
        {"QFrame",
         {"frameLanguage",
          "phonebookaccount",
          "Project",
          "frameEdit",
          "frameLogging",
          "frame",
          "extra_id_on_frame",
          "generalframe",
          "presenceframe",
          "orvi_identity",
          "FTP_exportgroup",
          "AFT_exportgroup",
          "DIRA_exportgroup",
          "FT_group",
          "STORY_group",
          "frameBackupRestore",
          "updateframe",
          "AutoConnect_frame",
          "callforwardframe",
          "autoloadrec_frame",
          "returnrecord_frame",
          "faderlevel_frame",
          "lock_frame",
          "mute_frame",
          "guard_frame",
          "viewframe",
          "clockframe",
          "statuslight_frame",
          "nic_frame",
          "configframe",
          "frame_2",
          "EmberTagColor"}},
        {"QWidget",
         {"tab_default", "tab_SIP", "tab_ORVI", "tab_upload", "tab_general", "tab_ember",
          "extra_ids_frame", "widget"}},
        {"QTabWidget", {"tabWidget"}},
    };
    for (const auto &kind : kinds) {
        for (const char *name : kind.names) {
            // Searched as a plain QWidget, so that a missing name and a widget of the wrong class
            // fail with different messages. The first missing name ends the test, because the
            // pointer is used on the next line.
            QWidget *widget = options.findChild<QWidget *>(QLatin1String(name));
            ASSERT_NE(widget, nullptr) << name;
            EXPECT_TRUE(widget->inherits(kind.className)) << name << " is no " << kind.className;
        }
    }
    EXPECT_EQ(options.objectName(), "Options");
    EXPECT_EQ(options.windowTitle(), "Options");
    // Taken before the dialog is shown, so neither a window manager nor a user has had a chance to
    // resize it.
    EXPECT_EQ(options.size(), QSize(537, 925));
    EXPECT_EQ(options.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(options.isSizeGripEnabled());
}

TEST_F(OptionsForm, TabsInTheFormsOrder) {
    // The bare form is needed for the last check: its current tab is 5, the Ember+ page, while the
    // finished dialog starts on 0.
    BareForm bare;
    const std::pair<const char *, const char *> tabs[] = {
        {"tab_default", "Defaults"}, {"tab_SIP", "SIP"},         {"tab_ORVI", "ORVI"},
        {"tab_upload", "Upload"},    {"tab_general", "General"}, {"tab_ember", "Ember+"}};
    // Has to hold before the loop, since widget(i) returns null for an index past the last tab and
    // the loop uses the result at once.
    ASSERT_EQ(bare.form.tabWidget->count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bare.form.tabWidget->widget(i)->objectName(), tabs[i].first);
        EXPECT_EQ(bare.form.tabWidget->tabText(i), tabs[i].second);
    }
    EXPECT_EQ(bare.form.tabWidget->currentIndex(), 5) << "as designed; the dialog opens on 0";
}

TEST_F(OptionsForm, FocusMovesInTheFormsOrder) {
    // Reads the chain as setupUi leaves it, without anything the dialog might add or move.
    BareForm bare;
    // The order is that of the form, which is not always that of the page: "organisation" comes
    // near the end, between LoggingLevel and LoggingDays, and not after "reporter". A field added
    // to the form's tab order has to be added here at the same place.
    const QStringList order = {
        "OK", "Cancel", "pbURL", "pbuser", "pbpassword", "recordinglocation", "ChooseLocation",
        "User", "Password", "sipserveredit", "sipdisplayname", "extra_id_on", "extra_ids", "add_id",
        "remove_id", "extra_id_name", "extra_id_User", "extra_id_Password", "extra_id_server",
        "extra_id_displayname", "ipv6", "autoanswer", "rtpportedit", "presence", "presencemax",
        // the Upload page, top to bottom
        "FTP", "servers", "newServer", "removeServer", "FTPservername", "FTP_uploadURL",
        "FTP_uploadDir", "FTP_uploadUser", "FTP_uploadPassword", "FTP_reporter", "FTP_country",
        "FTP_organisation", "AFT", "uploadURL", "uploadUser", "uploadPassword", "reporter",
        "DIRA_on", "DIRA_URL", "DIRA_user", "DIRA_password", "DIRA_id", "DIRA_author", "FT",
        "FTgivenname", "FTsurname", "FTtelphone", "STORY_on", "STORY_organisation", "STORY_author",
        "STORY_Cloud_on", "STORY_Cloud_dest", "StoryDir", "STORY_FTP_on", "STORY_FTP_dest",
        // then
        "BackupData", "RestoreData", "update_config", "AutoUpdateCheck", "AutoConnectAtStartup",
        "AutoCallForward", "number", "numberoff", "comboRecord", "returnrecord", "micFaderAsLevel",
        "micsliderlock", "MicMuteNotCue", "buttonguard", "connectionquality", "rt_clock",
        "embername", "emberport", "emberastitle", "LanguageSet", "LoggingLevel", "organisation",
        "LoggingDays", "AutoLoadPhonebook", "tabWidget"};
    // The tab widget closes the list: as the ancestor of every field it
    // stays ahead of them in the chain.
    for (int i = 0; i + 2 < order.size(); ++i) {
        // The loop compares neighbours and stops two short of the end, so the last pair checked is
        // LoggingDays followed by AutoLoadPhonebook. The step from there to tabWidget is left out.
        QWidget *from = bare.dialog.findChild<QWidget *>(order[i]);
        ASSERT_NE(from, nullptr) << order[i].toStdString();
        // Gives the very next widget in the chain whether or not it can take the focus, so a label
        // that slipped in between two fields would fail the comparison as well.
        QWidget *next = from->nextInFocusChain();
        EXPECT_EQ(next->objectName(), order[i + 1]) << "after " << order[i].toStdString();
    }
}

TEST_F(OptionsForm, TextsAndFieldsAsDesigned) {
    Options options;
    EXPECT_TRUE(Field<QLineEdit>(options, "recordinglocation")->isReadOnly());
    // The box has no items in a dialog that has been built but not shown.
    EXPECT_EQ(Field<QComboBox>(options, "rtp_timeout")->count(), 0);
    EXPECT_EQ(Field<QLabel>(options, "label_5")->text(), "Logging level :");
    // Texts are compared to the letter, here with two spaces before "lock". They are also the
    // source texts by which Qt looks up translations, so a changed text loses its translation
    // until the translation files follow.
    EXPECT_EQ(Field<QCheckBox>(options, "micsliderlock")->text(), "Microphone Fader  lock");
    EXPECT_EQ(Field<QCheckBox>(options, "AFT")->text(), "DigaMailbox");
    EXPECT_EQ(Field<QPushButton>(options, "OK")->text(), "Ok");
    // Enter presses the default button. A button with autoDefault takes that role over while it
    // has the focus, so both are checked to have it off; otherwise Enter could come to mean
    // Cancel.
    EXPECT_TRUE(Field<QPushButton>(options, "OK")->isDefault());
    EXPECT_FALSE(Field<QPushButton>(options, "OK")->autoDefault());
    EXPECT_FALSE(Field<QPushButton>(options, "Cancel")->autoDefault());

    // The order counts as much as the words, because a choice can be stored by its index:
    // OptionsFilePeerTest selects item 1 of editFadeType, "Log", and expects 1 in the file. A new
    // item in the middle would give stored numbers another meaning.
    const std::pair<const char *, QStringList> items[] = {
        {"editFadeType", {"Linear", "Log", "dB Log"}},
        {"LoggingLevel", {"OFF", "NORMAL", "DETAILED"}},
        {"LoggingDays",
         {"per Session", "per Day", "per 2 Days", "per Week", "per Month", "per Year",
          "Indefinitly"}},
    };
    for (const auto &[name, texts] : items) {
        QComboBox *box = Field<QComboBox>(options, name);
        QStringList shown;
        for (int i = 0; i < box->count(); ++i) {
            shown << box->itemText(i);
        }
        EXPECT_EQ(shown, texts) << name;
    }

    // Required fields carry a red asterisk.
    EXPECT_EQ(
        Field<QLabel>(options, "FTP_uploadurl_label")->text(),
        "<html><head/><body><p>URL<span style=\" color:#ff0000;\">*</span></p></body></html>");
    for (const char *password : {"FTP_uploadPassword", "Password", "uploadPassword", "pbpassword",
                                 "DIRA_password", "extra_id_Password"}) {
        // In this mode the characters can be read while the field is being edited and are masked
        // afterwards.
        EXPECT_EQ(Field<QLineEdit>(options, password)->echoMode(), QLineEdit::PasswordEchoOnEdit)
            << password;
    }
    EXPECT_EQ(Field<QLineEdit>(options, "orvi_password")->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(Field<QLineEdit>(options, "pbURL")->accessibleName(), "phonebook url");
    EXPECT_EQ(Field<QLineEdit>(options, "pbURL")->accessibleDescription(), "phonebook url");
    // Hints only advise an on-screen keyboard which keys to offer; they reject nothing. A text
    // such as "abc" can still stand in the field, and OptionsFilePeerTest covers what OK then does
    // with it.
    EXPECT_EQ(Field<QLineEdit>(options, "rtpportedit")->inputMethodHints(),
              Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhDigitsOnly);
    EXPECT_EQ(Field<QLineEdit>(options, "emberport")->inputMethodHints(), Qt::ImhDigitsOnly);
    EXPECT_EQ(Field<QToolButton>(options, "color9")->styleSheet(), "background-color: dodgerblue;");
    EXPECT_EQ(Field<QPushButton>(options, "LoadPhonebook")->minimumSize(), QSize(90, 30));
}

TEST_F(OptionsForm, TheStoryDestinationsExcludeEachOther) {
    Options options;
    QRadioButton *cloud = Field<QRadioButton>(options, "STORY_Cloud_on");
    QRadioButton *ftp = Field<QRadioButton>(options, "STORY_FTP_on");
    // The cloud is chosen from the start, so the first click has to go to the other button to
    // change anything. Clicking back afterwards tests the exclusion in both directions, since a
    // click on a checked radio button does not uncheck it.
    EXPECT_TRUE(cloud->isChecked());
    ftp->click();
    EXPECT_TRUE(ftp->isChecked());
    EXPECT_FALSE(cloud->isChecked());
    cloud->click();
    EXPECT_TRUE(cloud->isChecked());
    EXPECT_FALSE(ftp->isChecked());
}

// Each character as a key press that carries it, as a keyboard layout sends
// characters that have no key of their own.
void Type(QWidget *field, const QString &text) {
    // Goes through the text by UTF-16 units. That suits the characters used here, which take one
    // unit each; one outside the basic plane would be sent as two separate halves.
    for (QChar c : text) {
        // Key code 0 leaves the character in the event's text as the only thing the field can act
        // on. sendEvent delivers at once and straight to the field, so the events can live on the
        // stack and the dialog needs neither to be shown nor to have the focus.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &release);
    }
}

// Before the fix a character beyond Latin-1 was taken and stored as a zero.
TEST_F(OptionsForm, CredentialFieldsRefuseCharactersTheStoreCannotKeep) {
    Options options;
    for (const char *name :
         {"User", "Password", "pbuser", "pbpassword", "orvi_user", "orvi_password", "uploadUser",
          "uploadPassword", "DIRA_user", "DIRA_password", "FTP_uploadUser", "FTP_uploadPassword",
          "extra_id_User", "extra_id_Password"}) {
        SCOPED_TRACE(name);
        QLineEdit *field = Field<QLineEdit>(options, name);
        // Latin-1 ends at U+00FF. Z, ü (U+00FC) and ß (U+00DF) lie within it, but € is U+20AC, so
        // typing the four one by one leaves "Züß".
        Type(field, QString::fromUtf8("Zü€ß"));
        EXPECT_EQ(field->text(), QString::fromUtf8("Züß")) << "typed";
        // insert() checks the resulting text as a whole, much as a paste does. Ł (U+0141) makes it
        // unacceptable, so the Ö beside it is refused too; the next step shows that Ö alone gets
        // in.
        field->insert(QString::fromUtf8("ŁÖ"));
        EXPECT_EQ(field->text(), QString::fromUtf8("Züß")) << "pasted";
        field->insert(QString::fromUtf8("Ö"));
        EXPECT_EQ(field->text(), QString::fromUtf8("ZüßÖ"));
    }
    // The counter-check: the limit belongs to the credential fields, and typing the same € into a
    // server address must still work.
    QLineEdit *server = Field<QLineEdit>(options, "sipserveredit");
    Type(server, QString::fromUtf8("€"));
    EXPECT_EQ(server->text(), QString::fromUtf8("€")) << "other fields take any text";
}

TEST_F(OptionsForm, TheMailboxKeepsItsNameInEveryLanguage) {
    QTranslator german;
    // Stops here if the file cannot be loaded, because without German texts the checks below would
    // prove nothing. The ":/" path is a Qt resource, compiled into the program and not looked up
    // on disk.
    ASSERT_TRUE(german.load(":/translation_de.qm"));
    QCoreApplication::installTranslator(&german);
    {
        // Made after the translator is installed, because the form's texts are set while the
        // dialog is built, and destroyed at the end of this block before the translator is
        // removed.
        Options options;
        EXPECT_EQ(Field<QCheckBox>(options, "AFT")->text(), "DigaMailbox");
        // Shows that the translation is really in effect. Without this check the unchanged
        // "DigaMailbox" above would also pass with English texts throughout.
        EXPECT_NE(options.windowTitle(), "Options") << "translated";
        EXPECT_NE(Field<QComboBox>(options, "presencemax")->itemText(1), "All");
    }
    // The translator is a local object installed in the application, which outlives the test, so
    // it is taken out again to give later tests the English texts they compare with.
    QCoreApplication::removeTranslator(&german);
}

TEST_F(OptionsForm, Screenshot) {
    Options options;
    options.show();
    // Waits until the window system has put the dialog on the screen, so that the picture shows it
    // laid out in its final state.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    // Only saving is checked: save() returns false if the file cannot be written. What the picture
    // shows is not compared with anything.
    EXPECT_TRUE(options.grab().save(apptest::ScreenshotPath("options_form")));
}

} // namespace

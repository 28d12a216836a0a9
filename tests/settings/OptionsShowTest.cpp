// The settings dialog as the user meets it: the page chosen, the form filled
// at every showing, the window kept where it was, hiding and closing, and the
// texts after a change of language.
#include "app/common/AppGlobals.h"
#include "app/common/WindowHelpers.h"
#include "settings/Options.h"
#include "tests/settings/SettingsStoreFixture.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

namespace {

using settingstest::Field;

class OptionsShow : public settingstest::SettingsStoreTest {
  protected:
    static void Show(Options &options) {
        options.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    }
    static QTabWidget *Tabs(const Options &options) {
        return Field<QTabWidget>(options, "tabWidget");
    }
    static QStringList PageNames(const Options &options) {
        QStringList names;
        for (int i = 0; i < Tabs(options)->count(); ++i) {
            names << Tabs(options)->widget(i)->objectName();
        }
        return names;
    }
};

// Counts the geometry stores: closeEvent is where they happen.
class CountingOptions : public Options {
  public:
    int closes = 0;
    int closesWithoutEvent = 0;

  protected:
    void closeEvent(QCloseEvent *event) override {
        ++closes;
        closesWithoutEvent += event == nullptr ? 1 : 0;
        Options::closeEvent(event);
    }
};

TEST_F(OptionsShow, ShowTabChoosesOnePageOrShowsEveryTab) {
    Options options;
    ASSERT_EQ(PageNames(options),
              QStringList({"tab_default", "tab_SIP", "tab_general", "tab_ember"}));
    const int pages = Tabs(options)->count();
    const struct {
        int index;
        int currentAfter;
        const char *styleSheet;
    } cases[] = {
        {-1, 0, "QTabBar::tab{ height: 2em; }"}, {pages, 0, "QTabBar::tab{ height: 2em; }"},
        {1, 1, "QTabBar::tab{ height: 0px; }"},  {-1, 1, "QTabBar::tab{ height: 2em; }"},
        {2, 2, "QTabBar::tab{ height: 0px; }"},  {pages + 7, 2, "QTabBar::tab{ height: 2em; }"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        options.showTab(c.index);
        EXPECT_EQ(Tabs(options)->currentIndex(), c.currentAfter);
        EXPECT_EQ(Tabs(options)->styleSheet(), c.styleSheet);
    }
    options.showTab(1);
    EXPECT_EQ(Tabs(options)->currentWidget()->objectName(), "tab_SIP");
}

TEST_F(OptionsShow, TheEmberPageGoesAtTheFirstShowingForGood) {
    Options options;
    Show(options);
    EXPECT_EQ(PageNames(options), QStringList({"tab_default", "tab_SIP", "tab_general"}));
    options.hide();
    Show(options);
    EXPECT_EQ(PageNames(options), QStringList({"tab_default", "tab_SIP", "tab_general"}));
    EXPECT_EQ(Field<QFrame>(options, "EmberTagColor")->styleSheet(), "QFrame{background-color: }");
}

// Stored values that match no item of their list.
TEST_F(OptionsShow, StoredChoicesWithoutAnItem) {
    const struct {
        int language;
        int recording;
        int languageShown;
        int recordingRow;
        int recordingStored;
    } cases[] = {
        {37, 3, 31, -1, 0}, // French is not offered; 3 is no recording choice
        {42, 4, 42, 3, 4},
        {0, 2, 0, 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        Seed({{"Options/LanguageSet", c.language}, {"Options/ReturnStreamRecording", c.recording}});
        Options options;
        Show(options);
        EXPECT_EQ(Field<QComboBox>(options, "LanguageSet")->currentData().toInt(), c.languageShown);
        QComboBox *recording = Field<QComboBox>(options, "comboRecord");
        EXPECT_EQ(recording->count(), 4);
        EXPECT_EQ(recording->itemData(3).toInt(), 4);
        EXPECT_EQ(recording->currentIndex(), c.recordingRow);
        Field<QPushButton>(options, "OK")->click();
        EXPECT_EQ(inisettings->value("Options/ReturnStreamRecording").toInt(), c.recordingStored);
    }
}

// Cancel drops every edit; the presence switch follows its box at once and
// so survives it.
TEST_F(OptionsShow, CancelDropsEditsButThePresenceSwitch) {
    Seed({{"Options/pbURL", "http://books.example/a.csv"},
          {"Options/RTPPort", 6000},
          {"Options/ButtonGuard", true}});
    Options options;
    QSignalSpy hidden(&options, &Options::hideme);
    Show(options);
    QCheckBox *presence = Field<QCheckBox>(options, "presence");
    EXPECT_FALSE(presence->isChecked());
    EXPECT_TRUE(Field<QComboBox>(options, "presencemax")->isHidden());

    Field<QLineEdit>(options, "pbURL")->setText("http://elsewhere/b.csv");
    Field<QLineEdit>(options, "rtpportedit")->setText("7000");
    Field<QCheckBox>(options, "buttonguard")->setChecked(false);
    Field<QLineEdit>(options, "extra_id_name")->setText("edited");
    presence->setChecked(true);
    Field<QPushButton>(options, "Cancel")->click();
    EXPECT_EQ(hidden.count(), 1);
    options.hide();
    EXPECT_TRUE(options.m_Presence);

    Show(options);
    EXPECT_EQ(Field<QLineEdit>(options, "pbURL")->text(), "http://books.example/a.csv");
    EXPECT_EQ(Field<QLineEdit>(options, "rtpportedit")->text(), "6000");
    EXPECT_TRUE(Field<QCheckBox>(options, "buttonguard")->isChecked());
    EXPECT_EQ(Field<QLineEdit>(options, "extra_id_name")->text(), "new");
    EXPECT_TRUE(presence->isChecked());
    EXPECT_FALSE(Field<QComboBox>(options, "presencemax")->isHidden());
    EXPECT_EQ(Field<QComboBox>(options, "presencemax")->currentIndex(), 1) << "All";
    EXPECT_EQ(options.m_RTPPort, 6000);
    EXPECT_EQ(inisettings->value("Options/RTPPort").toInt(), 6000);
}

TEST_F(OptionsShow, ATitleBarCloseStoresTheGeometryTwiceWithoutHideme) {
    CountingOptions options;
    QSignalSpy hidden(&options, &Options::hideme);
    Show(options);
    options.closes = 0;
    options.move(options.pos() + QPoint(-13, 11));
    const QRect frame = options.frameGeometry();
    options.close();
    EXPECT_TRUE(options.isHidden());
    EXPECT_EQ(hidden.count(), 0);
    EXPECT_EQ(options.closes, 2) << "the close, then the hiding";
    EXPECT_EQ(options.closesWithoutEvent, 1);
    EXPECT_EQ(inisettings->value("Geometry/Options").toRect(), frame);
}

// The stored frame is first kept below the top line, then fitted into the
// screen when shown; the frame as shown is stored again at the hiding.
TEST_F(OptionsShow, TheStoredFrameIsFittedToTheScreen) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        QRect stored;
        QRect beforeShowing;
    } cases[] = {
        {QRect(40, 5, 537, 925), QRect(40, 20, 537, 910)},
        {QRect(-300, 100, 300, 200), QRect(-300, 100, 300, 200)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.top());
        Seed({{"Geometry/Options", c.stored}});
        Options options;
        EXPECT_EQ(options.m_geometry, c.beforeShowing);
        Show(options);
        const QRect fitted = FitWindowRect(c.beforeShowing, available);
        EXPECT_EQ(options.m_geometry, fitted);
        EXPECT_EQ(options.frameGeometry().topLeft(), fitted.topLeft());
        options.hide();
        EXPECT_EQ(inisettings->value("Geometry/Options").toRect(), options.frameGeometry());
    }
}

TEST_F(OptionsShow, TheLastLoadedStampComesBackAfterALanguageChange) {
    Seed({{"Options/ConfigLoaded", "2026-12-01 10:00"}});
    Options options;
    Show(options);
    QLabel *stamp = Field<QLabel>(options, "config_lastloaded");
    EXPECT_EQ(stamp->text(), "Last loaded: 2026-12-01 10:00");
    options.showTab(1);
    options.hide();
    options.retranslate();
    EXPECT_EQ(stamp->text(), "Last loaded:");
    EXPECT_EQ(Tabs(options)->styleSheet(), "QTabBar::tab{ height: 0px; }")
        << "the page choice stays";
    EXPECT_EQ(Field<QCheckBox>(options, "AFT")->text(), "DigaMailbox");
    Show(options);
    EXPECT_EQ(stamp->text(), "Last loaded: 2026-12-01 10:00");
}

TEST_F(OptionsShow, ScreenshotsOfTheVisiblePages) {
    Options options;
    options.showTab(-1);
    Show(options);
    for (int page = 0; page < Tabs(options)->count(); ++page) {
        Tabs(options)->setCurrentIndex(page);
        const QString name = Tabs(options)->widget(page)->objectName();
        EXPECT_TRUE(options.grab().save(apptest::ScreenshotPath("options_" + name))) << page;
    }
}

} // namespace

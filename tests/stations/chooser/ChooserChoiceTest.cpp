// The chooser's window and the choice of a station: the last station at
// start, the hand-over to the controller and the live view, the list with
// its icons, filter, sorting and open books, showing and hiding, the form.
#include "tests/stations/chooser/ChooserFixture.h"

#include "app/common/AppGlobals.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <cstring>

namespace choosertest {
namespace {

// Three books of different kinds: the own book, a file and a download.
class ChooserListTest : public ChooserTest {
  protected:
    void SetUp() override {
        WriteBook("local.csv", Csv({{"Echo server"},
                                    {"Desk"},
                                    {"Desk"},
                                    {"No codec", "", "", "NI"},
                                    {"Multicast", "", "", "MP2", "mc-rcv"}}));
        WriteBook("URI.csv", Csv({{"From a link"}}));
        WriteBook("radio.csv", Csv({{"Radio North", "", "no"},
                                    {"Radio South", "", "no", "MP2", "rtp", "seed"},
                                    {"Radio Locked", "", "yes"}}));
        WriteBook("web.csv", Csv({{"Web One"}, {"Web Two"}}));
        Register("radio.csv", "/home/reporter/radio.csv");
        Register("web.csv", "http://books.example.org/web.csv");
    }
};

TEST_F(ChooserListTest, TheLastStationIsChosenAgainAtStart) {
    const struct {
        const char *book;
        const char *station;
        std::string current;
        int book_;
        int entry;
    } cases[] = {
        {"local.csv", "Echo server", "Echo server", 0, 0},
        {"/home/reporter/radio.csv", "Radio South", "Radio South", 2, 1},
        {"local.csv", "Desk", "Desk", 0, 2},            // the later of two equal names
        {"local.csv", "No codec", "Echo server", 0, 0}, // no codec: not chosen
        {"local.csv", "desk", "Echo server", 0, 0},     // case counts
        {"/home/reporter/radio.csv", "Desk", "Echo server", 0, 0},
        {"", "Radio South", "Echo server", 0, 0},
        {"local.csv", "", "Echo server", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.book) + " / " + c.station);
        Settings().setValue("Stations/lastphonebook", c.book);
        Settings().setValue("Stations/laststation", c.station);
        chooser.reset();
        QSignalSpy chosen(controller.get(), &CLiveLib::SendToRemote);
        Start();
        EXPECT_EQ(Current(), c.current);
        EXPECT_EQ(chooser->currentBook, c.book_);
        EXPECT_EQ(chooser->currentEntry, c.entry);
        EXPECT_TRUE(chooser->phoneBooks[c.book_]->expanded());
        EXPECT_EQ(chosen.count(), c.current == "Desk" ? 2 : 1) << "both equal names handed on";
    }
}

TEST_F(ChooserListTest, AChoiceReachesTheControllerFirstThenTheLiveView) {
    Start();
    std::vector<std::string> order;
    QObject::connect(controller.get(), &CLiveLib::SendToRemote, [&](int code) {
        order.push_back("SendToRemote " + std::to_string(code) + " with " +
                        controller->profile.name + " in the controller");
    });
    QObject::connect(chooser.get(), &choosestation::NewProfile,
                     [&](StationProfile *station, int presence) {
                         order.push_back(std::string("NewProfile ") + station->name + " " +
                                         std::to_string(presence));
                         EXPECT_EQ(station, &chooser->currentProfile);
                     });
    chooser->phoneBooks[2]->entry(0)->presenceState = 1;
    chooser->SetProfile(2, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"SendToRemote -2 with Radio North in the controller",
                                               "NewProfile Radio North 1"}));
}

TEST_F(ChooserListTest, AMulticastReceiverIsHandedOnWithoutEncoding) {
    Start();
    // The reader gives such a station no encoding already; the entry is set
    // again when chosen, whatever it held meanwhile.
    chooser->phoneBooks[0]->entry(4)->station.encoder = 0;
    chooser->SetProfile(0, 4);
    EXPECT_EQ(chooser->phoneBooks[0]->entry(4)->station.encoder, 27) << "in the book itself";
    EXPECT_EQ(chooser->currentProfile.encoder, 27);
    EXPECT_EQ(controller->profile.encoder, 27);
}

TEST_F(ChooserListTest, ALockedStationCannotBeEditedOrRemoved) {
    Start();
    const struct {
        int book;
        int entry;
        bool editable;
    } cases[] = {{2, 2, false}, {2, 0, true}, {3, 0, false}, {0, 1, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.book) + "/" + std::to_string(c.entry));
        chooser->SetProfile(c.book, c.entry);
        EXPECT_EQ(Button("Edit")->isEnabled(), c.editable);
        EXPECT_EQ(Button("Trashcan")->isEnabled(), c.editable);
    }
}

TEST_F(ChooserListTest, TheListShowsEveryBookWithItsIconsAndRowData) {
    Start();
    EXPECT_EQ(
        ListText(),
        (QStringList{"local (open): Echo server, Desk, Desk, ~No codec, Multicast",
                     "Web links: From a link", "radio: Radio North, Radio South, Radio Locked",
                     "web: Web One, Web Two"}));
    const struct {
        const char *group;
        const char *icon;
        int data;
    } books[] = {{"local", ":/Generic", 0},
                 {"Web links", ":/URI", 1},
                 {"radio", ":/AddressBook", 2},
                 {"web", ":/AddressBook", 3}};
    for (const auto &b : books) {
        SCOPED_TRACE(b.group);
        const QTreeWidgetItem *row = BookRowOf(b.group);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->data(0, Qt::UserRole).toInt(), b.data);
        EXPECT_EQ(row->icon(0).pixmap(24).toImage(), QIcon(b.icon).pixmap(24).toImage());
    }
    const QTreeWidgetItem *south = RowOf("radio", "Radio South");
    EXPECT_EQ(south->data(0, Qt::UserRole).toInt(), 2 * 65536 + 1);
    EXPECT_EQ(south->icon(0).pixmap(24).toImage(), QIcon(":/PinCoded").pixmap(24).toImage());
    const QTreeWidgetItem *none = RowOf("local", "No codec");
    EXPECT_TRUE(none->isDisabled());
    EXPECT_TRUE(none->text(1).isEmpty());
}

TEST_F(ChooserListTest, TheFilterShowsMatchingStationsAndKeepsTheBooksOpenState) {
    Start();
    QLineEdit *filter = chooser->findChild<QLineEdit *>("editFilter");
    QTest::keyClicks(filter, "RADIO");
    EXPECT_EQ(ListText(), (QStringList{"radio (open): Radio North, Radio South, Radio Locked"}));
    EXPECT_FALSE(chooser->phoneBooks[2]->expanded()) << "opened for the search only";
    filter->clear();
    QTest::keyClicks(filter, "o");
    EXPECT_EQ(ListText().size(), 4);
    filter->clear();
    QTest::keyClicks(filter, "two");
    EXPECT_EQ(ListText(), (QStringList{"web (open): Web Two"}));
    EXPECT_EQ(List()->currentItem(), RowOf("web", "Web Two")) << "the one match is current";
    QTest::mouseClick(Button("pushSearch"), Qt::LeftButton);
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_EQ(
        ListText(),
        (QStringList{"local (open): Echo server, Desk, Desk, ~No codec, Multicast",
                     "Web links: From a link", "radio: Radio North, Radio South, Radio Locked",
                     "web: Web One, Web Two"}));
}

TEST_F(ChooserTest, TheFilterFindsTextInAnyCaseAsQtFoldsIt) {
    // A Kelvin sign folds to "k", a long s to "s". ASCII names are searched
    // byte by byte: a text whose first letter stands before the match, in
    // either case, at the very end, or longer than the name.
    const std::vector<std::string> names = {"Studio K\xc3\xb6ln",
                                            "Radio K\xc3\x96LN S\xc3\xbc"
                                            "d",
                                            "\xe2\x84\xaa-Band",
                                            "Ma\xc5\xbf"
                                            "s",
                                            "Plain desk",
                                            "DESK two",
                                            "Deserted dEsk",
                                            "d"};
    std::vector<Row> rows;
    for (const std::string &name : names) {
        rows.push_back({name});
    }
    WriteBook("local.csv", Csv(rows));
    Start();
    QLineEdit *filter = chooser->findChild<QLineEdit *>("editFilter");
    for (const char *text : {"k\xc3\xb6ln", "K\xc3\x96",
                             "s\xc3\xbc"
                             "d",
                             "radio", "k", "K", "ss", "desk", "Desk T", "x", "d", "dd"}) {
        const QString typed = QString::fromUtf8(text);
        SCOPED_TRACE(typed.toStdString());
        filter->clear();
        filter->insert(typed); // as typed, with characters QTest cannot type
        QStringList expected;
        for (const std::string &name : names) {
            const QString shown = QString::fromStdString(name);
            if (shown.contains(typed, Qt::CaseInsensitive)) {
                expected << shown;
            }
        }
        const QStringList lines = ListText();
        EXPECT_EQ(lines.isEmpty() ? QString() : lines[0].section(QStringLiteral(": "), 1),
                  expected.join(QStringLiteral(", ")));
    }
}

TEST_F(ChooserListTest, BooksStayOpenOrClosedAsTheUserLeftThem) {
    Start();
    BookRowOf("web")->setExpanded(true);
    EXPECT_TRUE(chooser->phoneBooks[3]->expanded());
    BookRowOf("local")->setExpanded(false);
    EXPECT_FALSE(chooser->phoneBooks[0]->expanded());
    chooser->InitStationList(true);
    EXPECT_EQ(ListText()[0].left(15), "local (open): E") << "the current station's book opens";
    EXPECT_EQ(ListText()[3].left(10), "web (open)");
    EXPECT_EQ(ListText()[2].left(7), "radio: ");
}

TEST_F(ChooserListTest, SortingByNameAndBackToBookOrder) {
    Start();
    QCheckBox *sort = chooser->findChild<QCheckBox *>("Sort");
    List()->sortByColumn(0, Qt::DescendingOrder);
    sort->click();
    EXPECT_EQ(Settings().value("Stations/Sort").toInt(), 1);
    // Station rows by their names, case counts; the books as the list
    // orders its own rows.
    EXPECT_TRUE(ListText().contains("web: Web Two, Web One"));
    EXPECT_TRUE(ListText().contains("radio: Radio South, Radio North, Radio Locked"));
    EXPECT_TRUE(ListText().contains("local (open): ~No codec, Multicast, Echo server, Desk, Desk"));
    sort->click();
    EXPECT_EQ(Settings().value("Stations/Sort").toInt(), 0);
    EXPECT_EQ(ListText()[2], "radio: Radio North, Radio South, Radio Locked");
    Settings().setValue("Stations/Sort", 1);
    Restart();
    EXPECT_TRUE(chooser->findChild<QCheckBox *>("Sort")->isChecked());
    EXPECT_TRUE(List()->isSortingEnabled());
}

TEST_F(ChooserListTest, ShowingAndHidingKeepTheWindowAndTheSortOrder) {
    Settings().setValue("Geometry/ChooseStation", QRect(40, 60, 420, 480));
    Settings().setValue("Stations/SortColumn", 1);
    Settings().setValue("Stations/SortOrder", 1);
    Start();
    chooser->findChild<QLineEdit *>("editFilter")->setText("web");
    chooser->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser.get()));
    EXPECT_EQ(List()->headerItem()->text(0), "Name");
    EXPECT_EQ(List()->headerItem()->text(1), "Last used");
    EXPECT_TRUE(chooser->findChild<QLineEdit *>("editFilter")->text().isEmpty());
    EXPECT_FALSE(chooser->findChild<QLabel *>("labelSIPurl")->isVisible());
    EXPECT_EQ(ListText().size(), 4);
    EXPECT_EQ(chooser->frameGeometry().topLeft(), QPoint(40, 60));
    EXPECT_EQ(List()->sortColumn(), 1);
    chooser->move(70, 90);
    List()->sortByColumn(0, Qt::AscendingOrder);
    chooser->hide();
    EXPECT_EQ(Settings().value("Geometry/ChooseStation").toRect().topLeft(), QPoint(70, 90));
    EXPECT_EQ(Settings().value("Stations/SortColumn").toInt(), 0);
    EXPECT_EQ(Settings().value("Stations/SortOrder").toInt(), 0);

    chooser->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser.get()));
    chooser->setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    const QRect before = Settings().value("Geometry/ChooseStation").toRect();
    chooser->hide();
    EXPECT_EQ(Settings().value("Geometry/ChooseStation").toRect(), before)
        << "a maximised window keeps the stored rectangle";
}

TEST_F(ChooserTest, TheFormHasItsNamesSizesAndTabOrder) {
    Start();
    EXPECT_EQ(chooser->objectName(), "choosestation");
    EXPECT_EQ(chooser->windowTitle(), "Select a station");
    EXPECT_TRUE(chooser->isSizeGripEnabled());
    for (const char *name : {"AddNew", "Edit", "Trashcan", "done"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Button(name)->minimumSize(), QSize(61, 31));
        EXPECT_FALSE(Button(name)->autoDefault());
    }
    EXPECT_TRUE(Button("DefaultButton")->isDefault());
    EXPECT_EQ(Button("DefaultButton")->maximumSize(), QSize(0, 0));
    EXPECT_EQ(Button("AddNew")->text(), "+");
    EXPECT_EQ(Button("AddNew")->accessibleName(), "new");
    EXPECT_EQ(Button("Trashcan")->accessibleName(), "delete");
    EXPECT_EQ(Button("Trashcan")->iconSize(), QSize(20, 20));
    EXPECT_EQ(List()->accessibleName(), "station list");
    EXPECT_EQ(List()->columnCount(), 2);
    EXPECT_EQ(List()->iconSize(), QSize(24, 24));
    EXPECT_EQ(List()->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(List()->header()->minimumSectionSize(), 50);
    EXPECT_EQ(List()->header()->defaultSectionSize(), 100);
    EXPECT_EQ(chooser->findChild<QLineEdit *>("editFilter")->minimumHeight(), 31);

    const char *const order[] = {"StationList", "editFilter", "Sort", "AddNew",
                                 "Edit",        "Trashcan",   "done"};
    QWidget *widget = chooser->findChild<QWidget *>(order[0]);
    for (size_t i = 1; i < std::size(order); ++i) {
        widget = widget->nextInFocusChain();
        while (widget->focusPolicy() == Qt::NoFocus || widget->objectName().isEmpty() ||
               widget->objectName().startsWith("qt_")) {
            widget = widget->nextInFocusChain();
        }
        EXPECT_EQ(widget->objectName(), order[i]);
    }
}

TEST_F(ChooserListTest, APictureOfTheChooserWithThreeBooks) {
    Settings().setValue("Stations/lastphonebook", "/home/reporter/radio.csv");
    Settings().setValue("Stations/laststation", "Radio South");
    Start();
    chooser->RemovePhonebook(1); // emptied: the link book has no row
    chooser->phoneBooks[0]->entry(0)->lastUsed = "4/5/24 9:30 AM";
    chooser->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser.get()));
    BookRowOf("web")->setExpanded(true);
    QTest::qWait(400); // the book opens animated
    const QString path = apptest::ScreenshotPath("station_chooser");
    ASSERT_TRUE(chooser->grab().save(path));
    EXPECT_EQ(ListText().size(), 3);
}

} // namespace
} // namespace choosertest

// The station list's commands as the user reaches them: clicks and
// double-clicks, Return, Done, Edit, the trash can with its question, the
// context menus, and the list frozen while on air.
#include "tests/stations/chooser/ChooserFixture.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace choosertest {
namespace {

// Gives each test a visible list with its books open and unanimated. The tests address entries by
// book and position: book 0 is "local", 2 is "file" and 4 is "web", with stations counted from 0
// in the order written below.
class ChooserCommandsTest : public ChooserTest {
  protected:
    void SetUp() override {
        // One locked row puts a Locked column into the whole book, and the empty values of the
        // other rows then count as "no". So "Echo server" may be edited and removed while "Kept"
        // may not. "Call the Orvi office" is entry 1, "Kept" 2 and "No codec" 3.
        WriteBook("local.csv", Csv({{"Echo server"},
                                    {"Call the Orvi office"},
                                    {"Kept", "", "yes"},
                                    {"No codec", "", "", "NI"}}));
        WriteBook("URI.csv", Csv({{"From a link"}}));
        WriteBook("file.csv", Csv({{"File One", "", "no"}, {"File Locked", "", "yes"}}));
        WriteBook("web.csv", Csv({{"Web One"}, {"Web Two"}}));
        WriteBook("safe.csv", Csv({{"Safe One"}}));
        Register("file.csv", "/home/reporter/file.csv");
        Register("safe.csv", "https://books.example.org/safe.csv");
        Register("web.csv", "http://books.example.org/web.csv");
        // The book files and their settings entries have to exist by now, because the chooser
        // loads them as it is built.
        Start();
        // Rows that are still moving take no clicks.
        List()->setAnimated(false);
        chooser->show();
        // Row positions are only meaningful once the window is laid out. A failed assertion in
        // SetUp also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser.get()));
        // A row inside a closed book has no visible rectangle, so a click aimed at its centre
        // would miss it.
        for (int i = 0; i < List()->topLevelItemCount(); ++i) {
            List()->topLevelItem(i)->setExpanded(true);
        }
    }

    // The row must be visible: its book open and its place within the viewport.
    void DoubleClick(QTreeWidgetItem *row) {
        // visualItemRect answers in viewport coordinates, which is why the mouse events go to the
        // viewport and not to the list itself.
        const QPoint at = List()->visualItemRect(row).center();
        // As the window system delivers a double click: a click, then the
        // second press as a double click, and its release.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(List()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
};

// Follows one choice through its effects: the hide signal, the current station and the settings on
// disk. The same spy then shows that a book row and a greyed station add nothing to the count.
TEST_F(ChooserCommandsTest, ADoubleClickChoosesTheStationRemembersItAndCloses) {
    QSignalSpy hidden(chooser.get(), &choosestation::hideme);
    DoubleClick(RowOf("local", "Call the Orvi office"));
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_EQ(Current(), "Call the Orvi office");
    const std::string file = SettingsFileText();
    const size_t section = file.find("[Stations]\n");
    ASSERT_NE(section, std::string::npos) << file;
    // The search starts at the section header, so a key of the same name in an earlier section is
    // not taken. If the key comes first in its section, the leading line break matched is the one
    // that ends the header.
    const size_t line = file.find("\nlaststation=Call the Orvi office\n", section);
    EXPECT_NE(line, std::string::npos) << file;
    // The next section must begin after the key. When [Stations] is the last section, find returns
    // npos, the largest size_t, and the comparison still holds.
    EXPECT_EQ(file.find("\n[", section + 1) > line, true) << "within [Stations]";
    EXPECT_EQ(Settings().value("Stations/lastphonebook").toString(), "local.csv");

    for (QTreeWidgetItem *ignored : {BookRowOf("web"), RowOf("local", "No codec")}) {
        DoubleClick(ignored);
        EXPECT_EQ(hidden.count(), 1);
        EXPECT_EQ(Current(), "Call the Orvi office");
    }
}

// The cases share one chooser and build on each other, so their order matters. "File Locked"
// becomes current in the second case and must still be current after the two clicks on book rows,
// until "Echo server" replaces it.
TEST_F(ChooserCommandsTest, AClickChoosesAStationOrSetsTheButtonsForABook) {
    const struct {
        const char *group;
        const char *station; // empty: the book row
        bool edit;
        bool trash;
        std::string current;
    } cases[] = {
        {"file", "File One", true, true, "File One"},
        {"file", "File Locked", false, false, "File Locked"},
        {"local", "", false, false, "File Locked"},
        {"web", "", false, true, "File Locked"},
        {"local", "Echo server", true, true, "Echo server"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.group) + "/" + c.station);
        QTreeWidgetItem *row = *c.station != '\0' ? RowOf(c.group, c.station) : BookRowOf(c.group);
        // Emitting the signal hands the row straight to the chooser without needing its place on
        // screen. It does not by itself move the list's current row, so the buttons have to follow
        // the row that was passed.
        emit List()->itemClicked(row, 0);
        EXPECT_EQ(Button("Edit")->isEnabled(), c.edit);
        EXPECT_EQ(Button("Trashcan")->isEnabled(), c.trash);
        EXPECT_EQ(Current(), c.current);
    }
    // Created after the loop, so the choices made there are not counted. A station that is chosen
    // sends to the remote side, which makes a count of 0 proof that the greyed row was passed
    // over.
    QSignalSpy chosen(controller.get(), &CLiveLib::SendToRemote);
    emit List()->itemClicked(RowOf("local", "No codec"), 0);
    EXPECT_EQ(chosen.count(), 0) << "a greyed row is ignored";
}

// SetUp left the "web" book open, so the first Return closes it and the second opens it again,
// neither of them hiding the window. On a station row the same key chooses and hides.
TEST_F(ChooserCommandsTest, ReturnOpensAndClosesABookOrActsAsDone) {
    QSignalSpy hidden(chooser.get(), &choosestation::hideme);
    List()->setCurrentItem(BookRowOf("web"));
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_FALSE(BookRowOf("web")->isExpanded());
    // The book object keeps its own open flag, which has to follow the row in the list.
    EXPECT_FALSE(chooser->phoneBooks[4]->expanded());
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_TRUE(BookRowOf("web")->isExpanded());
    EXPECT_EQ(hidden.count(), 0);
    List()->setCurrentItem(RowOf("web", "Web Two"));
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_EQ(Current(), "Web Two");
    List()->setCurrentItem(nullptr);
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_EQ(hidden.count(), 1) << "no current row: nothing";
}

// Done hides the window each time, whether or not it chooses something, so the hide count rises 1,
// 2, 3 while the current station changes only at the last click.
TEST_F(ChooserCommandsTest, DoneChoosesTheCurrentStationRowOnlyWhileTheListIsEnabled) {
    QSignalSpy hidden(chooser.get(), &choosestation::hideme);
    List()->setCurrentItem(BookRowOf("file"));
    QTest::mouseClick(Button("done"), Qt::LeftButton);
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_EQ(Current(), "Echo server");
    // Making a row current chooses nothing yet: "Echo server" stays the current station until Done
    // accepts the row.
    List()->setCurrentItem(RowOf("file", "File One"));
    chooser->setState(true); // on air without presence: the list is frozen
    QTest::mouseClick(Button("done"), Qt::LeftButton);
    EXPECT_EQ(hidden.count(), 2);
    EXPECT_EQ(Current(), "Echo server");
    // Thawing the list leaves its current row alone, so the next Done takes the "File One" row set
    // before the freeze.
    chooser->setState(false);
    QTest::mouseClick(Button("done"), Qt::LeftButton);
    EXPECT_EQ(hidden.count(), 3);
    EXPECT_EQ(Current(), "File One");
}

// On a station row Edit works on the chosen station, not on the row the keyboard moved to. On a
// book row it offers the book's address, if that is plain http.
TEST_F(ChooserCommandsTest, EditOpensTheEditorOnTheCurrentStationOrAWebBooksAddress) {
    QSignalSpy edits(chooser.get(), &choosestation::EditStation);
    QSignalSpy addresses(chooser.get(), &choosestation::PhonebookFromInternet);
    // Chooses entry 1 of book 0, so the chosen station and the list's current row differ when Edit
    // is clicked.
    chooser->NewSelection(0, 1);
    List()->setCurrentItem(RowOf("local", "Echo server")); // moved with the keyboard
    QTest::mouseClick(Button("Edit"), Qt::LeftButton);
    ASSERT_EQ(edits.count(), 1);
    // The signal carries the station's profile, then the book index and the entry index, here 0
    // and 1.
    EXPECT_STREQ(edits[0][0].value<StationProfile *>()->name, "Call the Orvi office");
    EXPECT_EQ(edits[0][1].toInt(), 0);
    EXPECT_EQ(edits[0][2].toInt(), 1);

    for (const char *group : {"web", "safe", "file"}) {
        List()->setCurrentItem(BookRowOf(group));
        // A disabled button would swallow the click. Enabling it by hand lets the click through,
        // so that the kind of source decides the result and not the button's state.
        Button("Edit")->setEnabled(true);
        QTest::mouseClick(Button("Edit"), Qt::LeftButton);
    }
    ASSERT_EQ(addresses.count(), 1) << "only an http:// address";
    EXPECT_EQ(addresses[0][0].toString(), "books.example.org/web.csv");

    // The chosen station and the current row are now both the locked one, so the edit count has to
    // stay at 1.
    chooser->NewSelection(0, 2); // locked
    List()->setCurrentItem(RowOf("local", "Kept"));
    Button("Edit")->setEnabled(true);
    QTest::mouseClick(Button("Edit"), Qt::LeftButton);
    EXPECT_EQ(edits.count(), 1);
    List()->setCurrentItem(nullptr);
    QTest::mouseClick(Button("Edit"), Qt::LeftButton);
    EXPECT_EQ(edits.count(), 1);
}

// Goes through the kinds of row in turn: a station is taken out of its book, a locked station
// stays, the link book is emptied, and a registered book disappears with its file and settings
// entry.
TEST_F(ChooserCommandsTest, TheTrashCanAsksFirstAndRemovesTheRowItNames) {
    List()->setCurrentItem(RowOf("local", "Call the Orvi office"));
    // The fixture's message box runner returns this value in place of a user's click and records
    // the title and text of the box.
    answer = QMessageBox::Cancel;
    QTest::mouseClick(Button("Trashcan"), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Delete Station");
    EXPECT_EQ(boxes[0].text, "Removing \"Call the Orvi office\",\nAre you sure ?");
    EXPECT_EQ(chooser->phoneBooks[0]->entryCount(), 4) << "Cancel changes nothing";

    answer = QMessageBox::Ok;
    QTest::mouseClick(Button("Trashcan"), Qt::LeftButton);
    // In this text "~" marks a disabled row and "(open)" an expanded book.
    EXPECT_EQ(ListText()[0], "local (open): Echo server, Kept, ~No codec");
    EXPECT_EQ(ReadBook("local.csv").find("Call the Orvi office"), std::string::npos);

    // Moved with the keyboard onto a locked station: refused.
    List()->setCurrentItem(RowOf("local", "Kept"));
    // Enabled by hand so that the click arrives and the refusal comes from the lock, not from a
    // disabled button.
    Button("Trashcan")->setEnabled(true);
    QTest::mouseClick(Button("Trashcan"), Qt::LeftButton);
    EXPECT_EQ(ListText()[0], "local (open): Echo server, Kept, ~No codec");

    List()->setCurrentItem(BookRowOf("Web links"));
    QTest::mouseClick(Button("Trashcan"), Qt::LeftButton);
    EXPECT_EQ(boxes.back().text, "Removing \"Web links\",\nAre you sure ?");
    EXPECT_EQ(BookRowOf("Web links"), nullptr) << "the link book is emptied";
    // Unlike a registered book, the link book keeps its file, reduced to the header line.
    EXPECT_EQ(ReadBook("URI.csv"), HeaderLine());

    // This book still holds "File Locked": a locked station does not keep its whole book from
    // being removed.
    List()->setCurrentItem(BookRowOf("file"));
    QTest::mouseClick(Button("Trashcan"), Qt::LeftButton);
    EXPECT_EQ(BookRowOf("file"), nullptr);
    EXPECT_FALSE(BookExists("file.csv"));
    EXPECT_FALSE(Settings().contains("Phonebooks/file.csv"));

    // Compared with the count so far, so the check does not depend on how many questions the steps
    // above asked.
    const size_t asked = boxes.size();
    List()->setCurrentItem(nullptr);
    QTest::mouseClick(Button("Trashcan"), Qt::LeftButton);
    EXPECT_EQ(boxes.size(), asked) << "no current row: no question";
}

// Each menu is written as one string, with "|" between entries and "-" for a separator. "File One"
// gets no menu although a click on it enables the Edit and Trashcan buttons.
TEST_F(ChooserCommandsTest, ContextMenusOfferWhatEachRowAllows) {
    const auto menuOf = [&](QTreeWidgetItem *row) {
        QStringList shown;
        // Returning an empty string picks no entry, so ContextMenu closes the menu again and
        // nothing is changed by looking.
        const bool opened = ContextMenu(row, [&](QStringList texts) {
            shown = texts;
            return QString();
        });
        return opened ? shown.join('|') : QStringLiteral("no menu");
    };
    EXPECT_EQ(menuOf(RowOf("local", "Echo server")), "Edit|-|Remove");
    EXPECT_EQ(menuOf(BookRowOf("local")), "no menu");
    EXPECT_EQ(menuOf(RowOf("file", "File One")), "no menu");
    EXPECT_EQ(menuOf(BookRowOf("file")), "Remove");
    EXPECT_EQ(menuOf(BookRowOf("web")), "Update|-|Remove");
    // Update is offered for http and https books alike, while the Edit button accepts only http.
    EXPECT_EQ(menuOf(BookRowOf("safe")), "Update|-|Remove");
    EXPECT_EQ(menuOf(BookRowOf("Web links")), "Remove");

    bool opened = false;
    // If a menu opened, its own event loop would run this timer while the popup is active. With no
    // menu, processEvents below runs it and finds no popup.
    QTimer::singleShot(0, [&] { opened = QApplication::activePopupWidget() != nullptr; });
    // The point lies two pixels above the bottom of the viewport, so the rows must end before it
    // for the check to mean anything.
    emit List()->customContextMenuRequested(QPoint(5, List()->viewport()->height() - 2));
    QApplication::processEvents();
    EXPECT_FALSE(opened) << "outside the rows";

    // The higher index goes first: removing entry 3 leaves entry 1 where it was, while the
    // opposite order would shift "No codec" down to 2.
    chooser->RemovePhonebookEntry(0, 3);
    chooser->RemovePhonebookEntry(0, 1);
    ASSERT_EQ(chooser->phoneBooks[0]->entryCount(), 2);
    // "Kept" has moved up to index 1. Its lock is cleared before it is removed, leaving "Echo
    // server" alone in the book.
    chooser->phoneBooks[0]->entry(1)->station.locked = 0;
    chooser->RemovePhonebookEntry(0, 1);
    EXPECT_EQ(menuOf(RowOf("local", "Echo server")), "Edit") << "the own book's only station";
}

// The menu works on the row it was opened for, whatever station is current: "Call the Orvi office"
// is edited and removed while "Echo server" stays chosen.
TEST_F(ChooserCommandsTest, ContextMenuEntriesActOnTheClickedRow) {
    QSignalSpy edits(chooser.get(), &choosestation::EditStation);
    const auto pick = [](const char *entry) {
        return [entry](QStringList) { return QString(entry); };
    };
    // True only says that a menu opened. Whether the entry was there and took effect is shown by
    // the checks that follow.
    ASSERT_TRUE(ContextMenu(RowOf("local", "Call the Orvi office"), pick("Edit")));
    ASSERT_EQ(edits.count(), 1);
    EXPECT_STREQ(edits[0][0].value<StationProfile *>()->name, "Call the Orvi office");
    EXPECT_EQ(edits[0][2].toInt(), 1);
    EXPECT_EQ(Current(), "Echo server") << "editing chooses nothing";

    ASSERT_TRUE(ContextMenu(RowOf("local", "Kept"), pick("Edit")));
    EXPECT_EQ(edits.count(), 1) << "the clicked station is locked";
    ASSERT_TRUE(ContextMenu(RowOf("local", "Kept"), pick("Remove")));
    EXPECT_NE(RowOf("local", "Kept"), nullptr) << "the clicked station is locked";

    ASSERT_TRUE(ContextMenu(RowOf("local", "Call the Orvi office"), pick("Remove")));
    EXPECT_EQ(RowOf("local", "Call the Orvi office"), nullptr);
    EXPECT_EQ(ReadBook("local.csv").find("Call the Orvi office"), std::string::npos);

    const QStringList before = ListText();
    ASSERT_TRUE(ContextMenu(BookRowOf("web"), pick("Update")));
    EXPECT_EQ(ListText(), before) << "nothing is downloaded yet";
    ASSERT_TRUE(ContextMenu(BookRowOf("web"), pick("Remove")));
    EXPECT_EQ(BookRowOf("web"), nullptr);
    EXPECT_FALSE(BookExists("web.csv"));
    EXPECT_FALSE(Settings().contains("Phonebooks/web.csv"));
}

// Without presence the whole list is disabled. With it the list stays enabled, and during a SIP
// call just the watched stations remain selectable, while an RTP call leaves none.
TEST_F(ChooserCommandsTest, OnAirTheListFreezesAsThePresenceDisplayAllows) {
    // These two get a presence state by hand before the list is frozen, because the frozen rows
    // are worked out from the states.
    chooser->phoneBooks[2]->entry(0)->presenceState = 1;  // File One: watched
    chooser->phoneBooks[2]->entry(1)->presenceState = -1; // File Locked: watched, no state
    const struct {
        const char *what;
        bool presence;
        int protocol;
        bool listEnabled;
        const char *enabledRows;
    } cases[] = {
        {"no presence", false, 32, false,
         "Echo server,Call the Orvi office,Kept,From a link,"
         "File One,File Locked,Web One,Web Two,Safe One"},
        {"presence, SIP call", true, 34, true, "File One,File Locked"},
        {"presence, SIP video call", true, 39, true, "File One,File Locked"},
        {"presence, RTP call", true, 32, true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        chooser->setPresence(c.presence, 5);
        // Set before setState, since the protocol of the current profile decides which rows stay
        // enabled.
        chooser->currentProfile.protocol = c.protocol;
        chooser->setState(true);
        EXPECT_EQ(List()->isEnabled(), c.listEnabled);
        // Looked up as plain widgets because "Sort" is a check box and the others are push
        // buttons.
        for (const char *name : {"Sort", "Edit", "Trashcan", "AddNew"}) {
            EXPECT_FALSE(chooser->findChild<QWidget *>(name)->isEnabled()) << name;
        }
        QStringList enabled;
        for (int i = 0; i < List()->topLevelItemCount(); ++i) {
            for (int j = 0; j < List()->topLevelItem(i)->childCount(); ++j) {
                const QTreeWidgetItem *row = List()->topLevelItem(i)->child(j);
                if (!row->isDisabled()) {
                    enabled << row->text(0);
                }
            }
        }
        // The rows matter only while the list is enabled. Without presence the disabled list
        // already blocks them all.
        if (c.presence) {
            EXPECT_EQ(enabled.join(','), c.enabledRows);
        }
        // Unfreezing in every round gives the next case a normal list to start from, and shows
        // that "No codec" is not enabled along with the rest.
        chooser->setState(false);
        EXPECT_TRUE(List()->isEnabled());
        EXPECT_FALSE(RowOf("local", "Echo server")->isDisabled());
        EXPECT_TRUE(RowOf("local", "No codec")->isDisabled()) << "no codec: never chosen";
        EXPECT_TRUE(chooser->findChild<QWidget *>("Sort")->isEnabled());
        EXPECT_TRUE(Button("AddNew")->isEnabled());
    }

    // The row pointers are taken once and used across several freezes, so setState has to keep the
    // row objects and may only change their state.
    const struct {
        const char *what;
        QTreeWidgetItem *row;
        bool editable;
    } afterwards[] = {
        {"unlocked station", RowOf("file", "File One"), true},
        {"locked station", RowOf("file", "File Locked"), false},
        {"book row", BookRowOf("file"), false},
        {"no row", nullptr, true},
    };
    for (const auto &a : afterwards) {
        SCOPED_TRACE(a.what);
        List()->setCurrentItem(a.row);
        chooser->setState(true);
        chooser->setState(false);
        EXPECT_EQ(Button("Edit")->isEnabled(), a.editable);
        EXPECT_EQ(Button("Trashcan")->isEnabled(), a.editable);
    }
}

// Covers the signals without data of their own, selection by name and the lookup of rows by index.
TEST_F(ChooserCommandsTest, SmallCommands) {
    QSignalSpy add(chooser.get(), &choosestation::AddNewStation);
    QTest::mouseClick(Button("AddNew"), Qt::LeftButton);
    EXPECT_EQ(add.count(), 1);
    QSignalSpy file(chooser.get(), &choosestation::AddFromFile);
    chooser->on_AddFromFile_action();
    EXPECT_EQ(file.count(), 1);
    QSignalSpy url(chooser.get(), &choosestation::PhonebookFromInternet);
    chooser->on_AddFromUrl_action();
    ASSERT_EQ(url.count(), 1);
    // An empty address here, in contrast to Edit on a web book, which passes the book's own.
    EXPECT_EQ(url[0][0].toString(), QString());

    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(chooser.get(), &release);
    // A key event starts out accepted, so false means it was ignored on the way through the
    // chooser.
    EXPECT_FALSE(release.isAccepted()) << "key releases travel on";

    QSignalSpy chosen(controller.get(), &CLiveLib::SendToRemote);
    EXPECT_TRUE(chooser->selectProfilebyName("Web Two"));
    EXPECT_EQ(Current(), "Web Two");
    // Names are matched with case. The failed call leaves the current station alone and sends
    // nothing, so the count below stays at 1.
    EXPECT_FALSE(chooser->selectProfilebyName("web two"));
    EXPECT_EQ(Current(), "Web Two");
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_NE(Settings().value("Stations/laststation").toString(), "Web Two") << "not remembered";

    EXPECT_EQ(chooser->getItem(4, 1), RowOf("web", "Web Two"));
    // An index past the end of the book gives null; "web" has only entries 0 and 1.
    EXPECT_EQ(chooser->getItem(4, 7), nullptr);
    EXPECT_EQ(chooser->getItem(0, 0), RowOf("local", "Echo server")) << "not the book row";
}

// Several states share an icon: 0, 9 and 10 show offline, 3 and 4 show away. States 6 to 8 and the
// negative ones leave the row's icon untouched.
TEST_F(ChooserCommandsTest, PresenceStatesShowTheirIcons) {
    QTreeWidgetItem *row = RowOf("local", "Echo server");
    const QImage before = row->icon(0).pixmap(24).toImage();
    const struct {
        int state;
        const char *icon; // null: unchanged
    } cases[] = {{0, ":/PresenceOffline"},
                 {9, ":/PresenceOffline"},
                 {10, ":/PresenceOffline"},
                 {1, ":/PresenceAvailable"},
                 {2, ":/PresenceBusy"},
                 {3, ":/PresenceAway"},
                 {4, ":/PresenceAway"},
                 {5, ":/PresenceOnthephone"},
                 {6, nullptr},
                 {7, nullptr},
                 {8, nullptr},
                 {-1, nullptr},
                 {-2, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        // Cleared in every round, so that "unchanged" can be seen as a null icon and no icon is
        // left over from the previous state.
        row->setIcon(0, QIcon());
        chooser->setPresenceIcon(row, c.state);
        if (c.icon != nullptr) {
            // QIcon has no equality operator, so both icons are drawn at the same size and their
            // pixels compared.
            EXPECT_EQ(row->icon(0).pixmap(24).toImage(), QIcon(c.icon).pixmap(24).toImage());
        } else {
            EXPECT_TRUE(row->icon(0).isNull());
        }
    }
    EXPECT_TRUE(before.isNull()) << "a station without presence has no icon";

    chooser->setSipServer("sip.example.org:5060", "reporter");
    chooser->setPresence(true, 0);
    EXPECT_EQ(chooser->sipServer, "sip.example.org:5060");
    EXPECT_EQ(chooser->sipUser, "reporter");
    EXPECT_TRUE(chooser->presenceOn);
    EXPECT_EQ(chooser->presenceMax, 0);
}

} // namespace
} // namespace choosertest

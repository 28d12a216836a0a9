/*
 * Runs a real chooser against a scratch data folder, a fake engine and scripted message box
 * answers. The constructor points the application's globals at objects the fixture owns. A test
 * then writes and registers its books, and Start builds the chooser that reads them. From there
 * the helpers find rows by their text, turn the list into strings and operate context menus. The
 * destructor takes everything down in an order that keeps the globals valid for as long as the
 * chooser lives.
 */
#include "tests/stations/chooser/ChooserFixture.h"

#include "app/common/AppGlobals.h"
#include "app/common/DialogRunner.h"
#include "stations/PhoneBookCsv.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace choosertest {

// Builds a book file in which an optional column appears if at least one row has a value for it.
// Rows with just a name give the four fixed columns, while one "yes" among them adds Locked to
// every row.
std::string Csv(const std::vector<Row> &rows) {
    bool folders = false;
    bool locks = false;
    bool seeds = false;
    for (const Row &r : rows) {
        folders |= !r.folder.empty();
        locks |= !r.locked.empty();
        seeds |= !r.seed.empty();
    }
    // A Locked column with an empty value would count as "no": without
    // values the column is left out, so the book's default holds.
    std::string text = "profile,Server,Protocol,Encoder,";
    text += folders ? "Folder," : "";
    text += locks ? "Locked," : "";
    text += seeds ? "Secure Seed," : "";
    text += "\n\r";
    for (const Row &r : rows) {
        // The values follow the header's order under the same flags, so each row has as many
        // columns as the header. The name is quoted but not escaped, so it should hold no quote
        // mark.
        text += "\"" + r.name + "\"," + r.server + "," + r.protocol + "," + r.encoder + ",";
        text += folders ? "\"" + r.folder + "\"," : "";
        text += locks ? r.locked + "," : "";
        text += seeds ? "\"" + r.seed + "\"," : "";
        text += "\n\r";
    }
    return text;
}

// Taken from the application's own code, so an emptied book is compared with the header it really
// writes.
std::string HeaderLine() {
    std::string header;
    GetStationCSVHeader(&header);
    return header;
}

ChooserTest::ChooserTest() {
    settings_ = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Brantwell"), QStringLiteral("qxnav"));
    // The global only borrows the pointer; settings_ remains the owner.
    inisettings = settings_.get();
    inipath = QString::fromStdString(sandbox.dataFolder());
    QDir().mkpath(inipath);
    controller = std::make_unique<CLiveLib>(nullptr, testsupport::FakeEngineFactory(&script));
    ControlLiveLib = controller.get();
    // Boxes are recorded and answered at once instead of waiting for a user. The function uses
    // this object, so the destructor has to unset it.
    SetMessageBoxRunner([this](QMessageBox *box) {
        boxes.push_back({box->windowTitle(), box->text()});
        return answer;
    });
}

// The chooser goes first, while the controller and settings it may use still exist. Each global is
// cleared before the object behind it is destroyed.
ChooserTest::~ChooserTest() {
    SetMessageBoxRunner({});
    chooser.reset();
    ControlLiveLib = nullptr;
    controller.reset();
    inisettings = nullptr;
    settings_.reset();
}

// Assigning builds the new chooser before an old one is released, so a test that wants a second
// one goes through Restart.
choosestation &ChooserTest::Start() {
    chooser = std::make_unique<choosestation>();
    return *chooser;
}

// The old chooser is gone before the sync, so values set up to its end reach the disk before the
// new one reads them.
choosestation &ChooserTest::Restart() {
    chooser.reset();
    settings_->sync();
    return Start();
}

// The separator comes from inipath, which must therefore end in a slash.
QString ChooserTest::Folder() const { return inipath + QStringLiteral("Phonebooks/"); }

std::string ChooserTest::ReadBook(const std::string &name) const {
    return testsupport::ReadFile((Folder() + QString::fromStdString(name)).toStdString());
}

void ChooserTest::WriteBook(const std::string &name, const std::string &bytes) const {
    QDir().mkpath(Folder());
    testsupport::WriteFile((Folder() + QString::fromStdString(name)).toStdString(), bytes);
}

bool ChooserTest::BookExists(const std::string &name) const {
    return testsupport::FileExists((Folder() + QString::fromStdString(name)).toStdString());
}

// Keeps the permission bits and drops the file type, so a regular file with st_mode 0100600 gives
// 0600. A path that cannot be examined gives -1.
int ChooserTest::Mode(const QString &path) const {
    struct stat info {};
    if (::stat(path.toLocal8Bit().constData(), &info) != 0) {
        return -1;
    }
    return static_cast<int>(info.st_mode & 07777);
}

// Records just where a book came from; its contents need a separate WriteBook.
void ChooserTest::Register(const QString &fileName, const QString &source) {
    settings_->setValue(QStringLiteral("Phonebooks/") + fileName, source);
}

void ChooserTest::RegisterNumberedBooks(int count) {
    for (int i = 0; i < count; ++i) {
        // Two digits with a leading zero keep text order equal to number order up to 99:
        // "book02.csv" sorts before "book10.csv".
        const QString name = QStringLiteral("book%1.csv").arg(i, 2, 10, QLatin1Char('0'));
        WriteBook(name.toStdString(), Csv({{"Station " + std::to_string(i)}}));
        Register(name, QStringLiteral("/x/") + name);
    }
}

// QSettings holds changes back for a while, so they are flushed before the file is read.
std::string ChooserTest::SettingsFileText() {
    settings_->sync();
    return testsupport::ReadFile(settings_->fileName().toStdString());
}

QTreeWidget *ChooserTest::List() const { return chooser->findChild<QTreeWidget *>("StationList"); }

QPushButton *ChooserTest::Button(const char *name) const {
    return chooser->findChild<QPushButton *>(name);
}

// Gives one line per book in the order shown, such as "local (open): Echo server, Kept, ~No
// codec", so a test can compare order, expansion and greyed rows at once.
QStringList ChooserTest::ListText() const {
    QStringList lines;
    const QTreeWidget *list = List();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *book = list->topLevelItem(i);
        QStringList names;
        for (int j = 0; j < book->childCount(); ++j) {
            const QTreeWidgetItem *row = book->child(j);
            names << (row->isDisabled() ? QStringLiteral("~") : QString()) + row->text(0);
        }
        lines << book->text(0) + (book->isExpanded() ? QStringLiteral(" (open)") : QString()) +
                     QStringLiteral(": ") + names.join(QStringLiteral(", "));
    }
    return lines;
}

QTreeWidgetItem *ChooserTest::BookRowOf(const QString &group) const {
    const QTreeWidget *list = List();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == group) {
            return list->topLevelItem(i);
        }
    }
    return nullptr;
}

// An unknown book ends the loop before its first step, so the result is null just as for an
// unknown station. Of two stations with the same name the first is returned.
QTreeWidgetItem *ChooserTest::RowOf(const QString &group, const QString &station) const {
    QTreeWidgetItem *book = BookRowOf(group);
    for (int j = 0; book != nullptr && j < book->childCount(); ++j) {
        if (book->child(j)->text(0) == station) {
            return book->child(j);
        }
    }
    return nullptr;
}

// Each call also checks that the controller and the chooser agree. A mismatch fails the test
// without stopping it, and the chooser's name is returned.
std::string ChooserTest::Current() const {
    EXPECT_STREQ(controller->profile.name, chooser->currentProfile.name)
        << "the controller holds the chooser's current station";
    return chooser->currentProfile.name;
}

// Opens the menu of a visible row, passes its entries to choose and activates the one returned.
// The result says whether a menu opened, not whether an entry was found.
bool ChooserTest::ContextMenu(QTreeWidgetItem *row,
                              const std::function<QString(QStringList)> &choose) {
    bool opened = false;
    // The menu runs its own event loop; the answer comes from inside it.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        opened = true;
        QStringList texts;
        for (const QAction *action : menu->actions()) {
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        const QString wanted = choose(texts);
        for (QAction *action : menu->actions()) {
            if (!wanted.isEmpty() && action->text() == wanted) {
                // As the user would: move to the entry and press Return.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        // With nothing picked the menu has to be closed here, or its event loop would keep the
        // request below from returning.
        menu->close();
    });
    const QPoint at = List()->visualItemRect(row).center();
    emit List()->customContextMenuRequested(at);
    // If no menu opened, the timer is still waiting. Running it now lets it find no popup and
    // keeps it from firing later on variables that are gone.
    QApplication::processEvents();
    return opened;
}

} // namespace choosertest

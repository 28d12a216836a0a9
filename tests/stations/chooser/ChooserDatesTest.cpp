// "Last used" texts: read from the settings at start, written when a
// connection was made, sorted as dates. They are in the system locale's short
// format, so these tests run once in en_US and once in de_DE.
#include "tests/stations/chooser/ChooserFixture.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLocale>

namespace choosertest {
namespace {

// The short format has no seconds, so a text read back is exact to the minute at best.
QString Short(const QDateTime &when) {
    return QLocale::system().toString(when, QLocale::ShortFormat);
}

// Builds a local time, 10:00 unless the test needs another hour.
QDateTime At(int year, int month, int day, int hour = 10, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// "Van" stands twice in the second book and just the first one gets the date, while "Desk" gets it
// in both books. "Gone" belongs to no station, so its entry is dropped at start.
TEST_F(ChooserTest, LastUseIsReadForEveryNamedStationAndForgottenForOthers) {
    // Compares the first five characters, as "en_US" out of a value like "en_US.UTF-8", so a run
    // in the wrong locale stops here instead of failing on date texts.
    ASSERT_EQ(QLocale::system().name(), QString(ORVI_TEST_LOCALE).left(5)) << "the pinned locale";
    WriteBook("local.csv", Csv({{"Desk"}, {"AC/DC"}, {"Van"}}));
    WriteBook("radio.csv", Csv({{"Van"}, {"Desk"}, {"Van"}}));
    Register("radio.csv", "/x/radio.csv");
    const QString desk = Short(At(2024, 3, 1));
    const QString slash = Short(At(2023, 12, 31));
    const QString van = Short(At(2024, 1, 2));
    Settings().setValue("LastUsed/Desk", desk);
    // QSettings treats "/" as a group separator, so this value lies one group deeper than the
    // others. Reading just the direct keys of LastUsed would miss it.
    Settings().setValue("LastUsed/AC/DC", slash);
    Settings().setValue("LastUsed/Van", van);
    Settings().setValue("LastUsed/Gone", van);
    Start();
    EXPECT_EQ(chooser->phoneBooks[0]->entry(0)->lastUsed, desk);
    EXPECT_EQ(chooser->phoneBooks[0]->entry(1)->lastUsed, slash) << "a name holding \"/\"";
    EXPECT_EQ(chooser->phoneBooks[2]->entry(0)->lastUsed, van) << "first match of each book";
    EXPECT_EQ(chooser->phoneBooks[2]->entry(2)->lastUsed, QString());
    EXPECT_EQ(chooser->phoneBooks[2]->entry(1)->lastUsed, desk);
    EXPECT_EQ(RowOf("local", "AC/DC")->text(1), slash);
    EXPECT_FALSE(Settings().contains("LastUsed/Gone"));
    EXPECT_TRUE(Settings().contains("LastUsed/AC/DC")) << "stored keys stay as they are";
}

// No book is written here, so the entry comes from the book the chooser provides itself. The new
// text must agree in the entry, the list's second column and the settings, and survive a restart.
TEST_F(ChooserTest, AConnectionMadeRecordsNowAsTheStationsLastUse) {
    Start();
    chooser->NewSelection(0, 1);
    const QDateTime before = QDateTime::currentDateTime();
    chooser->UpdateLastUsed();
    const QString text = chooser->phoneBooks[0]->entry(1)->lastUsed;
    EXPECT_EQ(RowOf("local", "Call the Orvi office")->text(1), text);
    EXPECT_EQ(Settings().value("LastUsed/Call the Orvi office").toString(), text);
    // Parsing in the same locale proves that the text can be read again as a date, which sorting
    // by last use relies on.
    const QDateTime read = QLocale::system().toDateTime(text, QLocale::ShortFormat);
    ASSERT_TRUE(read.isValid()) << text.toStdString();
    EXPECT_EQ(read.time().hour(), before.time().hour());
    EXPECT_EQ(read.date().day(), before.date().day());
    Restart();
    EXPECT_EQ(chooser->phoneBooks[0]->entry(1)->lastUsed, text);
}

// Unused stations stay at the end in both directions and keep their book order there, "Never"
// before "Also never".
TEST_F(ChooserTest, SortingByLastUseOrdersDatesAndPutsUnusedStationsLast) {
    WriteBook("local.csv", Csv({{"Never"}, {"New year"}, {"Old year"}, {"Also never"}, {"March"}}));
    // The dates are such that sorting them as text would go wrong: in en_US the text for 1/2 comes
    // before 12/31, although that day is the later one by its year.
    Settings().setValue("LastUsed/New year", Short(At(2024, 1, 2, 9, 5)));
    Settings().setValue("LastUsed/Old year", Short(At(2023, 12, 31, 23, 59)));
    Settings().setValue("LastUsed/March", Short(At(2024, 3, 10, 8, 0)));
    Start();
    QTreeWidget *list = List();
    list->sortByColumn(1, Qt::AscendingOrder);
    // The click turns sorting on. The second click further down turns it off, and the order of the
    // file returns.
    chooser->findChild<QCheckBox *>("Sort")->click();
    EXPECT_EQ(ListText()[0], "local (open): Old year, New year, March, Never, Also never");
    list->sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(ListText()[0], "local (open): March, New year, Old year, Never, Also never");
    chooser->findChild<QCheckBox *>("Sort")->click();
    EXPECT_EQ(ListText()[0], "local (open): Never, New year, Old year, Also never, March")
        << "back to book order";
}

} // namespace
} // namespace choosertest

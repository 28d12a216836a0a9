// The station chooser's window: the station list, showing and hiding, and
// making a station the current one.
#include "stations/choosestation.h"

#include "app/common/AppGlobals.h"
#include "app/common/WindowHelpers.h"
#include "controller/CLiveLib.h"
#include "stations/myTreeWidgetItem.h"
#include "ui_choosestation.h"

#include "engine/base/EngineTypes.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSettings>
#include <QSignalBlocker>
#include <QStringMatcher>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The filter of the station list: the name of a station holds its text in
// any case. Typing into the filter searches every name of every book once
// per key, so ASCII names and filters, the usual kind, are compared byte by
// byte; anything else as Qt folds case.
class NameFilter {
  public:
    // Folding stops at the first character beyond ASCII. ascii_ then holds only the part before
    // it, so it may be used only while asciiOnly_ is true.
    explicit NameFilter(const QString &text)
        : matcher_(text, Qt::CaseInsensitive), empty_(text.isEmpty()) {
        for (const QChar c : text) {
            if (c.unicode() >= 0x80) {
                asciiOnly_ = false;
                return;
            }
            ascii_ += AsciiLower(static_cast<char>(c.unicode()));
        }
    }

    bool Matches(const char (&name)[kStationTextBytes]) const {
        if (empty_) {
            return true;
        }
        // The length is bounded by the array, so a name that fills it without a terminating zero
        // is not read beyond its end.
        const size_t length = strnlen(name, kStationTextBytes);
        if (asciiOnly_) {
            // UTF-8 never puts an ASCII byte inside a longer character, so
            // the bytes of an ASCII text found are that text.
            if (ContainsAscii(name, length)) {
                return true;
            }
            // In an all-ASCII name the byte search has the final word. A name with other
            // characters goes on to Qt: the Kelvin sign, for one, folds to "k", which the bytes
            // don't show.
            if (IsAscii(name, length)) {
                return false;
            }
        }
        // Other characters may fold to the text's letters.
        return matcher_.indexIn(QString::fromUtf8(name, static_cast<int>(length))) >= 0;
    }

  private:
    // Only the 26 ASCII letters change, whatever the locale; bytes of 0x80 and above pass through
    // untouched.
    static char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
    static char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

    // The places where the text's first letter stands, in either case, are
    // found with memchr; only there is the rest compared.
    bool ContainsAscii(const char *name, size_t length) const {
        // The text has at least one byte here, because Matches answers an empty filter earlier;
        // ascii_[0] relies on that.
        const size_t textLength = ascii_.size();
        if (length < textLength) {
            return false;
        }
        const char lower = ascii_[0];
        const char upper = AsciiUpper(lower);
        // The last place where the whole text still fits. With a name of 10 bytes and a text of 3
        // it is offset 7, so the first search spans 8 bytes and the comparison below stays inside
        // the name.
        const char *const lastStart = name + (length - textLength);
        for (const char *from = name; from <= lastStart; ++from) {
            const size_t span = static_cast<size_t>(lastStart - from) + 1;
            const auto *atLower = static_cast<const char *>(std::memchr(from, lower, span));
            // A digit or sign has no second case, so the second search is saved.
            const auto *atUpper = upper == lower
                                      ? nullptr
                                      : static_cast<const char *>(std::memchr(from, upper, span));
            if (atLower == nullptr && atUpper == nullptr) {
                return false;
            }
            // Jumps to the nearer of the two hits. If the rest differs there, the loop's increment
            // resumes the search one byte further, so overlapping candidates aren't missed.
            from = atLower == nullptr   ? atUpper
                   : atUpper == nullptr ? atLower
                                        : std::min(atLower, atUpper);
            if (std::equal(ascii_.begin() + 1, ascii_.end(), from + 1,
                           [](char b, char a) { return AsciiLower(a) == b; })) {
                return true;
            }
        }
        return false;
    }
    static bool IsAscii(const char *text, size_t length) {
        // The bytes are merged with OR: a single one of 0x80 or above leaves the top bit set in
        // the result.
        unsigned char any = 0;
        for (size_t i = 0; i < length; ++i) {
            any |= static_cast<unsigned char>(text[i]);
        }
        return any < 0x80;
    }

    QStringMatcher matcher_;
    bool empty_;
    bool asciiOnly_ = true;
    std::string ascii_; // the text in lower case, when it is all ASCII
};

} // namespace

// Reverses the numbers stored by MakeBookRow and MakeStationRow. A top-level row holds its plain
// book index and gives entry -1; a station row holding 2 * kRowBookFactor + 17 gives book 2, entry
// 17. This works only while entry indexes stay below kRowBookFactor.
choosestation::Place choosestation::PlaceOf(const QTreeWidgetItem *row) const {
    if (row == nullptr) {
        return {};
    }
    const int data = row->data(0, Qt::UserRole).toInt();
    if (row->parent() == nullptr) {
        return {data, -1};
    }
    return {data / kRowBookFactor, data % kRowBookFactor};
}

// Only the book index is checked here; the entry index goes to the book as it is. Callers must
// test the result for null.
PhoneBookEntry *choosestation::EntryAt(int book, int entry) {
    if (book < 0 || book >= phoneBookCount) {
        return nullptr;
    }
    return phoneBooks[book]->entry(entry);
}

// A place without an entry counts as not locked, so false does not prove that there is a station
// to edit.
bool choosestation::IsLocked(int book, int entry) {
    const PhoneBookEntry *e = EntryAt(book, entry);
    return e != nullptr && e->station.locked != 0;
}

bool choosestation::CurrentIsLocked() { return IsLocked(currentBook, currentEntry); }

QTreeWidgetItem *choosestation::MakeBookRow(int book) const {
    auto *row = new QTreeWidgetItem(QStringList(QString::fromUtf8(phoneBooks[book]->group())));
    row->setData(0, Qt::UserRole, book);
    if (book == kOwnBook) {
        row->setIcon(0, iconGeneric);
    } else if (QString::fromUtf8(phoneBooks[book]->source())
                   .compare(QLatin1String("URI.csv"), Qt::CaseInsensitive) == 0) {
        row->setIcon(0, iconURI);
    } else {
        row->setIcon(0, iconAddressBook);
    }
    return row;
}

// The place must exist, as the entry is used without a test. The row is also recorded in
// rowOfPlace_, where displayPresence finds it without searching the list.
QTreeWidgetItem *choosestation::MakeStationRow(int book, int entry) {
    const PhoneBookEntry &e = *phoneBooks[book]->entry(entry);
    auto *row = new myTreeWidgetItem(QStringList{QString::fromUtf8(e.station.name), e.lastUsed});
    row->setData(0, Qt::UserRole, book * kRowBookFactor + entry);
    rowOfPlace_.insert(book * kRowBookFactor + entry, row);
    setPresenceIcon(row, e.presenceState);
    if (e.station.encoder >= kFirstNoCodec) {
        row->setDisabled(true);
        row->setText(1, QString());
    }
    // Set after the presence icon, which it replaces because both use column 0.
    if (e.station.secureSeed[0] != '\0') {
        row->setIcon(0, iconPinCoded);
    }
    return row;
}

void choosestation::InitStationList(bool resizeToContents) {
    QTreeWidget *list = ui->StationList;
    const int nameWidth = list->columnWidth(0);
    // Rows go in unsorted; sorting, when on, comes once at the end.
    list->setSortingEnabled(false);
    list->clear();
    // Clearing the list deleted the rows these pointers lead to, so the map must be emptied with
    // it; displayPresence would otherwise touch dead rows.
    rowOfPlace_.clear();

    const QString filter = ui->editFilter->text();
    const NameFilter nameFilter(filter);
    QTreeWidgetItem *onlyRow = nullptr;
    int rowsAdded = 0;
    for (int b = 0; b < phoneBookCount; ++b) {
        PhoneBook &book = *phoneBooks[b];
        if (book.entryCount() == 0 || book.known()) {
            continue;
        }
        // The book's rows are made before the book row joins the list, so
        // the list takes them in at once.
        QList<QTreeWidgetItem *> rows;
        QTreeWidgetItem *currentRow = nullptr;
        for (int e = 0; e < book.entryCount(); ++e) {
            if (!nameFilter.Matches(book.entry(e)->station.name)) {
                continue;
            }
            rows.append(MakeStationRow(b, e));
            if (b == currentBook && e == currentEntry) {
                currentRow = rows.last();
            }
        }
        rowsAdded += rows.size();
        // A later book with a single match overwrites this, which does no harm: the row is used
        // only if the total is 1, and then just one book has contributed.
        if (rows.size() == 1) {
            onlyRow = rows.first();
        }
        if (rows.isEmpty() && !filter.isEmpty()) {
            continue;
        }
        QTreeWidgetItem *bookRow = MakeBookRow(b);
        bookRow->addChildren(rows);
        list->addTopLevelItem(bookRow);
        // Expansion and selection belong to the view, so they can be set only now that the book
        // row is in the list.
        if (book.expanded()) {
            bookRow->setExpanded(true);
        }
        if (currentRow != nullptr) {
            list->scrollToItem(currentRow);
            currentRow->setSelected(true);
            list->setCurrentItem(currentRow);
            const bool editable =
                list->isEnabled() && book.entry(currentEntry)->station.locked == 0;
            ui->Edit->setEnabled(editable);
            ui->Trashcan->setEnabled(editable);
            bookRow->setExpanded(true);
            book.setExpanded(true);
        }
    }

    if (!filter.isEmpty()) {
        // Opened for the search only: the books keep their own state.
        const QSignalBlocker blocker(list);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            list->topLevelItem(i)->setExpanded(true);
        }
    }
    // Switching sorting on sorts at once, by the column and order the header shows.
    list->setSortingEnabled(sortEnabled != 0);
    if (resizeToContents) {
        list->resizeColumnToContents(0);
    } else {
        list->setColumnWidth(0, nameWidth);
    }
    // The one station the filter left is the one to choose.
    if (rowsAdded == 1) {
        list->setCurrentItem(onlyRow);
    }
}

// Looks for the book by its source, not its displayed group, and compares the station name
// exactly, including case. Several books may share a source, so the search goes on until one holds
// the station. If names repeat within that book, the last usable entry stays current. Without a
// match, the first entry of the own book is chosen.
void choosestation::SetStation(const QString &book, const QString &station) {
    currentBook = -1;
    if (!book.isEmpty() && !station.isEmpty()) {
        const QByteArray source = book.toUtf8();
        const QByteArray name = station.toUtf8();
        for (int b = 0; b < phoneBookCount && currentBook == -1; ++b) {
            PhoneBook &candidate = *phoneBooks[b];
            if (candidate.source() != source) {
                continue;
            }
            for (int e = 0; e < candidate.entryCount(); ++e) {
                const StationProfile &s = candidate.entry(e)->station;
                // Stations at or above kFirstNoCodec are the ones the list shows disabled, so they
                // are not restored as current either.
                if (name == s.name && s.encoder < kFirstNoCodec) {
                    SetProfile(b, e);
                    candidate.setExpanded(true);
                    currentBook = b;
                    currentEntry = e;
                }
            }
        }
    }
    if (currentBook == -1) {
        SetProfile(kOwnBook, 0);
    }
}

// Makes a station current for the buttons, the engine and the listeners of NewProfile. An unknown
// place changes nothing. The current indexes are set before anything is announced, so a receiver
// that asks back finds the new station.
void choosestation::SetProfile(int book, int entry) {
    PhoneBookEntry *chosen = EntryAt(book, entry);
    if (chosen == nullptr) {
        return;
    }
    const bool editable = chosen->station.locked == 0;
    ui->Trashcan->setEnabled(editable);
    ui->Edit->setEnabled(editable);
    currentBook = book;
    currentEntry = entry;
    // Changed in the book's entry itself and before the copy, so entry and current profile agree.
    if (chosen->station.protocol == ProtocolMulticastReceive) {
        chosen->station.encoder = EncoderNoEncoding;
    }
    // Receivers get a pointer to this copy, which outlives the entry when its book is replaced.
    // Later edits of the entry reach it only through another call.
    std::memcpy(&currentProfile, &chosen->station, sizeof currentProfile);
    if (ControlLiveLib != nullptr) {
        ControlLiveLib->NewProfile(&currentProfile);
        emit ControlLiveLib->SendToRemote(-2);
    }
    emit NewProfile(&currentProfile, chosen->presenceState);
}

// Runs at each show and after a language change. The sort column and the empty filter must be in
// place before InitStationList, which reads both while rebuilding the rows.
void choosestation::PrepareShow() {
    ui->StationList->setHeaderLabels({tr("Name"), tr("Last used")});
    setWindowState(Qt::WindowNoState);
    AdjustWindowPosition(this, &geometry);
    ui->labelSIPurl->hide();
    ui->StationList->sortByColumn(
        inisettings->value(QStringLiteral("Stations/SortColumn"), 0).toInt(),
        static_cast<Qt::SortOrder>(
            inisettings->value(QStringLiteral("Stations/SortOrder"), 0).toInt()));
    ui->editFilter->clear();
    InitStationList(true);
    ui->StationList->setFocus();
    activateWindow();
}

void choosestation::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    PrepareShow();
}

void choosestation::hideEvent(QHideEvent *event) {
    QDialog::hideEvent(event);
    // A maximized frame is not taken over; the last normal geometry is kept and saved instead.
    if (!isMaximized()) {
        geometry = frameGeometry();
    }
    inisettings->setValue(QStringLiteral("Geometry/ChooseStation"), geometry);
    inisettings->setValue(QStringLiteral("Stations/SortColumn"), ui->StationList->sortColumn());
    inisettings->setValue(QStringLiteral("Stations/SortOrder"),
                          static_cast<int>(ui->StationList->header()->sortIndicatorOrder()));
}

// A visible window is prepared again because its header labels are set in code; a hidden one gets
// them at its next show. The filter text is lost in the process.
void choosestation::retranslate() {
    ui->retranslateUi(this);
    if (isVisible()) {
        PrepareShow();
    }
}

// Key releases travel on to the main window.
void choosestation::keyReleaseEvent(QKeyEvent *event) { event->ignore(); }

// The station list's commands: buttons, Sort box, filter, clicks, the
// context menu, the freezing of the list while on air, and remembering the
// chosen station and its last use.
#include "stations/choosestation.h"

#include "app/common/AppGlobals.h"
#include "app/common/DialogRunner.h"
#include "ui_choosestation.h"

#include "engine/base/EngineTypes.h"

#include <QDateTime>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>

namespace {

// The entries of a context menu are told apart by their translated texts.
QString ChosenText(const QAction *chosen) { return chosen != nullptr ? chosen->text() : QString(); }

} // namespace

// The choice is stored as book source and station name, not as indexes, so it can still be found
// when books or entries have moved by the next start. A place without an entry changes neither the
// profile nor the settings.
void choosestation::NewSelection(int book, int entry) {
    const PhoneBookEntry *chosen = EntryAt(book, entry);
    if (chosen == nullptr) {
        return;
    }
    SetProfile(book, entry);
    inisettings->setValue(QStringLiteral("Stations/lastphonebook"),
                          QString::fromUtf8(phoneBooks[book]->source()));
    inisettings->setValue(QStringLiteral("Stations/laststation"),
                          QString::fromUtf8(chosen->station.name));
}

// A station row carries its place as one number, book times kRowBookFactor plus entry. Entry
// numbers must stay below the factor, or two places would share a number. Book rows are never
// returned; the result is null when no station row matches.
QTreeWidgetItem *choosestation::getItem(int book, int entry) {
    const QVariant wanted(book * kRowBookFactor + entry);
    QTreeWidget *list = ui->StationList;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *bookRow = list->topLevelItem(i);
        for (int j = 0; j < bookRow->childCount(); ++j) {
            QTreeWidgetItem *row = bookRow->child(j);
            if (row->data(0, Qt::UserRole) == wanted) {
                return row;
            }
        }
    }
    return nullptr;
}

void choosestation::setState(bool live) {
    QTreeWidget *list = ui->StationList;
    // With presence on, rows are switched one by one, so watched contacts stay available during a
    // SIP call. Without it the whole list is switched at once.
    if (presenceOn) {
        const bool sipCall =
            currentProfile.protocol == ProtocolSIP || currentProfile.protocol == ProtocolSIPVideo;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *bookRow = list->topLevelItem(i);
            for (int j = 0; j < bookRow->childCount(); ++j) {
                QTreeWidgetItem *row = bookRow->child(j);
                const Place place = PlaceOf(row);
                const PhoneBookEntry *entry = EntryAt(place.book, place.entry);
                // A station without a codec stays greyed out: it cannot be
                // chosen.
                bool enabled = entry != nullptr && entry->station.encoder < kFirstNoCodec;
                // On air, a row stays enabled only if the current profile is a SIP one and the
                // entry's presence is watched. During an RTP connection, for example, sipCall is
                // false and all station rows are disabled. A later call with live false enables
                // those with a codec again.
                if (live) {
                    enabled = enabled && sipCall && entry->presenceState != kPresenceNotWatched;
                }
                row->setDisabled(!enabled);
            }
        }
    } else {
        list->setEnabled(!live);
    }
    ui->Sort->setEnabled(!live);
    ui->AddNew->setEnabled(!live);
    const bool editable = !live && !testlock();
    ui->Edit->setEnabled(editable);
    ui->Trashcan->setEnabled(editable);
}

// A book row has a negative entry and counts as locked, which makes setState switch off Edit and
// Trashcan for it. With no current row the answer is false.
bool choosestation::testlock() {
    const QTreeWidgetItem *row = ui->StationList->currentItem();
    if (row == nullptr) {
        return false;
    }
    const Place place = PlaceOf(row);
    return place.entry < 0 || IsLocked(place.book, place.entry);
}

// The date goes to three places: the visible row, the entry in memory and the settings, from which
// ReadLastUsed takes it at the next start. If the current station has no row in the list, none of
// them is updated.
void choosestation::UpdateLastUsed() {
    QTreeWidgetItem *row = getItem(currentBook, currentEntry);
    PhoneBookEntry *entry = EntryAt(currentBook, currentEntry);
    if (row == nullptr || entry == nullptr) {
        return;
    }
    const QString now =
        QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    row->setText(1, now);
    entry->lastUsed = now;
    inisettings->setValue(QStringLiteral("LastUsed/") + QString::fromUtf8(entry->station.name),
                          now);
}

// Books are searched in order and the first hit wins, so a name in the own book hides the same
// name in later books. It calls SetProfile directly, not NewSelection, and so does not itself
// store the station as the last one chosen.
bool choosestation::selectProfilebyName(QString name) {
    for (int b = 0; b < phoneBookCount; ++b) {
        const int index = phoneBooks[b]->FindProfile(name);
        if (index >= 0) {
            SetProfile(b, index);
            return true;
        }
    }
    return false;
}

void choosestation::on_Sort_clicked(bool on) {
    sortEnabled = on ? 1 : 0;
    ui->StationList->setSortingEnabled(on);
    // Switching sorting off leaves the rows in their sorted order, so the list has to be rebuilt.
    if (!on) {
        // Back to book order.
        InitStationList(true);
    }
    inisettings->setValue(QStringLiteral("Stations/Sort"), sortEnabled);
}

void choosestation::on_editFilter_textEdited(QString text) {
    Q_UNUSED(text)
    InitStationList(false);
}

void choosestation::on_pushSearch_clicked() {
    // clear() does not emit textEdited, which reports typing only. The slot above is therefore not
    // called, and the list must be rebuilt here.
    ui->editFilter->clear();
    InitStationList(true);
    ui->editFilter->setFocus();
}

// A station row becomes the current station at once. A book row only sets the buttons and leaves
// the current station as it was; Trashcan stays off for the own book, which RemovePhonebook
// refuses to remove.
void choosestation::on_StationList_itemClicked(QTreeWidgetItem *row, int column) {
    Q_UNUSED(column)
    if (row == nullptr || row->isDisabled()) {
        return;
    }
    const Place place = PlaceOf(row);
    if (place.entry >= 0) {
        const bool editable = !IsLocked(place.book, place.entry);
        ui->Edit->setEnabled(editable);
        ui->Trashcan->setEnabled(editable);
        NewSelection(place.book, place.entry);
    } else {
        ui->Edit->setEnabled(false);
        ui->Trashcan->setEnabled(place.book != kOwnBook);
    }
}

void choosestation::on_StationList_itemDoubleClicked(QTreeWidgetItem *row, int column) {
    Q_UNUSED(column)
    if (row == nullptr || row->isDisabled()) {
        return;
    }
    const Place place = PlaceOf(row);
    if (place.entry < 0) {
        return;
    }
    NewSelection(place.book, place.entry);
    emit hideme();
}

void choosestation::on_done_clicked() {
    const Place place = PlaceOf(ui->StationList->currentItem());
    // While setState has the whole list disabled, the highlighted row is not taken over, so
    // closing the dialog on air keeps the current station.
    if (place.entry >= 0 && ui->StationList->isEnabled()) {
        NewSelection(place.book, place.entry);
    }
    emit hideme();
}

void choosestation::on_DefaultButton_clicked() {
    QTreeWidgetItem *row = ui->StationList->currentItem();
    if (row == nullptr) {
        return;
    }
    const Place place = PlaceOf(row);
    // On a book row the button opens or closes the book and the dialog stays. The book's flag is
    // flipped first and the row follows it; the expanded and collapsed slots then store the same
    // value again.
    if (place.entry < 0) {
        if (place.book >= 0 && place.book < phoneBookCount) {
            PhoneBook &book = *phoneBooks[place.book];
            book.setExpanded(!book.expanded());
            row->setExpanded(book.expanded());
        }
        return;
    }
    on_done_clicked();
}

// The open state is kept in the book as well as in the row, and on_DefaultButton_clicked toggles
// from the book's value. The column is resized because rows that have just become visible may be
// wider.
void choosestation::on_StationList_itemExpanded(QTreeWidgetItem *row) {
    ui->StationList->resizeColumnToContents(0);
    const Place place = PlaceOf(row);
    if (place.entry < 0 && place.book >= 0 && place.book < phoneBookCount) {
        phoneBooks[place.book]->setExpanded(true);
    }
}

void choosestation::on_StationList_itemCollapsed(QTreeWidgetItem *row) {
    ui->StationList->resizeColumnToContents(0);
    const Place place = PlaceOf(row);
    if (place.entry < 0 && place.book >= 0 && place.book < phoneBookCount) {
        phoneBooks[place.book]->setExpanded(false);
    }
}

// The highlighted row decides only between station and book. The station sent to the editor is the
// current one, which need not be that row, and the pointer leads straight into the book's entry.
void choosestation::on_Edit_clicked() {
    const QTreeWidgetItem *row = ui->StationList->currentItem();
    if (row == nullptr) {
        return;
    }
    const Place place = PlaceOf(row);
    if (place.entry >= 0) {
        // The button edits the current station.
        PhoneBookEntry *current = EntryAt(currentBook, currentEntry);
        if (current != nullptr && current->station.locked == 0) {
            emit EditStation(&current->station, currentBook, currentEntry);
        }
        return;
    }
    if (place.book < 0 || place.book >= phoneBookCount) {
        return;
    }
    const QString source = QString::fromUtf8(phoneBooks[place.book]->source());
    const QString web = QStringLiteral("http://");
    if (source.startsWith(web)) {
        emit PhonebookFromInternet(source.mid(web.size()));
    }
}

void choosestation::on_Trashcan_clicked() {
    const QTreeWidgetItem *row = ui->StationList->currentItem();
    if (row == nullptr) {
        return;
    }
    // Place and text are taken before the question is shown. The message box runs its own event
    // loop, in which the list may be rebuilt, so row must not be used after it.
    const Place place = PlaceOf(row);
    QMessageBox question(QMessageBox::Warning, tr("Delete Station"),
                         tr("Removing \"%1\",\nAre you sure ?").arg(row->text(0)),
                         QMessageBox::Ok | QMessageBox::Cancel, this);
    if (RunMessageBox(&question) != QMessageBox::Ok) {
        return;
    }
    if (place.entry >= 0) {
        RemovePhonebookEntry(place.book, place.entry);
    } else {
        RemovePhonebook(place.book);
    }
    // RemovePhonebook leaves the rows alone, so without this call the removed book would still be
    // shown.
    InitStationList(true);
}

// Two kinds of row get a menu: stations of the own book, with Edit and Remove, and books other
// than the own one, with Remove and perhaps Update. Removing from here asks no question, unlike
// the Trashcan button.
void choosestation::on_StationList_customContextMenuRequested(QPoint position) {
    QTreeWidget *list = ui->StationList;
    const QTreeWidgetItem *row = list->itemAt(position);
    if (row == nullptr) {
        return;
    }
    const Place place = PlaceOf(row);
    if (place.book == kOwnBook && place.entry < 0) {
        return;
    }
    if (place.book != kOwnBook && place.entry >= 0) {
        return;
    }
    QMenu menu(this);
    const QPoint at = list->viewport()->mapToGlobal(position);
    if (place.entry >= 0) {
        menu.addAction(tr("Edit"));
        // Remove is offered only while another station would be left, matching
        // RemovePhonebookEntry, which refuses to take the own book's last one.
        if (phoneBooks[kOwnBook]->entryCount() > 1) {
            menu.addSeparator();
            menu.addAction(tr("Remove"));
        }
        // Closing the menu without a choice gives a null action and so an empty text, which
        // matches neither entry.
        const QString chosen = ChosenText(menu.exec(at));
        if (chosen == tr("Remove")) {
            RemovePhonebookEntry(kOwnBook, place.entry);
        } else if (chosen == tr("Edit")) {
            EditPhonebookEntry(kOwnBook, place.entry);
        }
        return;
    }
    if (place.book < 0 || place.book >= phoneBookCount) {
        return;
    }
    const QByteArray source = phoneBooks[place.book]->source();
    // The prefix covers both http and https sources. Books loaded from a local file get no Update
    // entry.
    if (source.startsWith("http")) {
        menu.addAction(tr("Update"));
        menu.addSeparator();
    }
    menu.addAction(tr("Remove"));
    const QString chosen = ChosenText(menu.exec(at));
    if (chosen == tr("Remove")) {
        RemovePhonebook(place.book);
        InitStationList(true);
    } else if (chosen == tr("Update")) {
        AddPhonebookFromInternet(QString::fromUtf8(source));
    }
}

// Moving to another row, with the arrow keys for example, does not choose a station. That happens
// on a click, a double click or when the dialog is closed with Done.
void choosestation::on_StationList_currentItemChanged(QTreeWidgetItem *current,
                                                      QTreeWidgetItem *previous) {
    Q_UNUSED(current)
    Q_UNUSED(previous)
}

void choosestation::on_StationList_itemActivated(QTreeWidgetItem *row, int column) {
    Q_UNUSED(row)
    Q_UNUSED(column)
}

void choosestation::on_AddNew_clicked() { emit AddNewStation(); }

void choosestation::on_AddFromFile_action() { emit AddFromFile(); }

// The empty text means no address is known yet, whereas on_Edit_clicked sends the one of an
// existing book through the same signal.
void choosestation::on_AddFromUrl_action() { emit PhonebookFromInternet(QString()); }

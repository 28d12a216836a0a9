// Adding, editing and removing stations and phone books. Every change is
// written to the files it touches before the call returns.
#include "stations/choosestation.h"

#include "app/common/AppGlobals.h"
#include "stations/PhoneBookFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

void choosestation::AddLocalStation(StationProfile station, int book, int index) {
    // New stations always go to the own book; the editor's book number
    // means nothing then.
    if (index < 0) {
        AddStation(kOwnBook, station, -1);
    } else {
        AddStation(book, station, index);
    }
}

void choosestation::AddStation(int book, StationProfile station, int index) {
    if (book < 0 || book >= phoneBookCount) {
        return;
    }
    PhoneBook &target = *phoneBooks[book];
    if (index >= 0) {
        // The entry edited may have gone since, or be one the user may not
        // change.
        const PhoneBookEntry *edited = target.entry(index);
        if (edited == nullptr || edited->station.locked != 0) {
            return;
        }
        target.ReplaceProfile(index, station);
        WritePhonebook(book);
        InitStationList(true);
        NewSelection(book, index);
        InitStationList(true);
        return;
    }
    if (target.entryCount() >= PhoneBook::kMaxEntries) {
        return;
    }
    AppendToBookFile(target, station);
    target.AddProfile(&station);
    target.entry(target.entryCount() - 1)->fileName = target.fileName();
    NewSelection(book, target.entryCount() - 1);
    InitStationList(true);
}

void choosestation::AppendToBookFile(const PhoneBook &book, const StationProfile &station) {
    MakePhonebookFolder();
    AppendStationRow(phonebookFolder + QString::fromUtf8(book.fileName()), station);
}

void choosestation::RemovePhonebookEntry(int book, int entry) {
    const PhoneBookEntry *removed = EntryAt(book, entry);
    if (removed == nullptr || removed->station.locked != 0 || CurrentIsLocked()) {
        return;
    }
    // The own book keeps a station to fall back on.
    if (book == kOwnBook && phoneBooks[book]->entryCount() == 1) {
        return;
    }
    // The removed station's file too, when no other entry of the book
    // names it.
    const QList<QByteArray> files = FilesOf(book);
    phoneBooks[book]->RemoveProfile(entry);
    if (book == currentBook) {
        if (entry == currentEntry) {
            if (entry > 0) {
                NewSelection(book, entry - 1);
            } else {
                NewSelection(kOwnBook, 0);
            }
        } else if (entry < currentEntry) {
            // The same station, one place further up.
            --currentEntry;
        }
    }
    InitStationList(true);
    WritePhonebookFiles(files);
}

void choosestation::EditPhonebookEntry(int book, int entry) {
    PhoneBookEntry *edited = EntryAt(book, entry);
    if (edited == nullptr || edited->station.locked != 0 || CurrentIsLocked()) {
        return;
    }
    emit EditStation(&edited->station, book, entry);
}

void choosestation::RemovePhonebook(int book) {
    if (book <= kOwnBook || book >= phoneBookCount) {
        return;
    }
    if (book == kLinkBook) {
        phoneBooks[kLinkBook]->EmptyPhonebook();
        if (currentBook == kLinkBook) {
            SetProfile(kOwnBook, 0);
        }
        WritePhonebook(kLinkBook);
        return;
    }
    const QByteArray fileName = phoneBooks[book]->fileName();
    QFile::remove(phonebookFolder + QString::fromUtf8(fileName));
    for (int b = 0; b < phoneBookCount;) {
        if (phoneBooks[b]->fileName() != fileName) {
            ++b;
            continue;
        }
        delete phoneBooks[b];
        for (int later = b; later < phoneBookCount; ++later) {
            phoneBooks[later] = phoneBooks[later + 1];
        }
        --phoneBookCount;
        if (b == currentBook) {
            SetProfile(kOwnBook, 0);
        } else if (b < currentBook) {
            --currentBook;
        }
    }
    ForgetEntriesOf(fileName);
    inisettings->remove(QStringLiteral("Phonebooks/") + QString::fromUtf8(fileName));
}

// Stations of a removed file that joined books of other files go with it;
// otherwise writing those books would bring the file back.
void choosestation::ForgetEntriesOf(const QByteArray &fileName) {
    for (int b = 0; b < phoneBookCount; ++b) {
        PhoneBook &book = *phoneBooks[b];
        for (int e = book.entryCount() - 1; e >= 0; --e) {
            if (FileOf(book, *book.entry(e)) != fileName) {
                continue;
            }
            book.RemoveProfile(e);
            if (b != currentBook) {
                continue;
            }
            if (e == currentEntry) {
                SetProfile(kOwnBook, 0);
            } else if (e < currentEntry) {
                --currentEntry;
            }
        }
    }
}

void choosestation::AddPhonebookFromFile(QString path) {
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return;
    }
    if (!MakePhonebookFolder()) {
        return;
    }
    const QString name = FreeCopyName(phonebookFolder, path);
    const QString copy = phonebookFolder + name;
    if (!QFile::copy(path, copy)) {
        return;
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    LoadPhonebook(name.toUtf8(), path.toUtf8());
    InitStationList(true);
    inisettings->setValue(QStringLiteral("Phonebooks/") + name, path);
}

void choosestation::WritePhonebookFile(const QString &fileName, const QByteArray &data) {
    MakePhonebookFolder();
    WritePrivateFile(phonebookFolder + fileName, data);
}

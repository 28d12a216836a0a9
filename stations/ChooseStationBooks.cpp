// The station chooser's life and its books: what it loads at start and from
// where, how one phone-book file becomes books, and how books are written
// back to their files.
#include "stations/choosestation.h"

#include "app/common/AppGlobals.h"
#include "app/common/WindowHelpers.h"
#include "stations/BroadcasterLists.h"
#include "stations/PhoneBookCsv.h"
#include "stations/PhoneBookFiles.h"
#include "ui_choosestation.h"

#include "engine/base/EngineTypes.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>

#include <cstring>
#include <string>

namespace {

// For the own and the link book this name serves twice, as the file in the phone-book folder and
// as the book's source. NewSelection stores that source, and the constructor hands it to
// SetStation at the next start.
const char kOwnBookFile[] = "local.csv";
const char kLinkBookFile[] = "URI.csv";
const char kLinkBookGroup[] = "Web links";

// The far ends of the two stations a new own book starts with. Placeholders
// until the service has its hosts.
const char kEchoServiceHost[] = "echo.example.com";
const char kOfficeLineHost[] = "office.example.com";
constexpr int kEchoServicePort = 5042;
constexpr int kOfficeLinePort = 5010;

const char kGeometryKey[] = "Geometry/ChooseStation";
const QRect kDefaultGeometry(0, 20, 481, 581);
// The window never starts above this line, where the menu bar may be.
constexpr int kTopmostY = 20;

// Text that does not fit with its terminating zero is left out whole, not cut: a name as long as
// the field gives an empty field. The memset supplies the terminator and clears what the field
// held.
void SetText(char (&field)[kStationTextBytes], const QByteArray &text) {
    std::memset(field, 0, sizeof field);
    if (text.size() < static_cast<int>(kStationTextBytes)) {
        std::memcpy(field, text.constData(), static_cast<size_t>(text.size()));
    }
}

// A station of a new own book: RTP, MP2 mono at 64 kbit/s, 100 ms jitter.
StationProfile BuiltInStation(const char *name, const char *host, int port) {
    StationProfile s;
    std::memset(&s, 0, sizeof s);
    s.protocol = ProtocolRTP;
    s.encoder = EncoderMP2;
    s.channels = 1;
    s.bitrate = 64000;
    s.jitter = 100;
    s.sampleRate = 48000;
    s.locked = 0;
    SetText(s.name, name);
    SetText(s.server, QByteArray(host) + ':' + QByteArray::number(port));
    return s;
}

// "News.v2.csv" becomes "News.v2", ".csv" becomes empty, and text without a dot comes back
// unchanged.
QByteArray CutAtLastDot(QByteArray text) {
    const int dot = text.lastIndexOf('.');
    if (dot >= 0) {
        text.truncate(dot);
    }
    return text;
}

// Case is ignored, so a registration spelled "uri.CSV" also counts as the link book.
bool IsBuiltInBookFile(const QString &name) {
    return name.compare(QLatin1String(kOwnBookFile), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String(kLinkBookFile), Qt::CaseInsensitive) == 0;
}

} // namespace

choosestation::choosestation(QWidget *parent) : QDialog(parent), ui(new Ui::choosestation) {
    // This has to come first: it creates the widgets used below and connects the
    // on_<widget>_<signal> slots by their names. Renaming such a slot or its widget breaks the
    // connection without a compile error.
    ui->setupUi(this);
    iconAddressBook = QIcon(QStringLiteral(":/AddressBook"));
    iconGeneric = QIcon(QStringLiteral(":/Generic"));
    iconURI = QIcon(QStringLiteral(":/URI"));
    iconPinCoded = QIcon(QStringLiteral(":/PinCoded"));
    iconPresenceOffline = QIcon(QStringLiteral(":/PresenceOffline"));
    iconPresenceAvailable = QIcon(QStringLiteral(":/PresenceAvailable"));
    iconPresenceAway = QIcon(QStringLiteral(":/PresenceAway"));
    iconPresenceBusy = QIcon(QStringLiteral(":/PresenceBusy"));
    iconPresenceOnthephone = QIcon(QStringLiteral(":/PresenceOnthephone"));
    phonebookFolder = inipath + QStringLiteral("Phonebooks/");
    presenceOn = false;
    presenceMax = 5;
    sortEnabled = 0;

    setWindowFlags((windowFlags() & Qt::WindowType_Mask) | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);

    geometry = inisettings->value(QLatin1String(kGeometryKey), kDefaultGeometry).toRect();
    // setTop moves the upper edge and leaves the bottom where it is, so the window gets shorter
    // instead of moving down. A saved top of 0 with height 600 becomes top 20 with height 580.
    if (geometry.top() < kTopmostY) {
        geometry.setTop(kTopmostY);
    }

    networkManager = new QNetworkAccessManager(this);
    AddNetWorkProxy(networkManager);
    connect(networkManager, &QNetworkAccessManager::finished, this, &choosestation::replyFinished);
    connect(networkManager, &QNetworkAccessManager::sslErrors, this, &choosestation::sslErrors);

    // The loaders below tell the books apart by this count, so it must be zero before the first
    // one runs. The own book then takes the first place, the link book the next, and registered
    // books follow.
    phoneBookCount = 0;
    std::memset(&currentProfile, 0, sizeof currentProfile);

    LoadOwnBook();
    LoadLinkBook();
    LoadRegisteredBooks();
    // Runs after all the loaders, because it deletes the date of a station it finds in no book.
    // Called earlier, it would lose the dates of books still to come.
    ReadLastUsed();

    SetStation(inisettings->value(QStringLiteral("Stations/lastphonebook")).toString(),
               inisettings->value(QStringLiteral("Stations/laststation")).toString());

    ui->StationList->sortByColumn(
        inisettings->value(QStringLiteral("Stations/SortColumn"), 0).toInt(),
        static_cast<Qt::SortOrder>(
            inisettings->value(QStringLiteral("Stations/SortOrder"), 0).toInt()));
    sortEnabled = inisettings->value(QStringLiteral("Stations/Sort"), 0).toInt();
    ui->Sort->setChecked(sortEnabled != 0);

    InitStationList(false);
}

choosestation::~choosestation() {
    // A download waiting in a caller's loop ends unanswered; the caller
    // finds the chooser gone.
    AbortPending();
    // The loop covers the whole array, not just the first phoneBookCount places, so unused places
    // must hold null, which delete accepts.
    for (PhoneBook *&book : phoneBooks) {
        delete book;
        book = nullptr;
    }
    // The manager is also a child of this dialog. Deleting it here takes it off the parent's list,
    // so QObject's destructor does not delete it a second time.
    delete networkManager;
    networkManager = nullptr;
    delete ui;
}

// LoadPhonebook gives 0 for a file that is missing, cannot be opened or holds no stations. In each
// case a book with two built-in stations takes the first place and is written out, so the next
// start can read it.
void choosestation::LoadOwnBook() {
    if (LoadPhonebook(kOwnBookFile, kOwnBookFile) > 0) {
        return;
    }
    auto *book = new PhoneBook(kOwnBookFile, kOwnBookFile);
    StationProfile echo = BuiltInStation("Echo server", kEchoServiceHost, kEchoServicePort);
    StationProfile office =
        BuiltInStation("Call the Orvi office", kOfficeLineHost, kOfficeLinePort);
    office.encoder = EncoderAACHE;
    office.bitrate = 32000;
    book->AddProfile(&echo);
    book->AddProfile(&office);
    AppendBook(book);
    MakePhonebookFolder();
    WritePhonebook(kOwnBook);
}

// Must follow LoadOwnBook, since AppendBook hands out the next free place. A link book without
// stations is written as a header alone; reading that gives 0 again, so the empty book is simply
// made anew at the next start.
void choosestation::LoadLinkBook() {
    if (LoadPhonebook(kLinkBookFile, kLinkBookFile) > 0) {
        return;
    }
    AppendBook(new PhoneBook(kLinkBookFile, kLinkBookFile, QByteArray(kLinkBookGroup)));
    MakePhonebookFolder();
    WritePhonebook(kLinkBook);
}

// The own and the link book have their fixed places; a registration of
// either is a leftover and goes. A full list keeps the registrations it
// cannot load.
void choosestation::LoadRegisteredBooks() {
    inisettings->beginGroup(QStringLiteral("Phonebooks"));
    // The keys are copied before the loop, so removing registrations inside it does not disturb
    // the iteration. A key is the file name in the phone-book folder, its value the source the
    // book came from.
    const QStringList keys = inisettings->childKeys();
    inisettings->endGroup();
    for (const QString &key : keys) {
        const QString settingsKey = QStringLiteral("Phonebooks/") + key;
        const QString source = inisettings->value(settingsKey).toString();
        if (IsBuiltInBookFile(key) || IsBuiltInBookFile(source)) {
            inisettings->remove(settingsKey);
            continue;
        }
        // This test must stay ahead of LoadPhonebook, which also returns 0 when the list is full.
        // Without it, the registration of a good file would be removed below as if the file were
        // empty.
        if (phoneBookCount >= kMaxBooks) {
            continue;
        }
        if (LoadPhonebook(key.toUtf8(), source.toUtf8()) == 0) {
            inisettings->remove(settingsKey);
        }
    }
}

// Station names may hold "/", which the settings store keeps as deeper keys:
// every key below the group is a name.
void choosestation::ReadLastUsed() {
    inisettings->beginGroup(QStringLiteral("LastUsed"));
    const QStringList names = inisettings->allKeys();
    for (const QString &name : names) {
        const QString date = inisettings->value(name).toString();
        bool found = false;
        // Dates are kept by station name alone, so a name found in several books gets the same
        // date in each of them. The search therefore goes on after the first hit.
        for (int b = 0; b < phoneBookCount; ++b) {
            const int index = phoneBooks[b]->FindProfile(name);
            if (index >= 0) {
                phoneBooks[b]->entry(index)->lastUsed = date;
                found = true;
            }
        }
        if (!found) {
            inisettings->remove(name);
        }
    }
    inisettings->endGroup();
}

// Takes ownership of the book in either case: when the list is full the book is deleted, and the
// caller must not touch it after a false result.
bool choosestation::AppendBook(PhoneBook *book) {
    if (phoneBookCount >= kMaxBooks) {
        delete book;
        return false;
    }
    phoneBooks[phoneBookCount++] = book;
    // The null behind the last book is what RemovePhonebook moves down when it closes a gap. With
    // kMaxBooks books it lands at index kMaxBooks, so the array needs one place more than that.
    phoneBooks[phoneBookCount] = nullptr;
    return true;
}

// The search starts at the link book, so a folder never leads into the own book. Case is ignored
// after decoding UTF-8, which lets "Sports" and "SPORTS" share one book. Returns -1 when no group
// matches.
int choosestation::FolderBook(const QByteArray &group) const {
    const QString wanted = QString::fromUtf8(group);
    for (int b = kLinkBook; b < phoneBookCount; ++b) {
        if (QString::fromUtf8(phoneBooks[b]->group()).compare(wanted, Qt::CaseInsensitive) == 0) {
            return b;
        }
    }
    return -1;
}

bool choosestation::MakePhonebookFolder() const { return MakePrivateFolder(phonebookFolder); }

int choosestation::LoadPhonebook(const QByteArray &fileName, const QByteArray &source) {
    QFile file(phonebookFolder + QString::fromUtf8(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    return LoadPhonebookFromData(file.readAll(), fileName, source);
}

// One file can fill several books. Stations without a folder, "Sports" and "sports.csv" as folders
// give two books: one for the file and one shared by both folders, as "sports.csv" is cut to
// "sports" and case is ignored. The result is the number of stations read, here 3, even if some
// found no place.
int choosestation::LoadPhonebookFromData(const QByteArray &data, const QByteArray &fileName,
                                         const QByteArray &source) {
    if (phoneBookCount >= kMaxBooks) {
        return 0;
    }
    // The count is still the place the next book will get, so the first two books pass 0 and later
    // ones pass 1 as the parser's lock default.
    const int lockedDefault = phoneBookCount > 1 ? 1 : 0;
    std::vector<StationProfile> stations = ReadStations(data, fileName, lockedDefault);
    if (stations.empty()) {
        return 0;
    }
    // The own book and the link book hold their own stations only: their
    // "Folder" values are not used, so the link book keeps place 1.
    const bool ownBook = phoneBookCount == kOwnBook;
    const bool linkBook = phoneBookCount == kLinkBook && fileName == kLinkBookFile;
    // The file's own book is made at the first station without a folder. A file whose stations all
    // name folders thus leaves no empty book behind.
    int fileBook = -1;
    for (StationProfile &station : stations) {
        if (ownBook || linkBook) {
            std::memset(station.folder, 0, sizeof station.folder);
        }
        int target = -1;
        if (station.folder[0] != '\0') {
            // Matched by the group a book of that folder gets, so stations
            // of a folder holding a "." meet in one book too.
            const QByteArray group = CutAtLastDot(QByteArray(station.folder));
            target = FolderBook(group);
            // AppendBook runs only when no book matches. If it fails, the new book is already
            // deleted and target stays -1, which drops the station below.
            if (target < 0 &&
                AppendBook(new PhoneBook(fileName, source, QByteArray(station.folder)))) {
                target = phoneBookCount - 1;
            }
        } else {
            if (fileBook < 0) {
                auto *book = linkBook ? new PhoneBook(fileName, source, QByteArray(kLinkBookGroup))
                                      : new PhoneBook(fileName, source);
                if (AppendBook(book)) {
                    fileBook = phoneBookCount - 1;
                }
            }
            target = fileBook;
        }
        // No book left for it: dropped, as in a full book.
        if (target < 0) {
            continue;
        }
        PhoneBook *book = phoneBooks[target];
        // The entry remembers its file because it may have joined a book made from another one.
        // FileOf relies on this to write the station back to where it came from.
        if (book->AddProfile(&station) == 0) {
            book->entry(book->entryCount() - 1)->fileName = fileName;
        }
    }
    return static_cast<int>(stations.size());
}

std::vector<StationProfile> choosestation::ReadStations(const QByteArray &data,
                                                       const QByteArray &fileName,
                                                       int lockedDefault) {
    const size_t length = static_cast<size_t>(data.size());
    return fileName.endsWith(".xml") ? QzenParseStationList(data.constData(), length, lockedDefault)
                                     : ParseStationList(data.constData(), length, 0, lockedDefault);
}

QByteArray choosestation::FileOf(const PhoneBook &book, const PhoneBookEntry &entry) {
    return entry.fileName.isEmpty() ? book.fileName() : entry.fileName;
}

// The book's own file is listed even when no entry belongs to it, so a book that has been emptied
// still gets its file rewritten. The index is not checked here; callers must pass a valid one.
QList<QByteArray> choosestation::FilesOf(int book) const {
    const PhoneBook &of = *phoneBooks[book];
    QList<QByteArray> files{of.fileName()};
    for (const PhoneBookEntry &entry : of.entries()) {
        const QByteArray file = FileOf(of, entry);
        if (!files.contains(file)) {
            files.append(file);
        }
    }
    return files;
}

void choosestation::WritePhonebook(int book) {
    if (book >= 0 && book < phoneBookCount) {
        WritePhonebookFiles(FilesOf(book));
    }
}

// Each file is rebuilt whole from all books, since stations of one file can be spread over
// several. Writing just the book that changed would drop the file's stations kept elsewhere. Rows
// follow book order, then entry order.
void choosestation::WritePhonebookFiles(const QList<QByteArray> &files) {
    for (const QByteArray &file : files) {
        std::string text;
        GetStationCSVHeader(&text);
        for (int b = 0; b < phoneBookCount; ++b) {
            for (const PhoneBookEntry &entry : phoneBooks[b]->entries()) {
                if (FileOf(*phoneBooks[b], entry) == file) {
                    WriteStationsToCSV(nullptr, 0, entry.station, &text);
                }
            }
        }
        WritePrivateFile(phonebookFolder + QString::fromUtf8(file),
                         QByteArray(text.data(), static_cast<int>(text.size())));
    }
}

// Data without stations leaves the old book in place and returns 0. Otherwise a new book takes
// over the place, file name and source, and pointers to the old book's entries become invalid.
// This changes memory only; nothing is written to disk here.
int choosestation::UpdatePhonebook(const QByteArray &data, int book) {
    if (book < 0 || book >= phoneBookCount) {
        return 0;
    }
    const int lockedDefault = book > kLinkBook ? 1 : 0;
    std::vector<StationProfile> stations =
        ParseStationList(data.constData(), static_cast<size_t>(data.size()), 0, lockedDefault);
    if (stations.empty()) {
        return 0;
    }
    const PhoneBook *old = phoneBooks[book];
    auto *replacement = new PhoneBook(old->fileName(), old->source());
    for (StationProfile &station : stations) {
        replacement->AddProfile(&station);
    }
    delete old;
    phoneBooks[book] = replacement;
    return static_cast<int>(stations.size());
}


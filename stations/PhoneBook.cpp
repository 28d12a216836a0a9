/*
 * Keeps the stations of one book in a vector, where an entry's index is its only handle. Adding or
 * replacing resets last use and presence, as these belong to the station that was there before.
 * Presence arrives by address, not by index: each SIP entry's watched address is rebuilt from its
 * server and compared with the one reported, and the indices that matched go back to the caller.
 */
#include "stations/PhoneBook.h"

#include "engine/base/EngineTypes.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

constexpr uint8_t kAnswerSymmetric = 255;

// Only the last extension goes: "a.b.csv" becomes "a.b", and a text without a dot stays whole.
QByteArray CutAtLastDot(QByteArray text) {
    const int dot = text.lastIndexOf('.');
    if (dot >= 0) {
        text.truncate(dot);
    }
    return text;
}

} // namespace

PhoneBook::PhoneBook(const QByteArray &fileName, const QByteArray &source,
                     const std::optional<QByteArray> &group)
    : source_(source), fileName_(fileName), group_(CutAtLastDot(group.value_or(fileName))) {
    // Tested after the cut, so a file "known.csv" without a group of its own counts too.
    known_ = group_ == "known";
}

bool PhoneBook::IsIndex(int index) const { return index >= 0 && index < entryCount(); }

PhoneBookEntry *PhoneBook::entry(int index) {
    // Points into the vector: adding or removing entries can invalidate it, so don't keep it
    // across such calls.
    return IsIndex(index) ? &entries_[static_cast<size_t>(index)] : nullptr;
}

const PhoneBookEntry *PhoneBook::entry(int index) const {
    return IsIndex(index) ? &entries_[static_cast<size_t>(index)] : nullptr;
}

int PhoneBook::AddProfile(StationProfile *station) {
    // Checked before the answer mode is set, so that a refused station is left as it was.
    if (entryCount() >= kMaxEntries) {
        return 1;
    }
    station->answerMode = kAnswerSymmetric;
    entries_.push_back(PhoneBookEntry{*station, QString(), kPresenceNotWatched, QByteArray()});
    return 0;
}

void PhoneBook::RemoveProfile(int index) {
    assert(IsIndex(index));
    if (IsIndex(index)) {
        // Indices held for later entries, such as those from FindProfile, are one too high after
        // this.
        entries_.erase(entries_.begin() + index);
    }
}

void PhoneBook::ReplaceProfile(int index, const StationProfile &station) {
    assert(IsIndex(index));
    if (IsIndex(index)) {
        PhoneBookEntry &e = entries_[static_cast<size_t>(index)];
        // The file name is copied into the new entry before the assignment overwrites the old one,
        // so the entry stays tied to its file.
        e = PhoneBookEntry{station, QString(), kPresenceNotWatched, e.fileName};
    }
}

void PhoneBook::EmptyPhonebook() { entries_.clear(); }

int PhoneBook::FindProfile(const QString &name) const {
    const QByteArray utf8 = name.toUtf8();
    for (int i = 0; i < entryCount(); ++i) {
        if (utf8 == entries_[static_cast<size_t>(i)].station.name) {
            return i;
        }
    }
    return -1;
}

int PhoneBook::FindProfileServer(const QString &text) const {
    for (int i = 0; i < entryCount(); ++i) {
        const QString server = QString::fromLatin1(entries_[static_cast<size_t>(i)].station.server);
        // An empty text is contained in every server, so it finds entry 0 of a book that has
        // entries.
        if (server.contains(text, Qt::CaseInsensitive)) {
            return i;
        }
    }
    return -1;
}

bool PhoneBook::IsSip(const StationProfile &station) {
    return station.protocol == ProtocolSIP || station.protocol == ProtocolSIPVideo;
}

// Server "bob:5060" with sipServer "host" gives "bob@host", and "bob@home:5060" gives "bob@home".
void PhoneBook::WatchedAddress(const StationProfile &station, const QString &sipServer,
                               QString *address) {
    const char *server = station.server;
    // Bounded by the field size, so a field filled without a terminator is not read past its end.
    int length = static_cast<int>(strnlen(server, kStationTextBytes));
    const auto *colon = static_cast<const char *>(std::memchr(server, ':', length));
    if (colon != nullptr && colon != server) {
        length = static_cast<int>(colon - server);
    }
    const bool hasHost = std::memchr(server, '@', static_cast<size_t>(length)) != nullptr;
    // The final size is set first and each position is then written, so nothing of the previous
    // address remains. For "bob" and "host" it is 3 + 1 + 4 = 8.
    address->resize(length + (hasHost ? 0 : 1 + sipServer.size()));
    QChar *out = address->data();
    for (int i = 0; i < length; ++i) {
        // One byte becomes one character, which is why the byte length can serve as the text
        // length.
        out[i] = QLatin1Char(server[i]);
    }
    if (!hasHost) {
        out[length] = QLatin1Char('@');
        std::copy(sipServer.constBegin(), sipServer.constEnd(), out + length + 1);
    }
}

QList<int> PhoneBook::setPresenceFromSIPDestination(const QString &address,
                                                    const QString &sipServer, int32_t state) {
    QList<int> matched;
    QString watched;
    for (int i = 0; i < entryCount(); ++i) {
        PhoneBookEntry &e = entries_[static_cast<size_t>(i)];
        if (!IsSip(e.station)) {
            continue;
        }
        WatchedAddress(e.station, sipServer, &watched);
        // The comparison is exact, case included. The search goes on after a match, since several
        // entries may share one address.
        if (watched == address) {
            e.presenceState = state;
            matched.append(i);
        }
    }
    return matched;
}

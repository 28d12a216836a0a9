// The presence side of the station chooser: which SIP stations the engine
// watches while a SIP station is connected, and the states that come back,
// stored per entry and shown as icons in the list.
#include "stations/choosestation.h"

#include "engine/sip/Presence.h"
#include "stations/myTreeWidgetItem.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Everything before the first colon, unless the colon is the first character.
QString WithoutPort(QString text) {
    const int colon = text.indexOf(':');
    if (colon > 0) {
        text.truncate(colon);
    }
    return text;
}

// The address a SIP station is watched as when `host` is called through
// `server` (both without port): "user@host" entries only when their host
// holds the called one, bare numbers only when the call goes through our own
// server. Empty: the station is not watched.
QString SubscriptionAddress(const QString &stationServer, const QString &server,
                            const QString &host) {
    const QStringList parts = stationServer.split('@');
    QString address;
    if (parts.size() == 2) {
        if (parts[1].contains(host)) {
            address = stationServer;
        }
    } else if (server == host) {
        address = parts[0] + '@' + server;
    }
    return WithoutPort(address);
}

// Oldest first; a key that is missing or cannot be read is older than any.
qint64 SortKeyMs(const QString &lastUsed) {
    const QDateTime when = LastUsedTime(lastUsed);
    return when.isValid() ? when.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

} // namespace

void choosestation::setSipServer(QString server, QString user) {
    sipServer = server;
    sipUser = user;
}

void choosestation::setPresence(bool on, int maximum) {
    presenceOn = on;
    presenceMax = maximum;
}

const QIcon *choosestation::PresenceIcon(int state) const {
    switch (state) {
    case PresenceOffline:
    case 9:
    case PresenceNotReported:
        return &iconPresenceOffline;
    case PresenceAvailable:
        return &iconPresenceAvailable;
    case PresenceBusy:
        return &iconPresenceBusy;
    case PresenceInTransit:
    case PresenceAway:
        return &iconPresenceAway;
    case PresenceOnThePhone:
        return &iconPresenceOnthephone;
    default: // no state yet, not watched, or one without an icon
        return nullptr;
    }
}

void choosestation::setPresenceIcon(QTreeWidgetItem *row, int state) {
    const QIcon *icon = PresenceIcon(state);
    // States come again on every tick of the connection timer; a row
    // changed tells the list to draw again, so one that shows the icon
    // already is left alone.
    if (icon != nullptr && row->icon(0).cacheKey() != icon->cacheKey()) {
        row->setIcon(0, *icon);
    }
}

void choosestation::getSubscriptionNames(QStringList *names, QString destination) {
    if (names == nullptr) {
        return;
    }
    const QString server = WithoutPort(sipServer);
    const QStringList destinationParts = destination.split('@');
    const QString host = destinationParts.size() > 1 ? WithoutPort(destinationParts[1]) : server;

    // "Last used" texts are dates in the locale's short format, which do not
    // sort as text ("1/2/24" before "12/31/23"): they are read as dates,
    // each once, and the connecting station counts as used now.
    struct Watched {
        QString address;
        qint64 keyMs;
    };
    std::vector<Watched> watched;
    QSet<QString> listed;
    for (int b = 0; b < phoneBookCount; ++b) {
        PhoneBook &book = *phoneBooks[b];
        for (int e = 0; e < book.entryCount(); ++e) {
            PhoneBookEntry &entry = *book.entry(e);
            if (!PhoneBook::IsSip(entry.station)) {
                entry.presenceState = kPresenceNotWatched;
                continue;
            }
            const QString address =
                SubscriptionAddress(QString::fromLatin1(entry.station.server), server, host);
            entry.presenceState = address.isEmpty() ? kPresenceNotWatched : kPresenceNoState;
            const bool current = b == currentBook && e == currentEntry;
            const bool dated = current || !entry.lastUsed.isEmpty();
            if (address.isEmpty() || listed.contains(address) || (!dated && presenceMax != 0)) {
                continue;
            }
            listed.insert(address);
            watched.push_back({address, current ? QDateTime::currentMSecsSinceEpoch()
                                                : SortKeyMs(entry.lastUsed)});
        }
    }
    std::stable_sort(watched.begin(), watched.end(),
                     [](const Watched &a, const Watched &b) { return a.keyMs < b.keyMs; });
    // The most recently used ones are watched.
    size_t first = 0;
    if (presenceMax > 0 && watched.size() > static_cast<size_t>(presenceMax)) {
        first = watched.size() - static_cast<size_t>(presenceMax);
    }
    for (size_t i = first; i < watched.size(); ++i) {
        names->append(watched[i].address);
    }
}

// Called on every tick of the connection timer while states are known, over
// every SIP station of every book: each entry's address is made once, into
// one reused text, and looked up among the records.
void choosestation::displayPresence(presence *states, int count) {
    if (states == nullptr || count <= 0) {
        return;
    }
    const QString server = WithoutPort(sipServer);
    // One address may come in more than one record; they apply in order.
    QHash<QString, QVarLengthArray<int, 1>> recordsOf;
    recordsOf.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (states[i].address != nullptr) {
            recordsOf[QString::fromUtf8(states[i].address)].append(i);
        }
    }
    QString address;
    address.reserve(2 * static_cast<int>(kStationTextBytes));
    for (int b = 0; b < phoneBookCount; ++b) {
        PhoneBook &book = *phoneBooks[b];
        for (int e = 0; e < book.entryCount(); ++e) {
            PhoneBookEntry &entry = *book.entry(e);
            if (!PhoneBook::IsSip(entry.station)) {
                continue;
            }
            PhoneBook::WatchedAddress(entry.station, server, &address);
            const auto found = recordsOf.constFind(address);
            if (found == recordsOf.constEnd()) {
                continue;
            }
            QTreeWidgetItem *row = rowOfPlace_.value(b * kRowBookFactor + e, nullptr);
            for (const int record : found.value()) {
                const int32_t state = states[record].status;
                entry.presenceState = state;
                if (b == currentBook && e == currentEntry) {
                    emit setPresenceLiveWindow(state);
                }
                if (row != nullptr) {
                    setPresenceIcon(row, state);
                }
            }
        }
    }
}

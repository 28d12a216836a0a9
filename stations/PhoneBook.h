// One loaded phone book: up to 1000 stations, each with the text of its last
// use and its presence state, and the three names that tie the book to its
// file and to its row in the station list.
//
// The station chooser creates, changes and deletes its books; it is the only
// user. A plain class without Qt object machinery; GUI thread only, no
// locking.
#pragma once

#include "stations/StationProfile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// presenceState of an entry that is not a watched SIP station.
constexpr int32_t kPresenceNotWatched = -2;
// presenceState of a watched SIP station before its first state arrives.
constexpr int32_t kPresenceNoState = -1;

struct PhoneBookEntry {
    StationProfile station;
    // Date and time of the last use, as the station list's "Last used" column
    // shows it (the system locale's short format); empty: not used yet.
    QString lastUsed;
    // kPresenceNotWatched, kPresenceNoState or the last PresenceStatus received.
    int32_t presenceState = kPresenceNotWatched;
    // The file in the phone-book folder the entry was read from or appended
    // to; empty: the book's own file. One file can give several books, and a
    // book can hold entries of several files, so each file is rewritten from
    // the entries that name it.
    QByteArray fileName;
};

class PhoneBook {
  public:
    static constexpr int kMaxEntries = 1000;

    // `source`: where the book comes from (the URL or path kept for it in the
    // settings, or the file name itself for the built-in books). `group`: the
    // name of its row in the list; without one, the file name. The group is
    // cut at its last "." ("local.csv" shows as "local"); a book whose group
    // is then exactly "known" is held and searched like any other but not
    // shown in the list.
    PhoneBook(const QByteArray &fileName, const QByteArray &source,
              const std::optional<QByteArray> &group = std::nullopt);

    const QByteArray &source() const { return source_; }
    const QByteArray &fileName() const { return fileName_; } // inside the phone-book folder
    const QByteArray &group() const { return group_; }
    bool known() const { return known_; }

    // The book's row is open in the station list.
    bool expanded() const { return expanded_; }
    void setExpanded(bool open) { expanded_ = open; }

    int entryCount() const { return static_cast<int>(entries_.size()); }
    const std::vector<PhoneBookEntry> &entries() const { return entries_; }
    // Entry `index`; null when there is no such entry.
    PhoneBookEntry *entry(int index);
    const PhoneBookEntry *entry(int index) const;

    // Appends a copy of the station with an empty last use and no presence;
    // returns 0. First sets the caller's own record to answer symmetrically
    // (answerMode 255), so the copy does too. A full book changes nothing
    // and returns 1.
    int AddProfile(StationProfile *station);

    // Removes entry `index`; the entries after it move down one place with
    // their last use and presence. An index outside the book is a programming
    // error: it asserts in debug builds and does nothing otherwise.
    void RemoveProfile(int index);

    // Overwrites entry `index` with the station as given (its answer mode
    // included), empties its last use and takes its presence away; the entry
    // stays with its file. An index outside the book as for RemoveProfile.
    void ReplaceProfile(int index, const StationProfile &station);

    // Removes every entry.
    void EmptyPhonebook();

    // The first entry whose name is the UTF-8 form of `name`, byte for byte
    // (case counts), or -1.
    int FindProfile(const QString &name) const;

    // The first entry whose server contains `text` in any case, or -1.
    int FindProfileServer(const QString &text) const;

    // Gives `state` to each SIP entry (protocol 34 or 39) watched as
    // `address`, and returns their indices. An entry is watched as its
    // server without the port (cut at the first colon, unless it is the
    // first character) and, when that holds no "@", followed by "@" and
    // `sipServer`.
    QList<int> setPresenceFromSIPDestination(const QString &address, const QString &sipServer,
                                             int32_t state);

    // Writes the address a SIP entry is watched as (see above) into
    // `address`. The text keeps its capacity, so going over many entries
    // with one text allocates once.
    static void WatchedAddress(const StationProfile &station, const QString &sipServer,
                               QString *address);
    static bool IsSip(const StationProfile &station);

  private:
    bool IsIndex(int index) const;

    QByteArray source_;
    QByteArray fileName_;
    QByteArray group_;
    bool known_ = false;
    bool expanded_ = false;
    std::vector<PhoneBookEntry> entries_;
};

// Station links opened from outside become stations of the link book.
#include "stations/choosestation.h"

#include "stations/StationLink.h"

bool choosestation::AddStationFromURI(QString uri) {
    std::optional<StationProfile> station = StationFromLink(uri, sipServer);
    if (!station || phoneBookCount <= kLinkBook) {
        return true;
    }
    const QString name = QString::fromUtf8(station->name);
    PhoneBook &links = *phoneBooks[kLinkBook];
    const int index = links.FindProfile(name);
    // A link the book cannot take changes nothing: offering its call would
    // call whatever station is current instead.
    if (index < 0 ? links.entryCount() >= PhoneBook::kMaxEntries
                  : links.entry(index)->station.locked != 0) {
        return true;
    }
    AddStation(kLinkBook, *station, index);
    emit AskToCall(name);
    return false;
}

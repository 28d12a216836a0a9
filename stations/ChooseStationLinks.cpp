// What reaches the station chooser from outside: station links, phone-book
// downloads and the remote configuration. None of them is taken in yet; each
// answers as when nothing was done.
#include "stations/choosestation.h"

bool choosestation::AddStationFromURI(QString uri) {
    Q_UNUSED(uri)
    return true;
}

bool choosestation::AddPhonebookFromInternet(QString url) {
    Q_UNUSED(url)
    return true;
}

void choosestation::updateWithJSON(QJsonObject config) { Q_UNUSED(config) }

void choosestation::reloadDefaultUrl() {}

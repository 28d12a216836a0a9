// Station links reaching the station chooser. Not taken in yet: the answer
// is that of nothing done.
#include "stations/choosestation.h"

bool choosestation::AddStationFromURI(QString uri) {
    Q_UNUSED(uri)
    return true;
}


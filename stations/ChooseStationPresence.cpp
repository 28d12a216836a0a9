// The presence side of the station chooser: the settings it is given and the
// icons of the states. Watching stations and taking their states in come
// with the presence display.
#include "stations/choosestation.h"

#include "engine/sip/Presence.h"

void choosestation::setSipServer(QString server, QString user) {
    sipServer = server;
    sipUser = user;
}

void choosestation::setPresence(bool on, int maximum) {
    presenceOn = on;
    presenceMax = maximum;
}

void choosestation::setPresenceIcon(QTreeWidgetItem *row, int state) {
    switch (state) {
    case PresenceOffline:
    case 9:
    case PresenceNotReported:
        row->setIcon(0, iconPresenceOffline);
        break;
    case PresenceAvailable:
        row->setIcon(0, iconPresenceAvailable);
        break;
    case PresenceBusy:
        row->setIcon(0, iconPresenceBusy);
        break;
    case PresenceInTransit:
    case PresenceAway:
        row->setIcon(0, iconPresenceAway);
        break;
    case PresenceOnThePhone:
        row->setIcon(0, iconPresenceOnthephone);
        break;
    default: // no state yet, not watched, or one without an icon
        break;
    }
}

void choosestation::getSubscriptionNames(QStringList *names, QString destination) {
    Q_UNUSED(names)
    Q_UNUSED(destination)
}

void choosestation::displayPresence(presence *states, int count) {
    Q_UNUSED(states)
    Q_UNUSED(count)
}

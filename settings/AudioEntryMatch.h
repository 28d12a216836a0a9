// Finds the list entry that shows a chosen channel of a device. GUI thread
// only.
#pragma once

#include "settings/OrviAudioDevice.h"

#include <QList>
#include <QString>

// The position in entries of the entry of that device whose first channel
// is the chosen one: among the entries of the device whose first channel
// carries the chosen name, the one whose first channel also has the chosen
// number, else the last of them. Names alone cannot tell the entries of a
// multichannel device apart when the system names no channels (they all
// read " L" or " R"). -1 when no entry matches; an entry without channels
// never does.
int FindChosenEntry(const QList<OrviAudioDevice> &entries, const QString &deviceName,
                    const AudioChannel &chosen);

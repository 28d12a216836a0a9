/*
 * Scans the list once, returning at a full match and otherwise remembering the latest entry that
 * agrees in names only.
 */
#include "settings/AudioEntryMatch.h"

int FindChosenEntry(const QList<OrviAudioDevice> &entries, const QString &deviceName,
                    const AudioChannel &chosen) {
    int found = -1;
    for (int i = 0; i < entries.size(); ++i) {
        const OrviAudioDevice &entry = entries[i];
        if (entry.channels.isEmpty() || entry.name != deviceName ||
            entry.channels[0].name != chosen.name) {
            continue;
        }
        if (entry.channels[0].index == chosen.index) {
            return i;
        }
        // Only a fallback: a later entry with the right number still wins.
        found = i;
    }
    return found;
}

// An audio device as the user chose it: the device's name and the channels of
// it the program uses. The audio device dialog keeps one record per direction,
// the controller opens the device by the record's name and takes its samples
// by the channels' numbers, and the device lists are lists of such records.
#pragma once

#include <QList>
#include <QString>

// One channel of a device.
struct AudioChannel {
    int index = -1; // 0-based over all the device's channels in one direction; -1 not chosen yet
    QString name;   // display name
};

struct OrviAudioDevice {
    // With true: the system default record, "System default" with the
    // channels {0, "L"} and {1, "R"}. With false: no name and no channels.
    explicit OrviAudioDevice(bool systemDefault = false);

    // As the system reports it; "System default" stands for whatever device
    // the system uses for that direction at the time it is opened.
    QString name;
    // In order: left (or the only channel of a mono choice), then right.
    QList<AudioChannel> channels;
    // Travels with the record; nothing in the settings fills it.
    QList<int> samplerates;
};

// The reserved name of the system default record.
extern const char *const kSystemDefaultDeviceName;

// The audio device choice as the audio device dialog keeps it, and how it is
// read from and written to the settings group "Audio". GUI thread only.
#pragma once

#include "settings/OrviAudioDevice.h"

#include <QString>

class QSettings;

// The index of the mode selectors over each pair of lists.
enum AudioChannelMode {
    kStereoMode = 0, // one entry per pair of channels
    kDualMode = 1,   // left and right picked separately, one entry per channel
    kMonoMode = 2,   // one channel
};

struct AudioChoice {
    QString driver = QStringLiteral("Off"); // never listed; handed over as it is
    OrviAudioDevice input{true};
    OrviAudioDevice output{true};
    int monoInput = 0;  // feeds a mono stream: 0 default, 1 left, 2 right, 3 both mixed
    int monoOutput = 0; // carry sound: 0 both, 1 left, 2 right
    int latency = -10;  // magnitude in ms; 0 or below: the default latency
    int inputMode = kStereoMode;
    int outputMode = kStereoMode;
};

// The stored choice. Devices named with "Primary" fall back to the system
// default; channels are read only when a first input channel was stored; the
// mono choices always start at 0.
AudioChoice LoadAudioChoice(const QSettings &store);

// Writes every value of the choice; the second channel's keys go when a
// record has fewer than two channels.
void SaveAudioChoice(QSettings *store, const AudioChoice &choice);

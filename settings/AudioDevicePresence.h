// Whether the chosen devices are still among the system's devices, asked
// while the audio device dialog is closed. GUI thread only.
#pragma once

#include "settings/OrviAudioDevice.h"

#include <QString>

namespace orviaudio {
class AudioBackend;
}

// The warning for the chosen devices the backend no longer lists, by their
// full names in either direction; "System default" is always present. Empty
// when both are present or when the device list cannot be read.
QString MissingDevicesMessage(const OrviAudioDevice &input, const OrviAudioDevice &output,
                              orviaudio::AudioBackend &backend);

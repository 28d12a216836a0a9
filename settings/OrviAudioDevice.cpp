#include "settings/OrviAudioDevice.h"

const char *const kSystemDefaultDeviceName = "System default";

OrviAudioDevice::OrviAudioDevice(bool systemDefault) {
    if (systemDefault) {
        name = QString::fromLatin1(kSystemDefaultDeviceName);
        channels.append(AudioChannel{0, QStringLiteral("L")});
        channels.append(AudioChannel{1, QStringLiteral("R")});
    }
}

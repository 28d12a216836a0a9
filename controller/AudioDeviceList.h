// The device lists of the audio device dialog: one OrviAudioDevice entry per
// channel or per pair of channels of every device, led by the system
// default record.
#pragma once

#include "platform/audio/AudioDevice.h"
#include "settings/OrviAudioDevice.h"

#include <QList>
#include <QString>

// direction 0 input, 1 output. The driver name has no effect. perChannel
// lists every channel as its own entry, otherwise channels go in pairs.
// backend null: the process backend. GUI thread.
QList<OrviAudioDevice> availableDevices(int direction, const QString &driverName, bool perChannel,
                                        orviaudio::AudioBackend *backend = nullptr);

// The entries of one device. Channels are numbered over all its buffers;
// pairs never span two buffers. An unnamed channel is " L" when its number
// is even and " R" when odd; a channel whose name cannot be read is left out,
// and an entry left without channels is not listed.
QList<OrviAudioDevice> get_device_info(const orviaudio::DeviceInfo &device, int direction,
                                       bool perChannel);

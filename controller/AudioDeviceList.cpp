#include "controller/AudioDeviceList.h"

namespace {

bool AddChannel(const orviaudio::DeviceInfo &device, int k, OrviAudioDevice *entry) {
    const orviaudio::ChannelLabel label = device.label(k);
    if (!label.readable) {
        return false;
    }
    QString name = QString::fromStdString(label.name);
    if (name.isEmpty()) {
        name = k % 2 == 0 ? QStringLiteral(" L") : QStringLiteral(" R");
    }
    entry->channels.append(AudioChannel{k, name});
    return true;
}

} // namespace

QList<OrviAudioDevice> get_device_info(const orviaudio::DeviceInfo &device, int, bool perChannel) {
    QList<OrviAudioDevice> entries;
    if (device.name.empty()) {
        return entries; // a device without a name cannot be chosen again
    }
    const QString name = QString::fromStdString(device.name);
    int k = 0; // channel number over all buffers
    for (int bufferChannels : device.bufferChannels) {
        const int step = perChannel ? 1 : 2;
        for (int first = 0; first < bufferChannels; first += step) {
            OrviAudioDevice entry(false);
            entry.name = name;
            AddChannel(device, k + first, &entry);
            if (!perChannel && first + 1 < bufferChannels) {
                AddChannel(device, k + first + 1, &entry);
            }
            // A record always carries a channel: one without is of no use.
            if (!entry.channels.isEmpty()) {
                entries.append(entry);
            }
        }
        k += bufferChannels;
    }
    return entries;
}

QList<OrviAudioDevice> availableDevices(int direction, const QString &, bool perChannel,
                                        orviaudio::AudioBackend *backend) {
    QList<OrviAudioDevice> entries;
    entries.append(OrviAudioDevice(true));
    orviaudio::AudioBackend &source = backend ? *backend : orviaudio::ProcessAudioBackend();
    const auto dir = direction == 0 ? orviaudio::Direction::Input : orviaudio::Direction::Output;
    for (const auto &device : source.devices(dir)) {
        entries.append(get_device_info(device, direction, perChannel));
    }
    return entries;
}

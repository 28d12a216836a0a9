// Tells the audio device dialog that the system's device list changed.
#pragma once

#include "platform/audio/AudioDevice.h"

#include <QMetaType>
#include <QObject>
#include <QString>

// Threads: made and destroyed on the GUI thread; DeviceChanged is emitted on
// the backend's notification thread, so receivers get it queued. After the
// destructor returns no emission runs.
class AudioDeviceNotifications : public QObject {
    Q_OBJECT

  public:
    // Constructed without parent; backend null: the process backend.
    explicit AudioDeviceNotifications(orviaudio::AudioBackend *backend = nullptr);
    ~AudioDeviceNotifications() override;

    // Called by the backend's listener: emits DeviceChanged(null, "", 0).
    void StateChanged();

  signals:
    void DeviceChanged(wchar_t *device, QString name, uint dwNewState);

  private:
    orviaudio::AudioBackend *backend_;
    int listenerId_ = 0;
};

Q_DECLARE_METATYPE(wchar_t *)

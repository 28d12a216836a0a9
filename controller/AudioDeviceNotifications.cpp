#include "controller/AudioDeviceNotifications.h"

AudioDeviceNotifications::AudioDeviceNotifications(orviaudio::AudioBackend *backend)
    : QObject(nullptr), backend_(backend ? backend : &orviaudio::ProcessAudioBackend()) {
    // The signal crosses threads, so its argument types must be known to the
    // meta-type system for queued delivery.
    qRegisterMetaType<wchar_t *>("wchar_t*");
    listenerId_ = backend_->addChangeListener([this] { StateChanged(); });
}

AudioDeviceNotifications::~AudioDeviceNotifications() {
    backend_->removeChangeListener(listenerId_);
}

void AudioDeviceNotifications::StateChanged() { emit DeviceChanged(nullptr, QString(), 0); }

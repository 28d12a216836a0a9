#include "platform/audio/AudioDevice.h"

#include "platform/audio/PortAudioBackend.h"

#include <mutex>
#include <numeric>

namespace orviaudio {

int DeviceInfo::channelCount() const {
    return std::accumulate(bufferChannels.begin(), bufferChannels.end(), 0);
}

ChannelLabel DeviceInfo::label(int channel) const {
    if (channel >= 0 && channel < static_cast<int>(labels.size())) {
        return labels[static_cast<size_t>(channel)];
    }
    return ChannelLabel{};
}

bool AudioBackend::deviceNames(Direction direction, std::vector<std::string> *names) {
    names->clear();
    for (DeviceInfo &device : devices(direction)) {
        names->push_back(std::move(device.name));
    }
    return true;
}

void StreamHandler::onInput(const int32_t *, int) {}
void StreamHandler::onOutput(int32_t *, int) {}

namespace {
std::mutex processBackendMutex;
std::shared_ptr<AudioBackend> processBackend;
// Backends replaced later stay alive: callers may still hold a reference.
std::vector<std::shared_ptr<AudioBackend>> replacedBackends;
} // namespace

AudioBackend &ProcessAudioBackend() {
    std::lock_guard<std::mutex> hold(processBackendMutex);
    if (!processBackend) {
        processBackend = std::make_shared<PortAudioBackend>();
    }
    return *processBackend;
}

void SetProcessAudioBackend(std::shared_ptr<AudioBackend> backend) {
    std::lock_guard<std::mutex> hold(processBackendMutex);
    if (processBackend) {
        replacedBackends.push_back(processBackend);
    }
    processBackend = std::move(backend);
}

} // namespace orviaudio

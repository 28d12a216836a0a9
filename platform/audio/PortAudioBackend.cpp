#include "platform/audio/PortAudioBackend.h"

#include "platform/audio/ChannelAdapter.h"
#include "platform/audio/DeviceWatch.h"

#include <portaudio.h>
#include <pthread.h>

#include <algorithm>
#include <cstdlib>

namespace orviaudio {

namespace {

// Guards every PortAudio call and the backend's own state; never taken by
// the stream callbacks.
std::mutex paMutex;

// Probed on request; the rates audio interfaces and the engine use.
constexpr int kProbeRatesHz[] = {8000,  11025, 16000, 22050, 24000,  32000,
                                 44100, 48000, 88200, 96000, 176400, 192000};

const PaDeviceInfo *AlsaDevice(int index) {
    const PaDeviceInfo *info = Pa_GetDeviceInfo(index);
    if (!info) {
        return nullptr;
    }
    const PaHostApiInfo *api = Pa_GetHostApiInfo(info->hostApi);
    return api && api->type == paALSA ? info : nullptr;
}

int MaxChannels(const PaDeviceInfo *info, Direction direction) {
    return direction == Direction::Input ? info->maxInputChannels : info->maxOutputChannels;
}

} // namespace

// Threads: opened, started, stopped and closed on the caller's thread under
// paMutex; Callback runs on PortAudio's stream thread.
class PortAudioBackend::Stream final : public AudioStream {
  public:
    Stream(PortAudioBackend *backend, Direction direction, StreamHandler *handler)
        : backend_(backend), direction_(direction), handler_(handler) {}

    ~Stream() override {
        {
            std::lock_guard<std::mutex> hold(paMutex);
            if (stream_) {
                // Abort, not stop: a vanished device has nothing to drain.
                Pa_AbortStream(stream_);
                Pa_CloseStream(stream_);
                stream_ = nullptr;
            }
        }
        if (opened_) {
            backend_->StreamClosed();
        }
    }

    bool Open(int deviceIndex, int deviceChannels, int clientChannels, int rateHz,
              int framesPerBuffer, std::string *error) {
        const PaDeviceInfo *info = Pa_GetDeviceInfo(deviceIndex);
        PaStreamParameters params{};
        params.device = deviceIndex;
        params.channelCount = deviceChannels;
        params.sampleFormat = paInt32;
        params.suggestedLatency = direction_ == Direction::Input ? info->defaultLowInputLatency
                                                                 : info->defaultLowOutputLatency;
        adapter_.configure(deviceChannels, clientChannels, framesPerBuffer);
        const PaError result = Pa_OpenStream(
            &stream_, direction_ == Direction::Input ? &params : nullptr,
            direction_ == Direction::Output ? &params : nullptr, rateHz,
            static_cast<unsigned long>(framesPerBuffer), paClipOff | paDitherOff, &Callback, this);
        if (result != paNoError) {
            stream_ = nullptr;
            if (error) {
                *error = Pa_GetErrorText(result);
            }
            return false;
        }
        const PaStreamInfo *streamInfo = Pa_GetStreamInfo(stream_);
        rateHz_ = streamInfo ? static_cast<int>(streamInfo->sampleRate + 0.5) : rateHz;
        blockFrames_ = framesPerBuffer;
        deviceChannels_ = deviceChannels;
        opened_ = true;
        return true;
    }

    bool start(std::string *error) override {
        std::lock_guard<std::mutex> hold(paMutex);
        if (!stream_) {
            return false;
        }
        if (Pa_IsStreamActive(stream_) == 1) {
            return true;
        }
        const PaError result = Pa_StartStream(stream_);
        if (result != paNoError && error) {
            *error = Pa_GetErrorText(result);
        }
        return result == paNoError;
    }

    void stop() override {
        std::lock_guard<std::mutex> hold(paMutex);
        if (stream_ && Pa_IsStreamStopped(stream_) == 0) {
            // Returns after the callback thread has ended.
            Pa_AbortStream(stream_);
        }
    }

    int rateHz() const override { return rateHz_; }
    int blockFrames() const override { return blockFrames_; }
    int deviceChannels() const override { return deviceChannels_; }

  private:
    static int Callback(const void *input, void *output, unsigned long frames,
                        const PaStreamCallbackTimeInfo *, PaStreamCallbackFlags, void *user) {
        auto *self = static_cast<Stream *>(user);
        // An abort cancels PortAudio's thread; never in the middle of our
        // handler, whatever it calls.
        int oldState = 0;
        pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &oldState);
        if (self->direction_ == Direction::Input) {
            if (input) {
                self->adapter_.deliverInput(self->handler_, static_cast<const int32_t *>(input),
                                            static_cast<int>(frames));
            }
        } else if (output) {
            self->adapter_.fetchOutput(self->handler_, static_cast<int32_t *>(output),
                                       static_cast<int>(frames));
        }
        pthread_setcancelstate(oldState, nullptr);
        return paContinue;
    }

    PortAudioBackend *backend_;
    Direction direction_;
    StreamHandler *handler_;
    ChannelAdapter adapter_;
    PaStream *stream_ = nullptr;
    int rateHz_ = 0;
    int blockFrames_ = 0;
    int deviceChannels_ = 0;
    bool opened_ = false;
};

PortAudioBackend::PortAudioBackend(std::string watchFolder, std::chrono::milliseconds debounce)
    : watchFolder_(std::move(watchFolder)), debounce_(debounce) {}

PortAudioBackend::~PortAudioBackend() {
    {
        std::lock_guard<std::mutex> hold(watchMutex_);
        watch_.reset();
    }
    std::lock_guard<std::mutex> hold(paMutex);
    if (initialized_) {
        Pa_Terminate();
        initialized_ = false;
    }
}

bool PortAudioBackend::EnsureInitializedLocked() {
    if (initialized_) {
        return true;
    }
    // PortAudio also tries JACK; it must not start a server of its own.
    setenv("JACK_NO_START_SERVER", "1", 0);
    initialized_ = Pa_Initialize() == paNoError;
    return initialized_;
}

void PortAudioBackend::RescanLocked() {
    if (initialized_) {
        Pa_Terminate();
        initialized_ = false;
    }
    rateCache_.clear();
    EnsureInitializedLocked();
}

int PortAudioBackend::FindDeviceLocked(const std::string &name, Direction direction) {
    const int count = Pa_GetDeviceCount();
    for (int i = 0; i < count; ++i) {
        const PaDeviceInfo *info = AlsaDevice(i);
        if (info && MaxChannels(info, direction) > 0 && name == info->name) {
            return i;
        }
    }
    return -1;
}

std::string PortAudioBackend::driverName() {
    std::lock_guard<std::mutex> hold(paMutex);
    if (!EnsureInitializedLocked()) {
        return {};
    }
    const PaHostApiIndex api = Pa_HostApiTypeIdToHostApiIndex(paALSA);
    const PaHostApiInfo *info = api >= 0 ? Pa_GetHostApiInfo(api) : nullptr;
    return info && info->name ? info->name : "";
}

std::vector<DeviceInfo> PortAudioBackend::devices(Direction direction) {
    std::lock_guard<std::mutex> hold(paMutex);
    std::vector<DeviceInfo> list;
    if (!EnsureInitializedLocked()) {
        return list;
    }
    const int count = Pa_GetDeviceCount();
    for (int i = 0; i < count; ++i) {
        const PaDeviceInfo *info = AlsaDevice(i);
        if (!info || !info->name || MaxChannels(info, direction) <= 0) {
            continue;
        }
        DeviceInfo device;
        device.name = info->name;
        // PortAudio shows a device as one buffer and names no channels.
        device.bufferChannels = {MaxChannels(info, direction)};
        device.defaultRateHz = static_cast<int>(info->defaultSampleRate + 0.5);
        list.push_back(std::move(device));
    }
    return list;
}

bool PortAudioBackend::deviceNames(Direction direction, std::vector<std::string> *names) {
    {
        std::lock_guard<std::mutex> hold(paMutex);
        if (!EnsureInitializedLocked()) {
            names->clear();
            return false;
        }
    }
    return AudioBackend::deviceNames(direction, names);
}

std::string PortAudioBackend::defaultDevice(Direction direction) {
    std::lock_guard<std::mutex> hold(paMutex);
    if (!EnsureInitializedLocked()) {
        return {};
    }
    const PaHostApiIndex api = Pa_HostApiTypeIdToHostApiIndex(paALSA);
    const PaHostApiInfo *apiInfo = api >= 0 ? Pa_GetHostApiInfo(api) : nullptr;
    if (!apiInfo) {
        return {};
    }
    const PaDeviceIndex index =
        direction == Direction::Input ? apiInfo->defaultInputDevice : apiInfo->defaultOutputDevice;
    const PaDeviceInfo *info = index >= 0 ? AlsaDevice(index) : nullptr;
    return info && info->name ? info->name : "";
}

std::vector<int> PortAudioBackend::supportedRates(const std::string &deviceName,
                                                  Direction direction) {
    std::lock_guard<std::mutex> hold(paMutex);
    if (!EnsureInitializedLocked()) {
        return {};
    }
    const auto key = std::make_pair(deviceName, static_cast<int>(direction));
    auto cached = rateCache_.find(key);
    if (cached != rateCache_.end()) {
        return cached->second;
    }
    const int index = FindDeviceLocked(deviceName, direction);
    if (index < 0) {
        return {};
    }
    const PaDeviceInfo *info = Pa_GetDeviceInfo(index);
    PaStreamParameters params{};
    params.device = index;
    params.channelCount = std::min(2, MaxChannels(info, direction));
    params.sampleFormat = paInt32;
    params.suggestedLatency = direction == Direction::Input ? info->defaultLowInputLatency
                                                            : info->defaultLowOutputLatency;
    std::vector<int> rates;
    for (int rate : kProbeRatesHz) {
        const PaError result =
            Pa_IsFormatSupported(direction == Direction::Input ? &params : nullptr,
                                 direction == Direction::Output ? &params : nullptr, rate);
        if (result == paFormatIsSupported) {
            rates.push_back(rate);
        }
    }
    rateCache_[key] = rates;
    return rates;
}

std::unique_ptr<AudioStream> PortAudioBackend::open(const StreamRequest &request,
                                                    StreamHandler *handler, std::string *error) {
    std::lock_guard<std::mutex> hold(paMutex);
    auto fail = [&](const char *text) {
        if (error) {
            *error = text;
        }
        return nullptr;
    };
    if (!EnsureInitializedLocked()) {
        return fail("PortAudio could not start");
    }
    if (request.channelsPerFrame < 1 || request.framesPerBuffer < 1 || request.rateHz < 1 ||
        !handler) {
        return fail("bad stream request");
    }
    const int index = FindDeviceLocked(request.deviceName, request.direction);
    if (index < 0) {
        return fail("no such device");
    }
    const int deviceChannels =
        std::min(request.channelsPerFrame, MaxChannels(Pa_GetDeviceInfo(index), request.direction));
    auto stream = std::make_unique<Stream>(this, request.direction, handler);
    if (!stream->Open(index, deviceChannels, request.channelsPerFrame, request.rateHz,
                      request.framesPerBuffer, error)) {
        return nullptr;
    }
    ++openStreams_;
    return stream;
}

int PortAudioBackend::addChangeListener(ChangeListener listener) {
    const int id = listeners_.add(std::move(listener));
    std::lock_guard<std::mutex> hold(watchMutex_);
    if (!watch_) {
        watch_ =
            std::make_unique<DeviceWatch>(watchFolder_, debounce_, [this] { OnDevicesChanged(); });
    }
    return id;
}

void PortAudioBackend::removeChangeListener(int id) { listeners_.remove(id); }

void PortAudioBackend::refresh() {
    std::lock_guard<std::mutex> hold(paMutex);
    if (openStreams_ == 0) {
        RescanLocked();
    } else {
        rescanPending_ = true;
    }
}

void PortAudioBackend::OnDevicesChanged() {
    {
        std::lock_guard<std::mutex> hold(paMutex);
        if (openStreams_ > 0) {
            // Terminating PortAudio would close the streams that are on air.
            rescanPending_ = true;
            notifyPending_ = true;
            return;
        }
        RescanLocked();
    }
    listeners_.notify();
}

void PortAudioBackend::StreamClosed() {
    bool notify = false;
    {
        std::lock_guard<std::mutex> hold(paMutex);
        --openStreams_;
        if (openStreams_ == 0 && rescanPending_) {
            rescanPending_ = false;
            RescanLocked();
            notify = notifyPending_;
            notifyPending_ = false;
        }
    }
    if (notify) {
        listeners_.notify();
    }
}

} // namespace orviaudio

#include "platform/audio/VirtualAudioBackend.h"

#include "platform/audio/ChannelAdapter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace orviaudio {

namespace {
// Two seconds at 48 kHz: more than any test plays, small enough for many channels.
constexpr size_t kDefaultCaptureFrames = 2 * 48000;
} // namespace

struct VirtualAudioBackend::Device {
    VirtualDeviceSetup setup;
    SignalSetup signal;
    std::atomic<bool> vanished{false};

    std::mutex captureMutex;
    std::vector<int32_t> capture; // preallocated to the capacity when the first output opens
    size_t capturedFrames = 0;
    size_t droppedFrames = 0;

    std::atomic<long> inputBlocks{0};
    std::atomic<long> outputBlocks{0};
    // The most a real-time stream's block came after its deadline (it then
    // runs the blocks it missed back to back), in microseconds.
    std::atomic<long> inputLateUs{0};
    std::atomic<long> outputLateUs{0};

    // The device's one clock when its streams share it (inputLagFrames >= 0):
    // taken at the first start of any of its streams.
    std::mutex clockMutex;
    bool clockStarted = false;
    std::chrono::steady_clock::time_point clockStart;
    std::chrono::steady_clock::time_point ClockStart() {
        std::lock_guard<std::mutex> hold(clockMutex);
        if (!clockStarted) {
            clockStarted = true;
            clockStart = std::chrono::steady_clock::now();
        }
        return clockStart;
    }

    int channels(Direction direction) const {
        const auto &buffers =
            direction == Direction::Input ? setup.inputBuffers : setup.outputBuffers;
        int total = 0;
        for (int n : buffers) {
            total += n;
        }
        return total;
    }
};

// Threads: made, started, stopped and destroyed on the test's thread; the
// handler runs on runThread_ (real time) or inside pump (manual).
class VirtualAudioBackend::Stream final : public AudioStream {
  public:
    Stream(VirtualAudioBackend *backend, std::shared_ptr<Device> device, Direction direction,
           int clientChannels, int rateHz, int blockFrames, StreamHandler *handler,
           SignalSource source)
        : backend_(backend), device_(std::move(device)), direction_(direction), rateHz_(rateHz),
          blockFrames_(blockFrames), handler_(handler), source_(std::move(source)) {
        totalChannels_ = device_->channels(direction);
        clientChannels_ = clientChannels;
        adapter_.configure(totalChannels_, clientChannels, blockFrames);
        block_.assign(static_cast<size_t>(blockFrames) * totalChannels_, 0);
    }
    ~Stream() override {
        stop();
        backend_->unregister(this);
    }

    bool start(std::string *) override {
        if (backend_->clock_ == VirtualClock::Manual) {
            std::lock_guard<std::mutex> hold(backend_->streamsMutex_);
            started_ = true;
            return true;
        }
        if (runThread_.joinable()) {
            return true;
        }
        {
            std::lock_guard<std::mutex> hold(runMutex_);
            stopRequested_ = false;
        }
        started_ = true;
        runThread_ = std::thread([this] { RunRealTime(); });
        return true;
    }

    void stop() override {
        if (backend_->clock_ == VirtualClock::Manual) {
            std::lock_guard<std::mutex> hold(backend_->streamsMutex_);
            started_ = false;
            return;
        }
        {
            std::lock_guard<std::mutex> hold(runMutex_);
            stopRequested_ = true;
        }
        wake_.notify_all();
        if (runThread_.joinable()) {
            runThread_.join();
        }
        started_ = false;
    }

    int rateHz() const override { return rateHz_; }
    int blockFrames() const override { return blockFrames_; }
    int deviceChannels() const override { return std::min(totalChannels_, clientChannels_); }

    Direction direction() const { return direction_; }
    bool started() const { return started_; }

    // Manual clock, under the backend's streamsMutex_.
    void Advance(int frames) {
        pendingFrames_ += frames;
        while (pendingFrames_ >= blockFrames_) {
            pendingFrames_ -= blockFrames_;
            if (!device_->vanished) {
                RunBlock();
            }
        }
    }

  private:
    void RunRealTime() {
        using Clock = std::chrono::steady_clock;
        const auto period = [this](int64_t frames) {
            return std::chrono::nanoseconds(frames * int64_t(1000000000) / rateHz_);
        };
        auto begin = Clock::now();
        int64_t blocks = 0;
        const int lag = device_->setup.inputLagFrames;
        if (lag >= 0) {
            // On the device's clock: the next of its block deadlines, the
            // input's shifted by the lag.
            begin = device_->ClockStart() + period(direction_ == Direction::Input ? lag : 0);
            const auto now = Clock::now();
            if (now > begin) {
                blocks = (now - begin) / period(blockFrames_);
            }
        }
        std::unique_lock<std::mutex> lock(runMutex_);
        while (!stopRequested_) {
            ++blocks;
            const auto due = begin + period(blocks * blockFrames_);
            if (wake_.wait_until(lock, due, [this] { return stopRequested_; })) {
                break;
            }
            if (device_->vanished) {
                wake_.wait(lock, [this] { return stopRequested_; });
                break;
            }
            const long lateUs = static_cast<long>(
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - due).count());
            std::atomic<long> &worst =
                direction_ == Direction::Input ? device_->inputLateUs : device_->outputLateUs;
            if (lateUs > worst.load(std::memory_order_relaxed)) {
                worst.store(lateUs, std::memory_order_relaxed);
            }
            lock.unlock();
            RunBlock();
            lock.lock();
        }
    }

    void RunBlock() {
        if (direction_ == Direction::Input) {
            source_.render(block_.data(), blockFrames_, totalChannels_);
            adapter_.deliverInput(handler_, block_.data(), blockFrames_);
            device_->inputBlocks.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        adapter_.fetchOutput(handler_, block_.data(), blockFrames_);
        device_->outputBlocks.fetch_add(1, std::memory_order_relaxed);
        std::lock_guard<std::mutex> hold(device_->captureMutex);
        const size_t capacityFrames = device_->capture.size() / static_cast<size_t>(totalChannels_);
        const size_t room = capacityFrames - device_->capturedFrames;
        const size_t n = std::min(room, static_cast<size_t>(blockFrames_));
        std::copy(block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(n * totalChannels_),
                  device_->capture.begin() +
                      static_cast<std::ptrdiff_t>(device_->capturedFrames * totalChannels_));
        device_->capturedFrames += n;
        device_->droppedFrames += static_cast<size_t>(blockFrames_) - n;
    }

    VirtualAudioBackend *backend_;
    std::shared_ptr<Device> device_;
    Direction direction_;
    int rateHz_;
    int blockFrames_;
    int totalChannels_ = 0;
    int clientChannels_ = 0;
    StreamHandler *handler_;
    SignalSource source_;
    ChannelAdapter adapter_;
    std::vector<int32_t> block_; // one device block, all the device's channels
    int pendingFrames_ = 0;
    std::atomic<bool> started_{false};

    std::mutex runMutex_;
    std::condition_variable wake_;
    bool stopRequested_ = false;
    std::thread runThread_;
};

VirtualAudioBackend::VirtualAudioBackend(VirtualClock clock)
    : clock_(clock), captureCapacityFrames_(kDefaultCaptureFrames) {}

VirtualAudioBackend::~VirtualAudioBackend() = default;

void VirtualAudioBackend::addDevice(const VirtualDeviceSetup &setup) {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        auto device = std::make_shared<Device>();
        device->setup = setup;
        devices_.push_back(std::move(device));
    }
    notifyFromOwnThread();
}

void VirtualAudioBackend::removeDevice(const std::string &name) {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        auto it = std::find_if(devices_.begin(), devices_.end(),
                               [&](const auto &d) { return d->setup.name == name; });
        if (it == devices_.end()) {
            return;
        }
        (*it)->vanished = true;
        devices_.erase(it);
    }
    notifyFromOwnThread();
}

void VirtualAudioBackend::setDefaultDevice(Direction direction, const std::string &name) {
    std::lock_guard<std::mutex> hold(mutex_);
    (direction == Direction::Input ? defaultInput_ : defaultOutput_) = name;
}

void VirtualAudioBackend::setInputSignal(const std::string &device, const SignalSetup &signal) {
    if (auto d = findDevice(device)) {
        std::lock_guard<std::mutex> hold(mutex_);
        d->signal = signal;
    }
}

void VirtualAudioBackend::setVanished(const std::string &device, bool vanished) {
    if (auto d = findDevice(device)) {
        d->vanished = vanished;
    }
}

void VirtualAudioBackend::setCaptureCapacity(size_t frames) {
    std::lock_guard<std::mutex> hold(mutex_);
    captureCapacityFrames_ = frames;
}

std::vector<int32_t> VirtualAudioBackend::captured(const std::string &device, int *channels) {
    auto d = findDevice(device);
    if (!d) {
        return {};
    }
    const int n = d->channels(Direction::Output);
    if (channels) {
        *channels = n;
    }
    std::lock_guard<std::mutex> hold(d->captureMutex);
    return std::vector<int32_t>(d->capture.begin(),
                                d->capture.begin() +
                                    static_cast<std::ptrdiff_t>(d->capturedFrames * n));
}

size_t VirtualAudioBackend::droppedCaptureFrames(const std::string &device) {
    auto d = findDevice(device);
    if (!d) {
        return 0;
    }
    std::lock_guard<std::mutex> hold(d->captureMutex);
    return d->droppedFrames;
}

long VirtualAudioBackend::blocksRun(const std::string &device, Direction direction) {
    auto d = findDevice(device);
    if (!d) {
        return 0;
    }
    return (direction == Direction::Input ? d->inputBlocks : d->outputBlocks).load();
}

double VirtualAudioBackend::worstLateMs(const std::string &device, Direction direction) {
    auto d = findDevice(device);
    if (!d) {
        return 0;
    }
    return (direction == Direction::Input ? d->inputLateUs : d->outputLateUs).load() / 1000.0;
}

bool VirtualAudioBackend::writeCapturedWav(const std::string &device, const std::string &path,
                                           int rateHz, std::string *error) {
    WavAudio audio;
    audio.rateHz = rateHz;
    audio.samples = captured(device, &audio.channels);
    return WriteWavFile(path, audio, error);
}

void VirtualAudioBackend::pump(int frames) {
    if (clock_ != VirtualClock::Manual || frames <= 0) {
        return;
    }
    std::lock_guard<std::mutex> hold(streamsMutex_);
    for (Direction direction : {Direction::Input, Direction::Output}) {
        for (Stream *stream : streams_) {
            if (stream->started() && stream->direction() == direction) {
                stream->Advance(frames);
            }
        }
    }
}

int VirtualAudioBackend::openStreamCount() {
    std::lock_guard<std::mutex> hold(streamsMutex_);
    return static_cast<int>(streams_.size());
}

int VirtualAudioBackend::startedStreamCount() {
    std::lock_guard<std::mutex> hold(streamsMutex_);
    return static_cast<int>(
        std::count_if(streams_.begin(), streams_.end(), [](Stream *s) { return s->started(); }));
}

void VirtualAudioBackend::setDeviceListReadable(bool readable) {
    std::lock_guard<std::mutex> hold(mutex_);
    listReadable_ = readable;
}

bool VirtualAudioBackend::deviceNames(Direction direction, std::vector<std::string> *names) {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        if (!listReadable_) {
            names->clear();
            return false;
        }
    }
    return AudioBackend::deviceNames(direction, names);
}

std::string VirtualAudioBackend::driverName() { return "Virtual"; }

std::vector<DeviceInfo> VirtualAudioBackend::devices(Direction direction) {
    std::lock_guard<std::mutex> hold(mutex_);
    std::vector<DeviceInfo> list;
    if (!listReadable_) {
        return list;
    }
    for (const auto &d : devices_) {
        if (d->channels(direction) == 0) {
            continue;
        }
        DeviceInfo info;
        info.name = d->setup.name;
        if (direction == Direction::Input) {
            info.bufferChannels = d->setup.inputBuffers;
            info.labels = d->setup.inputLabels;
        } else {
            info.bufferChannels = d->setup.outputBuffers;
            info.labels = d->setup.outputLabels;
        }
        info.defaultRateHz = d->setup.defaultRateHz;
        list.push_back(std::move(info));
    }
    return list;
}

std::string VirtualAudioBackend::defaultDevice(Direction direction) {
    std::lock_guard<std::mutex> hold(mutex_);
    return direction == Direction::Input ? defaultInput_ : defaultOutput_;
}

std::vector<int> VirtualAudioBackend::supportedRates(const std::string &deviceName,
                                                     Direction direction) {
    auto d = findDevice(deviceName);
    if (!d || d->channels(direction) == 0) {
        return {};
    }
    return d->setup.ratesHz;
}

std::unique_ptr<AudioStream> VirtualAudioBackend::open(const StreamRequest &request,
                                                       StreamHandler *handler, std::string *error) {
    auto fail = [&](std::string text) {
        if (error) {
            *error = std::move(text);
        }
        return nullptr;
    };
    auto device = findDevice(request.deviceName);
    if (!device || device->channels(request.direction) == 0) {
        return fail("no such device: " + request.deviceName);
    }
    if (device->setup.failOpen) {
        return fail("the device refused to open");
    }
    const auto &rates = device->setup.ratesHz;
    if (std::find(rates.begin(), rates.end(), request.rateHz) == rates.end()) {
        return fail("the device does not run at " + std::to_string(request.rateHz) + " Hz");
    }
    if (request.channelsPerFrame < 1 || request.framesPerBuffer < 1 || !handler) {
        return fail("bad stream request");
    }
    const int blockFrames = std::max(request.framesPerBuffer, device->setup.blockFrames);
    SignalSource source;
    if (request.direction == Direction::Input) {
        SignalSetup signal;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            signal = device->signal;
        }
        if (!source.configure(signal, request.rateHz, error)) {
            return nullptr;
        }
    } else {
        size_t capacity;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            capacity = captureCapacityFrames_;
        }
        std::lock_guard<std::mutex> hold(device->captureMutex);
        if (device->capture.empty()) {
            device->capture.assign(capacity * device->channels(Direction::Output), 0);
        }
    }
    auto stream =
        std::make_unique<Stream>(this, device, request.direction, request.channelsPerFrame,
                                 request.rateHz, blockFrames, handler, std::move(source));
    std::lock_guard<std::mutex> hold(streamsMutex_);
    streams_.push_back(stream.get());
    return stream;
}

int VirtualAudioBackend::addChangeListener(ChangeListener listener) {
    return listeners_.add(std::move(listener));
}

void VirtualAudioBackend::removeChangeListener(int id) { listeners_.remove(id); }

void VirtualAudioBackend::refresh() {}

std::shared_ptr<VirtualAudioBackend::Device>
VirtualAudioBackend::findDevice(const std::string &name) {
    std::lock_guard<std::mutex> hold(mutex_);
    for (const auto &d : devices_) {
        if (d->setup.name == name) {
            return d;
        }
    }
    return nullptr;
}

void VirtualAudioBackend::notifyFromOwnThread() {
    // Like a real system, the notification arrives on a thread of its own.
    std::thread([this] { listeners_.notify(); }).join();
}

void VirtualAudioBackend::unregister(Stream *stream) {
    std::lock_guard<std::mutex> hold(streamsMutex_);
    streams_.erase(std::remove(streams_.begin(), streams_.end(), stream), streams_.end());
}

} // namespace orviaudio

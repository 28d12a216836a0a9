#include "controller/AudioUnits.h"

#include <algorithm>
#include <cstring>

std::atomic<bool> AudioIsOn{false};

namespace {
constexpr int kSampleBytes = 4; // 32-bit samples on both sides
} // namespace

int UnitChannelsPerFrame(const OrviAudioDevice &device) {
    int highest = -1;
    for (int i = 0; i < std::min(2, static_cast<int>(device.channels.size())); ++i) {
        highest = std::max(highest, device.channels[i].index);
    }
    return highest >= 2 ? highest + 1 : 2;
}

AudioUnit::AudioUnit(bool input, const OrviAudioDevice &device, AudioBlockSink *sink)
    : input_(input), device_(device), sink_(sink) {
    channelsPerFrame_ = UnitChannelsPerFrame(device_);
    chosenCount_ = static_cast<int>(device_.channels.size());
    if (chosenCount_ >= 1) {
        firstIndex_ = device_.channels[0].index;
        secondIndex_ = chosenCount_ >= 2 ? device_.channels[1].index : firstIndex_;
    }
    piece_.assign(static_cast<size_t>(kAudioPieceFrames) * 2, 0);
}

AudioUnit::~AudioUnit() {
    if (stream_) {
        stream_->stop();
        stream_.reset();
    }
}

int AudioUnit::rateHz() const { return stream_ ? stream_->rateHz() : 0; }

void AudioUnit::onInput(const int32_t *samples, int frames) { InputCallback(samples, frames); }

void AudioUnit::onOutput(int32_t *samples, int frames) { OutputCallback(samples, frames); }

void AudioUnit::InputCallback(const int32_t *deviceBlock, int frames) {
    const int stride = channelsPerFrame_;
    int32_t *piece = piece_.data();
    for (int done = 0; done < frames;) {
        const int n = std::min(kAudioPieceFrames, frames - done);
        const int32_t *in = deviceBlock + static_cast<size_t>(done) * stride;
        if (chosenCount_ == 1) {
            for (int i = 0; i < n; ++i) {
                piece[i] = in[i * stride + firstIndex_];
            }
            sink_->AudioInputBuffer(piece, n * kSampleBytes, 0);
        } else {
            for (int i = 0; i < n; ++i) {
                piece[2 * i] = in[i * stride + firstIndex_];
                piece[2 * i + 1] = in[i * stride + secondIndex_];
            }
            sink_->AudioInputBuffer(piece, n * kSampleBytes * 2, 0);
        }
        done += n;
    }
}

void AudioUnit::OutputCallback(int32_t *deviceBlock, int frames) {
    const int stride = channelsPerFrame_;
    std::memset(deviceBlock, 0, sizeof(int32_t) * static_cast<size_t>(frames) * stride);
    const int perFrame = chosenCount_ == 1 ? 1 : 2;
    int32_t *piece = piece_.data();
    for (int done = 0; done < frames;) {
        const int n = std::min(kAudioPieceFrames, frames - done);
        const int wantedSamples = n * perFrame;
        int produced = sink_->AudioOutputBuffer(piece, wantedSamples * kSampleBytes);
        produced = std::clamp(produced, 0, wantedSamples * kSampleBytes);
        // What the controller did not produce is silence, not last block's audio.
        const int producedSamples = produced / kSampleBytes;
        std::memset(piece + producedSamples, 0,
                    sizeof(int32_t) * static_cast<size_t>(wantedSamples - producedSamples));
        int32_t *out = deviceBlock + static_cast<size_t>(done) * stride;
        if (perFrame == 1) {
            for (int i = 0; i < n; ++i) {
                out[i * stride + firstIndex_] = piece[i];
            }
        } else {
            for (int i = 0; i < n; ++i) {
                out[i * stride + firstIndex_] = piece[2 * i];
                out[i * stride + secondIndex_] = piece[2 * i + 1];
            }
        }
        done += n;
    }
}

AudioUnits::AudioUnits(AudioBlockSink *sink, orviaudio::AudioBackend *backend)
    : sink_(sink), backend_(backend) {}

AudioUnits::~AudioUnits() {
    AudioOff();
    outputUnit_.reset();
    inputUnit_.reset();
}

orviaudio::AudioBackend &AudioUnits::Backend() {
    return backend_ ? *backend_ : orviaudio::ProcessAudioBackend();
}

std::unique_ptr<AudioUnit> AudioUnits::createOutputUnitForInput(bool input, const initlive &config,
                                                                const OrviAudioDevice &device,
                                                                int) {
    lastError_.clear();
    auto fail = [this](std::string reason) {
        lastError_ = std::move(reason);
        return nullptr;
    };
    auto unit = std::make_unique<AudioUnit>(input, device, sink_);
    if (device.channels.isEmpty()) {
        return fail("no channel chosen");
    }
    for (int i = 0; i < std::min(2, static_cast<int>(device.channels.size())); ++i) {
        if (device.channels[i].index < 0) {
            return fail("a chosen channel has no number");
        }
    }

    orviaudio::AudioBackend &backend = Backend();
    const auto direction = input ? orviaudio::Direction::Input : orviaudio::Direction::Output;
    // The full name is the identity: compared exactly, never cut.
    std::string name;
    if (device.name != QLatin1String(kSystemDefaultDeviceName)) {
        const std::string wanted = device.name.toStdString();
        for (const auto &listed : backend.devices(direction)) {
            if (listed.name == wanted) {
                name = listed.name;
                break;
            }
        }
    }
    if (name.empty()) {
        name = backend.defaultDevice(direction);
        if (name.empty()) {
            return fail("no default device");
        }
    }

    const int wantedRateHz = input ? config.audiorate : config.outrate;
    if (wantedRateHz < 1) {
        return fail("no sample rate");
    }
    orviaudio::StreamRequest request;
    request.direction = direction;
    request.deviceName = name;
    request.channelsPerFrame = unit->channelsPerFrame();
    request.rateHz = wantedRateHz;
    request.framesPerBuffer = kAudioPieceFrames;
    std::string error;
    auto stream = backend.open(request, unit.get(), &error);
    if (!stream) {
        return fail(name + ": " + error);
    }
    // The engine runs at the wanted rate; a device at any other would play
    // everything at the wrong speed.
    if (stream->rateHz() != wantedRateHz) {
        return fail(name + ": runs at " + std::to_string(stream->rateHz()) + " Hz, not " +
                    std::to_string(wantedRateHz));
    }
    unit->stream_ = std::move(stream);
    unit->deviceName_ = name;
    return unit;
}

int AudioUnits::AudioOn(const OrviAudioDevice &inputDevice, const OrviAudioDevice &outputDevice,
                        initlive *config, int *inputChannels) {
    if (AudioIsOn) {
        return 0;
    }
    outputUnit_.reset();
    inputUnit_.reset();
    inputUnit_ = createOutputUnitForInput(true, *config, inputDevice, 0);
    *inputChannels = static_cast<int>(inputDevice.channels.size());
    if (!inputUnit_) {
        return 1;
    }
    outputUnit_ = createOutputUnitForInput(false, *config, outputDevice, 0);
    config->outchannels = static_cast<int>(outputDevice.channels.size());
    if (!outputUnit_) {
        inputUnit_.reset();
        return 1;
    }
    std::string error;
    if (!outputUnit_->stream_->start(&error) || !inputUnit_->stream_->start(&error)) {
        lastError_ = "cannot start: " + error;
        outputUnit_.reset();
        inputUnit_.reset();
        return 1;
    }
    AudioIsOn = true;
    return 0;
}

bool AudioUnits::AudioOff() {
    if (!AudioIsOn) {
        return false;
    }
    AudioIsOn = false;
    outputUnit_.reset();
    inputUnit_.reset();
    return true;
}

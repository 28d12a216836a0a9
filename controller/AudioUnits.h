// The controller's two audio units: one input and one output stream, each
// bound to the device and channels the user chose, with the callbacks that
// carry blocks between the devices and the controller.
#pragma once

#include "controller/AudioBlockSink.h"
#include "engine/base/initlive.h"
#include "platform/audio/AudioDevice.h"
#include "settings/OrviAudioDevice.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Set while the units run: set last by AudioOn, cleared first by AudioOff, so
// the controller's audio entry points stop using the engine before the
// units go. Read from every audio thread.
extern std::atomic<bool> AudioIsOn;

// The most frames handed to the controller in one call; a longer device
// block goes over as consecutive pieces. The engine's blocks are built
// around it, and the scratch buffers stay this small whatever the device
// demands.
constexpr int kAudioPieceFrames = 256;

// Channels per frame of a unit's client format: 2, or the highest index
// among the first two chosen channels plus 1 when that index is 2 or more.
int UnitChannelsPerFrame(const OrviAudioDevice &device);

// One direction's unit. Threads: made, started and disposed on the GUI
// thread; InputCallback or OutputCallback on its stream's thread.
class AudioUnit final : private orviaudio::StreamHandler {
  public:
    AudioUnit(bool input, const OrviAudioDevice &device, AudioBlockSink *sink);
    ~AudioUnit() override; // stops the stream: no callback runs once it returns

    bool isInput() const { return input_; }
    // The chosen device and channels the callbacks map (copied at creation).
    const OrviAudioDevice &device() const { return device_; }
    int channelsPerFrame() const { return channelsPerFrame_; }
    int chosenChannels() const { return chosenCount_; }
    int rateHz() const;
    const std::string &deviceName() const { return deviceName_; }

    // Hands a device block of `frames` frames (channelsPerFrame() samples
    // each) to the sink in pieces of at most kAudioPieceFrames: the one
    // chosen channel as mono, or the first two chosen channels as stereo.
    void InputCallback(const int32_t *deviceBlock, int frames);
    // Fills a device block: the chosen channels from the sink, in pieces of
    // at most kAudioPieceFrames, every other channel and whatever the sink
    // did not produce silent.
    void OutputCallback(int32_t *deviceBlock, int frames);

  private:
    friend class AudioUnits;
    void onInput(const int32_t *samples, int frames) override;
    void onOutput(int32_t *samples, int frames) override;

    const bool input_;
    const OrviAudioDevice device_;
    AudioBlockSink *const sink_;
    int channelsPerFrame_ = 2;
    int chosenCount_ = 0;
    int firstIndex_ = 0;
    int secondIndex_ = 0;
    std::vector<int32_t> piece_; // the mono or stereo piece exchanged with the sink
    std::string deviceName_;     // the device actually opened
    std::unique_ptr<orviaudio::AudioStream> stream_;
};

// The pair of units a controller owns. Threads: every call on the GUI thread.
class AudioUnits {
  public:
    // backend null: the process backend, looked up at every AudioOn.
    explicit AudioUnits(AudioBlockSink *sink, orviaudio::AudioBackend *backend = nullptr);
    ~AudioUnits(); // switches audio off

    // Starts both units: 0 when audio runs (also when it already ran), 1 on
    // failure, with audio left off. Sets *inputChannels and the
    // configuration's outchannels to the numbers of chosen channels.
    int AudioOn(const OrviAudioDevice &inputDevice, const OrviAudioDevice &outputDevice,
                initlive *config, int *inputChannels);
    // Stops both units; no callback runs once it returns. True when audio
    // was on (the owner then shows the grey LED).
    bool AudioOff();

    // Makes one unit, opened and not started, or null on failure (the
    // reason in lastError()). The fourth argument has no effect.
    std::unique_ptr<AudioUnit> createOutputUnitForInput(bool input, const initlive &config,
                                                        const OrviAudioDevice &device, int);

    AudioUnit *inputUnit() const { return inputUnit_.get(); }
    AudioUnit *outputUnit() const { return outputUnit_.get(); }
    const std::string &lastError() const { return lastError_; }

  private:
    orviaudio::AudioBackend &Backend();

    AudioBlockSink *const sink_;
    orviaudio::AudioBackend *const backend_;
    std::unique_ptr<AudioUnit> inputUnit_;
    std::unique_ptr<AudioUnit> outputUnit_;
    std::string lastError_;
};

// Generated input of the virtual device.
#pragma once

#include "platform/audio/WavFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orviaudio {

enum class SignalKind { Silence, Sine, Noise, Impulses, WavFile, Custom };

struct SignalSetup {
    SignalKind kind = SignalKind::Silence;
    double frequencyHz = 1000.0; // Sine
    double amplitude = 0.5;      // Sine, Noise and Impulses; 1.0 is full scale
    uint32_t seed = 1;           // Noise; the same seed gives the same noise
    int periodFrames = 4800;     // Impulses: one single-frame impulse every period
    std::string wavPath;         // WavFile: played in a loop; channel c takes file channel c mod n
    // Custom: writes frames x channels samples starting at the stream's
    // frame position firstFrame. Runs on the device thread.
    std::function<void(int32_t *samples, int frames, int channels, int64_t firstFrame)> custom;
};

// One stream's generator. Threads: made on the opening thread, rendered on
// the device thread; render never allocates.
class SignalSource {
  public:
    // Fails only for an unreadable WAV file, with the reason in *error.
    bool configure(const SignalSetup &setup, int rateHz, std::string *error);
    void render(int32_t *samples, int frames, int channels);

  private:
    SignalSetup setup_;
    int rateHz_ = 48000;
    int64_t position_ = 0; // frames rendered so far
    uint32_t noiseState_ = 1;
    std::shared_ptr<const WavAudio> wav_;
};

} // namespace orviaudio

// The audio device layer the controller runs its units on.
//
// Devices are listed per direction in a stable order. A device's full UTF-8
// name is its identity: callers compare it exactly and never cut it. Streams
// carry interleaved 32-bit signed samples with the audio in the high bits.
//
// Threads: listing, opening, starting and stopping may be called from any one
// thread at a time per stream (the GUI thread in the application); a stream's
// handler runs on that stream's own thread (or on the pumping thread of a
// manually clocked virtual device); change listeners run on a notification
// thread of the backend.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orviaudio {

enum class Direction { Input = 0, Output = 1 };

// Blocks the units ask for: short enough for a live voice path (5.3 ms at
// 48 kHz), long enough that a laptop keeps up.
constexpr int kDefaultFramesPerBuffer = 256;

// What a device tells about one of its channels.
struct ChannelLabel {
    bool readable = true; // false: the device could not report this channel's name
    std::string name;     // may be empty
};

struct DeviceInfo {
    std::string name;                 // full UTF-8 name, the device's identity
    std::vector<int> bufferChannels;  // channel count of each buffer, in order
    std::vector<ChannelLabel> labels; // per channel over all buffers; missing ones are empty
    int defaultRateHz = 0;

    int channelCount() const;
    ChannelLabel label(int channel) const;
};

struct StreamRequest {
    Direction direction = Direction::Input;
    std::string deviceName;   // exact name of a listed device
    int channelsPerFrame = 2; // the client's format
    int rateHz = 48000;
    int framesPerBuffer = kDefaultFramesPerBuffer;
};

// Receives a stream's blocks, on the stream's thread. Never allocate, block
// or log in here.
class StreamHandler {
  public:
    virtual ~StreamHandler() = default;
    // `samples` holds frames x channelsPerFrame samples.
    virtual void onInput(const int32_t *samples, int frames);
    // Fills frames x channelsPerFrame samples; the block arrives zeroed.
    virtual void onOutput(int32_t *samples, int frames);
};

// An open stream. A device with fewer channels than the client format opens
// with its own count: missing input channels arrive silent, extra output
// channels are dropped.
class AudioStream {
  public:
    virtual ~AudioStream() = default; // stops when running, then closes
    virtual bool start(std::string *error) = 0;
    // Returns only after the last handler call has returned; at once when the
    // device has vanished.
    virtual void stop() = 0;
    virtual int rateHz() const = 0;         // the rate the device runs at
    virtual int blockFrames() const = 0;    // the largest block a handler call gets
    virtual int deviceChannels() const = 0; // channels opened on the device
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // The host API the devices come from ("ALSA", "Virtual").
    virtual std::string driverName() = 0;
    virtual std::vector<DeviceInfo> devices(Direction direction) = 0;
    // The full names of the devices listed in that direction, in order;
    // false, with *names empty, when the device list cannot be read.
    virtual bool deviceNames(Direction direction, std::vector<std::string> *names);
    // The name of the system's default device, empty when there is none.
    virtual std::string defaultDevice(Direction direction) = 0;
    // Rates the device runs at, probed on request.
    virtual std::vector<int> supportedRates(const std::string &deviceName, Direction direction) = 0;
    // Opens at exactly the requested rate or fails with a reason in *error.
    // The handler must outlive the stream.
    virtual std::unique_ptr<AudioStream> open(const StreamRequest &request, StreamHandler *handler,
                                              std::string *error) = 0;

    // Called after the device list changed, on a thread of the backend.
    using ChangeListener = std::function<void()>;
    virtual int addChangeListener(ChangeListener listener) = 0;
    // No call of that listener runs once this returns; never call it from
    // inside a listener.
    virtual void removeChangeListener(int id) = 0;
    // Reads the device list anew (later, when streams are open).
    virtual void refresh() = 0;
};

// The backend of this process: PortAudio unless a test or a test tool set
// another one first. The application never sets it.
AudioBackend &ProcessAudioBackend();
void SetProcessAudioBackend(std::shared_ptr<AudioBackend> backend);

} // namespace orviaudio

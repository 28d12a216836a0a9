// A virtual audio device for tests and test tools: devices described in
// code, generated input, captured output, and either a real-time clock or a
// manual one that tests drive faster than real time. Tests set it as the
// process backend before first use; the application never does.
#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/audio/ChangeListeners.h"
#include "platform/audio/SignalSource.h"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orviaudio {

struct VirtualDeviceSetup {
    std::string name;
    std::vector<int> inputBuffers;         // channel count of each input buffer; empty: no input
    std::vector<int> outputBuffers;        // likewise for output
    std::vector<ChannelLabel> inputLabels; // per channel; missing ones are empty
    std::vector<ChannelLabel> outputLabels;
    std::vector<int> ratesHz{44100, 48000}; // what it runs at; other rates fail to open
    int defaultRateHz = 48000;
    // The block the device calls back with; larger than the 256 frames asked
    // for, it acts as a device that demands more.
    int blockFrames = kDefaultFramesPerBuffer;
    bool failOpen = false; // every open fails
    // Real-time clock: how the device's input and output threads stand to
    // each other. Below 0 each stream is paced from its own start, so they
    // fall into whatever phase their starts give. From 0 on both run on the
    // device's one clock, an input block that many frames after each output
    // block: 0 puts the two callbacks at the same moment, as on a sound card
    // whose input and output interrupts coincide.
    int inputLagFrames = -1;
};

enum class VirtualClock {
    RealTime, // each started stream has its own thread, paced on monotonic deadlines
    Manual,   // nothing runs until pump()
};

// Threads: configuration, listing, opening and pump from the test's thread;
// real-time streams call their handlers on their own threads; change
// listeners run on a short-lived notification thread that addDevice and
// removeDevice start and join.
class VirtualAudioBackend : public AudioBackend {
  public:
    explicit VirtualAudioBackend(VirtualClock clock = VirtualClock::Manual);
    ~VirtualAudioBackend() override; // every stream must be closed first

    // Both fire the change listeners once and return after they ran. A
    // removed device's open streams stop calling back.
    void addDevice(const VirtualDeviceSetup &setup);
    void removeDevice(const std::string &name);
    void setDefaultDevice(Direction direction, const std::string &name);
    // The input of that device's streams opened from now on (silence until set).
    void setInputSignal(const std::string &device, const SignalSetup &signal);
    // A vanished device keeps its streams open, but they stop calling back.
    void setVanished(const std::string &device, bool vanished);
    // An unreadable device list: devices() is empty and deviceNames fails.
    void setDeviceListReadable(bool readable);

    // Output is captured per device from its first block on, with the
    // device's full output channel count per frame; frames beyond the
    // capacity (default 2 s at 48 kHz, preallocated when the device first
    // opens for output, so set it before) are dropped and counted.
    void setCaptureCapacity(size_t frames);
    std::vector<int32_t> captured(const std::string &device, int *channels = nullptr);
    size_t droppedCaptureFrames(const std::string &device);
    // Blocks the device's streams of that direction have run.
    long blocksRun(const std::string &device, Direction direction);
    // The most a block of the device's real-time streams of that direction
    // came after its deadline (a thread held up on a busy machine).
    double worstLateMs(const std::string &device, Direction direction);
    bool writeCapturedWav(const std::string &device, const std::string &path, int rateHz,
                          std::string *error);

    // Manual clock only: runs `frames` frames of every started stream on the
    // caller's thread, all inputs first, then all outputs, in the devices'
    // own blocks; frames short of a whole block wait for the next pump.
    void pump(int frames);

    int openStreamCount();    // open streams (started or not)
    int startedStreamCount(); // streams calling back

    std::string driverName() override;
    std::vector<DeviceInfo> devices(Direction direction) override;
    bool deviceNames(Direction direction, std::vector<std::string> *names) override;
    std::string defaultDevice(Direction direction) override;
    std::vector<int> supportedRates(const std::string &deviceName, Direction direction) override;
    std::unique_ptr<AudioStream> open(const StreamRequest &request, StreamHandler *handler,
                                      std::string *error) override;
    int addChangeListener(ChangeListener listener) override;
    void removeChangeListener(int id) override;
    void refresh() override;

  private:
    struct Device;
    class Stream;
    friend class Stream;

    std::shared_ptr<Device> findDevice(const std::string &name);
    void notifyFromOwnThread();
    void unregister(Stream *stream);

    const VirtualClock clock_;
    std::mutex mutex_; // devices, defaults, list readability and the capture capacity
    std::vector<std::shared_ptr<Device>> devices_;
    std::string defaultInput_;
    std::string defaultOutput_;
    bool listReadable_ = true;
    size_t captureCapacityFrames_;
    // Held while pump runs handlers, so a manual stream's stop waits for them.
    std::mutex streamsMutex_;
    std::vector<Stream *> streams_;
    ChangeListeners listeners_;
};

} // namespace orviaudio

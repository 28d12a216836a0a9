// The audio device layer over PortAudio's ALSA host API.
//
// Every PortAudio call is made under one process-wide mutex that the stream
// callbacks never take. Device changes come from a watch on /dev/snd; after
// one settles the device list is read anew (PortAudio is terminated and
// initialised again), at once when no stream is open, otherwise when the last
// one closes, and then the change listeners run.
#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/audio/ChangeListeners.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace orviaudio {

class DeviceWatch;

// Threads: every public call from any thread (the GUI thread in the
// application); stream callbacks on PortAudio's stream threads; change
// listeners on the device watch's thread, or on the thread that closes the
// last open stream when a change waited for it. One instance per process.
class PortAudioBackend : public AudioBackend {
  public:
    // A hot-plugged card adds its nodes over a few hundred milliseconds.
    static constexpr std::chrono::milliseconds kDefaultDebounce{500};

    explicit PortAudioBackend(std::string watchFolder = "/dev/snd",
                              std::chrono::milliseconds debounce = kDefaultDebounce);
    ~PortAudioBackend() override; // every stream must be closed first

    std::string driverName() override;
    std::vector<DeviceInfo> devices(Direction direction) override;
    // False when PortAudio cannot start.
    bool deviceNames(Direction direction, std::vector<std::string> *names) override;
    std::string defaultDevice(Direction direction) override;
    std::vector<int> supportedRates(const std::string &deviceName, Direction direction) override;
    std::unique_ptr<AudioStream> open(const StreamRequest &request, StreamHandler *handler,
                                      std::string *error) override;
    int addChangeListener(ChangeListener listener) override;
    void removeChangeListener(int id) override;
    void refresh() override;

  private:
    class Stream;
    friend class Stream;

    bool EnsureInitializedLocked();
    void RescanLocked();
    // The PortAudio index of the named ALSA device in that direction, or -1.
    int FindDeviceLocked(const std::string &name, Direction direction);
    void OnDevicesChanged();
    void StreamClosed();

    std::string watchFolder_;
    std::chrono::milliseconds debounce_;
    bool initialized_ = false;
    int openStreams_ = 0;
    bool rescanPending_ = false;
    bool notifyPending_ = false;
    std::map<std::pair<std::string, int>, std::vector<int>> rateCache_;
    ChangeListeners listeners_;
    std::mutex watchMutex_;
    std::unique_ptr<DeviceWatch> watch_;
};

} // namespace orviaudio

// The registry of device-list change listeners that both backends share.
#pragma once

#include "platform/audio/AudioDevice.h"

#include <map>
#include <mutex>

namespace orviaudio {

// Threads: add and remove from any thread; notify on the backend's
// notification thread. Removal waits for a running notification to end.
class ChangeListeners {
  public:
    int add(AudioBackend::ChangeListener listener);
    void remove(int id);
    void notify();
    bool empty();

  private:
    std::mutex mutex_; // held while listeners run, so removal waits for them
    std::map<int, AudioBackend::ChangeListener> listeners_;
    int nextId_ = 1;
};

} // namespace orviaudio

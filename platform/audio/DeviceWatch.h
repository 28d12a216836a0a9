// Watches the folder where the kernel adds and removes sound device nodes
// (/dev/snd) and reports a settled change once the nodes stop changing.
//
// The kernel creates and deletes these nodes on every card hot-plug, so the
// watch sees exactly what changes the ALSA device list, at no idle cost.
// While the folder does not exist its parent is watched for it to appear.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace orviaudio {

// Threads: constructed and destroyed on any one thread; onChange runs on the
// watch's own thread. The destructor stops that thread and waits for it.
class DeviceWatch {
  public:
    DeviceWatch(std::string folder, std::chrono::milliseconds debounce,
                std::function<void()> onChange);
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch &) = delete;
    DeviceWatch &operator=(const DeviceWatch &) = delete;

    // False when inotify could not be set up; no change is reported then.
    bool active() const { return inotifyFd_ >= 0; }

  private:
    void Run();
    void WatchFolderOrParent();

    const std::string folder_;
    const std::chrono::milliseconds debounce_;
    const std::function<void()> onChange_;
    int inotifyFd_ = -1;
    int stopFd_ = -1; // eventfd that ends Run
    int folderWatch_ = -1;
    int parentWatch_ = -1;
    std::thread thread_;
};

} // namespace orviaudio

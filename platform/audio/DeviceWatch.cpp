#include "platform/audio/DeviceWatch.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace orviaudio {

namespace {
constexpr uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t kParentEvents = IN_CREATE | IN_MOVED_TO;

std::string ParentOf(const std::string &path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string &path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

DeviceWatch::DeviceWatch(std::string folder, std::chrono::milliseconds debounce,
                         std::function<void()> onChange)
    : folder_(std::move(folder)), debounce_(debounce), onChange_(std::move(onChange)) {
    inotifyFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    stopFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (inotifyFd_ < 0 || stopFd_ < 0) {
        if (inotifyFd_ >= 0) {
            close(inotifyFd_);
        }
        inotifyFd_ = -1;
        return;
    }
    WatchFolderOrParent();
    thread_ = std::thread([this] { Run(); });
}

DeviceWatch::~DeviceWatch() {
    if (thread_.joinable()) {
        const uint64_t one = 1;
        (void)!write(stopFd_, &one, sizeof(one));
        thread_.join();
    }
    if (inotifyFd_ >= 0) {
        close(inotifyFd_);
    }
    if (stopFd_ >= 0) {
        close(stopFd_);
    }
}

void DeviceWatch::WatchFolderOrParent() {
    folderWatch_ = inotify_add_watch(inotifyFd_, folder_.c_str(), kFolderEvents | IN_ONLYDIR);
    if (folderWatch_ >= 0) {
        if (parentWatch_ >= 0) {
            inotify_rm_watch(inotifyFd_, parentWatch_);
            parentWatch_ = -1;
        }
        return;
    }
    if (parentWatch_ < 0) {
        parentWatch_ = inotify_add_watch(inotifyFd_, ParentOf(folder_).c_str(), kParentEvents);
        // The folder may have appeared before the parent was watched.
        folderWatch_ = inotify_add_watch(inotifyFd_, folder_.c_str(), kFolderEvents | IN_ONLYDIR);
        if (folderWatch_ >= 0 && parentWatch_ >= 0) {
            inotify_rm_watch(inotifyFd_, parentWatch_);
            parentWatch_ = -1;
        }
    }
}

void DeviceWatch::Run() {
    using Clock = std::chrono::steady_clock;
    const std::string base = BaseName(folder_);
    bool pending = false;
    Clock::time_point settleAt{};
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        int timeoutMs = -1;
        if (pending) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(settleAt - Clock::now());
            timeoutMs = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        pollfd fds[2] = {{inotifyFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        const int ready = poll(fds, 2, timeoutMs);
        if (ready < 0 && errno != EINTR) {
            return;
        }
        if (fds[1].revents != 0) {
            return;
        }
        if (ready == 0) {
            if (pending && Clock::now() >= settleAt) {
                pending = false;
                onChange_();
            }
            continue;
        }
        if ((fds[0].revents & POLLIN) == 0) {
            continue;
        }
        bool changed = false;
        for (;;) {
            const ssize_t n = read(inotifyFd_, buffer, sizeof(buffer));
            if (n <= 0) {
                break;
            }
            for (ssize_t pos = 0; pos + ssize_t(sizeof(inotify_event)) <= n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + pos);
                pos += ssize_t(sizeof(inotify_event)) + event->len;
                if (event->wd == folderWatch_) {
                    changed = true;
                    if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                        inotify_rm_watch(inotifyFd_, folderWatch_);
                        folderWatch_ = -1;
                        WatchFolderOrParent();
                    }
                } else if (event->wd == parentWatch_ && event->len > 0 && base == event->name) {
                    changed = true;
                    WatchFolderOrParent();
                }
            }
        }
        if (changed) {
            // Every new event restarts the wait: a card adds its nodes one by one.
            pending = true;
            settleAt = Clock::now() + debounce_;
        }
    }
}

} // namespace orviaudio

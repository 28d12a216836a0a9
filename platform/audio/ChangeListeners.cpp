#include "platform/audio/ChangeListeners.h"

namespace orviaudio {

int ChangeListeners::add(AudioBackend::ChangeListener listener) {
    std::lock_guard<std::mutex> hold(mutex_);
    const int id = nextId_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void ChangeListeners::remove(int id) {
    std::lock_guard<std::mutex> hold(mutex_);
    listeners_.erase(id);
}

void ChangeListeners::notify() {
    std::lock_guard<std::mutex> hold(mutex_);
    for (auto &entry : listeners_) {
        entry.second();
    }
}

bool ChangeListeners::empty() {
    std::lock_guard<std::mutex> hold(mutex_);
    return listeners_.empty();
}

} // namespace orviaudio

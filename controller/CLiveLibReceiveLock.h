// The receive lock for the controller's own files: held for a scope on the
// thread that makes it. The lock is recursive, so a holder may take it again
// (a disconnect's stop packets go out through the send path).
#pragma once

#include "controller/CLiveLib.h"

class CLiveLib::ReceiveLockHold {
  public:
    explicit ReceiveLockHold(CLiveLib *controller)
        : lock_(controller->receiveThread != nullptr ? controller->receiveThread->lock.get()
                                                     : nullptr) {
        if (lock_ != nullptr) {
            lock_->lock();
        }
    }
    ~ReceiveLockHold() {
        if (lock_ != nullptr) {
            lock_->unlock();
        }
    }
    ReceiveLockHold(const ReceiveLockHold &) = delete;
    ReceiveLockHold &operator=(const ReceiveLockHold &) = delete;

  private:
    std::recursive_timed_mutex *lock_;
};

#pragma once

namespace testsupport {

// While it lives, the calling thread obeys file permissions even as root:
// the capabilities that override them (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH) leave its effective set and come back at the end.
// Tests of unreadable or unwritable files use it, so they also hold where
// they run as root. Capabilities are per thread: only this thread is bound.
class WithoutFileOverride {
  public:
    WithoutFileOverride();
    ~WithoutFileOverride();
    WithoutFileOverride(const WithoutFileOverride &) = delete;
    WithoutFileOverride &operator=(const WithoutFileOverride &) = delete;

  private:
    unsigned effective_[2] = {0, 0};
    bool changed_ = false;
};

} // namespace testsupport

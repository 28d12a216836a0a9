// The gain table of a render's fade-in or fade-out.
//
// A fade of n frames has gains entry / n, where the entry for position j
// follows the curve: quadratic j^2 / n, logarithmic from -60 dB, or linear j.
// Long fades share one entry between 2^shift neighbouring positions so the
// table stays below 65536 entries; each entry takes the value of the last
// position that maps to it, computed once.
//
// Built once per render on the thread that makes the render.
#pragma once

#include <cstdint>
#include <vector>

class RenderFade {
  public:
    // A length of 0 or below makes no fade.
    void Build(int64_t lengthFrames, int32_t curve);

    int64_t Length() const { return length_; }
    int Shift() const { return shift_; }
    std::size_t Entries() const { return gains_.size(); }
    // The table entry for a position 0 .. length - 1.
    int32_t EntryAt(int64_t position) const { return gains_[static_cast<std::size_t>(position >> shift_)]; }
    // sample x entry / length, with a 64-bit product.
    int32_t Apply(int32_t sample, int64_t position) const {
        return static_cast<int32_t>(static_cast<int64_t>(sample) * EntryAt(position) / length_);
    }

  private:
    int64_t length_ = 0;
    int shift_ = 0;
    std::vector<int32_t> gains_;
};

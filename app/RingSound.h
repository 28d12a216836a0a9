// The incoming-call ring. The program plays the ring tone straight from its
// resources through Qt Multimedia; nothing is written to disk. Tests put a
// counting player in its place through the maker.
//
// Threads: GUI thread only.
#pragma once

#include <functional>
#include <memory>

class RingSound {
  public:
    virtual ~RingSound() = default;
    // False once the sound turned out unplayable (no sound server, a bad
    // file): the call then stays silent.
    virtual bool exists() const = 0;
    virtual void play() = 0;
};

// Makes the ring sound; null when it gives up (the ring tone is missing).
using RingSoundMaker = std::function<std::unique_ptr<RingSound>()>;

// The ring tone of the resources through QSoundEffect.
std::unique_ptr<RingSound> MakeResourceRingSound();

// The resource the ring tone is played from.
extern const char kRingToneResource[];

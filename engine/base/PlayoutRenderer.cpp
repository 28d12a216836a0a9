#include "engine/base/PlayoutRenderer.h"

#include "engine/base/SeamSlot.h"

namespace {
SeamSlot<PlayoutRendererMaker> &Slot() {
    static SeamSlot<PlayoutRendererMaker> slot;
    return slot;
}
// Whether Install ran with a maker; the slot itself answers only Make.
std::atomic<bool> installed{false};
} // namespace

void InstallPlayoutRenderer(PlayoutRendererMaker maker) {
    Slot().Install(maker);
    installed.store(maker != nullptr, std::memory_order_release);
}

bool PlayoutRendererInstalled() { return installed.load(std::memory_order_acquire); }

std::unique_ptr<PlayoutRenderer> MakePlayoutRenderer(initpublish *record) {
    return Slot().Make(record);
}

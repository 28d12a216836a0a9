/*
 * Forwards video input switching to optional hooks.
 */
#include "controller/CLiveLib.h"

// Without a hook, 0 lets Mic continue; nonzero aborts it.
int CLiveLib::VideoInOn() { return hooks.videoInOn ? hooks.videoInOn() : 0; }

void CLiveLib::VideoInOff() {
    if (hooks.videoInOff) {
        hooks.videoInOff();
    }
}

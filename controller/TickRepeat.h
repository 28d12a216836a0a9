// The connection timer's repeat counters: the ringing and calling displays
// come back every few ticks.
#pragma once

// Steps a repeat counter; true (and the counter restarts) once it had
// reached lastTick, so every (lastTick + 1)th tick.
inline bool RepeatDue(int *ticks, int lastTick) {
    if (*ticks >= lastTick) {
        *ticks = 0;
        return true;
    }
    ++*ticks;
    return false;
}

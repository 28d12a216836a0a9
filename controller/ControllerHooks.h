// What the controller asks of parts that live outside it: the camera input
// of a video station and the platform's incoming-call display and call
// forwarding. Each is empty until its owner fills it; an empty hook does
// nothing (the camera then counts as started).
//
// Threads: GUI thread only.
#pragma once

#include <QString>

#include <functional>

struct ControllerHooks {
    // Starts the camera of a video station: 0 when started or when the
    // station has none, else an error.
    std::function<int()> videoInOn;
    std::function<void()> videoInOff;
    // The incoming-call display: state 1 a call rings, 2 it still rings,
    // 0 the ringing ended; text is the caller, protocol the station's.
    std::function<void(int state, const QString &text, int protocol)> callStatus;
    // Hands a call-forward number to the platform.
    std::function<void(const QString &number)> callForward;
};

// The relay step of the connection timer: keep-alives while ready or
// ringing, call requests while calling, the watchdogs that end a call from
// our side, and the hellos and media the engine reports.
#include "controller/CLiveLib.h"
#include "controller/TickRepeat.h"

#include "engine/base/EngineTypes.h"

#include <cstdint>

namespace {

// The relay server forgets us without a keep-alive every 2 s or so.
constexpr uint32_t kKeepAliveIntervalMs = 2000;
// A requested call is repeated until the far end answers.
constexpr uint32_t kCallRequestIntervalMs = 500;
constexpr int kHelloTimeoutMs = 2000;       // a ringing caller sends hellos more often
constexpr int kCallAnswerTimeoutMs = 20000; // a requested call not answered
constexpr int kMediaTimeoutMs = 3000;       // a streaming call without datagrams
constexpr int kRepeatTick = 5;              // repeats on every sixth tick

// Relay status words of the engine.
constexpr int kRelayHello = 1;
constexpr int kRelayMedia = 2;
constexpr int kKeepAlive = 0;
constexpr int kCallRequest = 1;

// Counts down by one tick; true when the countdown ran out. The countdown is
// compared as an unsigned value, so a negative one has run out as well.
bool CountDown(int *countdownMs, int tickMs, uint32_t restartMs) {
    *countdownMs -= tickMs;
    if (static_cast<uint32_t>(*countdownMs) > restartMs) {
        *countdownMs = static_cast<int>(restartMs);
        return true;
    }
    return false;
}

} // namespace

void CLiveLib::VEMLATimer() {
    if (!timerRun.relayStarted) {
        // The live view answers this by pressing its connect button.
        timerRun.relayStarted = true;
        emit UpdateCall(QString(), 15);
        return;
    }
    if (engine == nullptr) {
        return;
    }
    const EngineStatus status = PollEngineStatus();
    const int s = status.word;
    if (s == kRelayHello) {
        // Only the tick a hello arrives on carries the name; the ring
        // repeats show the caller that rings.
        relayCaller_ = status.text;
    }

    const int state = callState;
    if (state == CallReady) {
        silenceTime = 0;
    }
    if ((state == CallReady || state == CallRinging) &&
        CountDown(&keepAliveCountdown, timerPeriod, kKeepAliveIntervalMs)) {
        engine->KeepAlive(kKeepAlive);
    }
    if (state == CallRinging) {
        if (s == kRelayHello) {
            silenceTime = 0;
        } else if ((silenceTime += timerPeriod) > kHelloTimeoutMs) {
            callState = CallReady;
            emit UpdateCall(QString(), 0);
            CallStatus(0, relayCaller_, ProtocolSIP);
        }
        if (RepeatDue(&timerRun.relayTicks, kRepeatTick)) {
            emit UpdateCall(relayCaller_, 1);
            CallStatus(2, relayCaller_, ProtocolSIP);
        }
    }
    if (callState == CallCalling) {
        if ((silenceTime += timerPeriod) > kCallAnswerTimeoutMs) {
            emit UpdateCall(QString(), 0);
        }
        if (CountDown(&keepAliveCountdown, timerPeriod, kCallRequestIntervalMs)) {
            engine->KeepAlive(kCallRequest);
        }
        if (RepeatDue(&timerRun.relayTicks, kRepeatTick)) {
            emit UpdateCall(QString(), 7);
        }
    }
    if (callState == CallStreaming && (silenceTime += timerPeriod) > kMediaTimeoutMs) {
        emit UpdateCall(QString(), 0);
        CallStatus(0, QString(), ProtocolSIP);
    }

    if (s == lastStatus) {
        return;
    }
    lastStatus = s;
    if (s == kRelayMedia && callState == CallCalling) {
        emit UpdateCall(status.text, 5);
        StartSendingUDP();
    } else if (s == kRelayHello) {
        silenceTime = 0;
        if (callState <= CallReady) {
            timerRun.relayTicks = 0;
            callState = CallRinging;
            CallStatus(1, status.text, ProtocolVemla);
            emit UpdateCall(status.text, 1);
        }
    }
}

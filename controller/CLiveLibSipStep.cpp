// The SIP step of the connection timer: polls one event of the SIP endpoint
// per tick, repeats the ringing and calling displays, runs the registration
// and answer time-outs and turns the events into call states and codes.
#include "controller/CLiveLib.h"
#include "controller/TickRepeat.h"

#include "engine/base/EngineTypes.h"

#include <cstdint>

namespace {

constexpr int kRepeatTick = 4; // ring and call displays repeat on every fifth tick
// From this many failures in a row while registering the live view learns
// that registration keeps failing.
constexpr int kRepeatedRegisterFailures = 3;

// Event numbers in the low half of the engine's SIP status word.
enum SipEvent : int {
    kNoEvent = -1,
    kRegistered = 0,
    kRegisterFailed = 1,
    kIncomingInvite = 2,
    kReinvite = 3,
    kAnswered = 7,
    kRequestFailure = 9,
    kGlobalFailure = 11,
    kAck = 12,
    kCancelled = 13,
    kClosed = 21,
    kWatchedNotify = 37,
};

// Codes of the live view for a call refused with this SIP status; 0 when
// the refusal has none.
int RefusalCode(int sipCode) {
    switch (sipCode) {
    case 400:
        return 17;
    case 403:
        return 16;
    case 404:
        return 14;
    case 406:
    case 488:
    case 606:
        return 12;
    case 480:
        return 9;
    case 486:
        return 11;
    case 603:
        return 10;
    default:
        return 0;
    }
}

} // namespace

void CLiveLib::NACIPTimer() {
    if (callState < CallRegistering || engine == nullptr) {
        return;
    }
    const EngineStatus status = PollEngineStatus();
    const uint32_t word = static_cast<uint32_t>(status.word);
    const int event = static_cast<int16_t>(word & 0xFFFFu);
    const int code = static_cast<int16_t>(word >> 16); // -1: no SIP status
    const QString &text = status.text;

    if (callState == CallRinging && RepeatDue(&timerRun.sipTicks, kRepeatTick)) {
        emit UpdateCall(text, 1);
        CallStatus(2, text, ProtocolSIP);
    }
    if (callState == CallCalling && RepeatDue(&timerRun.sipTicks, kRepeatTick)) {
        emit UpdateCall(text, 7);
    }
    if (sipCountdown > 0) {
        sipCountdown -= timerPeriod;
        if (sipCountdown <= 0) {
            if (callState == CallRegistering) {
                emit UpdateCall(serverText, 8);
            } else if (callState == CallCalling) {
                emit UpdateCall(text, 6);
            }
        }
    }

    const QString callee = serverParts.value(0);
    switch (event) {
    case kNoEvent:
    case kWatchedNotify: {
        presence *entries = nullptr;
        const int n = engine->getPresence(&entries);
        if (n > 0) {
            emit displayPresence(entries, n);
        }
        break;
    }
    case kRegistered:
        registerFailures = 0;
        if (callState == CallRegistering) {
            callState = CallReady;
            emit SendToRemote(-1);
            emit UpdateCall(text, 2);
            if (micOn) {
                SendInvite();
            }
        }
        break;
    case kRegisterFailed:
        if (code == 403 || code == 404) {
            emit UpdateCall(text, 3);
        } else if (code == 500) {
            emit UpdateCall(text, 18);
        } else if (code == -1) {
            emit UpdateCall(text, 181);
        }
        if (callState == CallRegistering && ++registerFailures >= kRepeatedRegisterFailures) {
            emit UpdateCall(text, 182);
        }
        break;
    case kIncomingInvite:
        // A call that is up, placed or ringing already is not disturbed:
        // the endpoint answers a second INVITE itself.
        if (callState == CallReady) {
            timerRun.sipTicks = 0;
            callState = CallRinging;
            emit SendToRemote(3);
            if (autoAnswer) {
                // The live view switches the microphone on, which answers.
                emit UpdateCall(text, 19);
            } else {
                CallStatus(1, text, ProtocolSIP);
                emit UpdateCall(text, 1);
            }
        }
        break;
    case kReinvite:
        // The engine has just written the far end's new media address.
        if (config.sendaddress != nullptr) {
            destPort = config.sendport;
            destAddress = QHostAddress(QString::fromLatin1(config.sendaddress));
            // Media follows the far end to its new address.
            RetargetCallSocket();
        }
        break;
    case kAnswered:
        emit UpdateCall(text, 5);
        StartSendingUDP();
        break;
    case kAck: // of our answer to an incoming call
        emit UpdateCall(text, 4);
        StartSendingUDP();
        break;
    case kRequestFailure:
        if (const int refusal = RefusalCode(code); refusal != 0) {
            emit UpdateCall(callee, refusal);
        }
        break;
    case kGlobalFailure:
        if (code == 606) {
            emit UpdateCall(callee, 12);
            break;
        }
        // A decline (603) and every other global failure end the call.
        [[fallthrough]];
    case kCancelled:
    case kClosed:
        callState = CallReady;
        emit SendToRemote(-1);
        emit UpdateCall(text, 0);
        CallStatus(0, text, ProtocolSIP);
        ChangeConfig([this] { config.reqcodec = -1; });
        Startlivelib(1); // the next call starts with a fresh decoder
        break;
    default:
        break;
    }
}

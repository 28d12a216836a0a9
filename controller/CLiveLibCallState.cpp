// The connection timer: one tick every timerPeriod ms while the live view is
// connected, on the GUI thread. A tick passes the receive state to the LED,
// lets a "Follow caller" station take over a newly received format and runs
// the step of the station's protocol (SIP, relay, SRT, stream client). Also
// the SIP call placing and the decline of a ringing call.
#include "controller/CLiveLib.h"

#include "engine/base/EngineTypes.h"

#include <mutex>

CLiveLib::ConnectionTimerRun CLiveLib::timerRun;

namespace {

// GetStatus copies an event text of at most 255 characters into this.
constexpr int kStatusDataBytes = 256;
// The receive state sits in the low three bits of the configuration's state.
constexpr int kReceiveStateMask = 7;
// Receive state: no audio arrived within the receive time-out.
constexpr int kReceiveTimedOut = 4;
constexpr int kLedGrey = 1;
constexpr int kDecoderOpen = 1; // bit 0 of decoderflags
constexpr int kSipCallTimeoutMs = 20000;

// The receive thread and the engine write these fields while the GUI thread
// polls them; a relaxed load is all the LED and the format step need.
int ReadShared(const int &field) { return __atomic_load_n(&field, __ATOMIC_RELAXED); }

// The G.711 and G.722 encoders only run at a 48000 Hz network rate here.
bool NeedsFullNetRate(int encoder) {
    return encoder == EncoderG711A || encoder == EncoderG711U || encoder == EncoderG722;
}

} // namespace

void CLiveLib::InitTimer(int periodMs) {
    timerPeriod = periodMs;
    lastStatus = -2;
    keepAliveCountdown = 0;
    sipCountdown = 0;
    streamLossReported_ = false;
}

void CLiveLib::ConnectionTimer() {
    TestUDPError(false);
    FollowReceivedFormat();
    switch (config.protocol) {
    case ProtocolSRTSend:
    case ProtocolSRTReceive:
        SRTTimer();
        break;
    case ProtocolVemla:
        VEMLATimer();
        break;
    case ProtocolSIP:
        NACIPTimer();
        break;
    case ProtocolIcecast:
    case ProtocolShoutcast:
        StreamTimer();
        break;
    default:
        break;
    }
}

void CLiveLib::TestUDPError(bool /*unused*/) {
    const int v = AudioIsOn ? (ReadShared(config.state) & kReceiveStateMask) : kLedGrey;
    if (v == timerRun.ledValue) {
        return;
    }
    timerRun.ledValue = v;
    emit SendToRemote(-3);
    // Outside a streaming call the receive state means nothing to the user.
    emit DrawLED(callState == CallStreaming ? v : kLedGrey);
    if (v == kReceiveTimedOut) {
        if (listening) {
            StopServerReturnStream();
        } else {
            emit UpdateCall(QString(), 20);
        }
    }
}

void CLiveLib::FollowReceivedFormat() {
    const bool open = (ReadShared(config.decoderflags) & kDecoderOpen) != 0;
    const bool opened = open && !timerRun.decoderWasOpen;
    timerRun.decoderWasOpen = open;
    if (!opened) {
        return;
    }
    emit UpdateCall(QString(), 202);
    // Only the RTP family follows the received format; SIP negotiates it.
    if (!IsRtpFamilyProtocol(profile.protocol) || profile.encoder != EncoderFollowCaller) {
        return;
    }
    ChangeConfig([this] {
        config.encoder = config.reqcodec;
        config.netrate = config.reqrate;
        config.bitrate = config.reqbitrate;
        config.channels = config.reqchannels;
        if (NeedsFullNetRate(config.encoder)) {
            config.netrate = 48000;
        }
    });
    Startlivelib(2);
}

void CLiveLib::SRTTimer() {
    if (engine == nullptr || callState == CallIdle) {
        return;
    }
    const EngineStatus status = PollEngineStatus();
    if (status.word == 0) {
        emit UpdateCall(status.text, 21);
    }
}

void CLiveLib::StreamTimer() {
    if (engine == nullptr || callState == CallIdle || streamLossReported_) {
        return;
    }
    // The stream client answers 0 once, at the first poll after it lost the
    // server; code 8 makes the live view release its connect button, which
    // stops the stream.
    if (PollEngineStatus().word == 0) {
        streamLossReported_ = true;
        emit UpdateCall(QString::fromLatin1(config.server != nullptr ? config.server : ""), 8);
    }
}

int CLiveLib::SendInvite() {
    emit UpdateCall(QString(), 25);
    callState = CallCalling;
    emit SendToRemote(3);
    sipCountdown = kSipCallTimeoutMs;
    const int r = engine != nullptr ? engine->Connect() : -1;
    if (r != 0) {
        if (engine != nullptr) {
            engine->ConnectOff();
        }
        StopQOS();
        clearSockets();
        callState = CallReady;
    }
    return r;
}

void CLiveLib::CallDismiss() {
    if (engine != nullptr) {
        engine->CallDecline();
    }
    callState = CallReady;
    emit UpdateCall(QString(), 0);
    CallStatus(0, QString(), ProtocolSIP);
}

CLiveLib::EngineStatus CLiveLib::PollEngineStatus() {
    EngineStatus status;
    if (engine == nullptr) {
        return status;
    }
    const char *text = nullptr;
    char data[kStatusDataBytes] = {};
    status.word = engine->GetStatus(&text, data);
    if (text != nullptr) {
        status.text = QString::fromUtf8(text);
    }
    return status;
}

void CLiveLib::CallStatus(int state, const QString &text, int protocol) {
    if (hooks.callStatus) {
        hooks.callStatus(state, text, protocol);
    }
}

void CLiveLib::ChangeConfig(const std::function<void()> &change) {
    std::unique_lock<std::recursive_timed_mutex> receive;
    if (receiveThread != nullptr) {
        receive = std::unique_lock<std::recursive_timed_mutex>(*receiveThread->lock);
    }
    std::lock_guard<EngineGate> gate(engineGate_);
    change();
}

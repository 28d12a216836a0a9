// The microphone switch: on opens the send path (engine, audio, camera) and
// places, answers or requests the call the connection calls for; off hangs
// up while keeping the registration or relay connection, and releases what
// nothing needs any longer. A Comrex-mode station only mutes and unmutes
// while connected. GUI thread only.
#include "controller/CLiveLib.h"

#include "engine/base/EngineTypes.h"

#include <QByteArray>
#include <QList>

#include <cstring>

namespace {

// dB that silences the input while the call stays up.
constexpr double kMutedInputDb = -100.0;
constexpr int kComrexMode = 3;

QByteArray Text(const char *text) { return QByteArray(text != nullptr ? text : ""); }

// Stations with these server texts only take calls.
bool OnlyTakesCalls(const QByteArray &server) {
    return qstricmp(server.constData(), "waitforcall") == 0 ||
           qstricmp(server.constData(), "autoanswer") == 0;
}

} // namespace

QString CLiveLib::AudioStartErrorText() {
    return tr("Can not start audio I/O.\nPlease check the sample-rate or connections.\nInput: "
              "%1\nOutput: %2")
        .arg(inputDevice.name, outputDevice.name);
}

bool CLiveLib::CheckNACIP() {
    return config.protocol == ProtocolSIP && callState == CallReady &&
           Text(config.server).split('@').size() < 2 && !sipServer.isEmpty() &&
           Text(config.user).isEmpty();
}

QString CLiveLib::Mic(bool on) {
    const bool comrexConnected = config.compmode == kComrexMode && callState != CallIdle && micOn;
    if (on) {
        if (comrexConnected) {
            micMuted = false;
            if (engine != nullptr) {
                engine->SetInputGain(micGain, micGain);
            }
            emit UpdateCall(QString(), 4);
            return QString();
        }
        if (micOn) {
            return QString();
        }
        if (callState == CallIdle && !playing && callForwardOn && !callForwardNumber.isEmpty() &&
            hooks.callForward) {
            hooks.callForward(callForwardNumber);
        }

        // Undo on failure only what this call started: a connection or a
        // playout may be using the engine and the audio already.
        const bool engineMadeHere = engine == nullptr;
        if (config.protocol == ProtocolSIP) {
            CallStatus(0, QString(), ProtocolSIP);
            if (engine == nullptr) {
                Startlivelib(0);
            } else if (callState > CallReady) {
                Startlivelib(2);
            } else if (OnlyTakesCalls(Text(config.server))) {
                return QStringLiteral("SilentOff");
            } else if (callState != CallReady) {
                Startlivelib(2);
            } else {
                if (config.station != nullptr) {
                    // Back to the station's own format after a call whose
                    // format followed the caller.
                    ChangeConfig([this] {
                        config.encoder = static_cast<int8_t>(profile.encoder);
                        config.channels = static_cast<int8_t>(profile.channels);
                        config.netrate = profile.sampleRate;
                        config.bitrate = profile.bitrate;
                    });
                }
                Startlivelib(2);
            }
        }

        if (engine == nullptr) {
            Startlivelib(0);
        }
        const bool audioWasOn = AudioIsOn;
        const int videoResult = VideoInOn();
        const int audioResult = AudioOn(0, 0);
        if (videoResult != 0 || audioResult != 0) {
            VideoInOff();
            if (!audioWasOn) {
                AudioOff();
            }
            if (engineMadeHere) {
                Stoplivelib();
            }
            if (videoResult != 0) {
                return tr("Can not start video input, Maybe not connected ?");
            }
            return AudioStartErrorText();
        }
        lastVideoFrameTime = -1;
        micOn = true;

        if (CheckNACIP()) {
            return QStringLiteral("MicOff");
        }
        switch (config.protocol) {
        case ProtocolSIP: {
            int r = -1;
            if (callState <= CallRegistering) {
                // The INVITE goes out when the registration succeeds.
                emit UpdateCall(QString(), 4);
                return QString();
            }
            if (callState == CallReady) {
                const QList<QByteArray> parts = Text(config.server).split('@');
                if (!parts.isEmpty() && parts.first() == Text(config.user)) {
                    return QStringLiteral("You can not call yourself");
                }
                r = SendInvite();
            } else if (callState == CallRinging) {
                // The call streams once the ACK arrives.
                r = engine != nullptr ? engine->TakeCall() : -1;
            }
            return r == 0 ? QString() : GetLibConnectError(r, serverText);
        }
        case ProtocolVemla:
            emit LiveActive(true);
            if (callState < CallReady || micWithCue) {
                emit UpdateCall(QString(), 4);
            } else if (callState == CallRinging) {
                StartSendingUDP();
                CallStatus(0, QString(), ProtocolSIP);
                emit UpdateCall(QString(), 4);
            } else {
                // The relay step requests the call with keep-alives of the
                // call-request form until media arrives.
                ChangeConfig([this] { config.sendaddress = nullptr; });
                callState = CallCalling;
            }
            if (engine != nullptr) {
                Startlivelib(0);
            }
            return QString();
        default:
            emit UpdateCall(QString(), 4);
            return QString();
        }
    }

    if (comrexConnected) {
        // The call and the send path stay; only the input goes silent.
        micMuted = true;
        if (engine != nullptr) {
            engine->SetInputGain(kMutedInputDb, kMutedInputDb);
        }
        return QString();
    }
    if (callState == CallIdle && !playing && callForwardOn && !callForwardOffNumber.isEmpty() &&
        hooks.callForward) {
        hooks.callForward(callForwardOffNumber);
    }
    if (config.protocol == ProtocolSIP && callState >= CallReady) {
        callState = CallRegistering;
        if (engine != nullptr) {
            engine->CallOff();
        }
        StopQOS();
        clearSockets();
        callState = CallReady; // still registered
        emit UpdateCall(QStringLiteral("Mic off"), 0);
        CallStatus(0, QString(), ProtocolSIP);
        if (!autoAnswer) {
            AudioOff();
        }
    } else if (config.protocol == ProtocolVemla) {
        emit LiveActive(false);
        if (callState >= CallRinging) {
            // The relay connection and its keep-alives stay.
            callState = CallReady;
            CallStatus(0, QString(), ProtocolSIP);
            if (engine != nullptr) {
                engine->CallOff();
            }
        }
    }
    if (!playing) {
        VideoInOff();
        // Received audio keeps playing, or the next call is answered at once.
        const bool keepAudio = callState != CallIdle && (receiveOnly || listening || autoAnswer);
        if (!keepAudio) {
            AudioOff();
        }
    }
    if (callState == CallIdle && !playing) {
        Stoplivelib();
    }
    micOn = false;
    micMuted = false;
    if (engine != nullptr) {
        engine->SetInputGain(micGain, micGain);
    }
    return QString();
}

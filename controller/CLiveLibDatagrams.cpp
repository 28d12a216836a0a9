// Datagrams in and out of the connection's sockets: the engine's send
// callback, the receive thread's pass, the stop datagram of a listening
// connection, and the start and end of streaming.
//
// Threads: SendUDP on whichever thread the engine sends from (audio input,
// encoder worker, GUI); readPendingDatagrams and SendStop on the receive
// thread; StartSendingUDP on the GUI thread; StopServerReturnStream on the
// GUI or the receive thread. All of them walk the socket lists only under
// the receive lock.
#include "controller/CLiveLib.h"
#include "controller/CLiveLibReceiveLock.h"

#include "engine/base/EngineOptions.h"
#include "engine/base/EngineTypes.h"
#include "engine/base/Trace.h"

#include <chrono>

namespace {

// The send path waits this long for the receive lock, then drops the
// datagram: far below one 20 ms audio block, far above a normal receive
// pass, and only connect, disconnect and socket rebuilds hold it longer.
constexpr int kSendLockWaitMs = 2;

// Shorter datagrams are control packets (keep-alive, stop, hello) that the
// engine sees even while the microphone is off.
constexpr int kShortDatagramBytes = 24;

// The stop datagram a listening connection answers a foreign sender with:
// an RTP header of version 2, payload type 0, sequence, timestamp and SSRC 0.
constexpr int kStopDatagramBytes = 12;
const unsigned char kStopDatagram[kStopDatagramBytes] = {0x80};

// After one stop reply the next goes out only once this many more datagrams
// of the learnt sender reached the engine (the countdown runs 5..0, -1).
constexpr int kStopReplyPause = 5;

// Engine results of ReceiveUDP the pass acts on.
constexpr int kAccepted = 0;
constexpr int kNoPayload = 1;      // a valid header without payload: the far end's stop packet
constexpr int kDecoderRestart = 2; // SRT: the decoder needs a restart
constexpr int kForeignSsrc = 5;    // refused by the SSRC filter
// Every other result (too short, a malformed header, too long, a relay
// datagram, 6 for a datagram that is not RTP) changes nothing here.

bool IsSrt(int protocol) { return protocol == ProtocolSRTSend || protocol == ProtocolSRTReceive; }

bool IsDestination(const UDPSocketEntry &entry, const UdpEndpoint &sender) {
    for (const UDPDestination &d : entry.destinations) {
        if (d.endpoint == sender) {
            return true;
        }
    }
    return false;
}

} // namespace

int SSendUDP(const unsigned char *data, int length) {
    CLiveLib *controller = ControlLiveLib;
    if (controller == nullptr) {
        return -1;
    }
    controller->SendUDP(data, length);
    return length;
}

void CLiveLib::SendUDP(const unsigned char *data, int length) {
    std::recursive_timed_mutex *lock =
        receiveThread != nullptr ? receiveThread->lock.get() : nullptr;
    if (lock != nullptr && !lock->try_lock_for(std::chrono::milliseconds(kSendLockWaitMs))) {
        return; // the lists are being rebuilt or emptied: this datagram is lost
    }
    // The relay sends its keep-alives and hellos before a call is up.
    if (config.protocol == ProtocolVemla || callState == CallStreaming) {
        for (UDPSocketEntry &entry : audioSockets) {
            for (const UDPDestination &d : entry.destinations) {
                entry.socket->SendTo(data, length, d.endpoint);
            }
        }
    }
    if (lock != nullptr) {
        lock->unlock();
    }
}

void CLiveLib::readPendingDatagrams() {
    ReadDatagrams();
    // Decoding for the output comes after the pass and outside the receive
    // lock, so the send path never waits for it; the engine gate keeps the
    // engine in place meanwhile.
    EngineGatePass gate(engineGate_);
    if (gate.Entered() && engine != nullptr) {
        engine->FillPlayout();
    }
}

void CLiveLib::ReadDatagrams() {
    ReceiveLockHold hold(this);
    auto *buffer = reinterpret_cast<unsigned char *>(receiveBuffer.data());
    const int capacity = static_cast<int>(receiveBuffer.size());
    const int protocol = config.protocol;

    if (IsSrt(protocol)) {
        // No socket: the engine is asked once per pass (and again while it
        // accepts).
        while (callState != CallIdle && engine != nullptr) {
            const int r = engine->ReceiveUDP(buffer, 0);
            if (r == kAccepted) {
                silenceTime = 0;
                continue;
            }
            if (r == kDecoderRestart) {
                Startlivelib(1);
            }
            break;
        }
        return;
    }

    for (size_t i = 0; i < audioSockets.size(); ++i) {
        UDPSocketEntry &entry = audioSockets[i];
        for (;;) {
            UdpEndpoint sender;
            const int size = entry.socket->Read(buffer, capacity, &sender);
            if (size == UdpSocket::kNothingPending || size == UdpSocket::kReadError) {
                break;
            }
            if (size == UdpSocket::kTooLarge) {
                // Longer than the engine takes: counted, told once.
                if (oversizeDatagrams.fetch_add(1, std::memory_order_relaxed) == 0) {
                    TraceL(1, "datagram over %d bytes dropped", capacity);
                }
                continue;
            }
            if (engine == nullptr) {
                continue; // dropped
            }
            const bool isListening = listening;
            if (size >= kShortDatagramBytes && !micOn && !isListening && !receiveOnly &&
                protocol != ProtocolVemla) {
                continue; // the far end's audio while the microphone is off
            }
            // A listening connection belongs to its first sender: anyone else
            // gets the stop datagram, and nothing of theirs reaches the engine
            // or becomes a destination.
            if (isListening && !entry.destinations.empty() && !IsDestination(entry, sender)) {
                if (stopReplyCountdown < 0) {
                    SendStopTo(sender);
                    stopReplyCountdown = kStopReplyPause;
                }
                continue;
            }
            const int r = engine->ReceiveUDP(buffer, size);
            if (isListening) {
                if (r == kForeignSsrc) {
                    if (stopReplyCountdown < 0) {
                        SendStopTo(sender);
                        stopReplyCountdown = kStopReplyPause;
                    }
                    continue;
                }
                if (stopReplyCountdown >= 0) {
                    --stopReplyCountdown;
                }
            }
            if (r == kAccepted) {
                silenceTime = 0;
                if (isListening && entry.destinations.empty()) {
                    // Raw UDP has no SSRC to filter on; the sender's address
                    // keeps others out.
                    if (protocol != ProtocolRawUDP) {
                        engine->setOption(OptionSsrcFilter, 1);
                    }
                    // Within the slot made with the entry: no allocation here.
                    entry.destinations.emplace_back(sender.Host(), sender.Port());
                    callState = CallStreaming;
                    if (!micOn) {
                        emit UpdateCall(sender.Host().toString(), 19);
                    }
                }
            } else if (r == kNoPayload) {
                if (protocol == ProtocolVemla) {
                    emit UpdateCall(QString(), 0); // the relay call has ended
                }
                if (isListening) {
                    StopServerReturnStream();
                }
            }
        }
    }
}

void CLiveLib::SendStop(const QHostAddress &address, int port) {
    SendStopTo(UdpEndpoint::From(address, port));
}

void CLiveLib::SendStopTo(const UdpEndpoint &to) {
    ReceiveLockHold hold(this);
    if (!to.IsValid()) {
        return;
    }
    for (UDPSocketEntry &entry : audioSockets) {
        for (size_t d = 0; d < entry.destinations.size(); ++d) {
            entry.socket->SendTo(kStopDatagram, kStopDatagramBytes, to);
        }
    }
}

void CLiveLib::udperror(QAbstractSocket::SocketError /*error*/) {}

void CLiveLib::StartSendingUDP() {
    callState = CallStreaming;
    silenceTime = 0;
    if (config.protocol == ProtocolSIP && config.sendport >= 0) {
        destPort = config.sendport;
        destAddress = QHostAddress(
            QString::fromLatin1(config.sendaddress != nullptr ? config.sendaddress : ""));
        DoNACIPSocket(true);
    }
}

void CLiveLib::StopServerReturnStream() {
    ReceiveLockHold hold(this);
    if (callState != CallStreaming) {
        return;
    }
    // The sockets stay bound; the next sender becomes the destination.
    for (UDPSocketEntry &entry : audioSockets) {
        entry.destinations.clear(); // keeps the slot
    }
    for (UDPSocketEntry &entry : videoSockets) {
        entry.destinations.clear();
    }
    Startlivelib(1);
    callState = CallListening;
    if (micOn) {
        emit UpdateCall(QString(), 0);
    }
}

// Connect and disconnect: the sockets of a connection per protocol, the
// socket of an answered SIP call, and the user texts for the engine's
// connect and register codes.
//
// Threads: GUI thread. The socket lists change only under the receive lock;
// Connect holds it for its whole run, disconnect takes ownLock first.
#include "controller/CLiveLib.h"
#include "controller/CLiveLibReceiveLock.h"
#include "controller/ServerText.h"

#include "engine/base/EngineOptions.h"
#include "engine/base/EngineTypes.h"
#include "engine/base/Trace.h"

#include <cstring>

namespace {

// The UDP family starts at the RTP port; a server text may name another.
constexpr int kFirstRtpPort = 5004;
constexpr int kRelayPort = 5052;
constexpr int kDefaultDestinationPort = 5010;
// A single socket steps by 4 while its port is busy, so the RTCP port beside
// it and the video port (+2) of the one below stay free; the SIP probe and
// stream cloning step by 2 over even ports.
constexpr int kSingleSocketStep = 4;
constexpr int kEvenPortStep = 2;
constexpr int kVideoPortOffset = 2;
constexpr int kVideoSendBufferBytes = 131072; // one key frame's worth of RTP packets
constexpr int kRegisterTimeoutMs = 10000;
constexpr int kComrexMode = 3;

bool IsSrt(int protocol) { return protocol == ProtocolSRTSend || protocol == ProtocolSRTReceive; }

bool IsUdpFamily(int protocol) {
    switch (protocol) {
    case ProtocolRTP:
    case ProtocolRawUDP: // the single-socket path of RTP; the engine sends raw payloads
    case ProtocolSIP:
    case ProtocolMulticastReceive:
    case ProtocolMulticastSource:
    case ProtocolSCRTP:
    case ProtocolSIPVideo:
    case ProtocolRTPVideo:
    case ProtocolSCRTPVideo:
        return true;
    default:
        return false;
    }
}

bool UsesStreamCloning(int protocol) {
    return protocol == ProtocolMulticastSource || protocol == ProtocolSCRTP ||
           protocol == ProtocolSIPVideo || protocol == ProtocolSCRTPVideo;
}

bool IsIPv4(const QHostAddress &a) { return a.protocol() == QAbstractSocket::IPv4Protocol; }
bool IsIPv6(const QHostAddress &a) { return a.protocol() == QAbstractSocket::IPv6Protocol; }

bool IsEmptyText(const char *text) { return text == nullptr || text[0] == '\0'; }

} // namespace

QString CLiveLib::Connect(bool on) { return on ? ConnectStation() : Disconnect(); }

QString CLiveLib::ConnectStation() {
    ReceiveLockHold hold(this); // until Connect returns
    // SRT has no transport here: refused before anything changes. Before
    // the engine exists only the station copy knows the protocol.
    if (IsSrt(config.station != nullptr ? profile.protocol : config.protocol)) {
        return tr("SRT connections are not supported.");
    }
    listening = false;
    receiveOnly = false;
    if (!micOn && !playing && callForwardOn && !callForwardNumber.isEmpty()) {
        CallForwardHook(callForwardNumber);
    }
    interfaceAddresses.clear();
    clearSockets();
    if (config.station == nullptr) {
        // No station chosen since start: MP2 over RTP to the default
        // destination, when one is set.
        QByteArray server;
        if (!defaultDestination.isEmpty()) {
            server = defaultDestination + ':' + QByteArray::number(kDefaultDestinationPort);
        }
        std::lock_guard<EngineGate> gate(engineGate_);
        config.server = server.constData();
        config.encoder = EncoderMP2;
        defaultServer_.swap(server); // the old text goes only after the record moved on
    }
    if (engine == nullptr) {
        Startlivelib(0);
    }
    if (IsEmptyText(config.server)) {
        return tr("No server address filled in.\nPlease fill in the URL or ip-address at the "
                  "server field.");
    }

    const int protocol = config.protocol;
    if (IsUdpFamily(protocol)) {
        callState = CallConnecting;
        serverText = QString::fromUtf8(config.server);
        serverParts = serverText.split(QLatin1Char('@'), Qt::KeepEmptyParts);
        currentPort = kFirstRtpPort;
        if (serverText.startsWith(QLatin1Char(':'))) {
            return ConnectListening(protocol);
        }
        if (protocol == ProtocolSIP) {
            return ConnectSip();
        }
        return ConnectResolved(protocol);
    }
    if (protocol == ProtocolVemla) {
        return ConnectRelay();
    }
    if (IsSrt(protocol)) {
        return tr("SRT connections are not supported.");
    }
    // The stream client and any other protocol: the engine does it all.
    const int r = engine != nullptr ? engine->Connect() : 0;
    if (r != 0) {
        return GetLibConnectError(r, QString::fromUtf8(config.server));
    }
    emit UpdateCall(QString(), 2);
    callState = CallStreaming;
    return FinishConnect();
}

QString CLiveLib::ConnectListening(int protocol) {
    // Plain RTP listening ends when the far end goes quiet.
    if (engine != nullptr && IsPlainRtpProtocol(protocol)) {
        engine->setOption(OptionReceiveTimeout, 1);
    }
    currentPort = LeadingNumber(serverText.mid(1));
    auto socket = std::make_unique<UdpSocket>();
    if (currentPort < 1 || currentPort > kHighestPort ||
        !socket->Bind(bindIPv4, currentPort, UdpSocket::BindMode::Exclusive)) {
        return PortInUseText(currentPort);
    }
    // No destination yet: the first sender becomes it.
    AddAudioSocket(std::move(socket), QHostAddress(), 0);
    const QString failed = StartAudioAndEngine();
    if (!failed.isEmpty()) {
        return failed;
    }
    emit UpdateCall(QString(), 2);
    listening = true;
    callState = CallListening;
    return FinishConnect();
}

QString CLiveLib::ConnectSip() {
    if (autoAnswer && AudioOn(0, 0) != 0) {
        return AudioStartFailure(); // a call must be answerable at once
    }
    if (serverParts.size() == 2) {
        serverText = serverParts[1];
    } else if (!sipServer.isEmpty()) {
        serverText = QString::fromUtf8(sipServer.constData()); // up to its first zero byte
    }
    const QList<QHostAddress> addresses = GetIPAndPort(serverText, nullptr);
    destAddress = QHostAddress();
    for (const QHostAddress &a : addresses) {
        if (IsIPv4(a) || IsIPv6(a)) {
            destAddress = a;
            break;
        }
    }
    if (IsIPv4(destAddress) && engine != nullptr) {
        engine->setOption(OptionSipIPv6, 0);
    }
    if (destAddress.isNull() || addresses.isEmpty()) {
        return ServerNotFoundText(serverText);
    }
    {
        // The SIP endpoint offers the first free even port from the RTP
        // port setting; the probe is closed before the call binds it.
        std::unique_ptr<UdpSocket> probe =
            BindFrom(bindIPv4, localPort, kEvenPortStep, UdpSocket::BindMode::Exclusive);
        if (probe == nullptr) {
            return PortInUseText(localPort);
        }
        currentPort = probe->LocalPort();
    }
    {
        std::lock_guard<EngineGate> gate(engineGate_);
        config.videoport = 0;
        config.videosdp = nullptr;
        config.farvideoport = 0;
        config.sendport = currentPort;
    }
    destPort = currentPort;
    callState = CallRegistering;
    if (IsEmptyText(config.user) || IsEmptyText(config.password)) {
        // Nothing to register: ready at once, and a microphone already on
        // places the call now.
        callState = CallReady;
        if (!micOn) {
            emit UpdateCall(QString(), 2);
        } else {
            SendInvite();
        }
    } else {
        emit UpdateCall(QString(), 201);
        const int r = engine != nullptr ? engine->Register() : 0;
        registerFailures = 0;
        if (r != 0) {
            return GetLibConnectError(r, serverText);
        }
    }
    sipCountdown = kRegisterTimeoutMs;
    return FinishConnect();
}

QString CLiveLib::ConnectResolved(int protocol) {
    int port = currentPort;
    const QList<QHostAddress> addresses = GetIPAndPort(serverText, &port);
    currentPort = port;
    destPort = currentPort;
    if (addresses.isEmpty()) {
        return ServerNotFoundText(serverText);
    }
    if (UsesStreamCloning(protocol)) {
        if (!BindStreamCloning(addresses, currentPort)) {
            return PortInUseText(currentPort);
        }
        return FinishUdpFamily();
    }

    // A single socket or a multicast group: IPv6 first.
    QHostAddress chosen;
    for (const QHostAddress &a : addresses) {
        if (IsIPv6(a)) {
            chosen = a;
            break;
        }
    }
    if (chosen.isNull()) {
        for (const QHostAddress &a : addresses) {
            if (IsIPv4(a)) {
                chosen = a;
                break;
            }
        }
    }
    if (chosen.isNull()) {
        return tr("Can not find any free server\nPlease try again later?");
    }
    destAddress = chosen;
    const QHostAddress &local = IsIPv6(chosen) ? bindIPv6 : bindIPv4;

    if (protocol == ProtocolMulticastReceive) {
        auto socket = std::make_unique<UdpSocket>();
        if (!socket->Bind(local, currentPort, UdpSocket::BindMode::Shared)) {
            return PortInUseText(currentPort);
        }
        if (!socket->JoinGroup(chosen, 0)) {
            return tr("Can not join multicast group ");
        }
        AddAudioSocket(std::move(socket), chosen, destPort);
        const QString failed = StartAudioAndEngine();
        if (!failed.isEmpty()) {
            return failed;
        }
        emit UpdateCall(QString(), 2);
        receiveOnly = true;
        return FinishUdpFamily();
    }

    // The far end's port stays the one asked for; ours moves on while busy.
    std::unique_ptr<UdpSocket> socket =
        BindFrom(local, currentPort, kSingleSocketStep, UdpSocket::BindMode::Exclusive);
    if (socket == nullptr) {
        return PortInUseText(currentPort);
    }
    currentPort = socket->LocalPort();
    SetQOS(socket.get(), chosen);
    AddAudioSocket(std::move(socket), chosen, destPort);
    if (protocol == ProtocolRTPVideo) {
        std::unique_ptr<UdpSocket> video = BindFrom(local, 0, 0, UdpSocket::BindMode::Exclusive);
        if (video != nullptr) {
            SetQOS(video.get(), chosen);
            video->SetSendBufferBytes(kVideoSendBufferBytes);
            video->onError = [this](int) { udperror(QAbstractSocket::UnknownSocketError); };
            videoSockets.emplace_back(std::move(video));
            videoSockets.back().destinations.emplace_back(chosen, destPort + kVideoPortOffset);
        }
    }
    return FinishUdpFamily();
}

QString CLiveLib::ConnectRelay() {
    micWithCue = false;
    {
        std::lock_guard<EngineGate> gate(engineGate_);
        config.user = relayUser.constData();
    }
    if (relayUser.isEmpty()) {
        return QString(); // no relay identity: nothing to connect
    }
    currentPort = kRelayPort;
    const QString relay = QString::fromUtf8(relayServer);
    const QList<QHostAddress> addresses = GetIPAndPort(relay, nullptr);
    destAddress = addresses.isEmpty() ? QHostAddress() : addresses.first();
    if (destAddress.isNull()) {
        return ServerNotFoundText(relay);
    }
    destPort = kRelayPort;
    if (!BindStreamCloning(addresses, 0)) {
        return PortInUseText(0);
    }
    callState = CallReady;
    keepAliveCountdown = 0; // the first timer tick sends a keep-alive
    emit UpdateCall(QString(), 2);
    return FinishConnect();
}

QString CLiveLib::FinishUdpFamily() {
    StartSendingUDP();
    emit UpdateCall(QString(), 2);
    if (config.compmode == kComrexMode && !micOn) {
        emit UpdateCall(QString(), 22); // the live view switches the microphone on
    }
    return FinishConnect();
}

QString CLiveLib::FinishConnect() {
    emit SendToRemote(0);
    return QString();
}

QString CLiveLib::Disconnect() {
    std::lock_guard<std::mutex> own(ownLock);
    ReceiveLockHold hold(this);
    if (!micOn && !playing && callForwardOn && !callForwardOffNumber.isEmpty()) {
        CallForwardHook(callForwardOffNumber);
    }
    switch (config.protocol) {
    case ProtocolRTP:
    case ProtocolMulticastReceive:
    case ProtocolMulticastSource:
    case ProtocolSCRTP:
    case ProtocolRTPVideo:
    case ProtocolSCRTPVideo:
        // The stop packets go out through the sockets still open.
        if (callState >= CallReady && engine != nullptr) {
            engine->ConnectOff();
        }
        callState = CallIdle;
        break;
    case ProtocolSIP:
        // Also while registering: an engine kept by the microphone or a
        // playout must not go on registering.
        if (callState >= CallRegistering) {
            callState = CallRegistering;
            if (engine != nullptr) {
                engine->ConnectOff();
            }
        }
        callState = CallIdle;
        CallStatus(0, QString(), ProtocolSIP);
        break;
    case ProtocolVemla:
        if (callState >= CallReady) {
            callState = CallIdle;
            CallStatus(0, QString(), ProtocolSIP);
            if (engine != nullptr) {
                engine->ConnectOff();
            }
        }
        callState = CallIdle;
        break;
    case ProtocolSRTSend:
    case ProtocolSRTReceive:
        callState = CallIdle;
        if (engine != nullptr) {
            engine->ConnectOff();
        }
        break;
    default:
        if (engine != nullptr) {
            engine->ConnectOff();
        }
        callState = CallIdle;
        break;
    }
    StopQOS();
    clearSockets();
    if (!micOn && !playing) {
        VideoInOff();
        AudioOff();
        Stoplivelib();
    }
    if (micMuted) {
        Mic(false);
    }
    emit SendToRemote(-1);
    return QString();
}

void CLiveLib::clearSockets() {
    ReceiveLockHold hold(this);
    std::vector<UDPSocketEntry> audio;
    std::vector<UDPSocketEntry> video;
    audio.swap(audioSockets);
    video.swap(videoSockets);
    const bool multicast = config.protocol == ProtocolMulticastReceive;
    for (UDPSocketEntry &entry : audio) {
        if (multicast && !entry.destinations.empty()) {
            // Left on the interface it was joined on.
            entry.socket->LeaveGroup(entry.destinations.front().address, 0);
        }
        entry.socket.reset();
    }
    video.clear();
}

void CLiveLib::StopQOS() {}

void CLiveLib::DoNACIPSocket(bool on) {
    if (!on) {
        StopQOS();
        clearSockets();
        return;
    }
    clearSockets();
    QString failure;
    {
        ReceiveLockHold hold(this);
        failure = BuildCallSocket(currentPort);
    }
    if (!failure.isEmpty()) {
        EndCallOnDeadSocket(failure);
    }
}

void CLiveLib::RetargetCallSocket() {
    QString failure;
    {
        ReceiveLockHold hold(this);
        const UdpEndpoint target = UdpEndpoint::From(destAddress, destPort);
        if (audioSockets.empty() || !target.IsValid()) {
            return; // no call socket yet, or nothing usable to point it at
        }
        bool sameFamily = true;
        for (const UDPSocketEntry &entry : audioSockets) {
            sameFamily = sameFamily && entry.socket->Family() == target.Family();
        }
        if (sameFamily) {
            for (UDPSocketEntry &entry : audioSockets) {
                entry.destinations.clear();
                entry.destinations.emplace_back(destAddress, destPort);
            }
            return;
        }
        // The far end moved to the other address family: a socket of that
        // family on the port the call already uses.
        const int port = audioSockets.front().socket->LocalPort();
        clearSockets();
        failure = BuildCallSocket(port);
    }
    if (!failure.isEmpty()) {
        EndCallOnDeadSocket(failure);
    }
}

QString CLiveLib::BuildCallSocket(int port) {
    if (!IsIPv4(destAddress) && !IsIPv6(destAddress)) {
        return QStringLiteral("no usable far address \"%1\"").arg(destAddress.toString());
    }
    if (profile.streamCloning != 0) {
        BindStreamCloning({destAddress}, port);
        return audioSockets.empty() ? QStringLiteral("no interface takes port %1").arg(port)
                                    : QString();
    }
    auto socket = std::make_unique<UdpSocket>();
    if (!socket->Bind(IsIPv6(destAddress) ? bindIPv6 : bindIPv4, port,
                      UdpSocket::BindMode::Exclusive)) {
        return QStringLiteral("can not bind port %1: %2")
            .arg(port)
            .arg(QString::fromLocal8Bit(std::strerror(socket->BindError())));
    }
    SetQOS(socket.get(), destAddress);
    AddAudioSocket(std::move(socket), destAddress, destPort);
    return QString();
}

void CLiveLib::EndCallOnDeadSocket(const QString &why) {
    // Traced here, outside the receive lock.
    TraceL(1, "call socket: %s; the call ends", why.toUtf8().constData());
    // As the microphone's hang-up does: the call goes, the registration stays.
    callState = CallRegistering;
    if (engine != nullptr) {
        engine->CallOff();
    }
    StopQOS();
    clearSockets();
    callState = CallReady;
    emit UpdateCall(QString(), 0);
    CallStatus(0, QString(), ProtocolSIP);
}

QString CLiveLib::GetLibConnectError(int code, const QString &server) {
    const int protocol = config.protocol;
    if (protocol == ProtocolIcecast || protocol == ProtocolShoutcast) {
        switch (code) {
        case -19:
            return tr("Unsupported settings.");
        case -16:
            return tr("Error in metadata.");
        case -15:
            return tr("Not enough memory.");
        case -14:
        case -13:
            return tr("Can not logon to: ") + server + tr("\nError nr:") + QString::number(code);
        case -11:
            return tr("Wrong parameter in server settings.");
        default:
            break;
        }
    } else {
        switch (code) {
        case -8:
            return tr("Codec busy.");
        case -7:
            return tr("Codec refused.");
        case -6:
            return tr("No response from server: ") + server + tr("\nMay be shut down ?");
        case -5:
            return tr("Can not Register to SIP server.\nUsername or password wrong ?");
        case -4:
            return tr("No answer.");
        default:
            break;
        }
    }
    return tr("Connect error: ") + QString::number(code);
}

QString CLiveLib::StartAudioAndEngine() {
    if (AudioOn(0, 0) != 0) {
        return AudioStartFailure();
    }
    const int r = engine != nullptr ? engine->Connect() : 0;
    if (r != 0) {
        return GetLibConnectError(r, QString::fromUtf8(config.server));
    }
    return QString();
}

QString CLiveLib::AudioStartFailure() {
    AudioOff();
    Stoplivelib();
    return AudioStartErrorText();
}

QString CLiveLib::PortInUseText(int port) {
    return tr("Can not open port ") + QString::number(port) + tr(" for listening");
}

QString CLiveLib::ServerNotFoundText(const QString &server) {
    return tr("Can not find server: ") + server + tr("\nTyping error maybe ?");
}

void CLiveLib::CallForwardHook(const QString &number) {
    if (hooks.callForward) {
        hooks.callForward(number);
    }
}

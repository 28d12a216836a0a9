// Where a connection's datagrams go and where its sockets bind: the server
// text resolved to addresses (with DNS SRV), the chosen network interface,
// the usable local addresses for stream cloning and the sockets bound on
// them, and the DSCP marking.
//
// Threads: GUI thread; BindforSC changes the socket list under the receive
// lock.
#include "controller/CLiveLib.h"
#include "controller/CLiveLibReceiveLock.h"
#include "controller/ServerText.h"
#include "controller/SrvLookup.h"

#include <QHostInfo>
#include <QNetworkAddressEntry>

namespace {

// The SRV answer is awaited this many times this long: at most 5 s.
constexpr int kSrvPolls = 100;
constexpr int kSrvPollMs = 50;

bool IsIPv4(const QHostAddress &a) { return a.protocol() == QAbstractSocket::IPv4Protocol; }
bool IsIPv6(const QHostAddress &a) { return a.protocol() == QAbstractSocket::IPv6Protocol; }
bool SameFamily(const QHostAddress &a, const QHostAddress &b) {
    return a.protocol() == b.protocol();
}

// The DSCP byte of a station's QoS class: the named classes 128 (voice) and
// 64 (audio/video), otherwise the class is a DSCP code point. -1: unmarked.
int TosForQosClass(int qosClass) {
    if (qosClass == 0) {
        return -1;
    }
    if (qosClass == 128) {
        return 184;
    }
    if (qosClass == 64) {
        return 160;
    }
    return (qosClass * 4) & 0xFF;
}

} // namespace

QList<QHostAddress> CLiveLib::GetIPAndPort(const QString &given, int *port) {
    QString text = given;
    if (text.startsWith(QLatin1String("SRV:"))) {
        text.remove(0, 4);
        if (!text.isEmpty()) {
            const SrvAnswer answer = LookUpSrv(text, kSrvPolls, kSrvPollMs);
            if (answer.outcome == SrvAnswer::Outcome::Error) {
                return {};
            }
            if (answer.outcome == SrvAnswer::Outcome::Record) {
                text = answer.target + QLatin1Char(':') + QString::number(answer.port);
            }
        }
    }

    const ServerText split = SplitServerText(text);
    QList<QHostAddress> addresses;
    if (split.bracketed) {
        // Kept even when it does not parse: a null address, which no caller
        // picks.
        addresses.append(QHostAddress(split.host));
    } else {
        QHostAddress literal;
        if (literal.setAddress(split.host)) {
            addresses.append(literal);
        } else {
            addresses = QHostInfo::fromName(split.host).addresses();
            if (addresses.isEmpty()) {
                return {};
            }
        }
    }
    if (port != nullptr && split.hasPort) {
        *port = split.port;
    }
    return addresses;
}

void CLiveLib::SetNIC(int index) {
    if (index < 0) {
        bindIPv6 = QHostAddress(QHostAddress::AnyIPv6);
        bindIPv4 = QHostAddress(QHostAddress::AnyIPv4);
        bindInterface = QNetworkInterface();
        bindAddress.clear();
        return;
    }
    bindInterface = QNetworkInterface::interfaceFromIndex(index);
    bool haveIPv6 = false;
    for (const QNetworkAddressEntry &entry : bindInterface.addressEntries()) {
        const QHostAddress a = entry.ip();
        if (IsIPv6(a) && !haveIPv6) {
            bindIPv6 = a;
            haveIPv6 = true;
        } else if (IsIPv4(a)) {
            // Every IPv4 address in turn: the interface's last one stays.
            bindIPv4 = a;
            bindAddress = a.toString().toLatin1();
        }
    }
}

int CLiveLib::FillInterfaces() {
    interfaceAddresses.clear();
    int ipv4Count = 0;
    for (const QNetworkInterface &nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        bool haveIPv6 = false;
        for (const QNetworkAddressEntry &entry : nic.addressEntries()) {
            const QHostAddress a = entry.ip();
            if (IsIPv6(a) && !haveIPv6) {
                interfaceAddresses.append(a);
                haveIPv6 = true;
            } else if (IsIPv4(a)) {
                interfaceAddresses.append(a);
                ++ipv4Count;
            }
        }
    }
    return ipv4Count;
}

std::unique_ptr<UdpSocket> CLiveLib::BindFrom(const QHostAddress &address, int port, int step,
                                              UdpSocket::BindMode mode) {
    auto socket = std::make_unique<UdpSocket>();
    if (port == 0) {
        return socket->Bind(address, 0, mode) ? std::move(socket) : nullptr;
    }
    for (int p = port; p > 0 && p <= kHighestPort; p += step) {
        if (socket->Bind(address, p, mode)) {
            return socket;
        }
    }
    return nullptr;
}

void CLiveLib::AddAudioSocket(std::unique_ptr<UdpSocket> socket, const QHostAddress &to, int port) {
    socket->onError = [this](int) { udperror(QAbstractSocket::UnknownSocketError); };
    audioSockets.emplace_back(std::move(socket));
    if (!to.isNull()) {
        audioSockets.back().destinations.emplace_back(to, port);
    }
}

void CLiveLib::BindforSC(const QList<QHostAddress> &targets, int firstPort) {
    BindStreamCloning(targets, firstPort);
}

bool CLiveLib::BindStreamCloning(const QList<QHostAddress> &targets, int firstPort) {
    ReceiveLockHold hold(this);
    const int ipv4Count = FillInterfaces();
    bool tried = false;
    bool bound = false;
    // One socket on `local`, from `port` on in steps of 2; the next
    // interface starts at the port this one took.
    int port = firstPort;
    auto bindOne = [&](const QHostAddress &local, const QHostAddress &target) {
        tried = true;
        std::unique_ptr<UdpSocket> socket =
            BindFrom(local, port, 2, UdpSocket::BindMode::Exclusive);
        if (socket == nullptr) {
            return;
        }
        if (port != 0) {
            port = socket->LocalPort();
        }
        SetQOS(socket.get(), target);
        AddAudioSocket(std::move(socket), target, destPort);
        bound = true;
    };

    if (targets.size() == 1 && ipv4Count == 1) {
        const QHostAddress &target = targets.first();
        bindOne(IsIPv6(target) ? bindIPv6 : bindIPv4, target);
    } else if (targets.size() == 1) {
        const QHostAddress &target = targets.first();
        for (const QHostAddress &local : interfaceAddresses) {
            if (SameFamily(local, target)) {
                bindOne(local, target);
            }
        }
    } else {
        for (const QHostAddress &local : interfaceAddresses) {
            for (const QHostAddress &target : targets) {
                if (SameFamily(local, target)) {
                    bindOne(local, target);
                    break;
                }
            }
        }
    }
    return bound || !tried;
}

void CLiveLib::SetQOS(UdpSocket *socket, const QHostAddress & /*address*/) {
    const int tos = TosForQosClass(config.qos);
    if (socket != nullptr && tos >= 0) {
        socket->SetTrafficClass(tos);
    }
}

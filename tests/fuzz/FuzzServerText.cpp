// A station's server text comes from a phone book: its split into host and
// port, and the socket address made of what it names, must hold for any
// text.
#include "controller/ServerText.h"
#include "controller/UdpSocket.h"

#include <QHostAddress>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text =
        QString::fromLatin1(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const ServerText split = SplitServerText(text);
    if (split.port < 0 || split.port > kHighestPort + 1 || split.host.size() > text.size() ||
        (!split.hasPort && split.port != 0)) {
        __builtin_trap();
    }
    const int listeningPort = LeadingNumber(text.mid(1));
    if (listeningPort < 0 || listeningPort > kHighestPort + 1) {
        __builtin_trap();
    }
    // What a bind or a destination would be made of.
    const UdpEndpoint e = UdpEndpoint::From(QHostAddress(split.host), split.port);
    if (e.IsValid() && (e.Port() != split.port || e.Host().isNull())) {
        __builtin_trap();
    }
    return 0;
}

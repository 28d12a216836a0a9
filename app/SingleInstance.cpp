/*
 * Computes the per-user names and runs both ends of the command-line hand-over.
 * HandOverCommandLine() keeps trying the server within one overall time limit, writes the message
 * and disconnects; ReadHandOverMessage() takes that disconnect as the end of the message. Both
 * ends must work with the same server name, which depends on the environment.
 */
#include "app/SingleInstance.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace {

const char kInstanceName[] = "orviliveFLipc";

// A refused connect (no server, or the socket file of an instance that
// crashed) returns at once; the next try comes after this pause.
constexpr int kConnectRetryMs = 50;

QString UserSuffix() { return QStringLiteral("-%1").arg(::getuid()); }

} // namespace

QString InstanceMarkerKey() { return QLatin1String(kInstanceName) + UserSuffix(); }

QString HandOverServerName() {
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty()) {
        const QFileInfo info(runtimeDir);
        if (info.isAbsolute() && info.isDir() && info.ownerId() == ::getuid()) {
            return runtimeDir + QLatin1Char('/') + QLatin1String(kInstanceName);
        }
    }
    return QLatin1String(kInstanceName) + UserSuffix();
}

HandOver HandOverCommandLine(const QString &serverName, const QByteArray &message, int connectMs,
                             int writeMs) {
    QLocalSocket socket;
    QElapsedTimer clock;
    clock.start();
    bool connected = false;
    for (;;) {
        socket.connectToServer(serverName, QIODevice::WriteOnly);
        // The wait is clamped to 0 because Qt takes -1 as no time limit; even a connectMs of 0
        // gives one try.
        const int leftMs = connectMs - static_cast<int>(clock.elapsed());
        if (socket.waitForConnected(qMax(leftMs, 0))) {
            connected = true;
            break;
        }
        // Puts the socket back to unconnected so that connectToServer() can be called again.
        socket.abort();
        const int restMs = connectMs - static_cast<int>(clock.elapsed());
        if (restMs <= 0) {
            break;
        }
        // The pause is cut to the time left: 980 ms into 1000 it is 20 ms, and one last try
        // follows.
        QThread::msleep(static_cast<unsigned long>(qMin(kConnectRetryMs, restMs)));
    }
    if (!connected) {
        return HandOver::NoInstance;
    }
    socket.write(message);
    if (!socket.waitForBytesWritten(writeMs)) {
        return HandOver::NotConfirmed;
    }
    socket.disconnectFromServer();
    return HandOver::Delivered;
}

QByteArray ReadHandOverMessage(QLocalSocket *connection, int waitMs) {
    QByteArray message;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        message += connection->readAll();
        // Checked after reading, because a sender that has already disconnected can leave its
        // bytes in the buffer.
        if (connection->state() != QLocalSocket::ConnectedState) {
            break;
        }
        const int leftMs = waitMs - static_cast<int>(clock.elapsed());
        if (leftMs <= 0 || !connection->waitForReadyRead(leftMs)) {
            message += connection->readAll();
            break;
        }
    }
    return message;
}

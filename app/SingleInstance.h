// One running instance per user: the first start marks itself with a
// one-byte shared-memory segment and listens on a local server; a later
// start finds the segment and hands its packed command line to the server.
// Both names carry the user, so users of one machine do not meet. Main
// thread only.
#pragma once

#include <QByteArray>
#include <QString>

class QLocalSocket;

// "orviliveFLipc-" + the user id: the key of the running-instance marker.
QString InstanceMarkerKey();

// The hand-over server's name: "orviliveFLipc" in $XDG_RUNTIME_DIR when that
// is a folder of this user's, else "orviliveFLipc-" + the user id, which the
// local socket classes place in the temporary folder.
QString HandOverServerName();

enum class HandOver {
    Delivered,    // connected and the whole line was written
    NotConfirmed, // connected, but the write was not confirmed in time
    NoInstance,   // no server took the connection in the whole connect time
};

// Connects to the server (retrying a refused connect until connectMs have
// passed), writes the message and waits at most writeMs for it to be
// written, then disconnects.
HandOver HandOverCommandLine(const QString &serverName, const QByteArray &message,
                             int connectMs = 1000, int writeMs = 1000);

// The running instance's side: everything a later start sends on one
// connection, until it disconnects or waitMs have passed; a line may arrive
// in several pieces.
QByteArray ReadHandOverMessage(QLocalSocket *connection, int waitMs = 1000);

// The one way the update check and the configuration source fetch a small
// file from a web server: certificates checked (errors never ignored), a
// few redirections and none to a less safe scheme, a time limit on a
// stalled transfer and a bound on the body. GUI thread only.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// A redirection chain longer than this is an error.
constexpr int kGuardedMaxRedirects = 5;
// A transfer that moves nothing for this long is given up [ms].
constexpr int kGuardedTransferTimeoutMs = 30000;
// Both files are a few kilobytes; a larger body is an error.
constexpr qint64 kGuardedMaxBodyBytes = 1024 * 1024;

// Sends a GET with the program's user agent; the reply aborts itself once
// its body passes the bound.
QNetworkReply *StartGuardedGet(QNetworkAccessManager *manager, const QUrl &url);

// The body of a finished reply: false when it ended with an error (TLS,
// redirection, time-out, HTTP status) or passed the bound.
bool TakeGuardedBody(QNetworkReply *reply, QByteArray *body);

// Aborts the pending reply, if any, after forgetting it: its end, which the
// abort may deliver at once, is then no longer taken for an answer.
void DropPendingReply(QPointer<QNetworkReply> *pending);

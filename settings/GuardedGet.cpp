/*
 * Fetches small bodies with limits on redirects, stalls and size. Starting a request attaches a
 * watcher that marks and aborts an oversized reply; taking the body later checks the error, the
 * mark and the size read.
 */
#include "settings/GuardedGet.h"

#include "controller/CLiveLib.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Set on a reply aborted for its size; the abort itself reads as a cancel.
const char kTooLarge[] = "orviBodyTooLarge";

} // namespace

QNetworkReply *StartGuardedGet(QNetworkAccessManager *manager, const QUrl &url) {
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", WebUserAgent);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kGuardedMaxRedirects);
    request.setTransferTimeout(kGuardedTransferTimeoutMs);
    QNetworkReply *reply = manager->get(request);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply](qint64 received, qint64 total) {
                         // The total catches an announced oversize early; it is -1 when the length
                         // is unknown, and then only the received count can trip the bound.
                         if (received > kGuardedMaxBodyBytes || total > kGuardedMaxBodyBytes) {
                             // Marked before the abort, which can emit finished at once, so that a
                             // handler run from there already sees the mark.
                             reply->setProperty(kTooLarge, true);
                             reply->abort();
                         }
                     });
    return reply;
}

bool TakeGuardedBody(QNetworkReply *reply, QByteArray *body) {
    if (reply->error() != QNetworkReply::NoError || reply->property(kTooLarge).toBool()) {
        return false;
    }
    *body = reply->read(kGuardedMaxBodyBytes + 1);
    // One byte more than the bound was requested: 1048576 bytes pass, while 1048577 show that the
    // body is too large.
    return body->size() <= kGuardedMaxBodyBytes;
}

void DropPendingReply(QPointer<QNetworkReply> *pending) {
    QNetworkReply *reply = *pending;
    *pending = nullptr;
    if (reply != nullptr) {
        reply->abort();
    }
}

#include "controller/SrvLookup.h"

#include <QDnsLookup>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

// What the look-up thread hands back; shared, so a look-up that ends after
// the wait gave up writes into storage that still exists.
struct SharedAnswer {
    std::mutex mutex;
    SrvAnswer answer;
    std::atomic<bool> finished{false};
};

} // namespace

SrvAnswer LookUpSrv(const QString &name, int pollCount, int pollMs) {
    auto shared = std::make_shared<SharedAnswer>();
    QThread worker;
    worker.setObjectName(QStringLiteral("srv-lookup"));
    worker.start();

    auto *lookup = new QDnsLookup(QDnsLookup::SRV, name);
    lookup->moveToThread(&worker);
    QObject::connect(
        lookup, &QDnsLookup::finished, lookup,
        [lookup, shared] {
            SrvAnswer result;
            // Qt on Linux reports an answer without records as an invalid
            // reply (the resolver library refuses empty answers); it means
            // the name has no service records.
            const bool noRecords = lookup->error() == QDnsLookup::InvalidReplyError;
            if (lookup->error() != QDnsLookup::NoError && !noRecords) {
                result.outcome = SrvAnswer::Outcome::Error;
            } else if (lookup->serviceRecords().isEmpty()) {
                result.outcome = SrvAnswer::Outcome::NoRecords;
            } else {
                // The first record as the look-up returns them.
                const QDnsServiceRecord first = lookup->serviceRecords().first();
                result.outcome = SrvAnswer::Outcome::Record;
                result.target = first.target();
                result.port = first.port();
            }
            std::lock_guard<std::mutex> hold(shared->mutex);
            shared->answer = result;
            shared->finished = true;
        },
        Qt::DirectConnection);
    QMetaObject::invokeMethod(lookup, "lookup", Qt::QueuedConnection);

    for (int i = 0; i < pollCount && !shared->finished; ++i) {
        QThread::msleep(static_cast<unsigned long>(pollMs));
    }

    // The look-up goes with its thread; a query still running in Qt's pool
    // finds no receiver any more.
    QMetaObject::invokeMethod(
        lookup, [lookup] { delete lookup; }, Qt::BlockingQueuedConnection);
    worker.quit();
    worker.wait();

    std::lock_guard<std::mutex> hold(shared->mutex);
    return shared->answer;
}

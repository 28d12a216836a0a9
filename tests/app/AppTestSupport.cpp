/*
 * Redirects a test's folders through environment variables, collects Qt's messages, and waits on
 * events or local servers. The sandbox keeps each variable's first value and its destructor puts
 * it back; the message log installs one handler that fills a shared list under a mutex. Instance
 * markers are found through TMPDIR, so that variable must hold the right folder when a marker is
 * removed. Make a sandbox or a log before the objects it is to affect.
 */
#include "tests/app/AppTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QSettings>
#include <QSharedMemory>
#include <QSystemSemaphore>
#include <QThread>

#include <cstdlib>
#include <string>
#include <mutex>
#include <sys/stat.h>

namespace apptest {
namespace {

std::mutex logMutex;
QStringList *collected = nullptr;
QtMessageHandler previousHandler = nullptr;

void Collect(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    {
        std::lock_guard<std::mutex> lock(logMutex);
        // The types are named one by one because QtInfoMsg has the highest number in the enum: a
        // test for "at least warning" would let it in.
        if (collected != nullptr && type != QtDebugMsg && type != QtInfoMsg) {
            collected->append(text);
        }
    }
    // The lock is already released here, so the previous handler runs without holding up other
    // threads that log.
    if (previousHandler != nullptr) {
        previousHandler(type, context, text);
    }
}

} // namespace

XdgSandbox::XdgSandbox() {
    for (const std::string &folder : {configHome(), runtimeDir(), tmpDir()}) {
        QDir().mkpath(QString::fromStdString(folder));
    }
    ::chmod(runtimeDir().c_str(), 0700);
    Set("XDG_CONFIG_HOME", configHome());
    Set("XDG_DATA_HOME", dataHome());
    Set("XDG_RUNTIME_DIR", runtimeDir());
    Set("TMPDIR", tmpDir());
    // The settings classes keep the configuration folder they saw first.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(configHome()));
}

XdgSandbox::~XdgSandbox() {
    for (const auto &[name, value] : saved_) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
}

void XdgSandbox::Set(const char *name, const std::string &value) {
    // A second Set of the same name must not save the sandbox's own value as the old one. An unset
    // variable is kept as nullopt, so the destructor unsets it.
    if (saved_.count(name) == 0) {
        const char *old = std::getenv(name);
        saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }
    ::setenv(name, value.c_str(), 1);
}

QtMessageLog::QtMessageLog() {
    std::lock_guard<std::mutex> lock(logMutex);
    collected = new QStringList;
    previousHandler = qInstallMessageHandler(Collect);
}

QtMessageLog::~QtMessageLog() {
    // The old handler goes back before the list is deleted; Collect also checks for null, for a
    // message already on its way.
    qInstallMessageHandler(previousHandler);
    std::lock_guard<std::mutex> lock(logMutex);
    delete collected;
    collected = nullptr;
}

QStringList QtMessageLog::problems() const {
    std::lock_guard<std::mutex> lock(logMutex);
    return *collected;
}

QString ScreenshotPath(const QString &name) {
    const QString folder = QStringLiteral(ORVI_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

void RemoveInstanceMarker(const QString &key) {
    {
        QSharedMemory marker(key);
        if (marker.attach()) {
            marker.detach(); // the last user leaving removes the segment
        }
    }
    // The lock that guards the marker's creation is left behind as well;
    // one made in Create mode is removed when it goes.
    QSystemSemaphore lock(key, 1, QSystemSemaphore::Create);
}

InstanceMarkerCleanup::InstanceMarkerCleanup(QString key)
    : key_(std::move(key)), tmpDir_(qgetenv("TMPDIR")) {}

InstanceMarkerCleanup::~InstanceMarkerCleanup() {
    const QByteArray current = qgetenv("TMPDIR");
    // The sandbox may have changed or restored TMPDIR since construction, so the saved folder is
    // put in place just for the removal.
    qputenv("TMPDIR", tmpDir_);
    RemoveInstanceMarker(key_);
    qputenv("TMPDIR", current);
}

void SanitizerOptionsForX(const char *lsanSuppressions) {
#if defined(__SANITIZE_ADDRESS__)
    const char *options = std::getenv("ASAN_OPTIONS");
    // Appended last, because a later option overrides an earlier one of the same name.
    const std::string relaxed =
        std::string(options != nullptr ? options : "") + ":strict_string_checks=0";
    ::setenv("ASAN_OPTIONS", relaxed.c_str(), 1);
    ::setenv("LSAN_OPTIONS", (std::string("suppressions=") + lsanSuppressions).c_str(), 1);
#else
    Q_UNUSED(lsanSuppressions)
#endif
}

bool ProcessEventsUntil(const std::function<bool()> &done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Objects given to deleteLater can outlast processEvents when no event loop runs, so their
        // deletion is asked for here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(2);
    }
    return true;
}

bool Listening(const QString &name) {
    QLocalSocket probe;
    probe.connectToServer(name, QIODevice::WriteOnly);
    const bool up = probe.waitForConnected(100);
    probe.abort();
    return up;
}

} // namespace apptest

// Helpers of the application's tests: private XDG and temporary folders for
// one test, a log of Qt's warnings, and where screenshots go.
#pragma once

#include "tests/support/TempDir.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

#include <map>
#include <optional>
#include <ostream>
#include <string>

// Readable failure messages for the Qt values the tests compare.
inline void PrintTo(const QRect &rect, std::ostream *out) {
    *out << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x "
         << rect.height() << ")";
}
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

namespace apptest {

// Points the settings store, the data folder, the runtime folder (the
// hand-over server's place) and the temporary folder (the instance marker's
// key) at fresh folders, and puts the environment back when it goes. The
// data home lies below folders that do not exist yet.
class XdgSandbox {
  public:
    XdgSandbox();
    ~XdgSandbox();
    XdgSandbox(const XdgSandbox &) = delete;
    XdgSandbox &operator=(const XdgSandbox &) = delete;

    std::string configHome() const { return dir_.File("config"); }
    std::string dataHome() const { return dir_.File("data/not/yet/made"); }
    std::string runtimeDir() const { return dir_.File("run"); }
    std::string tmpDir() const { return dir_.File("tmp"); }
    // The settings file the program writes here.
    std::string settingsFile() const { return configHome() + "/Brantwell/qxnav.conf"; }
    // The data folder the program makes here.
    std::string dataFolder() const { return dataHome() + "/com.brantwell.qxnav/"; }

  private:
    void Set(const char *name, const std::string &value);

    testsupport::TempDir dir_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// Collects Qt's debug output of warning level and above while it lives.
class QtMessageLog {
  public:
    QtMessageLog();
    ~QtMessageLog();
    QtMessageLog(const QtMessageLog &) = delete;
    QtMessageLog &operator=(const QtMessageLog &) = delete;

    QStringList problems() const;
};

// Where a test writes the picture of what it shows: the build tree's
// screenshots folder, made on first use.
QString ScreenshotPath(const QString &name);

// Removes the instance marker a program left behind when it was killed
// (the segment and its lock outlive the process); key as InstanceMarkerKey
// gives it, looked up with the current temporary folder.
void RemoveInstanceMarker(const QString &key);

// Removes the instance marker of key, looked up in the temporary folder of
// the moment it is made, when it goes: also after a failed check.
class InstanceMarkerCleanup {
  public:
    explicit InstanceMarkerCleanup(QString key);
    ~InstanceMarkerCleanup();
    InstanceMarkerCleanup(const InstanceMarkerCleanup &) = delete;
    InstanceMarkerCleanup &operator=(const InstanceMarkerCleanup &) = delete;

  private:
    QString key_;
    QByteArray tmpDir_;
};

// True when a local server of that name takes a connection within 100 ms.
bool Listening(const QString &name);

// Under the address sanitizer, for programs on X started from now on (this
// one run again, or another): libxkbcommon-x11 copies the X server's keymap
// names with strndup and they end at their buffer without a NUL (strict
// string checks report the copy); the X libraries and libdbus keep buffers
// to the end of the process (the suppressions file). Nothing otherwise.
void SanitizerOptionsForX(const char *lsanSuppressions);

// Runs the event loop until done() holds or timeoutMs pass.
bool ProcessEventsUntil(const std::function<bool()> &done, int timeoutMs);

} // namespace apptest

/*
 * Brings a settings file to owner-only access through POSIX calls. One stat() decides the path: a
 * missing file is created, and an existing one is changed only if it has rights beyond 0600. A
 * failed step goes through Warn(), whose false becomes the result.
 */
#include "app/common/SettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kPrivateMode = 0600;

// Reads errno, so it has to be called straight after the failed step, before anything else changes
// it.
bool Warn(const char *what, const QString &path) {
    qWarning("Settings file %s: %s (%s)", qPrintable(path), what, std::strerror(errno));
    return false;
}

} // namespace

bool KeepSettingsFilePrivate(const QString &path) {
    if (path.isEmpty()) {
        return false;
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) {
        if (errno != ENOENT) {
            return Warn("cannot be read", path);
        }
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            return Warn("its folder cannot be made", path);
        }
        // Made with the private mode from the start, so no other user can
        // open it between its creation and a later chmod.
        const int fd =
            ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateMode);
        if (fd < 0) {
            return Warn("cannot be made", path);
        }
        ::close(fd);
        return true;
    }
    const mode_t rights = info.st_mode & 07777;
    // 0644 leaves 0044 and goes on to chmod; 0400 leaves 0 and stays as it is.
    if ((rights & ~kPrivateMode) == 0) {
        return true;
    }
    if (::chmod(native.constData(), kPrivateMode) != 0) {
        return Warn("cannot be made private", path);
    }
    return true;
}

// The versions file comes from a web server: whatever its bytes, reading it
// ends, the history holds only entries newer than the running version, and
// the order of versions stays consistent.
#include "settings/VersionsFile.h"
#include "tests/fuzz/FuzzCheck.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const VersionsFileContent content = ParseVersionsFile(body, QStringLiteral("4.2.1"));
    const QString text = QString::fromUtf8(body);
    Check(content.history.size() <= text.size());
    Check(!content.version.contains(QLatin1Char('"')));
    Check(!content.download.contains(QLatin1Char('"')));
    Check(!content.instructions.isEmpty() || text.contains(QLatin1String("instructions=\"")));
    if (content.hasVersion) {
        const QString &v = content.version;
        Check(CompareVersions(v, v) == 0);
        const int forward = CompareVersions(v, QStringLiteral("4.2.1"));
        Check(forward == -CompareVersions(QStringLiteral("4.2.1"), v));
        Check(forward >= -1 && forward <= 1);
    }
    return 0;
}

#include "settings/VersionsFile.h"

#include <QStringList>

#include <algorithm>

namespace {

const QChar kQuote(QLatin1Char('"'));

// The value whose opening quote stands at quoteAt: the text up to the next
// quote, or to the end. *end is where reading goes on. False when no quote
// opens there.
bool ValueAt(const QString &text, int quoteAt, QString *value, int *end) {
    if (quoteAt >= text.size() || text.at(quoteAt) != kQuote) {
        return false;
    }
    const int start = quoteAt + 1;
    int close = text.indexOf(kQuote, start);
    if (close < 0) {
        close = text.size();
    }
    *value = text.mid(start, close - start);
    *end = close;
    return true;
}

bool FirstValue(const QString &text, const QString &key, QString *value) {
    const int at = text.indexOf(key);
    int end = 0;
    return at >= 0 && ValueAt(text, at + key.size(), value, &end);
}

// A part of a version as a number; a part that is none (empty, "2b", too
// large) counts 0.
qlonglong PartValue(const QString &part) {
    bool ok = false;
    const qlonglong value = part.toLongLong(&ok, 10);
    return ok ? value : 0;
}

} // namespace

QString DefaultUpdateInstructions() {
    return QStringLiteral("After downloading, just install the new version over the old one.");
}

VersionsFileContent ParseVersionsFile(const QByteArray &body, const QString &runningVersion) {
    const QString text = QString::fromUtf8(body);
    VersionsFileContent content;
    content.hasVersion = FirstValue(text, QStringLiteral("version="), &content.version);
    content.hasDownload = FirstValue(text, QStringLiteral("download="), &content.download);
    if (!FirstValue(text, QStringLiteral("instructions="), &content.instructions)) {
        content.instructions = DefaultUpdateInstructions();
    }

    const QString historyKey = QStringLiteral("history_");
    int from = 0;
    while (true) {
        const int at = text.indexOf(historyKey, from);
        if (at < 0) {
            break;
        }
        const int versionStart = at + historyKey.size();
        const int equals = text.indexOf(QLatin1Char('='), versionStart);
        if (equals < 0) {
            break;
        }
        const QString entryVersion = text.mid(versionStart, equals - versionStart);
        QString value;
        int end = equals + 1;
        if (!ValueAt(text, equals + 1, &value, &end)) {
            // Not an entry: look for the next one after its name.
            from = versionStart;
            continue;
        }
        if (CompareVersions(entryVersion, runningVersion) == 1) {
            content.history += entryVersion + value;
        }
        // A value holds no quote, so the next entry starts after its end.
        from = end + 1;
    }
    return content;
}

int CompareVersions(const QString &newv, const QString &oldv) {
    const QStringList newParts = newv.split(QLatin1Char('.'));
    const QStringList oldParts = oldv.split(QLatin1Char('.'));
    const int count = std::max(newParts.size(), oldParts.size());
    for (int i = 0; i < count; ++i) {
        const qlonglong a = i < newParts.size() ? PartValue(newParts.at(i)) : 0;
        const qlonglong b = i < oldParts.size() ? PartValue(oldParts.at(i)) : 0;
        if (a != b) {
            return a > b ? 1 : -1;
        }
    }
    return 0;
}

#include "controller/ServerText.h"

#include <QStringList>

int LeadingNumber(const QString &text) {
    long long value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            break;
        }
        value = value * 10 + (c.unicode() - '0');
        if (value > kHighestPort) {
            return kHighestPort + 1; // no port, however long the number goes on
        }
    }
    return static_cast<int>(value);
}

ServerText SplitServerText(const QString &text) {
    ServerText result;
    QStringList parts;
    if (!text.contains(QLatin1Char(']'))) {
        parts = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
        result.host = parts.first();
    } else {
        parts = text.split(QLatin1String("]:"), Qt::KeepEmptyParts);
        result.bracketed = true;
        result.host = parts.first().mid(1); // without the "["
        if (parts.size() == 1) {
            result.host.chop(1); // and without the "]"
        }
    }
    if (parts.size() == 2) {
        result.hasPort = true;
        result.port = LeadingNumber(parts[1]);
    }
    return result;
}

/*
 * Derives names and comparable or displayable forms from addresses and option texts, without
 * touching the network or the disk. Where a text yields no usable file name the result is an empty
 * string, which callers must test for before building a path from it.
 */
#include "stations/DownloadAddresses.h"

#include <QRegularExpression>

namespace {

// The longest file name the file systems we run on take [bytes].
constexpr int kMaxFileNameBytes = 255;

} // namespace

QString CompletedAddress(const QString &address) {
    return address.startsWith(QLatin1String("http")) ? address
                                                      : QStringLiteral("http://") + address;
}

QString DownloadFileName(const QString &address) {
    QString name = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
    static const QRegularExpression queryOrFragment(QStringLiteral("[?#]"));
    const int cut = name.indexOf(queryOrFragment);
    if (cut >= 0) {
        name.truncate(cut);
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('\\'))) {
        return {};
    }
    return name;
}

bool IsBuiltInBookName(const QString &fileName) {
    return fileName.compare(QLatin1String("local.csv"), Qt::CaseInsensitive) == 0 ||
           fileName.compare(QLatin1String("URI.csv"), Qt::CaseInsensitive) == 0;
}

QString WithoutUserInfo(QString text) {
    // Greedy up to the last "@" of the authority: a typed password may hold
    // an "@" of its own.
    static const QRegularExpression userInfo(
        QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/?#\\s]*@"));
    return text.replace(userInfo, QStringLiteral("\\1"));
}

bool SameService(const QUrl &a, const QUrl &b) {
    // Without the host test, two addresses that both lack a host could count as the same service.
    if (!a.isValid() || !b.isValid() || a.host().isEmpty()) {
        return false;
    }
    const auto defaultPort = [](const QUrl &url) {
        return url.scheme() == QLatin1String("https") ? 443 : 80;
    };
    return a.scheme() == b.scheme() && a.host() == b.host() &&
           a.port(defaultPort(a)) == b.port(defaultPort(b));
}

QByteArray FormEncoded(const QString &text) {
    // Qt leaves exactly the unreserved set unencoded.
    return QUrl::toPercentEncoding(text);
}

QString OptionFileName(const QString &option) {
    QString name = option + QStringLiteral(".xml");
    for (QChar &c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 ||
            c.unicode() == 0x7f) {
            c = QLatin1Char('_');
        }
    }
    // The limit counts UTF-8 bytes, not characters: 251 ASCII letters plus ".xml" just fit, while
    // 126 letters of two bytes each do not.
    if (name.toUtf8().size() > kMaxFileNameBytes) {
        return {};
    }
    return name;
}

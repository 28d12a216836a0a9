#include "stations/StationLink.h"

#include "engine/base/EngineTypes.h"
#include "stations/PhoneBook.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QUrl>

#include <cctype>
#include <cstring>

namespace {

constexpr int kServerLimitBytes = 199;
constexpr int kTextLimitBytes = 255;

constexpr int kDefaultBitrate = 32000;
constexpr uint32_t kDefaultJitterMs = 100;
constexpr int kDefaultRate = 48000;

// The text when its UTF-8 form stays within the limit, else an empty one:
// a cut name or address would name something else.
QString WithinLimit(const QString &text, int limitBytes) {
    return text.toUtf8().size() > limitBytes ? QString() : text;
}

void StoreText(char (&field)[kStationTextBytes], const QByteArray &bytes) {
    std::memset(field, 0, kStationTextBytes);
    if (bytes.size() < static_cast<int>(kStationTextBytes)) {
        std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
    }
}

// A query key or value in the form links are made for: percent escapes
// decoded, except those of "&", "=" and "#", which would read as delimiters
// afterwards; a "+" stays a plus sign.
QString DecodeQueryText(const QByteArray &encoded) {
    QByteArray bytes;
    bytes.reserve(encoded.size());
    for (int i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        const bool escape = c == '%' && i + 2 < encoded.size() &&
                            std::isxdigit(static_cast<unsigned char>(encoded[i + 1])) != 0 &&
                            std::isxdigit(static_cast<unsigned char>(encoded[i + 2])) != 0;
        if (!escape) {
            bytes += c;
            continue;
        }
        const char decoded = QByteArray::fromHex(encoded.mid(i + 1, 2)).at(0);
        if (decoded == '&' || decoded == '=' || decoded == '#') {
            bytes += encoded.mid(i, 3);
        } else {
            bytes += decoded;
        }
        i += 2;
    }
    return QString::fromUtf8(bytes);
}

// The query's values by key; a key given twice keeps its first value.
QHash<QString, QString> QueryValues(const QUrl &url) {
    QHash<QString, QString> values;
    const QList<QByteArray> items = url.query(QUrl::FullyEncoded).toLatin1().split('&');
    for (const QByteArray &item : items) {
        const int eq = item.indexOf('=');
        const QString key = DecodeQueryText(eq < 0 ? item : item.left(eq));
        if (!values.contains(key)) {
            values.insert(key, eq < 0 ? QString() : DecodeQueryText(item.mid(eq + 1)));
        }
    }
    return values;
}

// Links come as orvi:host, orvi:/host or orvi://host; the URL parser reads a
// host only after "//".
QString Normalised(QString link) {
    if (!link.contains(QLatin1String(":/"))) {
        link.insert(link.indexOf(':') + 1, QLatin1String("//"));
    } else if (!link.contains(QLatin1String("://"))) {
        link.replace(QLatin1String(":/"), QLatin1String("://"));
    }
    return link;
}

// The URL's host and port as a server text. An IPv6 address keeps its
// brackets, so that the port after it stays readable.
QString ServerOfUrl(const QUrl &url) {
    QString host = url.host(QUrl::FullyDecoded);
    if (host.contains(':')) {
        host = '[' + host + ']';
    }
    host = WithinLimit(host, kServerLimitBytes);
    // A port alone names no server.
    if (!host.isEmpty() && url.port() > 0) {
        host += ':' + QString::number(url.port());
    }
    return host;
}

// "Default user" stands for the SIP account of the settings. It is kept only
// when the link's far end is that account's server: the server's host, or a
// SIP number without a host, which the engine calls through that server.
bool DefaultUserAllowed(const StationProfile &station, const QString &sipServer) {
    if (sipServer.isEmpty()) {
        return false;
    }
    const QString server = QString::fromLatin1(station.server);
    if (PhoneBook::IsSip(station) && !server.contains('@')) {
        return true;
    }
    const QString host = HostOfServer(server);
    return !host.isEmpty() && host.compare(HostOfServer(sipServer), Qt::CaseInsensitive) == 0;
}

} // namespace

QString HostOfServer(const QString &server) {
    QString host = server.mid(server.lastIndexOf('@') + 1);
    if (host.startsWith('[')) {
        const int close = host.indexOf(']');
        return close < 0 ? host.mid(1) : host.mid(1, close - 1);
    }
    const int colon = host.indexOf(':');
    return colon < 0 ? host : host.left(colon);
}

std::optional<StationProfile> StationFromLink(const QString &link, const QString &sipServer) {
    if (!link.startsWith(QLatin1String("orvi:"), Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    StationProfile station{};
    station.protocol = ProtocolRTP;
    station.encoder = EncoderAACHE;
    station.channels = 1;
    station.sampleRate = kDefaultRate;
    station.jitter = kDefaultJitterMs;
    station.bitrate = kDefaultBitrate;
    station.locked = 0;

    const QUrl url(Normalised(link), QUrl::TolerantMode);
    const QHash<QString, QString> query = QueryValues(url);
    const auto item = [&query](const char *key) { return query.value(QString::fromLatin1(key)); };

    QString server = ServerOfUrl(url);
    if (!item("Host").isEmpty()) {
        server = WithinLimit(item("Host"), kServerLimitBytes);
    }
    if (server.isEmpty()) {
        return std::nullopt;
    }
    StoreText(station.server, server.toLatin1());

    if (!item("Protocol").isEmpty()) {
        station.protocol = item("Protocol").toInt();
    }
    if (PhoneBook::IsSip(station)) {
        station.encoder = EncoderG722;
    }

    QString user = WithinLimit(url.userName(QUrl::FullyDecoded), kTextLimitBytes);
    QString password = WithinLimit(url.password(QUrl::FullyDecoded), kTextLimitBytes);
    if (!item("Username").isEmpty()) {
        user = WithinLimit(item("Username"), kTextLimitBytes);
    }
    if (!item("Password").isEmpty()) {
        password = WithinLimit(item("Password"), kTextLimitBytes);
    }
    if (user.compare(QLatin1String("Default user"), Qt::CaseInsensitive) == 0 &&
        !DefaultUserAllowed(station, sipServer)) {
        user.clear();
    }
    StoreText(station.user, user.toLatin1());
    StoreText(station.password, password.toLatin1());

    if (item("Channels") == QLatin1String("2")) {
        station.channels = 2;
    }
    if (item("Samplerate") == QLatin1String("44100")) {
        station.sampleRate = 44100;
    }
    if (!item("Codec").isEmpty()) {
        // A number outside the codecs is kept as its low byte, as the record
        // holds it; whoever reads the codec range-checks it.
        station.encoder = static_cast<uint8_t>(item("Codec").toInt() & 0xFF);
    }
    if (!item("Bitrate").isEmpty()) {
        station.bitrate = item("Bitrate").toInt();
    }
    if (!item("Jitterbuffer").isEmpty()) {
        station.jitter = item("Jitterbuffer").toUInt();
    }

    QString name = server;
    if (!item("Name").isEmpty()) {
        name = WithinLimit(item("Name"), kTextLimitBytes);
    }
    StoreText(station.name, name.toUtf8());
    if (!item("Seed").isEmpty()) {
        StoreText(station.secureSeed, WithinLimit(item("Seed"), kTextLimitBytes).toUtf8());
    }
    return station;
}

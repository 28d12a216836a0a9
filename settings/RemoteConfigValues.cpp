#include "settings/RemoteConfigValues.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace remoteconfig {

namespace {

constexpr int kHighestPort = 65535;

} // namespace

std::optional<QJsonObject> ParseBody(const QByteArray &body) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

bool Present(const QJsonObject &object, const char *key) {
    return object.contains(QLatin1String(key));
}

QString Text(const QJsonValue &value) { return value.isString() ? value.toString() : QString(); }

int Number(const QJsonValue &value) {
    if (!value.isDouble()) {
        return 0;
    }
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::floor(number) != number ||
        number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<int>(number);
}

bool Flag(const QJsonValue &value) {
    if (value.isBool()) {
        return value.toBool();
    }
    return Number(value) != 0;
}

int NumberOrLiteral(const QJsonValue &value) {
    if (value.isBool()) {
        return value.toBool() ? 1 : 0;
    }
    return Number(value);
}

std::optional<int> Port(const QJsonValue &value) {
    const int port = Number(value);
    if (port < 1 || port > kHighestPort) {
        return std::nullopt;
    }
    return port;
}

bool FitsCredential(const QString &text) {
    for (const QChar c : text) {
        if (c.unicode() > 0xFF) {
            return false;
        }
    }
    return true;
}

} // namespace remoteconfig

#include "settings/RemoteConfigValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>

#include <cmath>
#include <limits>
#include <vector>

namespace remoteconfig {

namespace {

constexpr int kHighestPort = 65535;

// A key as the parser would see it: its escapes resolved.
QString KeyText(const QByteArray &quoted) {
    if (!quoted.contains('\\')) {
        return QString::fromUtf8(quoted.mid(1, quoted.size() - 2));
    }
    return QJsonDocument::fromJson("[" + quoted + "]").array().at(0).toString();
}

// True when some object of the text names a key twice. Such a body says two
// things at once, and Qt's parser loses memory on it, so it is refused before
// parsing. Works on any bytes: strings are skipped with their escapes, and
// brackets only decide which object a key belongs to.
bool HasDuplicateKeys(const QByteArray &body) {
    // One entry per open bracket: the keys of an object, or none for an array.
    struct Level {
        bool object;
        QSet<QString> keys;
    };
    std::vector<Level> open;
    const int size = body.size();
    for (int i = 0; i < size; ++i) {
        const char c = body.at(i);
        if (c == '{' || c == '[') {
            open.push_back({c == '{', {}});
        } else if (c == '}' || c == ']') {
            if (!open.empty()) {
                open.pop_back();
            }
        } else if (c == '"') {
            const int start = i;
            for (++i; i < size && body.at(i) != '"'; ++i) {
                if (body.at(i) == '\\') {
                    ++i;
                }
            }
            if (i >= size) {
                return false;
            }
            int next = i + 1;
            while (next < size && (body.at(next) == ' ' || body.at(next) == '\t' ||
                                   body.at(next) == '\n' || body.at(next) == '\r')) {
                ++next;
            }
            if (next < size && body.at(next) == ':' && !open.empty() && open.back().object) {
                const QString key = KeyText(body.mid(start, i - start + 1));
                if (open.back().keys.contains(key)) {
                    return true;
                }
                open.back().keys.insert(key);
            }
        }
    }
    return false;
}

} // namespace

std::optional<QJsonObject> ParseBody(const QByteArray &body) {
    if (HasDuplicateKeys(body)) {
        return std::nullopt;
    }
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

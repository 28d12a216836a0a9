// A remote configuration body comes from a server or a file: whatever its
// bytes, it is either refused or gives an object whose values read by the
// rules within their ranges (text, flag, number, port, credential).
#include "settings/RemoteConfigValues.h"
#include "tests/fuzz/FuzzCheck.h"

#include <QJsonArray>

#include <cstdint>

namespace rc = remoteconfig;

namespace {

void ReadAll(const QJsonObject &object, int depth) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue value = it.value();
        const QString text = rc::Text(value);
        Check(value.isString() || text.isEmpty());
        rc::Flag(value);
        const int number = rc::Number(value);
        Check(number == 0 || value.isDouble());
        const int literal = rc::NumberOrLiteral(value);
        Check(!value.isBool() || literal == (value.toBool() ? 1 : 0));
        if (const std::optional<int> port = rc::Port(value)) {
            Check(*port >= 1 && *port <= 65535);
        }
        rc::FitsCredential(text);
        // Nested objects and arrays of objects follow the same rules.
        if (depth < 4) {
            ReadAll(value.toObject(), depth + 1);
            for (const QJsonValue &element : value.toArray()) {
                ReadAll(element.toObject(), depth + 1);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const std::optional<QJsonObject> config = rc::ParseBody(body);
    if (!config) {
        return 0;
    }
    Check(body.contains('{'));
    ReadAll(*config, 0);
    return 0;
}

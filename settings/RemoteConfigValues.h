// How a remote configuration object's values are read: the body it comes in
// and the rules every key follows (text, flag, number). Pure functions of
// their input; any thread.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace remoteconfig {

// The object a configuration body holds: a top-level JSON object, or none
// (not JSON, another JSON type, trailing garbage, an object naming a key
// twice).
std::optional<QJsonObject> ParseBody(const QByteArray &body);

// A key counts as given when the object holds it with any value, null too.
bool Present(const QJsonObject &object, const char *key);

// A JSON string's text; any other value reads as the empty text.
QString Text(const QJsonValue &value);

// A whole number within the 32-bit range; any other value reads as 0.
int Number(const QJsonValue &value);

// On for true and for a non-zero whole number; off for everything else.
bool Flag(const QJsonValue &value);

// A number that also takes the literals true and false as 1 and 0.
int NumberOrLiteral(const QJsonValue &value);

// A port the sockets can use (1..65535), or none: 0 and other values keep
// the current port.
std::optional<int> Port(const QJsonValue &value);

// Credentials are kept as 8-bit text: a character beyond U+00FF could not be
// stored and reads back as another one.
bool FitsCredential(const QString &text);

} // namespace remoteconfig

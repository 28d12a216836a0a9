/*
 * Fills the shared key buffer from the machine id, else from a stored setting, else with zeros. A
 * null result means only that the machine id was not used; UUIDbuf is filled in each case.
 */
#include "settings/HostUuid.h"

#include "app/common/AppGlobals.h"
#include "settings/CredentialScrambler.h"

#include <QByteArray>
#include <QSettings>

#include <algorithm>
#include <cstring>

namespace {

const char kFallbackKey[] = "Options/FallbackHostId";

// The fallback's bytes, or none when the setting does not hold exactly 16.
QByteArray FallbackHostId() {
    if (inisettings == nullptr) {
        return QByteArray();
    }
    const QByteArray text = inisettings->value(QLatin1String(kFallbackKey)).toString().toLatin1();
    // Strict decoding, because the default skips illegal characters and could turn a damaged
    // setting into a different key.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // The exact size also keeps the 16-byte memcpy in FillUUIDbuf within the decoded data.
    if (!decoded || decoded.decoded.size() != static_cast<int>(sizeof UUIDbuf)) {
        return QByteArray();
    }
    return decoded.decoded;
}

} // namespace

unsigned char *GetUUID() { return FillUUIDbuf(ReadHostId()); }

unsigned char *FillUUIDbuf(const std::optional<HostId> &machineId) {
    if (machineId) {
        std::copy(machineId->begin(), machineId->end(), UUIDbuf);
        return UUIDbuf;
    }
    const QByteArray fallback = FallbackHostId();
    if (fallback.isEmpty()) {
        std::memset(UUIDbuf, 0, sizeof UUIDbuf);
    } else {
        std::memcpy(UUIDbuf, fallback.constData(), sizeof UUIDbuf);
    }
    return nullptr;
}

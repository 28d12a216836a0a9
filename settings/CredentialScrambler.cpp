/*
 * Turns text into decimal digits and back by XOR with a repeating key derived from UUIDbuf. Both
 * directions begin at a key position computed from the character count, which the reader recovers
 * as a third of the digit count. UUIDbuf must therefore hold the same bytes for both.
 */
#include "settings/CredentialScrambler.h"

#include <QByteArray>
#include <QStringList>

unsigned char UUIDbuf[16] = {};

namespace {

// Base64 of 16 bytes: 22 characters and "==".
constexpr int kKeyLength = 24;
// Enough for every result: a code up to 255 XOR a 7-bit Base64 character stays within 255.
constexpr int kDigitsPerCharacter = 3;
constexpr int kEntryFields = 5;

// Made afresh at every call: the key is whatever UUIDbuf holds now.
QByteArray ScramblerKey() {
    return QByteArray(reinterpret_cast<const char *>(UUIDbuf), sizeof UUIDbuf).toBase64();
}

// Takes ASCII digits only; other Unicode digits give -1 like any other character.
int DigitValue(QChar digit) {
    const ushort code = digit.unicode();
    return code >= '0' && code <= '9' ? code - '0' : -1;
}

} // namespace

QString ScrambleCredential(const QString &plain) {
    const int length = plain.size();
    if (length == 0) {
        return QString();
    }
    const QByteArray key = ScramblerKey();
    const int offset = length % kKeyLength;
    QString scrambled;
    scrambled.reserve(length * kDigitsPerCharacter);
    for (int j = 0; j < length; ++j) {
        const ushort code = plain[j].unicode();
        // An unsupported character still yields one triple, so the length, and with it the key
        // position, stays recoverable.
        const unsigned latin1 = code > 0xff ? 0u : code;
        // For a text of two characters the offset is 2, so key characters 2 and 3 are used. If key
        // character 2 were 'x' (120), 'A' (65) would become 57, written "057"; reading computes 57
        // XOR 120 = 65 again.
        const unsigned keyCode = static_cast<unsigned char>(key[(offset + j) % kKeyLength]);
        scrambled +=
            QStringLiteral("%1").arg(latin1 ^ keyCode, kDigitsPerCharacter, 10, QLatin1Char('0'));
    }
    return scrambled;
}

QString UnscrambleCredential(const QString &scrambled) {
    const int triples = scrambled.size() / kDigitsPerCharacter;
    if (triples == 0) {
        return QString();
    }
    const QByteArray key = ScramblerKey();
    const int offset = triples % kKeyLength;
    QString plain;
    plain.reserve(triples);
    for (int g = 0; g < triples; ++g) {
        int value = 0;
        for (int d = 0; d < kDigitsPerCharacter; ++d) {
            const int digit = DigitValue(scrambled[g * kDigitsPerCharacter + d]);
            if (digit < 0) {
                return QString();
            }
            value = value * 10 + digit;
        }
        const unsigned keyCode = static_cast<unsigned char>(key[(offset + g) % kKeyLength]);
        plain += QChar(static_cast<ushort>(static_cast<unsigned>(value) ^ keyCode));
    }
    return plain;
}

QString UnscrambleCredentialEntry(const QString &entry) {
    // Empty parts are kept so that positions stay fixed: "a,b,,," still gives five fields.
    const QStringList fields = entry.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (fields.size() < kEntryFields) {
        return QStringLiteral(",,,,");
    }
    return QStringList{fields[0], fields[1], fields[2], UnscrambleCredential(fields[3]),
                       UnscrambleCredential(fields[4])}
        .join(QLatin1Char(','));
}

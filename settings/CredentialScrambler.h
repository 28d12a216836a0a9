// The scrambling of user names and passwords kept in the settings store.
// Each plain character (code 0..255) becomes three decimal digits: its code
// XOR one character of a 24-character key, the Base64 text of UUIDbuf, taken
// from a place that moves with the text's length. A scrambled value thus reads
// back only under the identifier that wrote it, holds digits only (so it can
// stand in a comma-separated entry) and is three times as long as the plain
// text. The form is what stored settings hold: it must not change.
// Plain functions; GUI thread only, as every reader of the settings.
#pragma once

#include <QString>

// The computer's identifier, the scrambler's only key source: zero until
// GetUUID fills it at start, before anything is scrambled.
extern unsigned char UUIDbuf[16];

// Three digits per character; a code above 255 is scrambled as 0.
QString ScrambleCredential(const QString &plain);

// The plain text of a scrambled value. A value shorter than three
// characters, or with a non-digit in a complete triple, gives the empty
// text; characters after the last complete triple are ignored.
QString UnscrambleCredential(const QString &scrambled);

// A five-field comma-separated entry (name, address, third field, user,
// password) with its user and password unscrambled; fields after the fifth
// are dropped, and an entry of fewer fields gives ",,,,".
QString UnscrambleCredentialEntry(const QString &entry);

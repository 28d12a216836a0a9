// The keywords of phone-book CSV columns, one table per column, used both
// ways: the reader compares without regard to case, the writer writes the
// first keyword of a value.
#pragma once

#include <cstddef>
#include <strings.h>

struct CsvKeyword {
    const char *word;
    int value;
};

extern const CsvKeyword kProtocolKeywords[15];
extern const CsvKeyword kCompModeKeywords[3];
extern const CsvKeyword kQosKeywords[3];

template <size_t N>
int KeywordValue(const CsvKeyword (&table)[N], const char *text, int otherwise) {
    for (const CsvKeyword &k : table) {
        if (strcasecmp(k.word, text) == 0) {
            return k.value;
        }
    }
    return otherwise;
}

template <size_t N>
const char *KeywordOf(const CsvKeyword (&table)[N], int value, const char *otherwise) {
    for (const CsvKeyword &k : table) {
        if (k.value == value) {
            return k.word;
        }
    }
    return otherwise;
}

// The EncoderType whose name in the codec table `codecTable` the text is
// (any case); 255 when no name matches or the first match lists no channel
// counts (a type that cannot be sent).
int EncoderFromName(const char *text, int codecTable);

// The name of an EncoderType 0..27 in the engine's codec table; empty for any
// other value.
const char *EncoderName(int type);

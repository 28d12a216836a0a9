// Text services of the stream client: copies, Base64, the name/value
// dictionary behind the audio info and the metadata, and the encodings used
// to put texts into a source login or a metadata request.
//
// Every result that is a pointer is a malloc'd copy the caller frees with
// free(); null means an argument was missing or memory ran out.
#pragma once

#include <cstddef>

// A copy of text (null stays null).
char *shout_util_strdup(const char *text);

// Base64 of the text's bytes: RFC 4648 alphabet with "=" padding.
char *shout_util_base64_encode(const char *text);

// A list of name/value texts in the order the names were first set.
struct ShoutDictEntry;
struct shout_util_dict {
    ShoutDictEntry *first;
};

shout_util_dict *shout_util_dict_new();
void shout_util_dict_free(shout_util_dict *dict);
// The value of name, or null. The text stays owned by the dictionary.
const char *shout_util_dict_get(const shout_util_dict *dict, const char *name);
// Sets name to value, replacing the value of a name already present.
// 0, -1 (ShoutErrInsane) without dictionary, name or value, -5 without memory.
int shout_util_dict_set(shout_util_dict *dict, const char *name, const char *value);
// The pairs as name=value joined by separator, both parts URL-encoded
// (letters and digits kept, every other byte "%" and two lower-case hex
// digits). Null for an empty dictionary.
char *shout_util_dict_urlencode(const shout_util_dict *dict, const char *separator);

// URL encoding of one text as the dictionary does it.
char *ShoutUrlEncode(const char *text);
// Percent-encoding for a query value that keeps letters, digits and "/-._~"
// (so a plain mount such as "/live.mp3" stays as it is) and encodes every
// other byte, "&", "#", "%" and space included, as "%" and two lower-case
// hexadecimal digits.
char *ShoutEscapeQueryValue(const char *text);
// A copy without carriage returns and line feeds, so a text from a phone book
// cannot end a request line early and add lines of its own.
char *ShoutCopyWithoutLineBreaks(const char *text);

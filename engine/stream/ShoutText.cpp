/*
 * Builds C strings on the heap: plain copies, Base64, percent-encoded text and a name/value
 * dictionary written out as one encoded line. The caller releases each returned buffer with free,
 * while a text from shout_util_dict_get stays with the dictionary. Null input and exhausted memory
 * both give a null string, so results have to be checked before use. The dictionary is a linked
 * list in order of first insertion and owns copies of its names and values.
 */
#include "engine/stream/ShoutText.h"

#include "engine/stream/ShoutConnection.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

struct ShoutDictEntry {
    char *name;
    char *value;
    ShoutDictEntry *next;
};

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Unlike isalnum, this does not depend on the locale. Bytes from 0x80 up are rejected, so each
// byte of a non-ASCII UTF-8 character is escaped on its own.
bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool KeepInQueryValue(unsigned char c) {
    return IsAsciiAlnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
}

// Copies text, writing each byte the predicate rejects as "%xx".
template <typename Keep> char *PercentEncode(const char *text, Keep keep) {
    if (text == nullptr) {
        return nullptr;
    }
    const size_t length = std::strlen(text);
    // Worst case every byte takes three characters.
    char *out = static_cast<char *>(std::malloc(length * 3 + 1));
    if (out == nullptr) {
        return nullptr;
    }
    char *w = out;
    for (size_t i = 0; i < length; ++i) {
        // Where char is signed, a byte such as 0xC3 would be negative and c >> 4 would index
        // before kHexDigits. Converted first, it becomes "%c3"; a space becomes "%20".
        const auto c = static_cast<unsigned char>(text[i]);
        if (keep(c)) {
            *w++ = static_cast<char>(c);
        } else {
            *w++ = '%';
            *w++ = kHexDigits[c >> 4];
            *w++ = kHexDigits[c & 0x0f];
        }
    }
    *w = '\0';
    return out;
}

} // namespace

char *shout_util_strdup(const char *text) {
    if (text == nullptr) {
        return nullptr;
    }
    const size_t length = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(length));
    if (copy != nullptr) {
        std::memcpy(copy, text, length);
    }
    return copy;
}

char *shout_util_base64_encode(const char *text) {
    if (text == nullptr) {
        return nullptr;
    }
    const auto *in = reinterpret_cast<const unsigned char *>(text);
    const size_t length = std::strlen(text);
    // Four characters for each started group of three bytes, plus the end mark: 1 byte of text
    // needs 5, 4 bytes need 9.
    char *out = static_cast<char *>(std::malloc((length + 2) / 3 * 4 + 1));
    if (out == nullptr) {
        return nullptr;
    }
    char *w = out;
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        *w++ = kBase64Alphabet[(v >> 18) & 63];
        *w++ = kBase64Alphabet[(v >> 12) & 63];
        *w++ = kBase64Alphabet[(v >> 6) & 63];
        *w++ = kBase64Alphabet[v & 63];
    }
    // One or two bytes are left over. Missing bits count as zero and missing characters become
    // padding: "a" (0x61) splits into 24 and 16 and gives "YQ==", while "ab" gives "YWI=".
    if (i < length) {
        const bool two = i + 1 < length;
        const uint32_t v = (uint32_t(in[i]) << 16) | (two ? uint32_t(in[i + 1]) << 8 : 0u);
        *w++ = kBase64Alphabet[(v >> 18) & 63];
        *w++ = kBase64Alphabet[(v >> 12) & 63];
        *w++ = two ? kBase64Alphabet[(v >> 6) & 63] : '=';
        *w++ = '=';
    }
    *w = '\0';
    return out;
}

shout_util_dict *shout_util_dict_new() {
    auto *dict = static_cast<shout_util_dict *>(std::calloc(1, sizeof(shout_util_dict)));
    return dict;
}

void shout_util_dict_free(shout_util_dict *dict) {
    if (dict == nullptr) {
        return;
    }
    ShoutDictEntry *e = dict->first;
    while (e != nullptr) {
        ShoutDictEntry *next = e->next;
        std::free(e->name);
        std::free(e->value);
        std::free(e);
        e = next;
    }
    std::free(dict);
}

const char *shout_util_dict_get(const shout_util_dict *dict, const char *name) {
    if (dict == nullptr || name == nullptr) {
        return nullptr;
    }
    for (const ShoutDictEntry *e = dict->first; e != nullptr; e = e->next) {
        if (std::strcmp(e->name, name) == 0) {
            return e->value;
        }
    }
    return nullptr;
}

int shout_util_dict_set(shout_util_dict *dict, const char *name, const char *value) {
    if (dict == nullptr || name == nullptr || value == nullptr) {
        return ShoutErrInsane;
    }
    // Copied before the old value is freed, so value may point at the very text being replaced,
    // and a failed copy leaves the entry as it was.
    char *valueCopy = shout_util_strdup(value);
    if (valueCopy == nullptr) {
        return ShoutErrMalloc;
    }
    // Points at the pointer that leads to the current entry. Without a match it ends on the last
    // null pointer, which is first in an empty dictionary, so storing the new entry there appends
    // it in both cases.
    ShoutDictEntry **link = &dict->first;
    for (; *link != nullptr; link = &(*link)->next) {
        if (std::strcmp((*link)->name, name) == 0) {
            std::free((*link)->value);
            (*link)->value = valueCopy;
            return ShoutOk;
        }
    }
    auto *entry = static_cast<ShoutDictEntry *>(std::calloc(1, sizeof(ShoutDictEntry)));
    char *nameCopy = shout_util_strdup(name);
    if (entry == nullptr || nameCopy == nullptr) {
        std::free(entry);
        std::free(nameCopy);
        std::free(valueCopy);
        return ShoutErrMalloc;
    }
    entry->name = nameCopy;
    entry->value = valueCopy;
    *link = entry;
    return ShoutOk;
}

char *shout_util_dict_urlencode(const shout_util_dict *dict, const char *separator) {
    if (dict == nullptr || dict->first == nullptr || separator == nullptr) {
        return nullptr;
    }
    const size_t separatorLength = std::strlen(separator);
    size_t total = 1;
    for (const ShoutDictEntry *e = dict->first; e != nullptr; e = e->next) {
        // An upper bound: each byte may triple, and a separator is counted even for the first
        // entry, which gets none. The initial 1 is for the end mark. For name "a" and value "b c"
        // with separator "&" this reserves 15 bytes, while "a=b%20c" takes 8.
        total += (std::strlen(e->name) + std::strlen(e->value)) * 3 + 1 + separatorLength;
    }
    char *out = static_cast<char *>(std::malloc(total));
    if (out == nullptr) {
        return nullptr;
    }
    size_t used = 0;
    for (const ShoutDictEntry *e = dict->first; e != nullptr; e = e->next) {
        char *name = ShoutUrlEncode(e->name);
        char *value = ShoutUrlEncode(e->value);
        if (name == nullptr || value == nullptr) {
            std::free(name);
            std::free(value);
            std::free(out);
            return nullptr;
        }
        if (e != dict->first) {
            std::memcpy(out + used, separator, separatorLength);
            used += separatorLength;
        }
        const size_t nameLength = std::strlen(name);
        const size_t valueLength = std::strlen(value);
        std::memcpy(out + used, name, nameLength);
        used += nameLength;
        out[used++] = '=';
        std::memcpy(out + used, value, valueLength);
        used += valueLength;
        std::free(name);
        std::free(value);
    }
    out[used] = '\0';
    return out;
}

// Stricter than ShoutEscapeQueryValue: "/live.mp3" becomes "%2flive%2emp3" here and stays
// unchanged there.
char *ShoutUrlEncode(const char *text) { return PercentEncode(text, IsAsciiAlnum); }

char *ShoutEscapeQueryValue(const char *text) { return PercentEncode(text, KeepInQueryValue); }

char *ShoutCopyWithoutLineBreaks(const char *text) {
    if (text == nullptr) {
        return nullptr;
    }
    char *copy = shout_util_strdup(text);
    if (copy == nullptr) {
        return nullptr;
    }
    // Writes back into the copy that is being read. The write position never gets ahead of the
    // read position, so no unread byte is lost; "a", CR, LF, "b" ends up as "ab".
    char *w = copy;
    for (const char *r = copy; *r != '\0'; ++r) {
        if (*r != '\r' && *r != '\n') {
            *w++ = *r;
        }
    }
    *w = '\0';
    return copy;
}

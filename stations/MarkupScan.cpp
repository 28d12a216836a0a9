/*
 * Finds markers and cuts values inside a window of a larger text, then stores them in fixed
 * station fields. The indices taken and returned count from the start of the whole text, so one
 * search's result can be the next one's start.
 */
#include "stations/MarkupScan.h"

#include <cstring>

size_t FindBefore(std::string_view text, std::string_view marker, size_t from, size_t end) {
    if (end > text.size()) {
        end = text.size();
    }
    if (from >= end) {
        return std::string_view::npos;
    }
    // Cutting only the tail keeps the index valid for the full text and rejects a marker that
    // crosses end.
    const size_t at = text.substr(0, end).find(marker, from);
    return at;
}

bool CutValue(std::string_view text, size_t at, size_t end, std::string_view unquotedEnd,
              std::string_view *value, size_t *after) {
    if (end > text.size()) {
        end = text.size();
    }
    if (at >= end) {
        return false;
    }
    const bool quoted = text[at] == '"';
    const std::string_view closing = quoted ? std::string_view("\"") : unquotedEnd;
    const size_t start = quoted ? at + 1 : at;
    const size_t close = FindBefore(text, closing, start, end);
    // On failure *value and *after keep what they held. For "ab" in quotes at 0, start is 1, close
    // is 3 and *after becomes 4.
    if (close == std::string_view::npos) {
        return false;
    }
    *value = text.substr(start, close - start);
    *after = close + closing.size();
    return true;
}

void StoreCutUtf8(char (&field)[kStationTextBytes], std::string_view text) {
    size_t length = text.size();
    // With 128 characters of two bytes each, length becomes 255, where text[255] is a continuation
    // byte; the loop steps back to 254 and 127 whole characters remain.
    if (length > kStationTextBytes - 1) {
        length = kStationTextBytes - 1;
        // Back to the first byte of the character that would be split.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xc0u) == 0x80u) {
            --length;
        }
    }
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

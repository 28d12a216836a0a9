// Bounded searches in the broadcaster lists: nothing at or past `end` is read.
#pragma once

#include "stations/StationProfile.h"

#include <cstddef>
#include <string_view>

// Where `marker` starts at or after `from` and ends by `end`; npos if nowhere.
size_t FindBefore(std::string_view text, std::string_view marker, size_t from, size_t end);

// The value that starts at `at`: from after an opening double quote to the
// closing one, or, without the quote, up to `unquotedEnd`. False when the
// closing quote or `unquotedEnd` is missing before `end`. *after is the index
// after the value's closing quote or end marker.
bool CutValue(std::string_view text, size_t at, size_t end, std::string_view unquotedEnd,
              std::string_view *value, size_t *after);

// Stores a UTF-8 text cut to 255 bytes, at a character boundary.
void StoreCutUtf8(char (&field)[kStationTextBytes], std::string_view text);

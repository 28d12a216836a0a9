/*
 * Parses a decimal prefix in 64-bit arithmetic and clamps it to int at the end.
 */
#include "stations/DecimalText.h"

#include <climits>
#include <cstdint>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

DecimalRead ReadDecimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t firstDigit = i;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The value stays below 2^32 * 10 + 10, well inside int64_t. Further digits are still
        // stepped over, so end lies after the whole number: "99999999999" gives INT_MAX and end
        // 11.
        if (magnitude <= INT64_C(1) << 32) { // beyond any int; stop growing
            magnitude = magnitude * 10 + (text[i] - '0');
        }
    }
    if (i == firstDigit) {
        // Blanks or a sign without digits count as unused, so end is 0 even for " -".
        return {0, 0, false};
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > INT_MAX) {
        value = INT_MAX;
    } else if (value < INT_MIN) {
        value = INT_MIN;
    }
    return {static_cast<int>(value), i, true};
}

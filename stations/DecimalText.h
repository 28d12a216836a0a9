// Numbers in phone-book texts, read the way C's atoi reads them but without
// its undefined overflow.
#pragma once

#include <cstddef>
#include <string_view>

struct DecimalRead {
    int value;  // 0 when there are no digits; saturated at the int range
    size_t end; // index after the last character used
    bool digits;
};

// Leading blanks, an optional sign, then the digits that follow.
DecimalRead ReadDecimal(std::string_view text);

inline int AtoiValue(std::string_view text) { return ReadDecimal(text).value; }

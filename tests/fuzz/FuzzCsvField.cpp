// Splits a downloaded phone-book line into fields with small and large field
// buffers; nothing may be read or written outside the line and the field.
#include "engine/base/Utilities.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 16) {
        return 0;
    }
    for (int fieldBytes : {1, 8, 256}) {
        std::vector<char> line(data, data + size); // deliberately not zero-ended
        std::vector<char> field(static_cast<size_t>(fieldBytes));
        const int end = static_cast<int>(size);
        int pos = 0;
        int guard = 0;
        while (pos <= end && guard++ <= end + 1) {
            const int before = pos;
            const int n = GetNext(line.data(), &pos, field.data(), fieldBytes, end);
            if (pos <= before || n < 0 || n >= fieldBytes ||
                field[static_cast<size_t>(n)] != '\0') {
                __builtin_trap();
            }
        }
    }
    return 0;
}

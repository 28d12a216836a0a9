/*
 * Independent helpers: a table-driven CRC-32, a sleep built on select and a cutter for CSV fields.
 * GetNext keeps its place in *pos and changes the line, so one line is read by repeated calls from
 * front to back.
 */
#include "engine/base/Utilities.h"

#include <array>
#include <sys/select.h>

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            // Eight shifts per index, done at compile time, let update_crc handle a whole byte
            // with one look-up.
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

} // namespace

uint32_t update_crc(uint32_t c, const unsigned char *bytes, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        c = kCrcTable[(c ^ bytes[i]) & 0xffu] ^ (c >> 8);
    }
    return c;
}

uint32_t crc(const unsigned char *bytes, size_t length) {
    // Empty input gives 0, as the two inversions cancel.
    return update_crc(0xFFFFFFFFu, bytes, length) ^ 0xFFFFFFFFu;
}

void mysleep(int ms) {
    if (ms <= 0) {
        return;
    }
    timeval wait{};
    // Split because tv_usec must stay below one million: 2500 ms becomes 2 s and 500000 us.
    wait.tv_sec = ms / 1000;
    wait.tv_usec = (ms % 1000) * 1000;
    select(0, nullptr, nullptr, nullptr, &wait);
}

int GetNext(char *line, int *pos, char *field, int fieldBytes, int end) {
    int i = *pos;
    int length = 0;
    bool overflow = fieldBytes < 1;
    auto append = [&](char c) {
        if (length + 1 < fieldBytes) {
            field[length++] = c;
        } else {
            overflow = true;
        }
    };

    if (i < end && line[i] == '"') {
        while (i < end && line[i] == '"') {
            ++i;
        }
        // A comma or the end right after the opening quotes means an empty field, as in "",x.
        if (i >= end || line[i] != ',') {
            for (; i < end && line[i] != '"'; ++i) {
                if (line[i] != '\'') {
                    append(line[i]);
                }
            }
            while (i < end && line[i] == '"') {
                ++i;
            }
        }
    } else {
        for (; i < end && line[i] != ','; ++i) {
            if (line[i] != '"' && line[i] != '\'') {
                append(line[i]);
            }
        }
    }

    if (overflow) {
        length = 0;
    }
    if (fieldBytes > 0) {
        field[length] = '\0';
    }
    // For "a,b",c the scan stops at index 5, *pos becomes 6 and 3 is returned. After a trailing
    // comma *pos equals end, and one more call yields the last, empty field.
    if (i < end) {
        line[i] = '\0';
        *pos = i + 1;
    } else {
        *pos = end + 1;
    }
    return length;
}

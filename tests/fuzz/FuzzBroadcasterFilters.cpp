// A broadcaster's filter list comes from its server: any bytes give filters
// whose names and options are pieces of the data, which is left as it was.
#include "stations/BroadcasterLists.h"

#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 16) {
        return 0;
    }
    const std::vector<char> bytes(data, data + size);
    const std::vector<char> before = bytes;
    const auto filters = ParseQzenFilters(bytes.data(), size);
    const std::string_view text(bytes.data(), size);
    bool ok = bytes == before;
    for (const QzenFilter &f : filters) {
        ok = ok && text.find(f.name) != std::string_view::npos;
        for (const auto &option : f.options) {
            ok = ok && text.find(option) != std::string_view::npos;
        }
    }
    if (!ok) {
        __builtin_trap();
    }
    return 0;
}

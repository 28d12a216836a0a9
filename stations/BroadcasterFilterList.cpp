// The filters and options of a broadcaster's filter list.
#include "stations/BroadcasterLists.h"
#include "stations/MarkupScan.h"

#include "engine/base/Trace.h"

#include <cstring>

namespace {

constexpr size_t npos = std::string_view::npos;
constexpr std::string_view kFilterMarker = "<filter name=";
constexpr std::string_view kOptionMarker = "<option name=";

int TraceLength(std::string_view text) { return static_cast<int>(text.size()); }

} // namespace

std::vector<QzenFilter> ParseQzenFilters(const char *data, size_t length) {
    std::vector<QzenFilter> filters;
    if (data == nullptr) {
        return filters;
    }
    // A copy of our own, so the last byte of the caller's data is data too;
    // it ends at the first zero byte, as a text does.
    const std::string copy(data, strnlen(data, length));
    const std::string_view text = copy;
    for (size_t start = text.find(kFilterMarker); start != npos;) {
        const size_t next = text.find(kFilterMarker, start + 1);
        const size_t end = next == npos ? text.size() : next;
        std::string_view name;
        size_t after = 0;
        if (CutValue(text, start + kFilterMarker.size(), end, ">", &name, &after)) {
            TraceL(2, "filter:%.*s", TraceLength(name), name.data());
            QzenFilter filter{std::string(name), {}};
            for (size_t option = FindBefore(text, kOptionMarker, after, end); option != npos;
                 option = FindBefore(text, kOptionMarker, option + 1, end)) {
                std::string_view value;
                size_t valueEnd = 0;
                if (CutValue(text, option + kOptionMarker.size(), end, "/>", &value, &valueEnd)) {
                    TraceL(2, "option:%.*s", TraceLength(value), value.data());
                    filter.options.emplace_back(value);
                }
            }
            filters.push_back(std::move(filter));
        }
        start = next;
    }
    return filters;
}

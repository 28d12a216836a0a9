// A broadcaster's profile list comes from its server (or a saved ".xml"
// book): the stations made from any bytes stay within their fields, and one
// profile's SDP, read alone, gives whole attribute lines within their limit.
#include "stations/BroadcasterLists.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

bool WholeLines(const char *text, size_t length) { return length == 0 || text[length - 1] == '\n'; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 16) {
        return 0;
    }
    const std::vector<char> bytes(data, data + size);
    const std::vector<char> before = bytes;
    const auto stations = QzenParseStationList(bytes.data(), size, 1);
    Check(stations.size() <= 4096);
    Check(bytes == before);
    for (const StationProfile &s : stations) {
        for (const char *text : {s.name, s.server, s.mount, s.sdpAttributes, s.user}) {
            Check(std::memchr(text, '\0', kStationTextBytes) != nullptr);
        }
        Check(WholeLines(s.sdpAttributes, std::strlen(s.sdpAttributes)));
        Check(s.protocol == 34 && s.locked == 1 && s.reqCodec == 255);
    }

    QzenProfile profile;
    const int result = FillProfileFromSDP(&profile, std::string_view(bytes.data(), size));
    Check(result == 0 || result == -1);
    if (result == 0) {
        Check(profile.sdpAttributes.size() < kQzenAttributeBytes);
        Check(WholeLines(profile.sdpAttributes.data(), profile.sdpAttributes.size()));
    }
    return 0;
}

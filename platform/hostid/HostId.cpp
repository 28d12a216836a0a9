#include "platform/hostid/HostId.h"

#include <QSysInfo>

#include <algorithm>

namespace {

constexpr int kMachineIdDigits = 32;

int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<HostId> ParseMachineId(const QByteArray &text) {
    if (text.size() != kMachineIdDigits) {
        return std::nullopt;
    }
    HostId id{};
    for (int i = 0; i < kMachineIdDigits; i += 2) {
        const int high = HexValue(text[i]);
        const int low = HexValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        id[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
    }
    if (std::all_of(id.begin(), id.end(), [](std::uint8_t byte) { return byte == 0; })) {
        return std::nullopt;
    }
    return id;
}

std::optional<HostId> ReadHostId() { return ParseMachineId(QSysInfo::machineUniqueId()); }

/*
 * Keeps the option values in one array of atomics indexed by option number, so readers on other
 * threads need no lock. Set checks and normalises a value before storing it; the combined getters
 * work out their answer at read time and leave the stored values alone.
 */
#include "engine/base/EngineOptions.h"

namespace {

constexpr bool IsKnown(int option) {
    return option >= 0 && option < kLibOptionCount && option != OptionUnused10;
}

} // namespace

EngineOptions::EngineOptions() {
    for (auto &v : values_) {
        v.store(0, std::memory_order_relaxed);
    }
    values_[OptionAnswerMode] = 2;
    values_[OptionSipDnsCache] = 1;
    values_[OptionAcceptReInvite] = 1;
    values_[OptionQualityReports] = 1;
}

bool EngineOptions::Set(int option, int value) {
    // This check also guards the array index, so it has to come before any access.
    if (!IsKnown(option)) {
        return false;
    }
    switch (option) {
    case OptionQualityReports:
        value = value != 0 ? 1 : 0;
        break;
    case OptionTransmitDelay:
        // 131071 is stored, while 0 and 131072 both become 0, no delay; Set still returns true.
        if (value < 1 || value > kMaxTransmitDelaySamples) {
            value = 0;
        }
        break;
    case OptionMonitorDelay:
        // Tells an explicit 0 from never set; nothing clears the flag again.
        monitorDelaySet_.store(true, std::memory_order_relaxed);
        break;
    default:
        break;
    }
    values_[option].store(value, std::memory_order_relaxed);
    return true;
}

int EngineOptions::Get(int option) const {
    if (!IsKnown(option)) {
        return 0;
    }
    return values_[option].load(std::memory_order_relaxed);
}

bool EngineOptions::IsKept(int option) {
    switch (option) {
    case OptionSipTransport:
    case OptionSipIPv6:
    case OptionDefaultUser:
    case OptionReceiveTimeout:
    case OptionSipDscp:
    case OptionSipSrv:
    case OptionSessionTimer:
    case OptionSipDnsCache:
    case OptionAcceptReInvite:
    case OptionOpusModeBits:
    case OptionQualityReports:
    case OptionRedundancy:
    case OptionClearMode:
        return true;
    default:
        return false;
    }
}

int EngineOptions::SenderQualityReports() const {
    // Option 17 is only masked, so its stored value applies again once clear mode ends.
    return Get(OptionClearMode) != 0 ? 0 : Get(OptionQualityReports);
}

int EngineOptions::TransmitDelaySamples() const { return Get(OptionTransmitDelay); }

int EngineOptions::MonitorDelayMs(int blockms) const {
    // With blockms 10 the result is 5 until option 9 is set; after Set(9, 0) it is 0.
    if (monitorDelaySet_.load(std::memory_order_relaxed)) {
        return Get(OptionMonitorDelay);
    }
    return blockms != 0 ? kMonitorDelayWithBlocksMs : 0;
}

#pragma once

#include <map>
#include <string>

namespace testsupport {

// The figures of `sox <file> -n stat` (printed on stderr), keyed by their
// label without the trailing colon: "RMS amplitude", "Maximum amplitude",
// "Rough   frequency", "Length (seconds)", ...
struct SoxStat {
    std::map<std::string, double> values;
    bool Has(const std::string &key) const { return values.count(key) != 0; }
    double Get(const std::string &key) const;
};

SoxStat ParseSoxStat(const std::string &text);

// Runs `sox <file> [extra...] -n stat` and parses what it prints.
// Returns false with sox's output in *error when sox fails.
bool RunSoxStat(const std::string &file, SoxStat *out, std::string *error);

// The same for one channel (1 = left) of the file, from skipSeconds on,
// measured at 48 kHz: sox's rough frequency reads low at low rates (974 Hz
// for a 1 kHz tone at 8 kHz).
bool RunSoxChannelStat(const std::string &file, int channel, SoxStat *out, std::string *error,
                       double skipSeconds = 0);

} // namespace testsupport

#pragma once

#include <map>
#include <string>
#include <vector>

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

// How much of the left channel's energy lies between lowHz and highHz, in
// dB (0: all of it), over the stretch that the sox effects in `stretch`
// select (trim, silence, ...). Unlike sox's rough frequency it is not thrown
// off by a few clicks or a lost block of a real-time device. The header's
// length is ignored, so a dump still being written can be read.
bool BandShareDb(const std::string &file, const std::vector<std::string> &stretch, int lowHz,
                 int highHz, double *shareDb, std::string *error);

// The same from skipS on, lengthS long.
bool BandShareDb(const std::string &file, double skipS, double lengthS, int lowHz, int highHz,
                 double *shareDb, std::string *error);

} // namespace testsupport

#include "tests/support/SoxStat.h"

#include "tests/support/PeerProcess.h"

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace testsupport {

double SoxStat::Get(const std::string &key) const {
    auto it = values.find(key);
    if (it == values.end()) {
        throw std::out_of_range("sox stat has no '" + key + "'");
    }
    return it->second;
}

SoxStat ParseSoxStat(const std::string &text) {
    SoxStat stat;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        auto colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string key = line.substr(0, colon);
        while (!key.empty() && key.back() == ' ') {
            key.pop_back();
        }
        std::istringstream value(line.substr(colon + 1));
        double v = 0;
        if (value >> v) {
            stat.values[key] = v;
        }
    }
    return stat;
}

namespace {

bool RunSox(const std::vector<std::string> &args, SoxStat *out, std::string *error) {
    std::string output;
    int code = RunProgram("sox", args, &output);
    if (code != 0) {
        *error = output;
        return false;
    }
    *out = ParseSoxStat(output);
    return true;
}

} // namespace

bool RunSoxStat(const std::string &file, SoxStat *out, std::string *error) {
    return RunSox({file, "-n", "stat"}, out, error);
}

bool RunSoxChannelStat(const std::string &file, int channel, SoxStat *out, std::string *error,
                       double skipSeconds) {
    return RunSox({file, "-n", "remix", std::to_string(channel), "trim",
                   std::to_string(skipSeconds), "rate", "48000", "stat"},
                  out, error);
}

namespace {

// sox's default band edges are wide enough to dim a tone in a narrow band.
constexpr int kBandEdgeHz = 50;

bool LeftChannelRms(const std::string &file, const std::vector<std::string> &stretch,
                    const std::vector<std::string> &filter, double *rms, std::string *error) {
    std::vector<std::string> args = {"--ignore-length", file, "-n", "remix", "1"};
    // The filter runs over the whole file, so its start-up does not dim a
    // short stretch.
    args.insert(args.end(), filter.begin(), filter.end());
    args.insert(args.end(), stretch.begin(), stretch.end());
    args.push_back("stat");
    std::string output;
    if (RunProgram("sox", args, &output) != 0) {
        *error = output;
        return false;
    }
    const SoxStat stat = ParseSoxStat(output);
    if (!stat.Has("RMS     amplitude")) {
        *error = output;
        return false;
    }
    *rms = stat.Get("RMS     amplitude");
    return true;
}

} // namespace

bool BandShareDb(const std::string &file, const std::vector<std::string> &stretch, int lowHz,
                 int highHz, double *shareDb, std::string *error) {
    double all = 0;
    double band = 0;
    if (!LeftChannelRms(file, stretch, {}, &all, error) ||
        !LeftChannelRms(file, stretch,
                        {"sinc", "-t", std::to_string(kBandEdgeHz),
                         std::to_string(lowHz) + "-" + std::to_string(highHz)},
                        &band, error)) {
        return false;
    }
    if (all <= 0) {
        *error = "silence";
        return false;
    }
    *shareDb = 20.0 * std::log10(band / all);
    return true;
}

bool BandShareDb(const std::string &file, double skipS, double lengthS, int lowHz, int highHz,
                 double *shareDb, std::string *error) {
    return BandShareDb(file, {"trim", std::to_string(skipS), std::to_string(lengthS)}, lowHz,
                       highHz, shareDb, error);
}

} // namespace testsupport

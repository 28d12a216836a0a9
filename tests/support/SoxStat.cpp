#include "tests/support/SoxStat.h"

#include "tests/support/PeerProcess.h"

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

} // namespace testsupport

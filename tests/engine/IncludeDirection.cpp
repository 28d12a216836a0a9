#include "tests/engine/IncludeDirection.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace {

// The parts below each part that it may include, besides itself.
const std::map<std::string, std::set<std::string>> &AllowedParts() {
    static const std::set<std::string> codecSeams = {"engine/base", "engine/dsp", "engine/send",
                                                     "engine/receive"};
    static const std::map<std::string, std::set<std::string>> allowed = [] {
        std::map<std::string, std::set<std::string>> a = {
            {"engine/base", {}},
            {"engine/dsp", {"engine/base"}},
            {"engine/send", {"engine/base", "engine/dsp"}},
            {"engine/receive", {"engine/base", "engine/dsp"}},
            {"engine/sip", {"engine/base"}},
            {"engine/stream", {"engine/base"}},
            {"engine/core",
             {"engine/base", "engine/dsp", "engine/send", "engine/receive", "engine/sip",
              "engine/stream"}},
            {"codecs/vada", codecSeams},
            {"codecs/g7xx", codecSeams},
            {"codecs/mp2", codecSeams},
            {"codecs/adapters", codecSeams},
        };
        std::set<std::string> bindings = codecSeams;
        bindings.insert({"codecs/vada", "codecs/g7xx", "codecs/mp2", "codecs/adapters"});
        a["codecs/bindings"] = bindings;
        return a;
    }();
    return allowed;
}

// The application side, where Qt starts: the engine and the codecs never use it.
const std::set<std::string> &ApplicationFolders() {
    static const std::set<std::string> folders = {"controller", "app",     "stations", "settings",
                                                  "editor",     "uploads", "video"};
    return folders;
}

// Plain C++ records of the application side that the engine takes whole:
// the station copy and the edit list of file playout.
const std::set<std::string> &SharedRecords() {
    static const std::set<std::string> records = {"stations/StationProfile.h",
                                                  "editor/files/EditList.h"};
    return records;
}

// "engine/sip" of "engine/sip/NACIP.h"; empty when the path has no part folder.
std::string PartOf(const std::string &path) {
    const size_t first = path.find('/');
    if (first == std::string::npos) {
        return {};
    }
    const size_t second = path.find('/', first + 1);
    if (second == std::string::npos) {
        return {};
    }
    return path.substr(0, second);
}

std::string TopFolder(const std::string &path) { return path.substr(0, path.find('/')); }

std::string ShortName(const std::string &part) { return part.substr(part.find('/') + 1); }

bool IsSource(const fs::path &p) {
    const std::string ext = p.extension().string();
    return ext == ".cpp" || ext == ".h" || ext == ".c" || ext == ".hpp";
}

void CheckFile(const fs::path &root, const fs::path &file, std::vector<WrongInclude> *out) {
    const std::string relative = fs::relative(file, root).generic_string();
    const std::string part = PartOf(relative);
    const auto rules = AllowedParts().find(part);
    if (rules == AllowedParts().end()) {
        out->push_back({relative, 0, "", "the file sits in no part's folder"});
        return;
    }
    static const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::ifstream in(file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::smatch m;
        if (!std::regex_search(line, m, includeLine)) {
            continue;
        }
        const std::string included = m[1].str();
        const std::string top = TopFolder(included);
        std::string reason;
        if (SharedRecords().count(included) != 0) {
            // A shared plain record, copied whole into the engine.
        } else if (ApplicationFolders().count(top) != 0) {
            reason = ShortName(part) + " may not use the application side (" + top + ")";
        } else if (top == "engine" || top == "codecs") {
            const std::string target = PartOf(included);
            if (AllowedParts().count(target) == 0) {
                reason = "no part's folder holds " + included;
            } else if (target != part && rules->second.count(target) == 0) {
                reason = ShortName(part) + " may not use " + ShortName(target);
                if (TopFolder(part) != TopFolder(target)) {
                    reason = part + " may not use " + target;
                }
            }
        }
        if (!reason.empty()) {
            out->push_back({relative, number, included, reason});
        }
    }
}

} // namespace

std::vector<WrongInclude> FindWrongIncludes(const fs::path &root) {
    std::vector<WrongInclude> wrong;
    for (const char *top : {"engine", "codecs"}) {
        const fs::path dir = root / top;
        if (!fs::is_directory(dir)) {
            continue;
        }
        std::vector<fs::path> files;
        for (const auto &entry : fs::recursive_directory_iterator(dir)) {
            if (entry.is_regular_file() && IsSource(entry.path())) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const fs::path &file : files) {
            CheckFile(root, file, &wrong);
        }
    }
    return wrong;
}

std::string Describe(const WrongInclude &wrong) {
    if (wrong.line == 0) {
        return wrong.file + ": " + wrong.reason;
    }
    return wrong.file + ":" + std::to_string(wrong.line) + ": includes " + wrong.included + " (" +
           wrong.reason + ")";
}

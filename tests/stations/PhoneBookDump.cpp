// pbdump: shows what the phone-book readers make of a file, and writes the
// sample book.
//
//   pbdump read FILE        one line per station with every field; a name
//                           ending in ".xml" is read as a broadcaster's
//                           profile list, any other as a CSV phone book
//   pbdump write-sample     the sample book as the program writes it, to stdout
//   pbdump filters FILE     the filters of a broadcaster's filter list
#include "stations/BroadcasterLists.h"
#include "stations/PhoneBookCsv.h"
#include "tests/stations/SampleBook.h"
#include "tests/stations/StationDump.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: pbdump read FILE | pbdump write-sample | pbdump filters FILE\n");
    return 2;
}

bool ReadFile(const char *path, std::string *bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "pbdump: cannot open %s\n", path);
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

int Read(const char *path) {
    std::string bytes;
    if (!ReadFile(path, &bytes)) {
        return 1;
    }
    const std::string name = path;
    const bool xml = name.size() >= 4 && name.compare(name.size() - 4, 4, ".xml") == 0;
    const std::vector<StationProfile> stations =
        xml ? QzenParseStationList(bytes.data(), bytes.size(), 0)
            : ParseStationList(bytes.data(), bytes.size(), 0, 0);
    std::printf("stations: %zu\n", stations.size());
    for (size_t i = 0; i < stations.size(); ++i) {
        std::printf("%zu: %s\n", i, DumpStation(stations[i]).c_str());
    }
    return 0;
}

int Filters(const char *path) {
    std::string bytes;
    if (!ReadFile(path, &bytes)) {
        return 1;
    }
    const std::vector<QzenFilter> filters = ParseQzenFilters(bytes.data(), bytes.size());
    std::printf("filters: %zu\n", filters.size());
    for (size_t i = 0; i < filters.size(); ++i) {
        std::printf("%zu: name=[%s] options=%zu", i, filters[i].name.c_str(),
                    filters[i].options.size());
        for (const std::string &option : filters[i].options) {
            std::printf(" [%s]", option.c_str());
        }
        std::printf("\n");
    }
    return 0;
}

int WriteSample() {
    const std::string text = SampleBookText();
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "read") == 0) {
        return Read(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "filters") == 0) {
        return Filters(argv[2]);
    }
    if (argc == 2 && std::strcmp(argv[1], "write-sample") == 0) {
        return WriteSample();
    }
    return Usage();
}

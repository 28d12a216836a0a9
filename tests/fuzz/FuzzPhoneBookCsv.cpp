// Phone books arrive from servers and from users' hands. Whatever the bytes,
// the reader stays inside them and fills bounded records; a station written
// back, in the program's own order and in the file's, reads back with the
// same texts (leading commas aside, which cannot be written).
#include "stations/CsvColumns.h"
#include "stations/PhoneBookCsv.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kStationsChecked = 8;

struct TextColumn {
    int column;
    char (StationProfile::*field)[kStationTextBytes];
};

// Texts that come back as written; "Description" and "Stream Title" take
// defaults when empty and are compared only when set.
const TextColumn kTexts[] = {
    {ColumnProfile, &StationProfile::name},
    {ColumnServer, &StationProfile::server},
    {ColumnUser, &StationProfile::user},
    {ColumnPassword, &StationProfile::password},
    {ColumnMount, &StationProfile::mount},
    {ColumnFolder, &StationProfile::folder},
    {ColumnSecureSeed, &StationProfile::secureSeed},
    {ColumnStunServer, &StationProfile::stunServer},
    {ColumnDescription, &StationProfile::description},
    {ColumnStreamTitle, &StationProfile::streamTitle},
};

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

void CheckTextsEnded(const StationProfile &s) {
    for (const TextColumn &t : kTexts) {
        Check(std::memchr(s.*t.field, '\0', kStationTextBytes) != nullptr);
    }
}

bool Tied(const CsvHeaderTies &ties, int column) {
    for (int i = 0; i < ties.fieldCount; ++i) {
        if (ties.column[i] == column) {
            return true;
        }
    }
    return false;
}

// Reads a header line and one written line; the texts of the tied columns
// must be the station's.
void CheckReadBack(const std::string &headerLine, const std::string &line,
                   const StationProfile &s) {
    Check(line.size() >= 3 && line.compare(line.size() - 3, 3, ",\n\r") == 0);
    Check(line.find_first_of("\r\n") == line.size() - 2);
    const std::string file = headerLine + "\n" + line;
    const auto back = ParseStationList(file.data(), file.size(), 0, 0);
    if (line.size() - 2 > static_cast<size_t>(kCsvMaxLineBytes)) {
        Check(!back.empty());
        return;
    }
    Check(back.size() == 1);
    std::string header = headerLine;
    const CsvHeaderTies ties = TieCsvHeader(header.data(), static_cast<int>(header.size()), false);
    for (const TextColumn &t : kTexts) {
        const bool defaulted = (t.column == ColumnDescription || t.column == ColumnStreamTitle) &&
                               (s.*t.field)[0] == '\0';
        if (Tied(ties, t.column) && !defaulted) {
            // A value beginning with commas is written without them: a
            // quote followed by a comma would read as an empty field.
            const char *written = s.*t.field;
            written += std::strspn(written, ",");
            Check(std::strcmp(back[0].*t.field, written) == 0);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 16) {
        return 0;
    }
    // Exactly the input's bytes, not zero-ended: a read past them is caught.
    const std::vector<char> bytes(data, data + size);
    const char *text = bytes.empty() ? "" : bytes.data();
    const std::vector<char> before = bytes;
    const auto stations = ParseStationList(text, size, 0, 0);
    Check(stations.size() <= static_cast<size_t>(kMaxStationsPerFile));
    Check(bytes == before);

    std::string ownHeader;
    GetStationCSVHeader(&ownHeader);
    ownHeader.resize(ownHeader.size() - 2);
    const CsvLine first = ReadCsvLine(text, strnlen(text, size), 0);
    const std::string fileHeader(text, first.length);
    for (size_t i = 0; i < stations.size() && i < kStationsChecked; ++i) {
        const StationProfile &s = stations[i];
        CheckTextsEnded(s);

        std::string own;
        Check(WriteStationsToCSV(nullptr, 0, s, &own));
        CheckReadBack(ownHeader, own, s);

        std::string inFileOrder;
        Check(WriteStationsToCSV(text, size, s, &inFileOrder));
        CheckReadBack(fileHeader, inFileOrder, s);
    }
    return 0;
}

/*
 * Splits phone-book text into lines and maps each position of the header line to a column number,
 * so that rows can be read whatever order a file puts its columns in. The caller walks the text by
 * passing each CsvLine's next as the following pos, stopping at size, since at the end of the text
 * next no longer advances.
 */
#include "stations/CsvColumns.h"

#include "engine/base/Trace.h"
#include "engine/base/Utilities.h"
#include "stations/StationProfile.h"

#include <algorithm>
#include <iterator>
#include <strings.h>

// Must keep the order of CsvColumn, because the index found here is used as the column number. A
// name left out would leave a null pointer at the end, which TieCsvHeader would hand to
// strcasecmp.
const char *const CSVHeader[kCsvColumnCount] = {
    "profile",
    "Server",
    "User",
    "Password",
    "Mount",
    "Description",
    "Protocol",
    "Encoder",
    "Mode",
    "Bitrate",
    "Global RTP/UDP",
    "Upload 64 max",
    "Send Password",
    "Filter on Password",
    "Extra jitter buffer",
    "Comp mode",
    "Comp Codec",
    "Comp bitrate",
    "QOS",
    "Flow",
    "Sample-rate",
    "Stream Title",
    "req codec",
    "req bitrate",
    "req channels",
    "req sample-rate",
    "STUN server",
    "Answer mode",
    "Frames",
    "Folder",
    "Locked",
    "Dynamic jitter buffer",
    "Video resolution",
    "Video bitrate",
    "ptime",
    "Secure Seed",
    "Video FF interval",
    "Video Framerate",
    "Pushtotalk",
    "AutoRecord",
    "opus cbr",
    "Stream cloning",
    "ClearMode",
};

bool IsSecretColumn(int column) { return column == ColumnPassword || column == ColumnSecureSeed; }

namespace {

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

} // namespace

CsvLine ReadCsvLine(const char *text, size_t size, size_t pos) {
    size_t end = pos;
    while (end < size && end - pos < static_cast<size_t>(kCsvMaxLineBytes) &&
           !IsLineEnd(text[end])) {
        ++end;
    }
    size_t next = end;
    // For "a\r\nb" from 0, end is 1 and next is 3. After a cut at the length limit inside a line
    // next equals end, so no byte is lost.
    if (next < size && IsLineEnd(text[next])) {
        ++next;
        if (next < size && IsLineEnd(text[next])) {
            ++next;
        }
    }
    return {pos, end - pos, next};
}

CsvHeaderTies TieCsvHeader(char *line, int length, bool traceFields) {
    CsvHeaderTies ties{};
    // Needed because the zeros from the initialisation above would mean ColumnProfile.
    std::fill(std::begin(ties.column), std::end(ties.column), kCsvUntied);
    char field[kStationTextBytes];
    int pos = 0;
    while (pos < length && ties.fieldCount < kCsvMaxFields) {
        GetNext(line, &pos, field, sizeof field, length);
        int tied = kCsvUntied;
        for (int c = 0; c < kCsvColumnCount; ++c) {
            if (strcasecmp(field, CSVHeader[c]) == 0) {
                tied = c;
                // Counts positions, not distinct columns: "Mount" standing twice adds 2.
                ++ties.knownCount;
                break;
            }
        }
        if (traceFields) {
            TraceL(2, "header field %d:%s", ties.fieldCount, field);
        }
        ties.column[ties.fieldCount++] = tied;
    }
    return ties;
}

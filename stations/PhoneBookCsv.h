// Phone-book CSV files: one header line naming the columns, then one station
// per line. The program writes its own books ("local.csv", "URI.csv") in the
// fixed order of CSVHeader (stations/CsvColumns.h); the reader takes any
// subset of the known columns in any order, as in books downloaded from a
// server or made by hand.
//
// Every field is followed by its comma, so every line written ends with a
// comma and then LF CR (in that order); when reading, a comma at the end of a
// line ends the last field and starts none ("a,b" and "a,b," both hold two
// fields, "a,b,," three). The
// values of "profile", "Description", "Stream Title", "Folder" and
// "Secure Seed" are written in double quotes, the others bare. The format
// has no escape, so the writer leaves double quotes, CR and LF out of every
// value and quotes a bare value that holds a comma; the reader drops double
// quotes and apostrophes wherever they stand.
//
// Plain functions without state; call them from one thread at a time per
// text (the program uses the GUI thread).
#pragma once

#include "stations/StationProfile.h"

#include <cstddef>
#include <string>
#include <vector>

// A file gives at most this many stations; later rows are not read.
constexpr int kMaxStationsPerFile = 4096;

// Appends the header line (the 43 column names, each followed by a comma,
// then LF CR) to *text.
void GetStationCSVHeader(std::string *text);

// Writes one station as one line.
//
// Without a header (null or headerLength 0) the line, in the order of
// CSVHeader, is appended to *out. With a header (the whole content of an
// existing phone-book file) the line follows that file's first line: field i
// carries the column that position i of that header names, an empty value
// where it names none, as many fields as the header has (at most 64). *out is
// then emptied and the line written, so the caller can append it to the file.
// When the file's first line is empty nothing is written, *out stays as it
// was and the result is false.
bool WriteStationsToCSV(const char *header, size_t headerLength, const StationProfile &station,
                        std::string *out);

// Reads a whole phone-book file into station records; the data is left as it
// was and ends at `length` or its first zero byte.
//
// The first line must name at least 4 known columns, else there is no
// station. Each following line gives one station, up to the first empty line
// and at most kMaxStationsPerFile. `codecTable` selects the engine's codec
// table for the codec names (the program passes 0); `lockedDefault` is the
// `locked` value of stations whose file has no "Locked" column. Values that do
// not fit their field are stored empty.
std::vector<StationProfile> ParseStationList(const char *data, size_t length, int codecTable,
                                             int lockedDefault);

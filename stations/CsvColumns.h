// The columns of a phone-book CSV file, and the tying of a header line's
// positions to them. Shared by the reader and the writer.
#pragma once

#include <cstddef>

// Positions in CSVHeader; the program writes its own books in this order.
enum CsvColumn : int {
    ColumnProfile,
    ColumnServer,
    ColumnUser,
    ColumnPassword,
    ColumnMount,
    ColumnDescription,
    ColumnProtocol,
    ColumnEncoder,
    ColumnMode,
    ColumnBitrate,
    ColumnGlobalRtpUdp,
    ColumnUpload64Max,
    ColumnSendPassword,
    ColumnFilterOnPassword,
    ColumnExtraJitter,
    ColumnCompMode,
    ColumnCompCodec,
    ColumnCompBitrate,
    ColumnQos,
    ColumnFlow,
    ColumnSampleRate,
    ColumnStreamTitle,
    ColumnReqCodec,
    ColumnReqBitrate,
    ColumnReqChannels,
    ColumnReqSampleRate,
    ColumnStunServer,
    ColumnAnswerMode,
    ColumnFrames,
    ColumnFolder,
    ColumnLocked,
    ColumnDynamicJitter,
    ColumnVideoResolution,
    ColumnVideoBitrate,
    ColumnPtime,
    ColumnSecureSeed,
    ColumnVideoFFInterval,
    ColumnVideoFramerate,
    ColumnPushToTalk,
    ColumnAutoRecord,
    ColumnOpusCbr,
    ColumnStreamCloning,
    ColumnClearMode,
    kCsvColumnCount
};

// The 43 column names, in the order above. Header fields are matched to them
// without regard to case.
extern const char *const CSVHeader[kCsvColumnCount];

// Header fields looked at, and row fields read, per line; later ones are
// ignored. A file's header may tie several positions to one column.
constexpr int kCsvMaxFields = 64;
// A longer line is cut there and its rest read as the next line. Wide enough
// for the longest row the writer makes (ten 255-byte texts and the numbers).
constexpr int kCsvMaxLineBytes = 16384;
// Fewer known names than this and the file is not a phone book.
constexpr int kCsvMinKnownColumns = 4;
// A header position that names no column.
constexpr int kCsvUntied = -1;

// True for the columns whose values hold passwords or seeds: their values
// never reach the trace.
bool IsSecretColumn(int column);

// One line of a phone-book text: `length` bytes from `begin`, and where the
// line after it starts.
struct CsvLine {
    size_t begin;
    size_t length;
    size_t next;
};

// Cuts the line that starts at `pos` of a text of `size` bytes. A line ends at
// LF, CR or the end of the text; one more LF or CR directly after the first
// belongs to the same line end (CR LF, LF CR, LF LF, CR CR). A line longer
// than kCsvMaxLineBytes is cut there and its rest is the next line.
CsvLine ReadCsvLine(const char *text, size_t size, size_t pos);

// The columns that the positions of a header line name.
struct CsvHeaderTies {
    int column[kCsvMaxFields]; // column of each position, or kCsvUntied
    int fieldCount;            // fields of the header, at most kCsvMaxFields
    int knownCount;            // positions tied to a column
};

// Cuts a header line (cut apart in place, `length` bytes) into fields and
// ties each of its first kCsvMaxFields fields to the column of the same name.
// A name that stands twice ties both positions. With traceFields, each field
// is traced at level 2.
CsvHeaderTies TieCsvHeader(char *line, int length, bool traceFields);

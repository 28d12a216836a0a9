// Writing stations as phone-book CSV lines.
#include "stations/CsvColumns.h"
#include "stations/CsvKeywords.h"
#include "stations/PhoneBookCsv.h"

#include "engine/base/EngineTypes.h"
#include "engine/base/Trace.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kLineEnd[] = "\n\r"; // LF CR, as every phone book has always ended its lines

bool Tracing() { return TraceLevel.load(std::memory_order_relaxed) >= 2; }

// A text value. Double quotes, CR and LF cannot be carried (a quote would
// shift the columns, a line end split the row) and are left out; a bare value
// that holds a comma is quoted, which the reader accepts in any column. The
// reader takes a quote followed by a comma for an empty field, so a quoted
// value cannot begin with a comma: leading commas are left out too, or the
// rest of the row would be read one column off.
void AppendText(std::string *out, const char (&text)[kStationTextBytes], bool quoted) {
    // Bounded, so a field that fills its whole array without a closing zero is not read past its
    // end.
    const size_t length = strnlen(text, kStationTextBytes);
    // Decided before the loop, because leading commas are dropped only from quoted values. The
    // bare value ,a"b,c holds a comma, so it is quoted, loses its first comma and its inner quote,
    // and is written as "ab,c" in quotes.
    if (!quoted && std::memchr(text, ',', length) != nullptr) {
        quoted = true;
    }
    if (quoted) {
        *out += '"';
    }
    // Stays true while characters are being dropped, so a comma that follows a dropped quote or
    // line end still counts as leading.
    bool first = true;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '"' || c == '\r' || c == '\n' || (quoted && first && c == ',')) {
            continue;
        }
        *out += c;
        first = false;
    }
    if (quoted) {
        *out += '"';
    }
}

void AppendNumber(std::string *out, long long value) {
    // Enough for the longest value, a minus sign with 19 digits, and the closing zero.
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%lld", value);
    out->append(digits, static_cast<size_t>(n));
}

// Zero is written as an empty field, for which the reader puts in the column's own default: 48000
// for a sample rate, 64000 for `compBitrate` and `reqBitrate`, 0 for `ptime`.
void AppendNumberOrEmpty(std::string *out, long long value) {
    if (value != 0) {
        AppendNumber(out, value);
    }
}

void AppendYesNo(std::string *out, int flag) { *out += flag != 0 ? "yes" : "no"; }

// Any count but 2, zero included, is written as "mono".
void AppendChannels(std::string *out, int channels) { *out += channels == 2 ? "stereo" : "mono"; }

// Two codecs share the name "AAC-LC", so EncoderAAC comes back from a file as EncoderAACLC. A
// codec outside the list gives an empty field, which ReadCompCodec turns into EncoderAACHE.
const char *CompCodecName(int codec) {
    switch (codec) {
    case EncoderMP2:
        return "MP2";
    case EncoderAAC:
    case EncoderAACLC:
        return "AAC-LC";
    case EncoderAACHE:
        return "AAC-HE";
    default:
        return "";
    }
}

// Zero leaves the field empty, a value with a keyword is written as that word, and the rest in
// hexadecimal: 46 without a keyword would be "0x2e".
void AppendQos(std::string *out, int qos) {
    if (qos == 0) {
        return;
    }
    const char *keyword = KeywordOf(kQosKeywords, qos, nullptr);
    if (keyword != nullptr) {
        *out += keyword;
        return;
    }
    // With its prefix, so that readers take it as a code point again.
    char hex[8];
    const int n = std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(qos));
    out->append(hex, static_cast<size_t>(n));
}

void AppendVideoSize(std::string *out, const StationProfile &s) {
    // An unset size stays empty, which ReadVideoSize is not called for, so the size reads back as
    // zero.
    if (s.videoWidth != 0 || s.videoHeight != 0) {
        AppendNumber(out, s.videoWidth);
        *out += 'x';
        AppendNumber(out, s.videoHeight);
    }
}

// The value of one column, without its comma.
void AppendColumn(std::string *out, int column, const StationProfile &s) {
    // Every case must write text that ConvertField understands for the same column; a change on
    // one side needs its counterpart on the other. Writing nothing is allowed, as AppendFields
    // adds the comma in any case and the later fields keep their place.
    switch (column) {
    case ColumnProfile:
        return AppendText(out, s.name, true);
    case ColumnDescription:
        return AppendText(out, s.description, true);
    case ColumnStreamTitle:
        return AppendText(out, s.streamTitle, true);
    case ColumnFolder:
        return AppendText(out, s.folder, true);
    case ColumnSecureSeed:
        return AppendText(out, s.secureSeed, true);
    case ColumnServer:
        return AppendText(out, s.server, false);
    case ColumnUser:
        return AppendText(out, s.user, false);
    case ColumnPassword:
        return AppendText(out, s.password, false);
    case ColumnMount:
        return AppendText(out, s.mount, false);
    case ColumnStunServer:
        return AppendText(out, s.stunServer, false);
    case ColumnProtocol:
        *out += KeywordOf(kProtocolKeywords, s.protocol, "rtp");
        return;
    case ColumnEncoder: // 255, no codec, stays empty and so reads back as 255
        *out += EncoderName(s.encoder);
        return;
    case ColumnReqCodec:
        *out += EncoderName(s.reqCodec);
        return;
    case ColumnMode:
        return AppendChannels(out, s.channels);
    case ColumnReqChannels:
        return AppendChannels(out, s.reqChannels);
    case ColumnBitrate:
        return AppendNumber(out, s.bitrate);
    case ColumnExtraJitter:
        // The two halves of the packed delay go to separate columns: 13107300 is written as 100
        // here and as 200 under DynamicJitter.
        return AppendNumber(out, s.jitter & 0xffffu);
    case ColumnDynamicJitter:
        return AppendNumber(out, static_cast<int>(s.jitter >> 16));
    case ColumnCompBitrate:
        return AppendNumberOrEmpty(out, s.compBitrate);
    case ColumnSampleRate:
        return AppendNumberOrEmpty(out, s.sampleRate);
    case ColumnReqBitrate:
        return AppendNumberOrEmpty(out, s.reqBitrate);
    case ColumnReqSampleRate:
        return AppendNumberOrEmpty(out, s.reqSampleRate);
    case ColumnVideoBitrate:
        return AppendNumberOrEmpty(out, s.videoBitrate);
    case ColumnPtime:
        return AppendNumberOrEmpty(out, s.ptime);
    case ColumnVideoFFInterval:
        return AppendNumberOrEmpty(out, s.videoFFInterval);
    case ColumnVideoFramerate:
        return AppendNumberOrEmpty(out, s.videoFramerate);
    case ColumnGlobalRtpUdp:
        return AppendYesNo(out, s.globalRtpUdp);
    case ColumnUpload64Max:
        return AppendYesNo(out, s.upload64Max);
    case ColumnSendPassword:
        return AppendYesNo(out, s.sendPassword);
    case ColumnFilterOnPassword:
        return AppendYesNo(out, s.filterOnPassword);
    case ColumnLocked:
        return AppendYesNo(out, s.locked);
    case ColumnPushToTalk:
        return AppendYesNo(out, s.pushToTalk);
    case ColumnAutoRecord:
        return AppendYesNo(out, s.autoRecord);
    case ColumnOpusCbr:
        return AppendYesNo(out, s.opusCbr);
    case ColumnStreamCloning:
        return AppendYesNo(out, s.streamCloning);
    case ColumnClearMode:
        return AppendYesNo(out, s.clearMode);
    case ColumnCompMode:
        *out += KeywordOf(kCompModeKeywords, s.compMode, "");
        return;
    case ColumnCompCodec:
        *out += CompCodecName(s.compCodec);
        return;
    case ColumnQos:
        return AppendQos(out, s.qos);
    case ColumnAnswerMode:
        *out += s.answerMode == 255 ? "symmetric" : "force format";
        return;
    case ColumnFrames:
        // Zero stays empty and reads back as 0. Counts from 5 to 9 are written as they are, but
        // the reader lowers them to 4.
        if (s.frames >= 1 && s.frames <= 9) {
            AppendNumber(out, s.frames);
        }
        return;
    case ColumnVideoResolution:
        return AppendVideoSize(out, s);
    default: // "Flow" and untied positions
        return;
    }
}

// The fields of `columns` in order, each followed by a comma.
void AppendFields(std::string *out, const int *columns, int count, const StationProfile &s,
                  bool withSecrets) {
    for (int i = 0; i < count; ++i) {
        if (withSecrets || !IsSecretColumn(columns[i])) {
            AppendColumn(out, columns[i], s);
        }
        *out += ',';
    }
}

// Appends to what *out already holds; a caller that wants the line alone must empty it first. The
// trace is built by a second pass without the secrets, never from the finished line, which
// contains them.
void AppendLine(std::string *out, const int *columns, int count, const StationProfile &s) {
    AppendFields(out, columns, count, s, true);
    *out += kLineEnd;
    if (Tracing()) {
        std::string traced;
        AppendFields(&traced, columns, count, s, false);
        TraceL(2, "add station:%s", traced.c_str());
    }
}

// Field i is column i, so the Column constants must run from 0 in the order of the names in
// CSVHeader. GetStationCSVHeader writes those names in array order, and the rows would not match
// their header if the two orders differed.
constexpr std::array<int, kCsvColumnCount> MakeStandardOrder() {
    std::array<int, kCsvColumnCount> columns{};
    for (int c = 0; c < kCsvColumnCount; ++c) {
        columns[static_cast<size_t>(c)] = c;
    }
    return columns;
}

constexpr std::array<int, kCsvColumnCount> kStandardOrder = MakeStandardOrder();

} // namespace

// Appends rather than replaces, so a first station row can be added to the same string.
void GetStationCSVHeader(std::string *text) {
    for (const char *name : CSVHeader) {
        *text += name;
        *text += ',';
    }
    *text += kLineEnd;
}

bool WriteStationsToCSV(const char *header, size_t headerLength, const StationProfile &station,
                        std::string *out) {
    if (header == nullptr || headerLength == 0) {
        AppendLine(out, kStandardOrder.data(), kCsvColumnCount, station);
        return true;
    }
    // The length is cut at the first zero byte, so only text before it counts as the header.
    const CsvLine first = ReadCsvLine(header, strnlen(header, headerLength), 0);
    // Must come before *out is emptied, since a failed call leaves it unchanged.
    if (first.length == 0) {
        return false;
    }
    // A copy of its own, as the caller's header is const and TieCsvHeader is given writable text
    // here.
    std::string line(header, first.length);
    const bool tracing = Tracing();
    if (tracing) {
        TraceL(2, "header:%s", line.c_str());
    }
    const CsvHeaderTies ties = TieCsvHeader(line.data(), static_cast<int>(line.size()), tracing);
    out->clear();
    // With the header "profile,Foo,Folder," and no known column Foo, name A and folder B give
    // "A",,"B", and the line end.
    AppendLine(out, ties.column, ties.fieldCount, station);
    return true;
}

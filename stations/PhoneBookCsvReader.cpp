// Reading phone-book CSV files into station records.
#include "stations/CsvColumns.h"
#include "stations/CsvKeywords.h"
#include "stations/DecimalText.h"
#include "stations/PhoneBookCsv.h"

#include "engine/base/EngineTypes.h"
#include "engine/base/Trace.h"
#include "engine/base/Utilities.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr uint32_t kDefaultJitterMs = 100; // base 100 ms, no adaptive range
constexpr int kDefaultSampleRateHz = 48000;
constexpr int kDefaultBitrate = 64000;  // [bit/s] of an empty "Comp bitrate" or "req bitrate"
constexpr int kDefaultVideoKbits = 256; // of an empty "Video bitrate"
// Starting value of `reqCodec`, kept when the header names no such column or the row ends before
// it.
constexpr uint8_t kNoCodec = 255;
constexpr uint8_t kAnswerSymmetric = 255;
// Highest stored frame count; the reader brings 5 and more down to it.
constexpr uint8_t kMaxFrames = 4;
constexpr char kDefaultStreamTitle[] = "Orvi Live";

// The field being converted: its text (zero-ended, at most 255 bytes) and
// length.
struct Value {
    const char *text;
    int length;
    bool empty() const { return length == 0; }
    std::string_view view() const { return {text, static_cast<size_t>(length)}; }
};

// The value must be shorter than the array, so that the closing zero still fits. ReadRow ensures
// this by cutting fields into a buffer of the same size.
void StoreText(char (&to)[kStationTextBytes], const Value &v) {
    std::memcpy(to, v.text, static_cast<size_t>(v.length));
    to[v.length] = '\0';
}

bool Is(const Value &v, const char *word) { return strcasecmp(v.text, word) == 0; }
bool IsYes(const Value &v) { return Is(v, "yes"); }

int Number(const Value &v) { return AtoiValue(v.view()); }

// A rate below 1000 is taken as kbit/s.
int KbitRule(int n) {
    // So 64 becomes 64000 and 999 becomes 999000, while 1000 is already bit/s and stays. Zero
    // stays zero.
    if (n >= 1000) {
        return n;
    }
    // Only negative input can leave the int range here, as n is below 1000: -3000000 would give
    // -3000000000, which is held at INT_MIN. The product therefore needs 64 bits.
    const int64_t bits = static_cast<int64_t>(n) * 1000;
    return bits < INT_MIN ? INT_MIN : static_cast<int>(bits);
}

// Brings any rate to one of five steps: 383 gives 256, 384 gives 512 and 1500 gives 2000. Each
// step maps to itself, so a rate that has been read once does not drift when it is written and
// read again. Zero and negative numbers give 256.
int VideoKbitsStep(int n) {
    if (n < 384) {
        return 256;
    }
    if (n < 768) {
        return 512;
    }
    if (n < 1500) {
        return 1000;
    }
    if (n < 3000) {
        return 2000;
    }
    return 4000;
}

// "WIDTHxHEIGHT"; a value without both numbers leaves the size unchanged.
void ReadVideoSize(StationProfile *s, const Value &v) {
    // For "1280x720" the first number ends at index 4, where the "x" must stand in lower case, and
    // the second is read from index 5. Both numbers are read before either is stored, so "1280x"
    // changes nothing.
    const std::string_view text = v.view();
    const DecimalRead width = ReadDecimal(text);
    if (!width.digits || width.end >= text.size() || text[width.end] != 'x') {
        return;
    }
    const DecimalRead height = ReadDecimal(text.substr(width.end + 1));
    if (!height.digits) {
        return;
    }
    s->videoWidth = static_cast<int16_t>(width.value);
    s->videoHeight = static_cast<int16_t>(height.value);
}

// Keywords come first, then hexadecimal with its prefix: "0x2e" gives 46, and of a larger number
// the low byte is kept. A number without "0x" that is no keyword gives 0. AppendQos writes the
// same two forms.
uint8_t ReadQos(const Value &v) {
    const int keyword = KeywordValue(kQosKeywords, v.text, -1);
    if (keyword >= 0) {
        return static_cast<uint8_t>(keyword);
    }
    if (strncasecmp(v.text, "0x", 2) == 0) {
        return static_cast<uint8_t>(std::strtoul(v.text, nullptr, 16) & 0xffu);
    }
    return 0;
}

// Compares without regard to case. An empty or unknown name gives EncoderAACHE; AfterRow may still
// set the codec to 0.
uint8_t ReadCompCodec(const Value &v) {
    if (Is(v, "mp2")) {
        return EncoderMP2;
    }
    if (Is(v, "aac")) {
        return EncoderAAC;
    }
    // The writer names both AAC-LC types so; 22 is the one that can be sent.
    if (Is(v, "aac-lc")) {
        return EncoderAACLC;
    }
    return EncoderAACHE;
}

// Stores one field in the record. It runs only for columns that the row really has, so an empty
// value here and a column that is absent can end differently: an empty "Locked" value gives 0, an
// absent column leaves `lockedDefault`. Fields are converted from left to right, and two cases,
// Description and DynamicJitter, build on what an earlier field has stored.
void ConvertField(StationProfile *s, int column, const Value &v, int codecTable) {
    switch (column) {
    case ColumnProfile:
        StoreText(s->name, v);
        break;
    case ColumnServer:
        StoreText(s->server, v);
        break;
    case ColumnUser:
        StoreText(s->user, v);
        break;
    case ColumnPassword:
        StoreText(s->password, v);
        break;
    case ColumnMount:
        StoreText(s->mount, v);
        break;
    case ColumnFolder:
        StoreText(s->folder, v);
        break;
    case ColumnSecureSeed:
        StoreText(s->secureSeed, v);
        break;
    case ColumnStunServer:
        StoreText(s->stunServer, v);
        break;
    case ColumnDescription:
        if (v.empty()) {
            // Takes the name as read so far, so the profile column has to stand to the left for
            // its name to arrive here. Both arrays have the same size, and the closing zero is
            // copied too.
            std::memcpy(s->description, s->name, sizeof s->description);
        } else {
            StoreText(s->description, v);
        }
        break;
    case ColumnStreamTitle:
        if (v.empty()) {
            std::memcpy(s->streamTitle, kDefaultStreamTitle, sizeof kDefaultStreamTitle);
        } else {
            StoreText(s->streamTitle, v);
        }
        break;
    case ColumnProtocol:
        // An unknown or empty protocol becomes RTP.
        s->protocol = KeywordValue(kProtocolKeywords, v.text, ProtocolRTP);
        break;
    case ColumnEncoder:
        s->encoder = static_cast<uint8_t>(EncoderFromName(v.text, codecTable));
        break;
    case ColumnReqCodec:
        s->reqCodec = static_cast<uint8_t>(EncoderFromName(v.text, codecTable));
        break;
    case ColumnMode:
        // The fallbacks of the two channel columns differ: here anything but "mono" means two
        // channels, while for `reqChannels` anything but "stereo" means one.
        s->channels = Is(v, "mono") ? 1 : 2;
        break;
    case ColumnReqChannels:
        s->reqChannels = Is(v, "stereo") ? 2 : 1;
        break;
    case ColumnBitrate:
        s->bitrate = KbitRule(Number(v));
        break;
    case ColumnCompBitrate:
        // The default is for an empty field only; a written "0" passes through KbitRule and stays
        // 0.
        s->compBitrate = v.empty() ? kDefaultBitrate : KbitRule(Number(v));
        break;
    case ColumnReqBitrate:
        s->reqBitrate = v.empty() ? kDefaultBitrate : KbitRule(Number(v));
        break;
    case ColumnSampleRate:
        s->sampleRate = v.empty() ? kDefaultSampleRateHz : Number(v);
        break;
    case ColumnReqSampleRate:
        s->reqSampleRate = v.empty() ? kDefaultSampleRateHz : Number(v);
        break;
    case ColumnGlobalRtpUdp:
        // Anything but "no", an empty field included, turns this on, and AfterRow then resets the
        // fields that depend on it. A book without this column leaves the 0 of the zeroed record.
        s->globalRtpUdp = Is(v, "no") ? 0 : 1;
        break;
    case ColumnUpload64Max:
        s->upload64Max = IsYes(v);
        break;
    case ColumnSendPassword:
        s->sendPassword = IsYes(v);
        break;
    case ColumnFilterOnPassword:
        s->filterOnPassword = IsYes(v);
        break;
    case ColumnLocked:
        s->locked = IsYes(v);
        break;
    case ColumnPushToTalk:
        s->pushToTalk = IsYes(v);
        break;
    case ColumnAutoRecord:
        s->autoRecord = IsYes(v);
        break;
    case ColumnOpusCbr:
        s->opusCbr = IsYes(v);
        break;
    case ColumnStreamCloning:
        s->streamCloning = IsYes(v);
        break;
    case ColumnClearMode:
        s->clearMode = IsYes(v);
        break;
    case ColumnExtraJitter:
        // The base delay goes into the low 16 bits. The assignment sets the whole word, so the
        // range of DynamicJitter has to be added after it.
        s->jitter = v.empty() ? kDefaultJitterMs : static_cast<uint32_t>(Number(v));
        break;
    case ColumnDynamicJitter: {
        const uint32_t range = v.empty() ? 0u : static_cast<uint32_t>(Number(v));
        // Keeps the base in the low half and puts the range in the high half: base 100 and range
        // 200 give 200 * 65536 + 100 = 13107300.
        s->jitter = (s->jitter & 0xffffu) | (range << 16);
        break;
    }
    case ColumnCompMode:
        s->compMode = static_cast<uint8_t>(KeywordValue(kCompModeKeywords, v.text, 0));
        break;
    case ColumnCompCodec:
        s->compCodec = ReadCompCodec(v);
        break;
    case ColumnQos:
        s->qos = ReadQos(v);
        break;
    case ColumnFlow:
        // A known column whose value is not kept; the writer leaves it empty.
        break;
    case ColumnAnswerMode:
        // An empty field gives 0, whereas an absent column keeps the symmetric value that ReadRow
        // starts with.
        s->answerMode = Is(v, "symmetric") ? kAnswerSymmetric : 0;
        break;
    case ColumnFrames: {
        const int frames = v.empty() ? 0 : Number(v);
        // "7" is stored as 4, "3" as 3.
        s->frames = frames >= 5 ? kMaxFrames : static_cast<uint8_t>(frames);
        break;
    }
    case ColumnVideoResolution:
        if (!v.empty()) {
            ReadVideoSize(s, v);
        }
        break;
    case ColumnVideoBitrate:
        s->videoBitrate = v.empty() ? kDefaultVideoKbits : VideoKbitsStep(Number(v));
        break;
    case ColumnPtime:
        s->ptime = v.empty() ? 0 : Number(v);
        break;
    case ColumnVideoFFInterval:
        s->videoFFInterval = v.empty() ? 0 : Number(v);
        break;
    case ColumnVideoFramerate:
        s->videoFramerate = v.empty() ? 0 : Number(v);
        break;
    default:
        break;
    }
}

// The rules that hold whatever order the columns came in.
void AfterRow(StationProfile *s) {
    // This cannot be done while converting, since the encoder column may come after the protocol
    // column and would overwrite it.
    if (s->protocol == ProtocolMulticastReceive) {
        s->encoder = EncoderNoEncoding;
    }
    // In this mode the values read for these fields do not count: a row with an extra jitter of
    // 300 still ends with 100 and no range.
    if (s->globalRtpUdp != 0) {
        s->upload64Max = 0;
        s->sendPassword = 0;
        s->filterOnPassword = 0;
        s->compMode = 0;
        s->compCodec = 0;
        s->compBitrate = 0;
        s->jitter = kDefaultJitterMs;
    }
}

// One row (cut apart in place) into *s, which starts all zero.
void ReadRow(char *line, int length, const CsvHeaderTies &ties, int codecTable, int lockedDefault,
             StationProfile *s) {
    // Values for columns that the header does not name or that a short row does not reach. Fields
    // not set here start at zero. They must be set before the loop, which overwrites them.
    s->jitter = kDefaultJitterMs;
    s->reqCodec = kNoCodec;
    s->answerMode = kAnswerSymmetric;
    s->sampleRate = kDefaultSampleRateHz;
    s->locked = lockedDefault;

    // The row as read, without the secrets, only when it will be written.
    const bool tracing = TraceLevel.load(std::memory_order_relaxed) >= 2;
    std::string traced;

    // As large as the text fields of the record, which is what StoreText relies on.
    char field[kStationTextBytes];
    int pos = 0;
    // Ends with the text, so a row may have fewer fields than the header; the cap bounds a row
    // with more.
    for (int index = 0; pos < length && index < kCsvMaxFields; ++index) {
        const int n = GetNext(line, &pos, field, sizeof field, length);
        // A field beyond the header's last one belongs to no column: it is cut off and traced but
        // not stored.
        const int column = index < ties.fieldCount ? ties.column[index] : kCsvUntied;
        if (tracing) {
            if (index > 0) {
                traced += ',';
            }
            // The comma is already written, so a secret leaves an empty place and the later fields
            // keep their position in the trace.
            if (!IsSecretColumn(column)) {
                traced.append(field, static_cast<size_t>(n));
            }
        }
        if (column != kCsvUntied) {
            ConvertField(s, column, Value{field, n}, codecTable);
        }
    }
    if (tracing) {
        TraceL(2, "station row:%s", traced.c_str());
    }
    AfterRow(s);
}

// The reader proper, on the private copy that it cuts apart.
std::vector<StationProfile> GetServerList(char *text, size_t size, int codecTable,
                                          int lockedDefault) {
    std::vector<StationProfile> stations;
    const CsvLine header = ReadCsvLine(text, size, 0);
    if (header.length == 0) {
        return stations;
    }
    const CsvHeaderTies ties =
        TieCsvHeader(text + header.begin, static_cast<int>(header.length), false);
    if (ties.knownCount < kCsvMinKnownColumns) {
        return stations;
    }
    // The rows first, so the records are made in one allocation.
    std::vector<CsvLine> rows;
    // Collects only offsets into the text. No row is cut yet, so finding the next line still works
    // on unchanged text.
    for (size_t pos = header.next; pos < size && rows.size() < size_t{kMaxStationsPerFile};) {
        const CsvLine line = ReadCsvLine(text, size, pos);
        if (line.length == 0) {
            break;
        }
        rows.push_back(line);
        pos = line.next;
    }
    stations.resize(rows.size()); // all zero
    for (size_t j = 0; j < rows.size(); ++j) {
        // Each row is cut within its own range, so the offsets of the rows after it stay valid.
        ReadRow(text + rows[j].begin, static_cast<int>(rows[j].length), ties, codecTable,
                lockedDefault, &stations[j]);
    }
    return stations;
}

} // namespace

std::vector<StationProfile> ParseStationList(const char *data, size_t length, int codecTable,
                                             int lockedDefault) {
    if (data == nullptr) {
        return {};
    }
    // The search is bounded by `length`, so the data needs no closing zero.
    if (const void *zero = std::memchr(data, '\0', length)) {
        length = static_cast<size_t>(static_cast<const char *>(zero) - data);
    }
    // The rows are cut apart in place, which the caller's const data does not allow.
    std::string text(data, length);
    return GetServerList(text.data(), text.size(), codecTable, lockedDefault);
}

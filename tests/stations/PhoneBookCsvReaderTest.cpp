/*
 * Builds small books as strings in memory, has ParseStationList read them and checks the
 * StationProfile values that come back, so no file on disk is involved. One helper parses a whole
 * text; the other wraps a single value in a minimal book, passes it through the first and returns
 * its station. The table-driven conversion tests go value by value through the second, while the
 * tests of headers, line ends and limits write out their own text. The tests share no state and
 * can run in any order. Fields of a row take effect from left to right, with a last step at the
 * row's end, and several expectations hinge on that order.
 */
#include "stations/PhoneBookCsv.h"

#include "tests/stations/SampleBook.h"
#include "tests/stations/StationDump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The length goes in with the pointer, so a zero byte inside the text reaches the parser as part
// of the input. lockedDefault is what a station's locked flag holds when the header has no
// "Locked" column.
std::vector<StationProfile> Read(const std::string &text, int lockedDefault = 0) {
    return ParseStationList(text.data(), text.size(), 0, lockedDefault);
}

// A file with four known columns and the one column under test. Each field is
// followed by its comma, as the program writes them: a comma at the end of a
// line ends the last field and starts none.
StationProfile ReadOneValue(const std::string &column, const std::string &value) {
    // The four fixed columns alone satisfy the header's minimum of four known names, so a column
    // under test that counts for nothing still gives a station. With an empty value the row is
    // "Studio,host,user,pw,,": the last comma makes the fifth field present but empty. Without it
    // the row would end after "pw," and the column's rule for empty input would not be exercised.
    const auto stations =
        Read("profile,Server,User,Password," + column + ",\nStudio,host,user,pw," + value + ",\n");
    // A non-fatal check, because the ASSERT macros return without a value and so do not compile in
    // a function that returns a station.
    EXPECT_EQ(stations.size(), 1u) << column << " = " << value;
    // After a failed parse the caller gets a value-initialised station, which avoids indexing an
    // empty vector and lets the remaining cases run.
    return stations.empty() ? StationProfile{} : stations[0];
}

// One row of the conversion table: the text put in a column, and the number expected in one field
// of the resulting station.
struct ValueCase {
    const char *column;
    std::string value;
    // A callable rather than a member pointer, so that a case can also look at part of a field, as
    // the two jitter cases do, and fields of different integer types fit one table.
    std::function<long long(const StationProfile &)> field;
    long long expected;
};

// Widens the field to long long, so that signed and unsigned fields compare with one expected type
// and the limits of a 32-bit int can be written as they are.
#define FIELD(f) [](const StationProfile &s) { return static_cast<long long>(s.f); }

// Empty, unknown and absent are three different inputs. An empty or unknown Protocol gives 32,
// while a book without that column leaves protocol at 0, as the last case shows with "Flow". Flags
// differ as well: "Locked" is set by "yes" and not by "1", whereas an empty "Global RTP/UDP" means
// on.
TEST(PhoneBookCsvReader, NumbersKeywordsAndFlagsConvertByColumn) {
    // jitter packs two numbers: the base in the low 16 bits and the dynamic range above it. "200"
    // in the dynamic column gives (200 << 16) | 100 = 13107300, which these two lambdas take apart
    // into 100 and 200.
    const auto jitterBase = [](const StationProfile &s) { return (long long)(s.jitter & 0xffffu); };
    const auto jitterRange = [](const StationProfile &s) { return (long long)(s.jitter >> 16); };
    // Bitrates below 1000 are taken as thousands: "999" becomes 999000, but "1000" stays 1000.
    // Values too large for an int stop at its limits, and the negative limit is not multiplied
    // again. Video bitrates snap to fixed steps, with the pairs 383/384 and 767/768 on both sides
    // of a boundary. QOS keeps the low eight bits of a hex number, so 0x1b8 gives 0xb8, and
    // without the 0x prefix "b8" gives 0.
    const std::vector<ValueCase> cases = {
        {"Protocol", "icecast", FIELD(protocol), 0},
        {"Protocol", "shoutcast", FIELD(protocol), 2},
        {"Protocol", "rtp", FIELD(protocol), 32},
        {"Protocol", "udp", FIELD(protocol), 33},
        {"Protocol", "nacip", FIELD(protocol), 34},
        {"Protocol", "SIP", FIELD(protocol), 34},
        {"Protocol", "mc-rcv", FIELD(protocol), 35},
        {"Protocol", "mc-src", FIELD(protocol), 36},
        {"Protocol", "orvi", FIELD(protocol), 37},
        {"Protocol", "sc-rtp", FIELD(protocol), 38},
        {"Protocol", "avsip", FIELD(protocol), 39},
        {"Protocol", "AvRtp", FIELD(protocol), 40},
        {"Protocol", "sc-avrtp", FIELD(protocol), 41},
        {"Protocol", "srt-tx", FIELD(protocol), 42},
        {"Protocol", "srt-rx", FIELD(protocol), 43},
        {"Protocol", "telnet", FIELD(protocol), 32},
        {"Protocol", "", FIELD(protocol), 32},
        {"Mode", "mono", FIELD(channels), 1},
        {"Mode", "MONO", FIELD(channels), 1},
        {"Mode", "stereo", FIELD(channels), 2},
        {"Mode", "", FIELD(channels), 2},
        {"req channels", "stereo", FIELD(reqChannels), 2},
        {"req channels", "Stereo", FIELD(reqChannels), 2},
        {"req channels", "", FIELD(reqChannels), 1},
        {"Bitrate", "64", FIELD(bitrate), 64000},
        {"Bitrate", "999", FIELD(bitrate), 999000},
        {"Bitrate", "1000", FIELD(bitrate), 1000},
        {"Bitrate", "128000", FIELD(bitrate), 128000},
        {"Bitrate", " 96kbit", FIELD(bitrate), 96000},
        {"Bitrate", "", FIELD(bitrate), 0},
        {"Bitrate", "-5", FIELD(bitrate), -5000},
        {"Bitrate", "-99999999999", FIELD(bitrate), -2147483648LL},
        {"Bitrate", "99999999999", FIELD(bitrate), 2147483647},
        {"Comp bitrate", "", FIELD(compBitrate), 64000},
        {"Comp bitrate", "96", FIELD(compBitrate), 96000},
        {"Comp bitrate", "128000", FIELD(compBitrate), 128000},
        {"req bitrate", "", FIELD(reqBitrate), 64000},
        {"req bitrate", "32", FIELD(reqBitrate), 32000},
        {"Sample-rate", "", FIELD(sampleRate), 48000},
        {"Sample-rate", "44100", FIELD(sampleRate), 44100},
        {"req sample-rate", "", FIELD(reqSampleRate), 48000},
        {"req sample-rate", "32000", FIELD(reqSampleRate), 32000},
        {"Global RTP/UDP", "no", FIELD(globalRtpUdp), 0},
        {"Global RTP/UDP", "NO", FIELD(globalRtpUdp), 0},
        {"Global RTP/UDP", "yes", FIELD(globalRtpUdp), 1},
        {"Global RTP/UDP", "", FIELD(globalRtpUdp), 1},
        {"Upload 64 max", "yes", FIELD(upload64Max), 1},
        {"Send Password", "YES", FIELD(sendPassword), 1},
        {"Filter on Password", "yes", FIELD(filterOnPassword), 1},
        {"Locked", "yes", FIELD(locked), 1},
        {"Locked", "no", FIELD(locked), 0},
        {"Locked", "1", FIELD(locked), 0},
        {"Pushtotalk", "yes", FIELD(pushToTalk), 1},
        {"AutoRecord", "Yes", FIELD(autoRecord), 1},
        {"opus cbr", "yes", FIELD(opusCbr), 1},
        {"opus cbr", "", FIELD(opusCbr), 0},
        {"Stream cloning", "yes", FIELD(streamCloning), 1},
        {"ClearMode", "yes", FIELD(clearMode), 1},
        {"ClearMode", "true", FIELD(clearMode), 0},
        {"Extra jitter buffer", "", jitterBase, 100},
        {"Extra jitter buffer", "250", jitterBase, 250},
        {"Extra jitter buffer", "250", jitterRange, 0},
        {"Dynamic jitter buffer", "200", jitterBase, 100},
        {"Dynamic jitter buffer", "200", jitterRange, 200},
        {"Dynamic jitter buffer", "", jitterRange, 0},
        {"Comp mode", "mayah", FIELD(compMode), 1},
        {"Comp mode", "Prodys", FIELD(compMode), 2},
        {"Comp mode", "COMREX", FIELD(compMode), 3},
        {"Comp mode", "", FIELD(compMode), 0},
        {"Comp mode", "other", FIELD(compMode), 0},
        {"Comp Codec", "mp2", FIELD(compCodec), 0},
        {"Comp Codec", "AAC", FIELD(compCodec), 2},
        {"Comp Codec", "AAC-LC", FIELD(compCodec), 22},
        {"Comp Codec", "aac-lc", FIELD(compCodec), 22},
        {"Comp Codec", "AAC-HE", FIELD(compCodec), 3},
        {"Comp Codec", "", FIELD(compCodec), 3},
        {"Comp Codec", "opus", FIELD(compCodec), 3},
        {"QOS", "Audio/Video", FIELD(qos), 64},
        {"QOS", "voice", FIELD(qos), 128},
        {"QOS", "EF", FIELD(qos), 46},
        {"QOS", "0xb8", FIELD(qos), 184},
        {"QOS", "0X2e", FIELD(qos), 46},
        {"QOS", "0x1b8", FIELD(qos), 0xb8},
        {"QOS", "b8", FIELD(qos), 0},
        {"QOS", "", FIELD(qos), 0},
        {"Answer mode", "symmetric", FIELD(answerMode), 255},
        {"Answer mode", "force format", FIELD(answerMode), 0},
        {"Answer mode", "", FIELD(answerMode), 0},
        {"Frames", "", FIELD(frames), 0},
        {"Frames", "3", FIELD(frames), 3},
        {"Frames", "5", FIELD(frames), 4},
        {"Frames", "7", FIELD(frames), 4},
        {"Video resolution", "1280x720", FIELD(videoWidth), 1280},
        {"Video resolution", "1280x720", FIELD(videoHeight), 720},
        {"Video resolution", "1280X720", FIELD(videoWidth), 0},
        {"Video resolution", "640", FIELD(videoWidth), 0},
        {"Video resolution", "", FIELD(videoHeight), 0},
        {"Video bitrate", "", FIELD(videoBitrate), 256},
        {"Video bitrate", "383", FIELD(videoBitrate), 256},
        {"Video bitrate", "384", FIELD(videoBitrate), 512},
        {"Video bitrate", "767", FIELD(videoBitrate), 512},
        {"Video bitrate", "768", FIELD(videoBitrate), 1000},
        {"Video bitrate", "1200", FIELD(videoBitrate), 1000},
        {"Video bitrate", "1500", FIELD(videoBitrate), 2000},
        {"Video bitrate", "3000", FIELD(videoBitrate), 4000},
        {"ptime", "", FIELD(ptime), 0},
        {"ptime", "20", FIELD(ptime), 20},
        {"Video FF interval", "500", FIELD(videoFFInterval), 500},
        {"Video FF interval", "", FIELD(videoFFInterval), 0},
        {"Video Framerate", "25000", FIELD(videoFramerate), 25000},
        {"Flow", "anything", FIELD(protocol), 0},
    };
    for (const ValueCase &c : cases) {
        const StationProfile s = ReadOneValue(c.column, c.value);
        // The value is printed in quotes so that an empty text or a leading space shows in a
        // failure message.
        EXPECT_EQ(c.field(s), c.expected) << c.column << " = \"" << c.value << "\"";
    }
}

// 255 stands for a name that gives no usable type. It differs from a missing "Encoder" column,
// which leaves encoder at 0, so for that field 255 also proves that the column was read. For
// reqCodec the two look alike, since its starting value is 255 too.
TEST(PhoneBookCsvReader, CodecNamesGiveTheirTypeOnlyWhenTheTypeListsChannels) {
    // Every name of the engine's codec table, in its order, and what it reads as.
    const std::vector<std::pair<std::string, int>> names = {
        {"MP2", 0},           {"AAC-LDOLD", 255}, {"AAC", 255},      {"AAC-HE", 3},
        {"AAC-HEv2", 4},      {"HQ SBR", 255},    {"eAPTX", 255},    {"G711-A", 7},
        {"G711-u", 8},        {"G722", 9},        {"L16", 10},       {"VADA", 11},
        {"VADA-24", 12},      {"VADA-s", 16},     {"FLAC", 255},     {"Opus Low delay", 18},
        {"Opus Voice", 19},   {"Opus Audio", 20}, {"L24", 21},       {"AAC-LC", 22},
        {"AAC-LD", 23},       {"AAC-ELD", 24},    {"AAC-ELDV2", 25}, {"Follow caller", 255},
        {"No encoding", 255}, {"opus audio", 20}, {"g722", 9},       {"", 255},
        {"Speex", 255},
    };
    // Both columns must agree on each name, so a change to the name lookup for one of them alone
    // fails here.
    for (const auto &[name, type] : names) {
        EXPECT_EQ(ReadOneValue("Encoder", name).encoder, type) << "Encoder " << name;
        EXPECT_EQ(ReadOneValue("req codec", name).reqCodec, type) << "req codec " << name;
    }
}

// A text of 255 characters is kept whole. One of 256 is not cut to fit but stored as empty, after
// which the column's default for an empty text applies.
TEST(PhoneBookCsvReader, TextsAreStoredWholeOrEmptyAndTakeTheirDefaults) {
    const std::string fits(255, 'n');
    const std::string tooLong(256, 'n');
    // The lambdas below capture nothing and so convert to a plain function pointer.
    struct TextCase {
        const char *column;
        const char *(*field)(const StationProfile &);
    };
    const std::vector<TextCase> columns = {
        {"profile", [](const StationProfile &s) -> const char * { return s.name; }},
        {"Server", [](const StationProfile &s) -> const char * { return s.server; }},
        {"User", [](const StationProfile &s) -> const char * { return s.user; }},
        {"Password", [](const StationProfile &s) -> const char * { return s.password; }},
        {"Mount", [](const StationProfile &s) -> const char * { return s.mount; }},
        {"Folder", [](const StationProfile &s) -> const char * { return s.folder; }},
        {"Secure Seed", [](const StationProfile &s) -> const char * { return s.secureSeed; }},
        {"STUN server", [](const StationProfile &s) -> const char * { return s.stunServer; }},
        {"Description", [](const StationProfile &s) -> const char * { return s.description; }},
        {"Stream Title", [](const StationProfile &s) -> const char * { return s.streamTitle; }},
    };
    for (const TextCase &c : columns) {
        // The four leading columns are known names that are not under test here. Were "profile" or
        // "Server" among them, the column under test could stand twice in the header and be
        // written from two positions.
        const std::string header = std::string("Protocol,Encoder,Mode,Bitrate,") + c.column;
        auto stations = Read(header + "\nrtp,MP2,mono,64," + fits + "\nrtp,MP2,mono,64," + tooLong +
                             "\nrtp,MP2,mono,64,\"a,b 'c'\"\n");
        ASSERT_EQ(stations.size(), 3u) << c.column;
        EXPECT_EQ(c.field(stations[0]), fits) << c.column;
        // The double quotes keep the comma inside the field and are then dropped together with the
        // apostrophes, so "a,b 'c'" is stored as a,b c.
        EXPECT_STREQ(c.field(stations[2]), "a,b c") << c.column;
        if (std::strcmp(c.column, "Stream Title") == 0) {
            EXPECT_STREQ(c.field(stations[1]), "Orvi Live");
        } else {
            // Description ends up empty too, although its default is the name: this header has no
            // "profile" column, so there is no name to take.
            EXPECT_STREQ(c.field(stations[1]), "") << c.column;
        }
    }

    // An empty description takes the name read before it; read after it, the
    // name is not there yet.
    auto stations = Read("profile,Server,User,Description\nStudio,h,u,,\nStudio 2,h,u,Desk\n");
    ASSERT_EQ(stations.size(), 2u);
    // The row ends in two commas, so its description is present and empty and takes the name
    // already read.
    EXPECT_STREQ(stations[0].description, "Studio");
    EXPECT_STREQ(stations[1].description, "Desk");
    stations = Read("Description,profile,Server,User\n,Studio,h,u\n");
    ASSERT_EQ(stations.size(), 1u);
    // The default is taken at the moment the description is read and not made up at the row's end,
    // so column order matters.
    EXPECT_STREQ(stations[0].description, "");
    EXPECT_STREQ(stations[0].name, "Studio");
}

// These starting values are not the ones an empty field gives. Without its column answerMode is
// 255 and streamTitle is empty, while an empty field in those columns gives 0 and "Orvi Live".
TEST(PhoneBookCsvReader, UnnamedColumnsStartFromTheDefaults) {
    const auto stations = Read("profile,Server,User,Protocol\nStudio,h,u,sip\n", 1);
    ASSERT_EQ(stations.size(), 1u);
    const StationProfile &s = stations[0];
    EXPECT_EQ(s.jitter, 100u);
    EXPECT_EQ(s.reqCodec, 255);
    EXPECT_EQ(s.answerMode, 255);
    EXPECT_EQ(s.sampleRate, 48000);
    // Comes from the second argument of Read, as this header has no "Locked" column.
    EXPECT_EQ(s.locked, 1);
    EXPECT_EQ(s.encoder, 0);
    EXPECT_EQ(s.bitrate, 0);
    EXPECT_STREQ(s.streamTitle, "");

    // A "Locked" column overrides the default either way.
    const auto locked = Read("profile,Server,User,Locked\nA,h,u,no\nB,h,u,yes\n", 1);
    ASSERT_EQ(locked.size(), 2u);
    EXPECT_EQ(locked[0].locked, 0);
    EXPECT_EQ(locked[1].locked, 1);
}

TEST(PhoneBookCsvReader, AfterTheRowMulticastReceiversSendNothingAndGlobalClearsItsFields) {
    // Protocol after or before the codec: the row's end decides.
    for (const char *text : {"profile,Server,User,Protocol,Encoder\nIn,h,u,mc-rcv,MP2\n",
                             "profile,Server,User,Encoder,Protocol\nIn,h,u,MP2,mc-rcv\n"}) {
        const auto stations = Read(text);
        ASSERT_EQ(stations.size(), 1u);
        // MP2 alone would read as 0. The value 27 replaces it once the row is complete, which is
        // why both column orders give the same result.
        EXPECT_EQ(stations[0].encoder, 27) << text;
    }

    // The eight columns whose fields are reset when "Global RTP/UDP" is on. The values below
    // follow the same order, so the two strings must be changed together.
    const std::string governed =
        "Upload 64 max,Send Password,Filter on Password,Comp mode,"
        "Comp Codec,Comp bitrate,Extra jitter buffer,Dynamic jitter buffer";
    const std::string values = "yes,yes,yes,mayah,mp2,128,300,200";
    for (const std::string &header : {"profile,Server,User,Global RTP/UDP," + governed,
                                      "profile,Server,User," + governed + ",Global RTP/UDP"}) {
        const bool globalFirst = header.find("Global") < header.find("Upload");
        // The Global field is left empty, which reads as on. In the first layout it is the gap
        // between "u" and "yes"; in the second the row ends in "200,,", where the first comma
        // closes 200 and the second closes the empty field.
        const std::string row = globalFirst ? "A,h,u,," + values : "A,h,u," + values + ",,";
        auto stations = Read(header + "\n" + row + "\n");
        ASSERT_EQ(stations.size(), 1u);
        const StationProfile &s = stations[0];
        EXPECT_EQ(s.globalRtpUdp, 1) << header;
        EXPECT_EQ(s.upload64Max, 0);
        EXPECT_EQ(s.sendPassword, 0);
        EXPECT_EQ(s.filterOnPassword, 0);
        EXPECT_EQ(s.compMode, 0);
        EXPECT_EQ(s.compCodec, 0);
        // Cleared to 0 and not to the 64000 that an empty "Comp bitrate" field gives.
        EXPECT_EQ(s.compBitrate, 0);
        // The jitter goes back to its starting value of 100 rather than to 0, with the dynamic
        // half cleared.
        EXPECT_EQ(s.jitter, 100u);
    }

    // With the option off the fields stay as read.
    auto stations =
        Read("profile,Server,User,Global RTP/UDP," + governed + "\nA,h,u,no," + values + "\n");
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_EQ(stations[0].compMode, 1);
    EXPECT_EQ(stations[0].compBitrate, 128000);
    // Extra jitter comes first and sets 300, then the dynamic column adds its 200 in the upper
    // half: 13107200 + 300 = 13107500.
    EXPECT_EQ(stations[0].jitter, (200u << 16) | 300u);
}

// The extra jitter column writes the whole packed number, while the dynamic one keeps the base.
// Read in this order, the 200 in the upper half is lost and 60 alone remains.
TEST(PhoneBookCsvReader, DynamicJitterBeforeExtraJitterIsResetByIt) {
    const auto stations =
        Read("profile,Server,User,Dynamic jitter buffer,Extra jitter buffer\nA,h,u,200,60\n");
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_EQ(stations[0].jitter, 60u);
}

TEST(PhoneBookCsvReader, HeaderNeedsFourKnownNamesInAnyCaseAndTiesEachPosition) {
    // Three known names are one too few, and in the next check an unknown fourth name does not
    // help. A rejected header gives an empty list, with no attempt to read the rows.
    EXPECT_TRUE(Read("profile,Server,Protocol\nA,h,sip\n").empty());
    EXPECT_TRUE(Read("profile,Server,Protocol,Colour\nA,h,sip,red\n").empty());
    EXPECT_TRUE(Read("").empty());
    // The header must be the first line; a blank line before it is not skipped.
    EXPECT_TRUE(Read("\nprofile,Server,User,Protocol\nA,h,u,sip\n").empty());

    auto stations = Read("PROFILE,server,uSeR,Colour,protocol\nA,h,u,red,sip\n");
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_STREQ(stations[0].name, "A");
    EXPECT_STREQ(stations[0].server, "h");
    EXPECT_STREQ(stations[0].user, "u");
    // "Colour" is unknown but keeps its position, so "red" is passed over and "sip" still lands
    // under protocol.
    EXPECT_EQ(stations[0].protocol, 34);

    // A name that stands twice ties both positions: each writes the field in
    // turn, the later one last. Two ties count as two known names.
    stations = Read("profile,Server,Server,User\nA,first,second,u\n");
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_STREQ(stations[0].server, "second");
    // Two names standing twice make four ties, which is just enough for the header to be accepted.
    EXPECT_EQ(Read("profile,profile,Server,Server\nA,B,h,i\n").size(), 1u);
}

TEST(PhoneBookCsvReader, OnlyTheFirst64HeaderAndRowFieldsCount) {
    std::string header = "profile,Server,User,Protocol";
    std::string row = "A,h,u,sip";
    // Adds 60 fillers to the four named columns, so that header and row both fill positions 0 to
    // 63 exactly.
    for (int i = 4; i < 64; ++i) {
        header += ",x" + std::to_string(i);
        row += ",v";
    }
    // Position 64, the 65th field: not looked at in the header...
    auto stations = Read(header + ",Mount\n" + row + ",/m\n");
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_STREQ(stations[0].mount, "");
    // ...nor read in a row, even when the header ties it at position 63.
    std::string header63 = header.substr(0, header.rfind(',')) + ",Mount";
    // Cutting at the last comma removes "x63" and puts "Mount" at position 63, the last one that
    // counts, so the row's final "v" becomes the mount.
    stations = Read(header63 + "\n" + row + "\n");
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_STREQ(stations[0].mount, "v");
}

TEST(PhoneBookCsvReader, LineEnds) {
    // A blank line ends the list, so the number of stations shows how the line-end characters were
    // paired. CR LF CR LF is two pairs, the second closing a blank line, and row B is never
    // reached.
    const std::string header = "profile,Server,User,Protocol";
    // LF LF is one line end: the blank line between rows is no blank line.
    EXPECT_EQ(Read(header + "\n\nA,h,u,sip\n\nB,h,u,sip\n\nC,h,u,sip\n").size(), 3u);
    // CR LF is one line end, so CR LF CR LF holds a blank line that ends the list.
    EXPECT_EQ(Read(header + "\r\nA,h,u,sip\r\n\r\nB,h,u,sip\r\n").size(), 1u);
    // The program's own LF CR, and bare CR.
    EXPECT_EQ(Read(header + ",\n\rA,h,u,sip,\n\rB,h,u,sip,\n\r").size(), 2u);
    // The last row has no line end at all and still counts.
    EXPECT_EQ(Read(header + "\rA,h,u,sip\rB,h,u,sip").size(), 2u);
    // A zero byte ends the text.
    const std::string withZero = header + "\nA,h,u,sip\n" + std::string(1, '\0') + "B,h,u,sip\n";
    // The zero byte is added as a string of length one, since it would end a plain literal. Row B
    // stands behind it and is not read.
    EXPECT_EQ(Read(withZero).size(), 1u);
}

TEST(PhoneBookCsvReader, LongRowsAreReadWholeUpTo16384Bytes) {
    const std::string header = "profile,Server,User,Protocol,Description\n";
    // 600 characters: one row.
    const std::string row600 = "A,h,u,sip," + std::string(590, 'd');
    // Guards the hand count: the start of the row is 10 characters, plus 590 for the description.
    ASSERT_EQ(row600.size(), 600u);
    auto stations = Read(header + row600 + "\nB,h,u,sip\n");
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_STREQ(stations[0].name, "A");
    EXPECT_STREQ(stations[1].name, "B");

    // Beyond the limit the row is cut and its rest read as the next row.
    const std::string longRow = "A,h,u,sip," + std::string(16384 - 10, 'd') + "C,k,v,udp";
    // The first 10 characters and 16374 fillers make exactly 16384 bytes, so the cut falls just
    // before "C". What follows parses as a complete row of its own, with udp giving protocol 33.
    stations = Read(header + longRow + "\n");
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_STREQ(stations[1].name, "C");
    EXPECT_EQ(stations[1].protocol, 33);
}

TEST(PhoneBookCsvReader, AtMost4096Stations) {
    std::string text = "profile,Server,User,Protocol\n";
    // Four rows more than the limit, numbered so that the names show which ones were kept.
    for (int i = 0; i < 4100; ++i) {
        text += "S" + std::to_string(i) + ",h,u,sip\n";
    }
    const auto stations = Read(text);
    ASSERT_EQ(stations.size(), 4096u);
    // The last station is the 4096th row, so the surplus is dropped from the end and the list is
    // not discarded.
    EXPECT_STREQ(stations[4095].name, "S4095");
}

TEST(PhoneBookCsvReader, LeavesTheCallersBytesAsTheyWere) {
    // The quoted name holds a comma, so the reader has to strip quotes and cut fields, work that
    // would show in the text if it were done in place.
    const std::string text = "profile,Server,User,Protocol\n\"A,1\",h,u,sip\n";
    const std::string copy = text;
    EXPECT_EQ(ParseStationList(text.data(), text.size(), 0, 0).size(), 1u);
    EXPECT_EQ(text, copy);
    // A null pointer gives an empty list even when the length says there are bytes to read.
    EXPECT_TRUE(ParseStationList(nullptr, 10, 0, 0).empty());
}

} // namespace

/*
 * Checks the text that WriteStationsToCSV produces and, for the harder values, that
 * ParseStationList turns it back into the same station. The writer has two modes: given a file's
 * text, it follows that file's first line and replaces the output, while with no text it appends a
 * line in the order of the CSVHeader table. The later tests therefore build a book by calling
 * GetStationCSVHeader first and appending the row after it. In both modes a comma follows each
 * field, the last one included, and the line ends in "\n\r".
 */
#include "stations/CsvColumns.h"
#include "stations/PhoneBookCsv.h"

#include "tests/stations/SampleBook.h"
#include "tests/stations/StationDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The line written for a file whose header names only `column`.
std::string WriteOneColumn(const std::string &column, const StationProfile &s) {
    // One known name followed by a comma makes a one-field header, so the returned line holds that
    // column's text, a comma and the line end.
    const std::string header = column + ",\n\r";
    // The old content must be gone afterwards, because a write that follows a given header
    // replaces the output. If it appended instead, each comparison in the table below would fail
    // on this text.
    std::string out = "left over";
    EXPECT_TRUE(WriteStationsToCSV(header.data(), header.size(), s, &out));
    return out;
}

struct WriteCase {
    const char *column;
    // Receives a zeroed station. A setter that does nothing therefore shows how the column writes
    // its zero value.
    std::function<void(StationProfile *)> set;
    // The bare field text; the loop adds the comma and line end that follow it.
    std::string written;
};

TEST(PhoneBookCsvWriter, EachColumnIsWrittenInItsForm) {
    // Several columns share or split a number. The jitter field packs two values: (200 << 16) | 60
    // gives 60 from the low half for the extra buffer and 200 from the high half for the dynamic
    // one. A QOS of 46, 64 or 128 has a name, while others are written in hex, so 184 becomes 0xb8
    // and 10 becomes 0xa. Protocol 1 has no name of its own and falls back to rtp, whereas an
    // encoder of 28 or 255 leaves the field empty. Comp Codec 2 and 22 both give AAC-LC.
    const std::vector<WriteCase> cases = {
        {"profile", [](StationProfile *s) { SetText(s->name, "Studio A"); }, "\"Studio A\""},
        {"profile", [](StationProfile *) {}, "\"\""},
        {"Description", [](StationProfile *s) { SetText(s->description, "a,b"); }, "\"a,b\""},
        {"Stream Title", [](StationProfile *s) { SetText(s->streamTitle, "T"); }, "\"T\""},
        {"Folder", [](StationProfile *s) { SetText(s->folder, "F"); }, "\"F\""},
        {"Secure Seed", [](StationProfile *s) { SetText(s->secureSeed, "seed"); }, "\"seed\""},
        {"Server", [](StationProfile *s) { SetText(s->server, "h:5060"); }, "h:5060"},
        {"User", [](StationProfile *s) { SetText(s->user, "o'neil"); }, "o'neil"},
        {"Password", [](StationProfile *s) { SetText(s->password, "a,b"); }, "\"a,b\""},
        // A quote followed by a comma reads as an empty field: leading commas go.
        {"Password", [](StationProfile *s) { SetText(s->password, ",,a,b"); }, "\"a,b\""},
        {"profile", [](StationProfile *s) { SetText(s->name, "\",\",x"); }, "\"x\""},
        {"Mount", [](StationProfile *s) { SetText(s->mount, "/m\"x\r\ny"); }, "/mxy"},
        {"STUN server", [](StationProfile *s) { SetText(s->stunServer, "stun"); }, "stun"},
        {"Protocol", [](StationProfile *s) { s->protocol = 0; }, "icecast"},
        {"Protocol", [](StationProfile *s) { s->protocol = 2; }, "shoutcast"},
        {"Protocol", [](StationProfile *s) { s->protocol = 32; }, "rtp"},
        {"Protocol", [](StationProfile *s) { s->protocol = 33; }, "udp"},
        {"Protocol", [](StationProfile *s) { s->protocol = 34; }, "nacip"},
        {"Protocol", [](StationProfile *s) { s->protocol = 35; }, "mc-rcv"},
        {"Protocol", [](StationProfile *s) { s->protocol = 36; }, "mc-src"},
        {"Protocol", [](StationProfile *s) { s->protocol = 37; }, "orvi"},
        {"Protocol", [](StationProfile *s) { s->protocol = 38; }, "sc-rtp"},
        {"Protocol", [](StationProfile *s) { s->protocol = 39; }, "avsip"},
        {"Protocol", [](StationProfile *s) { s->protocol = 40; }, "avrtp"},
        {"Protocol", [](StationProfile *s) { s->protocol = 41; }, "sc-avrtp"},
        {"Protocol", [](StationProfile *s) { s->protocol = 42; }, "srt-tx"},
        {"Protocol", [](StationProfile *s) { s->protocol = 43; }, "srt-rx"},
        {"Protocol", [](StationProfile *s) { s->protocol = 1; }, "rtp"},
        {"Encoder", [](StationProfile *s) { s->encoder = 0; }, "MP2"},
        {"Encoder", [](StationProfile *s) { s->encoder = 14; }, "AAC"},
        {"Encoder", [](StationProfile *s) { s->encoder = 20; }, "Opus Audio"},
        {"Encoder", [](StationProfile *s) { s->encoder = 27; }, "No encoding"},
        {"Encoder", [](StationProfile *s) { s->encoder = 28; }, ""},
        {"Encoder", [](StationProfile *s) { s->encoder = 255; }, ""},
        {"req codec", [](StationProfile *s) { s->reqCodec = 22; }, "AAC-LC"},
        {"req codec", [](StationProfile *s) { s->reqCodec = 255; }, ""},
        {"Mode", [](StationProfile *s) { s->channels = 2; }, "stereo"},
        {"Mode", [](StationProfile *s) { s->channels = 1; }, "mono"},
        {"Mode", [](StationProfile *s) { s->channels = 0; }, "mono"},
        {"req channels", [](StationProfile *s) { s->reqChannels = 2; }, "stereo"},
        {"req channels", [](StationProfile *s) { s->reqChannels = 3; }, "mono"},
        {"Bitrate", [](StationProfile *) {}, "0"},
        {"Bitrate", [](StationProfile *s) { s->bitrate = 96000; }, "96000"},
        {"Extra jitter buffer", [](StationProfile *s) { s->jitter = (200u << 16) | 60u; }, "60"},
        {"Dynamic jitter buffer", [](StationProfile *s) { s->jitter = (200u << 16) | 60u; }, "200"},
        {"Dynamic jitter buffer", [](StationProfile *s) { s->jitter = 60u; }, "0"},
        {"Comp bitrate", [](StationProfile *) {}, ""},
        {"Comp bitrate", [](StationProfile *s) { s->compBitrate = 128000; }, "128000"},
        {"Sample-rate", [](StationProfile *s) { s->sampleRate = 44100; }, "44100"},
        {"Sample-rate", [](StationProfile *) {}, ""},
        {"req bitrate", [](StationProfile *s) { s->reqBitrate = 32000; }, "32000"},
        {"req sample-rate", [](StationProfile *s) { s->reqSampleRate = 48000; }, "48000"},
        {"Video bitrate", [](StationProfile *s) { s->videoBitrate = 512; }, "512"},
        {"ptime", [](StationProfile *s) { s->ptime = 20; }, "20"},
        {"Video FF interval", [](StationProfile *s) { s->videoFFInterval = 500; }, "500"},
        {"Video Framerate", [](StationProfile *s) { s->videoFramerate = 15000; }, "15000"},
        {"Video Framerate", [](StationProfile *) {}, ""},
        {"Global RTP/UDP", [](StationProfile *s) { s->globalRtpUdp = 1; }, "yes"},
        {"Global RTP/UDP", [](StationProfile *) {}, "no"},
        {"Upload 64 max", [](StationProfile *s) { s->upload64Max = 1; }, "yes"},
        {"Send Password", [](StationProfile *s) { s->sendPassword = 2; }, "yes"},
        {"Filter on Password", [](StationProfile *) {}, "no"},
        {"Locked", [](StationProfile *s) { s->locked = 1; }, "yes"},
        {"Pushtotalk", [](StationProfile *s) { s->pushToTalk = 1; }, "yes"},
        {"AutoRecord", [](StationProfile *) {}, "no"},
        {"opus cbr", [](StationProfile *s) { s->opusCbr = 1; }, "yes"},
        {"Stream cloning", [](StationProfile *s) { s->streamCloning = 1; }, "yes"},
        {"ClearMode", [](StationProfile *) {}, "no"},
        {"Comp mode", [](StationProfile *s) { s->compMode = 1; }, "Mayah"},
        {"Comp mode", [](StationProfile *s) { s->compMode = 2; }, "Prodys"},
        {"Comp mode", [](StationProfile *s) { s->compMode = 3; }, "Comrex"},
        {"Comp mode", [](StationProfile *s) { s->compMode = 4; }, ""},
        {"Comp mode", [](StationProfile *) {}, ""},
        {"Comp Codec", [](StationProfile *) {}, "MP2"},
        {"Comp Codec", [](StationProfile *s) { s->compCodec = 2; }, "AAC-LC"},
        {"Comp Codec", [](StationProfile *s) { s->compCodec = 22; }, "AAC-LC"},
        {"Comp Codec", [](StationProfile *s) { s->compCodec = 3; }, "AAC-HE"},
        {"Comp Codec", [](StationProfile *s) { s->compCodec = 9; }, ""},
        {"QOS", [](StationProfile *) {}, ""},
        {"QOS", [](StationProfile *s) { s->qos = 46; }, "EF"},
        {"QOS", [](StationProfile *s) { s->qos = 64; }, "Audio/Video"},
        {"QOS", [](StationProfile *s) { s->qos = 128; }, "Voice"},
        {"QOS", [](StationProfile *s) { s->qos = 184; }, "0xb8"},
        {"QOS", [](StationProfile *s) { s->qos = 10; }, "0xa"},
        {"Flow", [](StationProfile *s) { s->protocol = 34; }, ""},
        {"Answer mode", [](StationProfile *s) { s->answerMode = 255; }, "symmetric"},
        {"Answer mode", [](StationProfile *s) { s->answerMode = 1; }, "force format"},
        {"Frames", [](StationProfile *) {}, ""},
        {"Frames", [](StationProfile *s) { s->frames = 1; }, "1"},
        {"Frames", [](StationProfile *s) { s->frames = 9; }, "9"},
        {"Frames", [](StationProfile *s) { s->frames = 10; }, ""},
        {"Video resolution", [](StationProfile *) {}, ""},
        {"Video resolution",
         [](StationProfile *s) {
             // A zeroed station leaves this column empty, but a width without a height is still
             // written: 640 and 0 give 640x0.
             s->videoWidth = 1280;
             s->videoHeight = 720;
         },
         "1280x720"},
        {"Video resolution", [](StationProfile *s) { s->videoWidth = 640; }, "640x0"},
    };
    for (const WriteCase &c : cases) {
        StationProfile s{};
        c.set(&s);
        EXPECT_EQ(WriteOneColumn(c.column, s), c.written + ",\n\r") << c.column;
    }
}

// A text that begins with commas must not push the rest of the row one
// column along when the book is read again.
TEST(PhoneBookCsvWriter, ATextBeginningWithACommaLeavesTheOtherColumnsInPlace) {
    // The name is a quoted column and the user an unquoted one, so both forms are covered. The
    // name ",,no,no" loses its two leading commas and keeps the inner one, which the quotes
    // protect; ",u" becomes "u". The server sits between them in the row and would show a shift of
    // even one column.
    StationProfile s{};
    SetText(s.name, ",,no,no");
    SetText(s.server, "239.1.2.3:5004");
    SetText(s.user, ",u");
    std::string book;
    GetStationCSVHeader(&book);
    // With no file text the row is appended, so the header already in the book stays above it and
    // the parser can match the columns.
    ASSERT_TRUE(WriteStationsToCSV(nullptr, 0, s, &book));
    const auto back = ParseStationList(book.data(), book.size(), 0, 0);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_STREQ(back[0].name, "no,no");
    EXPECT_STREQ(back[0].server, "239.1.2.3:5004");
    EXPECT_STREQ(back[0].user, "u");
}

TEST(PhoneBookCsvWriter, HeaderLineHasThe43NamesInOrder) {
    std::string text;
    GetStationCSVHeader(&text);
    std::string expected;
    for (const char *name : CSVHeader) {
        expected += std::string(name) + ",";
    }
    EXPECT_EQ(text, expected + "\n\r");
    // The expected text above is built from the same table as the output, so it would follow a
    // reordering of that table. This literal pins the first names independently: 33 characters
    // reach four letters into the fifth name, Mount.
    EXPECT_EQ(text.substr(0, 33), "profile,Server,User,Password,Moun");
}

TEST(PhoneBookCsvWriter, WithoutAHeaderTheLineIsAppendedInTableOrder) {
    StationProfile s{};
    SetText(s.name, "Studio");
    SetText(s.server, "studio@sip.example.org");
    s.protocol = 34;
    s.answerMode = 255;
    s.jitter = 100;
    // Existing text must survive here, in contrast to a write that follows a file's header. This
    // is what lets a caller build a book line by line into one string.
    std::string out = "before\n\r";
    EXPECT_TRUE(WriteStationsToCSV(nullptr, 0, s, &out));
    EXPECT_EQ(out, "before\n\r"
                   "\"Studio\",studio@sip.example.org,,,,\"\",nacip,MP2,mono,0,no,no,no,no,100,,"
                   "MP2,,,,,\"\",MP2,,mono,,,symmetric,,\"\",no,0,,,,\"\",,,no,no,no,no,no,\n\r");
    std::string empty;
    // A size of zero selects the table order just as a null pointer does; it isn't taken for a
    // file with a blank first line, which would be refused.
    EXPECT_TRUE(WriteStationsToCSV("", 0, s, &empty));
    // No value of this station contains a comma, so the count equals the number of fields, one for
    // each of the 43 names.
    EXPECT_EQ(std::count(empty.begin(), empty.end(), ','), 43);
}

TEST(PhoneBookCsvWriter, AFilesHeaderGivesTheOrderAndTheNumberOfFields) {
    StationProfile s{};
    SetText(s.name, "Studio");
    SetText(s.server, "h");
    SetText(s.mount, "/live");
    s.protocol = 0;
    std::string out = "old";
    // Covers four rules at once. The unknown name Colour keeps its place as an empty field,
    // PROFILE and protocol match without regard to case, the server is dropped because no column
    // asks for it, and the old row contributes nothing. The result has four fields, the same
    // number as the header.
    const std::string file = "Colour,Mount,PROFILE,protocol\r\nRed,/x,Other,udp\r\n";
    EXPECT_TRUE(WriteStationsToCSV(file.data(), file.size(), s, &out));
    EXPECT_EQ(out, ",/live,\"Studio\",icecast,\n\r");

    // A file whose first line is empty gets nothing; the output stays.
    out = "kept";
    // The first line alone decides: the valid header on the second line isn't searched for. The
    // writer then returns false and must not clear the output beforehand, or the caller would lose
    // its text.
    const std::string blankFirst = "\nprofile,Server\n";
    EXPECT_FALSE(WriteStationsToCSV(blankFirst.data(), blankFirst.size(), s, &out));
    EXPECT_EQ(out, "kept");
}

TEST(PhoneBookCsvWriter, AColumnTiedAtPosition43OrLaterIsWritten) {
    // A wider header: 44 unknown columns first, then the name and the mount.
    std::string header;
    for (int i = 0; i < 44; ++i) {
        header += "x" + std::to_string(i) + ",";
    }
    // These four land at positions 44 to 47, past the 43 entries of the table. A position in the
    // file's header is thus not limited by the number of known columns.
    header += "profile,Mount,Server,User,\n\r";
    StationProfile s{};
    SetText(s.name, "Studio");
    SetText(s.mount, "/live");
    SetText(s.server, "h");
    SetText(s.user, "u");
    std::string line;
    ASSERT_TRUE(WriteStationsToCSV(header.data(), header.size(), s, &line));
    // Each of the 44 unknown columns gives just its comma, and the known values follow in the
    // header's order, with the mount ahead of the server.
    EXPECT_EQ(line, std::string(44, ',') + "\"Studio\",/live,h,u,\n\r");

    // And it reads back.
    const auto stations =
        ParseStationList((header + line).data(), header.size() + line.size(), 0, 0);
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_STREQ(stations[0].mount, "/live");
    EXPECT_STREQ(stations[0].name, "Studio");

    // A header of more than 64 fields gives 64.
    std::string wide;
    // 70 fields are offered and the result has 64 commas, so the last six are dropped rather than
    // the whole line being refused. The header also has no line end here, which the writer
    // accepts.
    for (int i = 0; i < 70; ++i) {
        wide += "x,";
    }
    ASSERT_TRUE(WriteStationsToCSV(wide.data(), wide.size(), s, &line));
    EXPECT_EQ(line, std::string(64, ',') + "\n\r");
}

TEST(PhoneBookCsvWriter, RewritingKeepsCodePointsCodecsAndStationsWithoutACodec) {
    // Each of these changed at every rewrite of a book before.
    struct Case {
        const char *what;
        std::function<void(StationProfile *)> set;
        // Returns an int so that fields of different types can share one table.
        std::function<int(const StationProfile &)> get;
        int expected;
    };
    // Each value has a text that could be read back as something else. An encoder of 255 is
    // written as an empty field and must not come back as 0, which is MP2. AAC-LC is written for
    // compCodec 2 as well as 22, and reading has to settle on 22. A QOS without a name depends on
    // its hex form being read as a number.
    const std::vector<Case> cases = {
        {"QOS code point", [](StationProfile *s) { s->qos = 184; },
         [](const StationProfile &s) { return int(s.qos); }, 184},
        {"QOS code point 1", [](StationProfile *s) { s->qos = 1; },
         [](const StationProfile &s) { return int(s.qos); }, 1},
        {"no codec", [](StationProfile *s) { s->encoder = 255; },
         [](const StationProfile &s) { return int(s.encoder); }, 255},
        {"comp AAC-LC", [](StationProfile *s) { s->compCodec = 22; },
         [](const StationProfile &s) { return int(s.compCodec); }, 22},
    };
    for (const Case &c : cases) {
        StationProfile s{};
        SetText(s.name, "Studio");
        c.set(&s);
        std::string text;
        GetStationCSVHeader(&text);
        WriteStationsToCSV(nullptr, 0, s, &text);
        // The first pass reads the text made from the original station, the second reads text made
        // from the parsed one. A value that survives one trip but drifts on the next is caught in
        // the second pass.
        for (int rewrite = 0; rewrite < 2; ++rewrite) {
            const auto stations = ParseStationList(text.data(), text.size(), 0, 0);
            ASSERT_EQ(stations.size(), 1u) << c.what;
            EXPECT_EQ(c.get(stations[0]), c.expected) << c.what << ", rewrite " << rewrite;
            // Emptied because the write without a header appends. With the old row left in place,
            // the next parse would no longer yield a single station.
            text.clear();
            GetStationCSVHeader(&text);
            WriteStationsToCSV(nullptr, 0, stations[0], &text);
        }
    }
}

TEST(PhoneBookCsvWriter, TheLongestRowComesBackAsOneStation) {
    // Every text at its full 255 bytes: the longest row the program writes.
    StationProfile s{};
    char letter = 'a';
    // Pointers to whole arrays keep the size in the type, so a text field of a different size in
    // this list would fail to compile instead of being filled wrongly.
    for (char(*text)[kStationTextBytes] :
         {&s.folder, &s.name, &s.server, &s.user, &s.password, &s.mount, &s.description,
          &s.streamTitle, &s.secureSeed, &s.stunServer}) {
        // Each field gets its own letter, from 'a' for the folder to 'j' for the STUN server, so
        // two swapped columns would show in the dump.
        SetText(*text, std::string(255, letter++));
    }
    // The final comparison needs values that their text can carry back. A channel count of 0, for
    // instance, is written as mono just like 1, so 1 is used here.
    s.answerMode = 255;
    s.sampleRate = s.reqSampleRate = 48000;
    s.compBitrate = s.reqBitrate = 64000;
    s.videoBitrate = 256;
    s.reqCodec = 255;
    s.channels = s.reqChannels = 1;
    s.jitter = 100;
    std::string text;
    GetStationCSVHeader(&text);
    WriteStationsToCSV(nullptr, 0, s, &text);
    // The ten texts alone take 2550 bytes. The bound confirms that they weren't shortened on the
    // way out, which would make the test pass on an easier row.
    EXPECT_GT(text.size(), 2700u);
    const auto stations = ParseStationList(text.data(), text.size(), 0, 0);
    ASSERT_EQ(stations.size(), 1u);
    // Comparing dumps checks the fields together and prints both stations in readable form when
    // one differs.
    EXPECT_EQ(DumpStation(stations[0]), DumpStation(s));
}

} // namespace

/*
 * Checks the readers that turn a broadcaster's XML lists into stations and filters, and
 * FillProfileFromSDP, which reads the SDP text of one profile. The readers get a pointer and a
 * length, so a text can be cut anywhere or hold zero bytes. The texts come from fixture files or
 * are put together in the tests, and the expected values pin codec numbers, rates, length limits
 * and what is dropped. The last test runs both readers with tracing on, which is global state and
 * is switched off again afterwards.
 */
#include "stations/BroadcasterLists.h"

#include "engine/base/Trace.h"
#include "tests/stations/StationDump.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string DataFile(const std::string &name) {
    const char *root = std::getenv("ORVI_SOURCE_DIR");
    return testsupport::ReadFile(std::string(root != nullptr ? root : ".") +
                                 "/tests/stations/data/" + name);
}

// lockedDefault ends up in the locked field of the stations; the first test passes 1 to tell it
// from the default 0.
std::vector<StationProfile> ReadStations(const std::string &text, int lockedDefault = 0) {
    return QzenParseStationList(text.data(), text.size(), lockedDefault);
}

std::vector<QzenFilter> ReadFilters(const std::string &text) {
    return ParseQzenFilters(text.data(), text.size());
}

// Holds what differs between the stations of the fixture. Values that are the same for all, such
// as protocol 34 and jitter 100, are checked directly in the loop.
struct ExpectedStation {
    const char *name;
    const char *server;
    const char *mount;
    int encoder, bitrate, sampleRate, channels, ptime, opusCbr;
    const char *sdpAttributes;
};

const char kLongLines[] = "a=ebuacip:x0 yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\n"
                          "a=ebuacip:x1 yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\n"
                          "a=ebuacip:x2 yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\n"
                          "a=ebuacip:x3 yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\n";

TEST(BroadcasterProfileList, EachUserAgentGivesOneSipStationWithItsProfilesCodec) {
    const auto stations = ReadStations(DataFile("broadcaster_profiles.xml"), 1);
    // The display name is everything up to "&lt;", its blank included.
    const std::vector<ExpectedStation> expected = {
        {"Studio PCMA ", "pcma@sip.example.org", "desk-1", 7, 64000, 8000, 1, 20, 0, ""},
        {"Studio G722 ", "g722@sip.example.org", "desk-2", 9, 64000, 48000, 1, 0, 0, ""},
        {"Studio L16 stereo ", "l16s@sip.example.org", "desk-3", 10, 1411200, 44100, 2, 0, 0, ""},
        {"Studio L16 mono ", "l16m@sip.example.org", "desk-4", 10, 705600, 44100, 1, 0, 0, ""},
        {"Studio MPA ", "mpa@sip.example.org", "desk-5", 0, 128000, 44100, 2, 0, 0, ""},
        {"Studio Opus ", "opus@sip.example.org", "desk-6", 20, 96000, 48000, 2, 20, 1, ""},
        {"Studio L24 ", "l24@sip.example.org", "desk-7", 21, 48000 * 2 * 24, 48000, 2, 0, 0, ""},
        {"Studio L24 bare ", "l24b@sip.example.org", "desk-8", 21, 0, 48000, 0, 0, 0, ""},
        {"Studio ACIP ", "acip@sip.example.org", "desk-9", 20, 0, 48000, 1, 0, 0,
         "a=ebuacip:jb 0\na=ebuacip:jbdef 0 auto 40-200\na=ebuacip:plength 96 20\n"
         "a=proaudio:late 2\n"},
        {"Studio Long Lines ", "long@sip.example.org", "desk-10", 9, 64000, 48000, 1, 0, 0,
         kLongLines},
        // Its first reference names the dropped PCMU profile.
        {"Second Choice ", "second@sip.example.org", "desk-11", 20, 96000, 48000, 2, 20, 1, ""},
        // "Only Dropped" gives none; "Unconnected" has no connected-to.
        {"Unconnected ", "free@sip.example.org", "", 9, 64000, 48000, 1, 0, 0, ""},
        {"Studio K\xc3\xb6ln ", "koeln@sip.example.org", "desk-13", 7, 64000, 8000, 1, 20, 0, ""},
    };
    // ASSERT, because the loop below indexes stations by the length of the expected list.
    ASSERT_EQ(stations.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const StationProfile &s = stations[i];
        const ExpectedStation &e = expected[i];
        // Puts the whole station into the message of a failed check, so a single wrong field can
        // be seen with the others.
        SCOPED_TRACE(DumpStation(s));
        EXPECT_STREQ(s.name, e.name);
        EXPECT_STREQ(s.server, e.server);
        EXPECT_STREQ(s.mount, e.mount);
        EXPECT_EQ(s.encoder, e.encoder);
        // For linear audio the bit rate is sample rate times channels times sample width: 44100 *
        // 2 * 16 = 1411200 for L16 stereo and half of it, 705600, for mono. "Studio L24 bare" ends
        // up with 0 channels, which makes its product 0 too.
        EXPECT_EQ(s.bitrate, e.bitrate);
        EXPECT_EQ(s.sampleRate, e.sampleRate);
        EXPECT_EQ(s.channels, e.channels);
        EXPECT_EQ(s.ptime, e.ptime);
        EXPECT_EQ(s.opusCbr, e.opusCbr);
        EXPECT_STREQ(s.sdpAttributes, e.sdpAttributes);
        EXPECT_STREQ(s.user, "Default user");
        EXPECT_EQ(s.protocol, 34);
        EXPECT_EQ(s.jitter, 100u);
        EXPECT_EQ(s.reqCodec, 255);
        EXPECT_EQ(s.locked, 1);
        EXPECT_STREQ(s.description, "");
    }
}

TEST(BroadcasterProfileList, PayloadTypesAndDynamicNames) {
    // The result is 0 when the text could be read and -1 when the profile has to be dropped. The
    // other fields count only for 0.
    struct Case {
        const char *sdp;
        int result;
        int encoder, bitrate, sampleRate, channels, opusCbr;
    };
    // A codec that is not taken (PCMU, GSM, AAC), a payload type that is no number and a cut
    // "a=rtpmap:" give -1, while a text without any rtpmap line gives 0 and leaves the fields
    // zero. MPA without format parameters falls back to 64000, 48000 and one channel. The bit rate
    // of L24 is clamped to the range of int: 2000000000 * 2 * 24 = 96000000000 becomes 2147483647,
    // and a negative product becomes the lowest int.
    const std::vector<Case> cases = {
        {"a=rtpmap:0 PCMU/8000\n", -1, 0, 0, 0, 0, 0},
        {"a=rtpmap:3 GSM/8000\n", -1, 0, 0, 0, 0, 0},
        {"a=rtpmap:8 PCMA/8000\n", 0, 7, 64000, 8000, 1, 0},
        {"a=rtpmap:9 G722/16000\n", 0, 9, 64000, 48000, 1, 0},
        {"a=rtpmap:14 MPA/90000\n", 0, 0, 64000, 48000, 1, 0},
        {"a=rtpmap:14 MPA/90000\na=fmtp:14 mode=stereo;bitrate=128000;samplerate=44100\n", 0, 0,
         128000, 44100, 2, 0},
        // The format parameters of another payload type are not this one's.
        {"a=rtpmap:97 opus/48000/2\na=fmtp:98 sprop-stereo=1;maxaveragebitrate=96000;cbr=1\n", 0,
         20, 0, 48000, 1, 0},
        {"a=rtpmap:97 OPUS/48000/2\na=fmtp:97 sprop-stereo=1; maxaveragebitrate=64000\n", 0, 20,
         64000, 48000, 2, 0},
        {"a=rtpmap:98 L24/96000/1\n", 0, 21, 96000 * 24, 96000, 1, 0},
        {"a=rtpmap:98 L24/2000000000/2\n", 0, 21, 2147483647, 2000000000, 2, 0},
        // Factors whose product passes 64 bits saturate instead of overflowing.
        {"a=rtpmap:98 L24/2147483647/2147483647\n", 0, 21, 2147483647, 2147483647, 2147483647, 0},
        {"a=rtpmap:98 L24/2147483647/-2147483648\n", 0, 21, -2147483647 - 1, 2147483647,
         -2147483647 - 1, 0},
        {"a=rtpmap:99 AAC/48000/2\n", -1, 0, 0, 0, 0, 0},
        {"a=rtpmap:x PCMA/8000\n", -1, 0, 0, 0, 0, 0},
        {"m=audio 5004 RTP/AVP 8\n", 0, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0, 0},
        {"a=rtpmap:", -1, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        QzenProfile p;
        p.name = "p";
        // No case expects 99, so a value left over from before the call would show. The name, by
        // contrast, has to survive the call.
        p.encoder = 99; // filled afresh
        EXPECT_EQ(FillProfileFromSDP(&p, c.sdp), c.result) << c.sdp;
        if (c.result == 0) {
            EXPECT_EQ(p.encoder, c.encoder) << c.sdp;
            EXPECT_EQ(p.bitrate, c.bitrate) << c.sdp;
            EXPECT_EQ(p.sampleRate, c.sampleRate) << c.sdp;
            EXPECT_EQ(p.channels, c.channels) << c.sdp;
            EXPECT_EQ(p.opusCbr, c.opusCbr) << c.sdp;
            EXPECT_EQ(p.name, "p");
        }
    }
}

TEST(BroadcasterProfileList, AttributeLinesKeepTheirOrderAndStayWhole) {
    QzenProfile p;
    // Only the ebuacip and proaudio lines are kept as text; a=ptime goes into its own field. No
    // rtpmap line is needed for success.
    ASSERT_EQ(FillProfileFromSDP(&p, "a=proaudio:only\r\na=ptime:10\n"), 0);
    EXPECT_EQ(p.sdpAttributes, "a=proaudio:only\r\n"); // the CR before the LF is kept
    EXPECT_EQ(p.ptime, 10);
    // A zero byte ends the text, and with it the line it stands in.
    const char withZero[] = "a=ebuacip:1\na=ebuacip:2\0:3\na=ebuacip:4\n";
    // The length is given because the text would otherwise end at the inner zero byte before the
    // reader saw it; the - 1 drops the literal's own terminator. The second line is cut to
    // "a=ebuacip:2" and still gets a line end, and the fourth value is not reached.
    ASSERT_EQ(FillProfileFromSDP(&p, std::string_view(withZero, sizeof withZero - 1)), 0);
    EXPECT_EQ(p.sdpAttributes, "a=ebuacip:1\na=ebuacip:2\n");

    // Lines of 100 bytes: ten fit into the profile's 1023 bytes, the rest not.
    std::string sdp;
    // "a=ebuacip:10 " has 13 characters, so 86 times "z" and the line end make 100 bytes. The 15
    // lines take 1500 bytes.
    for (int i = 0; i < 15; ++i) {
        std::string line = "a=ebuacip:" + std::to_string(10 + i) + " ";
        sdp += line + std::string(99 - line.size(), 'z') + "\n";
    }
    ASSERT_EQ(FillProfileFromSDP(&p, sdp), 0);
    // Ten lines take 1000 bytes and an eleventh would need 1100, more than 1023. It is left out
    // whole instead of filling the last 23 bytes with a part of it. Nothing remains of the
    // attributes from the earlier calls with the same profile.
    EXPECT_EQ(p.sdpAttributes, sdp.substr(0, 1000));
}

TEST(BroadcasterProfileList, TextsAreBoundedAndBrokenElementsGiveNothing) {
    // Leaves the list of user agents open, so that the agents of a test can be appended to it.
    const std::string profile = "<profiles><profile name=\"p\"><sdp>a=rtpmap:8 PCMA/8000\n</sdp>"
                                "</profile></profiles><user-agents>";
    // Builds one agent that refers to profile "p". The rest goes in unquoted after the sip-id, so
    // it can hold further attributes.
    const auto agent = [](const std::string &display, const std::string &address,
                          const std::string &rest) {
        return "<user-agent sip-id=\"" + display + "&lt;" + address + "&gt;\"" + rest +
               "><profile-rec><profile-ref name=\"p\"/></profile-rec></user-agent>";
    };
    std::string umlauts;
    // Each umlaut is two bytes in UTF-8, so this makes 300 bytes, more than a name can hold.
    for (int i = 0; i < 150; ++i) {
        umlauts += "\xc3\xb6";
    }
    const std::string text =
        profile + agent("x" + umlauts, "a@h", " connected-to=\"" + std::string(300, 'm') + "\"") +
        agent("Long address", std::string(256, 'a'), "") +
        agent("Fits", std::string(255, 'b'), "") +
        "<user-agent sip-id=\"No end &lt;c@h\"><profile-ref name=\"p\"/></profile-rec>" +
        "</user-agents>" + agent("After", "e@h", "");
    const auto stations = ReadStations(text);
    // Five agents go in and three come out. The address of 256 bytes is too long and drops its
    // station, whereas a long name or mount is only cut; "No end" has no "&gt;" after its address.
    // "After" is read although it follows the closing </user-agents>.
    ASSERT_EQ(stations.size(), 3u);
    // Cut to 255 bytes at a character boundary: "x" and 127 whole umlauts.
    EXPECT_EQ(std::strlen(stations[0].name), 255u);
    // 1 + 127 * 2 = 255, so the name is filled to the last byte.
    EXPECT_EQ(std::string(stations[0].name), "x" + umlauts.substr(0, 254));
    EXPECT_EQ(std::string(stations[0].mount), std::string(255, 'm'));
    EXPECT_EQ(std::string(stations[1].server), std::string(255, 'b'));
    EXPECT_STREQ(stations[2].name, "After");

    // An even cut: 254 bytes of umlauts after no prefix leave the next one out.
    const auto even = ReadStations(profile + agent(umlauts, "a@h", ""));
    ASSERT_EQ(even.size(), 1u);
    // 127 * 2 = 254. One more byte would fit, but it would be the first half of the next umlaut.
    EXPECT_EQ(std::strlen(even[0].name), 254u);
}

TEST(BroadcasterProfileList, ProfilesNeedTheirWholeSdpAndListsTheirMarkers) {
    // The agent refers to "a" first and "b" second, so the codec of its station tells which of the
    // two profiles was usable.
    const std::string agents = "<user-agents><user-agent sip-id=\"S &lt;s@h&gt;\">"
                               "<profile-rec><profile-ref name=\"a\"/><profile-ref name=\"b\"/>"
                               "</profile-rec></user-agent></user-agents>";
    // "a" has no end of its SDP before the next profile: dropped, "b" taken.
    auto stations =
        ReadStations("<profiles><profile name=\"a\"><sdp>a=rtpmap:8 PCMA/8000\n"
                     "<profile name=\"b\"><sdp>a=rtpmap:9 G722/8000\n</sdp></profiles>" +
                     agents);
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_EQ(stations[0].encoder, 9);
    // An unquoted profile name runs to its ">".
    stations = ReadStations("<profiles><profile name=a><sdp>a=rtpmap:8 PCMA/8000\n</sdp>"
                            "</profiles>" +
                            agents);
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_EQ(stations[0].encoder, 7);
    // The list of profiles lacks its opening <profiles> here and the agents are missing in the
    // next line; either gives no stations.
    EXPECT_TRUE(ReadStations("<profile name=\"a\"><sdp></sdp>" + agents).empty());
    EXPECT_TRUE(ReadStations("<profiles><profile name=\"a\"><sdp></sdp>").empty());
    EXPECT_TRUE(ReadStations("").empty());
    // A null pointer gives an empty list even with a length that is not zero.
    EXPECT_TRUE(QzenParseStationList(nullptr, 5, 0).empty());
}

TEST(BroadcasterProfileList, AtMost4096Stations) {
    // An empty SDP is enough for a usable profile, which keeps this text small.
    std::string text = "<profiles><profile name=\"p\"><sdp></sdp></profiles><user-agents>";
    for (int i = 0; i < 4100; ++i) {
        text += "<user-agent sip-id=\"S" + std::to_string(i) +
                "&lt;s@h&gt;\"><profile-ref name=\"p\"/></profile-rec></user-agent>";
    }
    const auto stations = ReadStations(text);
    // The first 4096 stations are kept, S0 to S4095, and the last four are dropped.
    ASSERT_EQ(stations.size(), 4096u);
    EXPECT_STREQ(stations[4095].name, "S4095");
}

TEST(BroadcasterProfileList, EveryPrefixOfTheFixtureReadsWithoutFault) {
    const std::string text = DataFile("broadcaster_profiles.xml");
    size_t previous = 0;
    for (size_t length = 0; length <= text.size(); length += 7) {
        // The buffer goes on behind the given length, so the reader has to stop by the length and
        // cannot count on a zero byte there.
        const auto stations = QzenParseStationList(text.data(), length, 0);
        // From one prefix to the next the count may fall by one at most: after 5 stations 4 are
        // accepted and 3 are not. Zero is handled apart because 0 - 1 would wrap around in size_t.
        EXPECT_GE(stations.size(), previous > 0 ? previous - 1 : 0);
        previous = stations.size();
    }
    // The steps of 7 need not end at the full length, so the whole text is read once more. The 13
    // are the stations of the first test.
    EXPECT_EQ(ReadStations(text).size(), 13u);
}

TEST(BroadcasterFilterList, FiltersWithTheirOptionsInOrder) {
    // Both files have to give the same two filters with the same options.
    for (const char *file : {"broadcaster_filters.xml", "broadcaster_filters_unquoted_name.txt"}) {
        const auto filters = ReadFilters(DataFile(file));
        ASSERT_EQ(filters.size(), 2u) << file;
        EXPECT_EQ(filters[0].name, "A");
        EXPECT_EQ(filters[0].options, (std::vector<std::string>{"x", "y"}));
        EXPECT_EQ(filters[1].name, "B");
        EXPECT_TRUE(filters[1].options.empty());
    }
    EXPECT_TRUE(ReadFilters("<filters></filters>").empty());
    EXPECT_TRUE(ParseQzenFilters(nullptr, 3).empty());
}

TEST(BroadcasterFilterList, TheLastByteIsReadAndTheCallersDataKept) {
    // The data ends with the ">" that ends B's name, without a line end.
    const std::string data = "<filter name=\"A\"><option name=x/><filter name=B>";
    // The reader gets a pointer into the caller's string. Comparing with a copy afterwards shows
    // that it did not write into it, for example to end names with zero bytes.
    const std::string copy = data;
    const auto filters = ParseQzenFilters(data.data(), data.size());
    ASSERT_EQ(filters.size(), 2u);
    // An unquoted value ends before the "/" that closes the element: "x", not "x/".
    EXPECT_EQ(filters[0].options, (std::vector<std::string>{"x"}));
    EXPECT_EQ(filters[1].name, "B");
    EXPECT_EQ(data, copy);
}

TEST(BroadcasterFilterList, BrokenElementsGiveNothingAndNothingIsReadPastTheData) {
    // The third option lacks its closing quote and is dropped without taking the filter behind it
    // along. The option "z" of B runs into the end of the data and gives nothing either.
    const auto filters = ReadFilters("<filter name=\"A\"><option name=\"kept\"/>"
                                     "<option name=open/>"
                                     "<option name=\"no close/><filter name=\"B\"><option name=z");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].options, (std::vector<std::string>{"kept", "open"}));
    EXPECT_EQ(filters[1].name, "B");
    EXPECT_TRUE(filters[1].options.empty());
    EXPECT_TRUE(ReadFilters("<filter name=\"unclosed").empty());
    // Adding '\0' as a character keeps the zero byte inside the string. Only the filter in front
    // of it is read, although the length covers both.
    const std::string zero = std::string("<filter name=\"A\">") + '\0' + "<filter name=\"B\">";
    EXPECT_EQ(ReadFilters(zero).size(), 1u);

    const std::string text = DataFile("broadcaster_filters.xml");
    // Tries every length from 0 to the whole text. No results are compared; the calls only have to
    // return without a fault.
    for (size_t length = 0; length <= text.size(); ++length) {
        ParseQzenFilters(text.data(), length);
    }
}

// The name of the trace file and the trace level are global, so they are set for this test and put
// back for those that run after it.
class BroadcasterTrace : public testing::Test {
  protected:
    void SetUp() override {
        // The name is set before the level, so nothing is traced into a file outside the temporary
        // folder.
        SetTraceFileName(dir.File("libtrace.txt").c_str());
        TraceLevel = 2;
    }
    void TearDown() override {
        // Tracing is switched off before the usual name returns, and both happen while the
        // temporary folder still exists.
        TraceLevel = 0;
        SetTraceFileName("libtrace.txt");
    }
    testsupport::TempDir dir;
};

TEST_F(BroadcasterTrace, ReadersTraceWhatTheyFind) {
    // The returned lists are ignored here, since the trace file is what gets checked.
    ReadStations(DataFile("broadcaster_profiles.xml"));
    ReadFilters(DataFile("broadcaster_filters.xml"));
    const std::string trace = testsupport::ReadFile(dir.File("libtrace.txt"));
    for (const char *line :
         {" Profile nrs:11\n", " Qzen profile name:pcma\n", " SDP size:", " sdpatt:\n",
          " Qzen name:Studio PCMA \n", " Qzen server:pcma@sip.example.org\n",
          " name2:Second Choice \n", " Found profile,enc:7,b:64000,s:8000,c:1,cbr:0\n",
          " Found profile,enc:20,b:96000,s:48000,c:2,cbr:1\n", " filter:A\n", " option:y\n"}) {
        // Looks for each text anywhere in the trace, so the order is not checked. EXPECT lets the
        // loop go on and name every line that is absent.
        EXPECT_NE(trace.find(line), std::string::npos) << line;
    }
}

} // namespace

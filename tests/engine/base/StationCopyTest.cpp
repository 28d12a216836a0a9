/*
 * Checks how a station profile is laid over the controller's own configuration. The caller points
 * config.station at the profile and calls CopyStationIntoConfig, which replaces the account,
 * stream and codec settings and then fills unusable values with fallbacks. Text is passed on by
 * pointer, so the profile must outlive the configuration's use of it. Without a profile the
 * controller's values stay, apart from the fallbacks and the fields reset in both cases.
 */
#include "engine/base/initlive.h"
#include "stations/StationProfile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The controller's own values, as it sets them before Init.
struct ControllerConfig {
    // Kept next to the config so that the pointers the copy takes into it stay valid for a test's
    // checks.
    StationProfile station{};
    initlive config{};

    // The clearing has to come first, as it would wipe the values set below. It also leaves
    // config.station null, which the test without a station relies on.
    ControllerConfig() {
        std::memset(&station, 0, sizeof station);
        std::memset(&config, 0, sizeof config);
        config.user = "own-user";
        config.password = "own-secret";
        config.displayname = "Own Name";
        config.netrate = 44100;
        config.bitrate = 64000;
        config.channels = 1;
        config.jitter = 100;
        config.streamtitle = "hello PC";
    }
};

// Cuts the text to fit and ends it with a zero. The field must be an array of kStationTextBytes,
// because a plain pointer carries no size to check.
void SetText(char *field, const char *text) { std::snprintf(field, kStationTextBytes, "%s", text); }

TEST(StationCopy, CopiesEveryFieldOfTheStation) {
    ControllerConfig c;
    StationProfile &s = c.station;
    SetText(s.name, "Studio A");
    SetText(s.server, "studio@sip.example.org");
    SetText(s.user, "reporter");
    SetText(s.password, "pw");
    SetText(s.mount, "/live");
    SetText(s.description, "desc");
    SetText(s.streamTitle, "title");
    SetText(s.sdpAttributes, "a=ebuacip:jbdef 0 fixed 80\n");
    SetText(s.stunServer, "stun.example.org");
    s.protocol = 34;
    s.qos = 46;
    s.frames = 3;
    s.reqCodec = 9;
    s.reqChannels = 2;
    s.reqBitrate = 128000;
    s.reqSampleRate = 32000;
    s.encoder = 20;
    s.bitrate = 96000;
    s.channels = 2;
    s.ptime = 20;
    s.opusCbr = 1;
    s.sampleRate = 44100;
    // Two values share one word: 80 in the low 16 bits and 200 above them, together 200 * 65536 +
    // 80 = 13107280.
    s.jitter = (200u << 16) | 80u;
    s.compBitrate = 192000;
    s.compCodec = 3;
    s.compMode = 1;
    c.config.station = &s;

    CopyStationIntoConfig(&c.config);

    const initlive &l = c.config;
    EXPECT_EQ(l.qos, 46);
    EXPECT_EQ(l.frames, 3);
    EXPECT_EQ(l.reqcodec, -1) << "Init clears the far end's codec after the copy";
    EXPECT_EQ(l.reqchannels, 2);
    EXPECT_EQ(l.reqbitrate, 128000);
    EXPECT_EQ(l.reqrate, 32000);
    EXPECT_EQ(l.protocol, 34);
    EXPECT_STREQ(l.server, "studio@sip.example.org");
    EXPECT_EQ(l.encoder, 20);
    EXPECT_EQ(l.bitrate, 96000);
    EXPECT_EQ(l.channels, 2);
    EXPECT_EQ(l.ptime, 20);
    EXPECT_EQ(l.opuscbr, 1);
    EXPECT_EQ(l.netrate, 44100);
    EXPECT_STREQ(l.user, "reporter");
    EXPECT_STREQ(l.password, "pw");
    // A station with its own user drops the controller's display name, so "Own Name" doesn't
    // appear beside another account.
    EXPECT_EQ(l.displayname, nullptr);
    EXPECT_STREQ(l.mount, "/live");
    EXPECT_STREQ(l.description, "desc");
    EXPECT_STREQ(l.streamtitle, "title");
    EXPECT_EQ(l.jitter & 0xffffu, 80u);
    EXPECT_EQ(l.jitter >> 16, 200u);
    EXPECT_EQ(l.compbitrate, 192000);
    EXPECT_EQ(l.compcodec, 3);
    EXPECT_EQ(l.compmode, 1);
    EXPECT_STREQ(l.stunserver, "stun.example.org");
    EXPECT_STREQ(l.sdpextra, "a=ebuacip:jbdef 0 fixed 80\n");
    EXPECT_EQ(l.state, 1);
    // The record points into the station copy; it owns nothing.
    EXPECT_EQ(l.server, s.server);
}

// This user name stands for the controller's account, whatever its case. The station password is
// filled in to show that it is ignored along with the user.
TEST(StationCopy, DefaultUserInAnyCaseKeepsTheControllersAccount) {
    for (const char *user : {"Default user", "DEFAULT USER", "default User", "dEfAuLt uSeR"}) {
        SCOPED_TRACE(user);
        ControllerConfig c;
        SetText(c.station.user, user);
        SetText(c.station.password, "station-pw");
        c.config.station = &c.station;
        CopyStationIntoConfig(&c.config);
        EXPECT_STREQ(c.config.user, "own-user");
        EXPECT_STREQ(c.config.password, "own-secret");
        EXPECT_STREQ(c.config.displayname, "Own Name");
    }
}

// The trailing space makes 13 characters instead of 12, so the whole text has to match and not
// just its beginning.
TEST(StationCopy, NearlyDefaultUserIsAnOrdinaryUser) {
    ControllerConfig c;
    SetText(c.station.user, "Default user ");
    c.config.station = &c.station;
    CopyStationIntoConfig(&c.config);
    EXPECT_STREQ(c.config.user, "Default user ");
    EXPECT_EQ(c.config.displayname, nullptr);
}

// The station's name also displaces the controller's own title, "hello PC".
TEST(StationCopy, EmptyStreamTitleTakesTheName) {
    ControllerConfig c;
    SetText(c.station.name, "Studio B");
    c.config.station = &c.station;
    CopyStationIntoConfig(&c.config);
    EXPECT_STREQ(c.config.streamtitle, "Studio B");
}

// The first four fields go into the station, the last four are what the config should hold
// afterwards. Channels and encoder are bytes, so that values above 127 can be given.
struct FallbackRow {
    uint8_t channelsByte;
    int sampleRate;
    int bitrate;
    uint8_t encoderByte;
    int channels;
    int netrate;
    int expectedBitrate;
    int encoder;
};

// In the first row, byte 255 reads as -1: as a channel count it becomes 1, but as an encoder it
// stays -1, which has no fallback. Rates and bitrates of 0 or less turn into 48000 and 64000,
// while a bitrate of 1 is kept because it is positive.
TEST(StationCopy, SignedBytesAndFallbacks) {
    const FallbackRow rows[] = {
        {255, 0, 0, 255, 1, 48000, 64000, -1}, // -1 channels run mono, rate 0 runs at 48000
        {128, -5, -1, 0, 1, 48000, 64000, 0},  // 128 is negative as a signed byte
        {0, 32000, 1, 9, 1, 32000, 1, 9},      // 0 channels become 1
        {2, 48000, 128000, 27, 2, 48000, 128000, 27},
    };
    for (const auto &r : rows) {
        // Without the cast the byte would be printed as a character.
        SCOPED_TRACE(testing::Message() << int(r.channelsByte) << " " << r.sampleRate);
        ControllerConfig c;
        c.station.channels = r.channelsByte;
        c.station.sampleRate = r.sampleRate;
        c.station.bitrate = r.bitrate;
        c.station.encoder = r.encoderByte;
        c.config.station = &c.station;
        CopyStationIntoConfig(&c.config);
        EXPECT_EQ(c.config.channels, r.channels);
        EXPECT_EQ(c.config.netrate, r.netrate);
        EXPECT_EQ(c.config.bitrate, r.expectedBitrate);
        EXPECT_EQ(c.config.encoder, r.encoder);
    }
}

// The three zeros are needed to see the fallbacks, since the constructor sets usable values. The
// far end's codec and the state are reset even with no station to copy.
TEST(StationCopy, WithoutStationOnlyTheFallbacksApply) {
    ControllerConfig c;
    c.config.netrate = 0;
    c.config.channels = 0;
    c.config.bitrate = 0;
    c.config.reqcodec = 22;
    c.config.state = 7;
    CopyStationIntoConfig(&c.config);
    EXPECT_EQ(c.config.netrate, 48000);
    EXPECT_EQ(c.config.channels, 1);
    EXPECT_EQ(c.config.bitrate, 64000);
    EXPECT_EQ(c.config.reqcodec, -1);
    EXPECT_EQ(c.config.state, 1);
    EXPECT_STREQ(c.config.user, "own-user");
    EXPECT_STREQ(c.config.streamtitle, "hello PC");
}

} // namespace

#include "stations/StationProfile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

#define FIELD(f)                                                                                   \
    { #f, offsetof(StationProfile, f), sizeof(StationProfile::f) }

struct Field {
    const char *name;
    size_t offset;
    size_t size;
};

TEST(StationProfile, FieldsInRecordOrderWithTheirWidths) {
    const std::vector<Field> fields = {
        FIELD(folder),         FIELD(name),         FIELD(server),
        FIELD(user),           FIELD(password),     FIELD(mount),
        FIELD(description),    FIELD(streamTitle),  FIELD(sdpAttributes),
        FIELD(secureSeed),     FIELD(protocol),     FIELD(globalRtpUdp),
        FIELD(upload64Max),    FIELD(sendPassword), FIELD(filterOnPassword),
        FIELD(jitter),         FIELD(bitrate),      FIELD(compMode),
        FIELD(compCodec),      FIELD(compBitrate),  FIELD(encoder),
        FIELD(channels),       FIELD(sampleRate),   FIELD(reqCodec),
        FIELD(reqChannels),    FIELD(reqBitrate),   FIELD(reqSampleRate),
        FIELD(stunServer),     FIELD(answerMode),   FIELD(qos),
        FIELD(frames),         FIELD(locked),       FIELD(videoHeight),
        FIELD(videoWidth),     FIELD(videoBitrate), FIELD(videoFFInterval),
        FIELD(videoFramerate), FIELD(ptime),        FIELD(pushToTalk),
        FIELD(autoRecord),     FIELD(opusCbr),      FIELD(streamCloning),
        FIELD(clearMode),
    };
    const std::vector<size_t> widths = {
        256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 4, 1, 1, 1, 1, 4, 4, 1, 1, 4, 1, 1,
        4,   1,   1,   4,   4,   256, 1,   1,   1,   4,   2, 2, 4, 4, 4, 4, 1, 1, 4, 1, 1,
    };
    ASSERT_EQ(fields.size(), widths.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(fields[i].name);
        EXPECT_EQ(fields[i].size, widths[i]);
        if (i > 0) {
            EXPECT_GE(fields[i].offset, fields[i - 1].offset + fields[i - 1].size);
        }
    }
    // The record's size is what stored copies and signals carry.
    EXPECT_EQ(sizeof(StationProfile), 2900u);
}

TEST(StationProfile, AllZeroIsAValidEmptyStationAndCopiesWhole) {
    StationProfile a;
    std::memset(&a, 0, sizeof a);
    EXPECT_STREQ(a.name, "");
    EXPECT_EQ(a.protocol, 0);
    std::strcpy(a.name, "Studio");
    a.jitter = (200u << 16) | 100u;
    a.encoder = 255;
    StationProfile b;
    std::memcpy(&b, &a, sizeof a);
    EXPECT_STREQ(b.name, "Studio");
    EXPECT_EQ(b.jitter & 0xffffu, 100u);
    EXPECT_EQ(b.jitter >> 16, 200u);
    EXPECT_EQ(b.encoder, 255);
}

} // namespace

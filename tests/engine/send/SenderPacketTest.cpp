// The sender's RTP packets over a capturing send callback: headers and the
// marker, linear PCM, payload headers, reports, relay and Mayah extensions,
// keep-alive and stop packets, redundancy and the SSRC.
#include "tests/engine/send/SenderTestKit.h"

#include "engine/base/EngineOptions.h"
#include "engine/base/EngineTypes.h"
#include "engine/base/Trace.h"
#include "engine/base/Utilities.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

namespace {

using namespace sendertest;

// Takes the first SSRC byte as the least significant. The last byte is widened to uint32_t before
// the shift, because 0x80 or more shifted by 24 would overflow a signed int.
uint32_t LittleEndianSsrc(const livemic &s) {
    const uint8_t *b = s.Ssrc();
    return b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24);
}

class SenderPacketTest : public SenderFixture {};

// Asks for 48000 Hz, but L16 over RTP runs at 44100 here: Init writes that rate back into config
// and switches the converter on. Timestamps then count converted samples.
TEST_F(SenderPacketTest, L16MonoOverRtpConvertsToTheStaticRateAndNumbersItsPackets) {
    Start(MakeConfig(EncoderL16, ProtocolRTP, 1, 48000, 48000));
    EXPECT_EQ(config.netrate, 44100);
    EXPECT_EQ(config.framesize, 512);
    EXPECT_TRUE(sender->ConverterOn());
    // 48000 * 512 / 44100 is 557 in integer arithmetic, and the margin of 16 makes 573.
    EXPECT_EQ(sender->EstimateSamples(), 48000 * 512 / 44100 + 16);

    constexpr int kBlocks = 480; // 5.12 s at 48 kHz
    const int returned = Feed(kBlocks, 0x10000000);
    const std::vector<Rtp> packets = Packets();
    // 480 blocks of 512 become 441 frames of 512, less what the converter holds.
    ASSERT_GE(packets.size(), 439u);
    ASSERT_LE(packets.size(), 441u);
    // Feed adds up what ReceiveAudio returns. The sum must equal the payload alone, 512 samples of
    // two bytes per packet, so the 12 header bytes are not counted.
    EXPECT_EQ(returned, static_cast<int>(packets.size()) * 1024);
    const uint32_t crcOfPassword = crc(reinterpret_cast<const unsigned char *>("secret"), 6);
    for (size_t i = 0; i < packets.size(); ++i) {
        const Rtp &p = packets[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(p.payloadType, 11);
        EXPECT_EQ(p.sequence, i);
        EXPECT_EQ(p.timestamp, 512 * i);
        // The marker belongs on the second packet, sequence 1, and not on the first.
        EXPECT_EQ(p.marker, i == 1);
        EXPECT_FALSE(p.extension);
        EXPECT_EQ(p.payload.size(), 1024u);
        EXPECT_EQ(p.ssrcWire, xchg32(crcOfPassword)); // least significant byte first
    }
}

// Feeds one constant block per row, so each sample on the wire must show the same leading bytes:
// 0x12345678 gives 12 34 at 16 bits and 12 34 56 at 24 bits.
TEST_F(SenderPacketTest, LinearPcmCarriesTheTopBitsBigEndian) {
    struct Row {
        int encoder, channels, rate, payloadType, frame;
        std::vector<uint8_t> header, firstSample;
    };
    // Frames times channels times sample width gives the payload: 512 * 1 * 2 and 256 * 2 * 2 are
    // both 1024, 192 * 2 * 3 and 384 * 1 * 3 are both 1152. The type 22 rows expect one more byte
    // ahead of the samples.
    const Row rows[] = {
        {EncoderL16, 1, 44100, 11, 512, {}, {0x12, 0x34}},
        {EncoderL16, 2, 44100, 10, 256, {}, {0x12, 0x34}},
        {EncoderL24, 2, 96000, 22, 192, {0x99}, {0x12, 0x34, 0x56}},
        {EncoderL24, 1, 48000, 22, 384, {0x88}, {0x12, 0x34, 0x56}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.encoder * 10 + r.channels);
        // Datagrams pile up across rows; without this the packet count below would include those
        // of the previous row.
        ClearCaptured();
        Start(MakeConfig(r.encoder, ProtocolRTP, r.channels, r.rate, r.rate));
        EXPECT_FALSE(sender->ConverterOn());
        ASSERT_EQ(config.framesize, r.frame);
        Feed(1, 0x12345678);
        const std::vector<Rtp> packets = Packets();
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(packets[0].payloadType, r.payloadType);
        const size_t width = r.firstSample.size();
        ASSERT_EQ(packets[0].payload.size(),
                  r.header.size() + width * static_cast<size_t>(r.frame * r.channels));
        EXPECT_EQ(std::vector<uint8_t>(packets[0].payload.begin(),
                                       packets[0].payload.begin() + r.header.size()),
                  r.header);
        for (size_t s = 0; s < static_cast<size_t>(r.frame * r.channels); ++s) {
            const auto at = packets[0].payload.begin() + r.header.size() + s * width;
            ASSERT_EQ(std::vector<uint8_t>(at, at + width), r.firstSample) << "sample " << s;
        }
        // Stops the sender before the next row calls Init with another format. After the last row
        // TearDown calls Exit again, so Exit has to accept a sender that is already stopped.
        sender->Exit();
    }
}

TEST_F(SenderPacketTest, G711PacketsPerLaw) {
    struct Row {
        int encoder, payloadType;
        uint8_t fill;
    };
    // The fake encoder fills with 0xD5 for law 0 and 0xFF otherwise, so the fill shows which law
    // the sender passed on. It returns one byte per six samples: 160 bytes stand for 960 samples.
    for (const Row &r : {Row{EncoderG711A, 8, 0xD5}, Row{EncoderG711U, 0, 0xFF}}) {
        ClearCaptured();
        Start(MakeConfig(r.encoder, ProtocolRTP, 1, 48000, 48000));
        Feed(3, 0);
        const std::vector<Rtp> packets = Packets();
        ASSERT_EQ(packets.size(), 3u);
        for (size_t i = 0; i < packets.size(); ++i) {
            EXPECT_EQ(packets[i].payloadType, r.payloadType);
            EXPECT_EQ(packets[i].payload, std::vector<uint8_t>(160, r.fill));
            EXPECT_EQ(packets[i].timestamp, 160 * i);
        }
        sender->Exit();
    }
}

// Seventeen packets cover sequences 0, 8 and 16, so the report is seen at the start and on two
// repeats. It travels as a header extension and leaves the payload at 160 bytes.
TEST_F(SenderPacketTest, QualityReportOnEveryEighthPacket) {
    // The receiver's figures: 3 sequence errors, peak 12 ms of 80 ms: 150 per mille.
    struct Row {
        bool withReceiver;
        int option;
        bool expectReports;
    };
    // A report needs both a receiver to take the figures from and the option switched on; the
    // other two rows leave one of them out.
    for (const Row &r : {Row{true, 1, true}, Row{true, 0, false}, Row{false, 1, false}}) {
        ClearCaptured();
        sender->setReceiver(r.withReceiver ? &receiver : nullptr);
        sender->setOption(OptionQualityReports, r.option);
        Start(MakeConfig(EncoderG711A, ProtocolRTP, 1, 48000, 48000));
        Feed(17, 0);
        const std::vector<Rtp> packets = Packets();
        ASSERT_EQ(packets.size(), 17u);
        for (const Rtp &p : packets) {
            const bool report = r.expectReports && p.sequence % 8 == 0;
            EXPECT_EQ(p.extension, report) << "seq " << p.sequence;
            if (report) {
                EXPECT_EQ(p.profile, 0x4F51);
                EXPECT_EQ(p.extension_data, (std::vector<uint8_t>{0, 3, 0, 150}));
            }
            EXPECT_EQ(p.payload.size(), 160u);
        }
        sender->Exit();
    }
}

TEST_F(SenderPacketTest, G722ThreeFramesPerPacket) {
    initlive c = MakeConfig(EncoderG722, ProtocolRTP, 1, 48000, 48000);
    // Three encoded frames share a packet, so nine blocks give three packets of 3 * 160 = 480
    // bytes.
    c.frames = 3;
    Start(c);
    Feed(9, 0);
    const std::vector<Rtp> packets = Packets();
    ASSERT_EQ(packets.size(), 3u);
    for (size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(packets[i].payloadType, 9);
        EXPECT_EQ(packets[i].payload.size(), 480u);
        EXPECT_EQ(packets[i].timestamp, 480 * i);
    }
}

// Feeds audio around the keep-alives to show that they leave the counters alone. The five
// datagrams are two audio packets, the relay form, the name form and an audio packet that carries
// on with sequence 2 and timestamp 2 * 512 = 1024.
TEST_F(SenderPacketTest, RelayIdentityKeepAliveAndHello) {
    initlive c = MakeConfig(EncoderL16, ProtocolVemla, 1, 44100, 44100);
    c.server = "4711@relay.example";
    c.displayname = "Reporter One";
    Start(c);
    // The number ahead of the @ becomes the SSRC, most significant byte first: 4711 is 0x1267.
    EXPECT_EQ(std::vector<uint8_t>(sender->Ssrc(), sender->Ssrc() + 4),
              (std::vector<uint8_t>{0x00, 0x00, 0x12, 0x67}));
    Feed(2, 0);
    sender->SendKeepAlive(1);
    sender->SendKeepAlive(0);
    Feed(1, 0);
    std::vector<Datagram> sent = Captured();
    ASSERT_EQ(sent.size(), 5u);
    // In order: version 2 with the extension bit, type 97, sequence 2, timestamp 0x0400 = 1024,
    // SSRC 4711, then an extension with profile VK, a length of one word, and that word holding
    // the relay number.
    const Datagram relayForm = {0x90, 97,   0,   2,   0, 0, 4, 0, 0,    0,
                                0x12, 0x67, 'V', 'K', 0, 1, 0, 0, 0x12, 0x67};
    EXPECT_EQ(sent[2], relayForm); // counters as they stand, not advanced
    const std::string name(sent[3].begin() + 12, sent[3].end());
    EXPECT_EQ(sent[3][0], 0x80);
    EXPECT_EQ(sent[3][1], 96);
    EXPECT_EQ(name, "Reporter One");
    EXPECT_EQ(ParseRtp(sent[4]).sequence, 2u);
    EXPECT_EQ(ParseRtp(sent[4]).timestamp, 1024u);

    // No display name: the bare header. A hello names the relay number for
    // the next Init; the SSRC stays the server's.
    ClearCaptured();
    sender->Exit();
    OrviHelloMessage hello{};
    hello.state = 1;
    std::memcpy(hello.number, "815@other", 9);
    sender->setOHDestination(hello);
    c.displayname = nullptr;
    Start(c);
    sender->SendKeepAlive(0);
    sender->SendKeepAlive(1);
    sent = Captured();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].size(), 12u);
    ASSERT_EQ(sent[1].size(), 20u);
    // The last word follows the hello, 815 = 0x032F, while the SSRC still ends in 0x67 from 4711,
    // so the two numbers are kept apart.
    EXPECT_EQ(std::vector<uint8_t>(sent[1].begin() + 16, sent[1].end()),
              (std::vector<uint8_t>{0, 0, 0x03, 0x2F}));
    EXPECT_EQ(sender->Ssrc()[3], 0x67);
}

// Runs with tracing on, so the last checks can also show that the password does not reach the
// trace.
TEST_F(SenderPacketTest, SsrcSources) {
    testsupport::TempDir dir;
    SetTraceFileName(dir.File("trace.txt").c_str());
    TraceLevel = 1;
    struct Row {
        int protocol;
        const char *password;
        const char *server;
        bool fromPassword;
    };
    const Row rows[] = {
        {ProtocolRTP, "secret", "host", true},
        {ProtocolMulticastSource, "secret", "host", true},
        {ProtocolRTPVideo, "secret", "host", true},
        {ProtocolRTP, "", "host", false}, // empty password: the clock
        {ProtocolRTP, nullptr, "host", false},
        {ProtocolSIP, "secret", "host", false}, // SIP: never the password
        {ProtocolVemla, "secret", "", false},   // relay without a number
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.protocol);
        initlive c = MakeConfig(EncoderL16, r.protocol, 1, 44100, 44100);
        c.password = r.password;
        c.server = r.server;
        // Reading clock() on both sides of Start brackets an SSRC taken from the clock, so no
        // fixed value is needed.
        const uint32_t before = static_cast<uint32_t>(clock());
        Start(c);
        const uint32_t after = static_cast<uint32_t>(clock());
        const uint32_t value = LittleEndianSsrc(*sender);
        if (r.fromPassword) {
            // LittleEndianSsrc already undoes the wire order, so the checksum compares directly,
            // without the xchg32 that the big-endian ssrcWire needs.
            EXPECT_EQ(value,
                      crc(reinterpret_cast<const unsigned char *>(r.password), strlen(r.password)));
        } else {
            EXPECT_GE(value, before);
            EXPECT_LE(value, after);
        }
        sender->Exit();
    }
    TraceLevel = 0;
    const std::string trace = testsupport::ReadFile(dir.File("trace.txt"));
    // Finding this line proves that the trace was written; an empty file would pass the next check
    // as well.
    EXPECT_NE(trace.find("check to make SSRC from password"), std::string::npos);
    EXPECT_EQ(trace.find("secret"), std::string::npos);
    // The trace file name is global, so it is moved off this test's directory for the tests that
    // follow.
    SetTraceFileName("libtrace.txt");
}

// Sequences 2 and 3 carry one 36-byte block each, A then B. A stop sends both blocks again as two
// packets, so two calls give four datagrams.
TEST_F(SenderPacketTest, MayahBlocksAndStopPackets) {
    initlive c = MakeConfig(EncoderL16, ProtocolRTP, 1, 44100, 44100);
    c.compmode = 1;
    c.compcodec = 0;
    c.compbitrate = 128000;
    c.bitrate = 256000;
    Start(c);
    Feed(5, 0);
    const std::vector<Rtp> packets = Packets();
    ASSERT_EQ(packets.size(), 5u);
    for (const Rtp &p : packets) {
        const bool block = p.sequence == 2 || p.sequence == 3;
        EXPECT_EQ(p.extension, block) << p.sequence;
        if (block) {
            EXPECT_EQ(p.profile, 69);
            ASSERT_EQ(p.extension_data.size(), 36u);
            // extension_data begins after the four bytes of profile and length, so byte 6 of the
            // extension is index 2 and byte 23 is index 19.
            EXPECT_EQ(p.extension_data[2], p.sequence == 2 ? 1 : 0);  // bytes 6-7: block A 1
            EXPECT_EQ(p.extension_data[19], p.sequence == 2 ? 1 : 0); // byte 23
        }
        EXPECT_EQ(p.payload.size(), 1024u);
    }

    ClearCaptured();
    sender->SendRTPStopMsg();
    sender->SendRTPStopMsg(); // the counters do not move
    const std::vector<Datagram> stops = Captured();
    ASSERT_EQ(stops.size(), 4u);
    for (size_t i = 0; i < stops.size(); ++i) {
        const Datagram &d = stops[i];
        // 12 header bytes, 4 of profile and length, 36 of block and 4 of zero payload make 56, so
        // the payload starts at 52. Offsets written as 12 + n count from the start of the
        // extension.
        ASSERT_EQ(d.size(), 56u);
        EXPECT_EQ(d[0], 0x90);
        EXPECT_EQ(d[1], 14);
        EXPECT_EQ(ParseRtp(d).sequence, 5u);
        EXPECT_EQ(ParseRtp(d).timestamp, 5u * 512);
        EXPECT_EQ(d[12 + 8], 0xFF);
        EXPECT_EQ(d[12 + 9], 0xFF);
        EXPECT_EQ(d[12 + 6], i % 2 == 0 ? 1 : 0); // block A, then block B
        EXPECT_EQ(std::vector<uint8_t>(d.begin() + 52, d.end()), std::vector<uint8_t>(4, 0));
    }
}

// Without Mayah blocks a stop is one packet with no payload, and it uses up a sequence number: the
// second call goes out as sequence 1, with the marker.
TEST_F(SenderPacketTest, StopPacketByProtocol) {
    sender->setReceiver(&receiver);
    struct Row {
        int protocol;
        bool sends;
    };
    const Row rows[] = {
        {ProtocolRTP, true},      {ProtocolMulticastReceive, true}, {ProtocolMulticastSource, true},
        {ProtocolSCRTP, true},    {ProtocolRTPVideo, true},         {ProtocolSCRTPVideo, true},
        {ProtocolSRTSend, false}, {ProtocolSRTReceive, false},      {ProtocolRawUDP, false},
        {ProtocolSIP, false},     {ProtocolVemla, false},           {ProtocolIcecast, false}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.protocol);
        ClearCaptured();
        Start(MakeConfig(EncoderG711U, r.protocol, 1, 48000, 48000));
        sender->SendRTPStopMsg(); // sequence 0: it carries the report
        sender->SendRTPStopMsg();
        const std::vector<Datagram> sent = Captured();
        if (!r.sends) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 2u);
            const Rtp first = ParseRtp(sent[0]);
            EXPECT_EQ(sent[0].size(), 20u);
            EXPECT_EQ(first.payloadType, 0);
            EXPECT_EQ(first.profile, 0x4F51);
            EXPECT_TRUE(first.payload.empty());
            EXPECT_EQ(sent[1].size(), 12u);
            EXPECT_EQ(ParseRtp(sent[1]).sequence, 1u);
            EXPECT_TRUE(ParseRtp(sent[1]).marker);
        }
        sender->Exit();
    }
}

TEST_F(SenderPacketTest, RedundancySendsEachPacketAgainTwoPacketsLater) {
    sender->setOption(OptionRedundancy, 40); // 40 ms at 50 packets/s: two packets later
    Start(MakeConfig(EncoderG711A, ProtocolRTP, 1, 48000, 48000));
    Feed(5, 0);
    const std::vector<Datagram> sent = Captured();
    struct Expect {
        uint32_t sequence;
        uint8_t topByte;
    };
    // Five packets give three repeats, since those of 3 and 4 would fall due with packets 5 and 6.
    // A repeat follows the packet that makes it due and has 0x09 in place of 0x08 as its top
    // timestamp byte.
    const Expect expected[] = {{0, 0x08}, {1, 0x08}, {2, 0x08}, {0, 0x09},
                               {3, 0x08}, {1, 0x09}, {4, 0x08}, {2, 0x09}};
    ASSERT_EQ(sent.size(), std::size(expected));
    for (size_t i = 0; i < sent.size(); ++i) {
        const Rtp p = ParseRtp(sent[i]);
        EXPECT_EQ(p.sequence, expected[i].sequence) << i;
        EXPECT_EQ(sent[i][4], expected[i].topByte) << i;
        EXPECT_EQ(p.timestamp & 0xFFFFFF, 160 * p.sequence) << i;
        EXPECT_EQ(p.payload.size(), 160u);
    }

    // The ring is emptied by Init: nothing old comes back.
    ClearCaptured();
    // Init runs here without an Exit in between. Two packets are too few for a repeat of their
    // own, so a third datagram could come only from an old ring entry.
    Start(MakeConfig(EncoderG711A, ProtocolRTP, 1, 48000, 48000));
    Feed(2, 0);
    EXPECT_EQ(Captured().size(), 2u);
}

TEST_F(SenderPacketTest, RawUdpAndStreamProtocolsSendThePayloadAlone) {
    Start(MakeConfig(EncoderL16, ProtocolRawUDP, 1, 44100, 44100));
    Feed(2, 0x01020304);
    // Read as plain datagrams, because ParseRtp would take the first 12 audio bytes for a header.
    std::vector<Datagram> sent = Captured();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].size(), 1024u);
    EXPECT_EQ(sent[0][0], 0x01);
    EXPECT_EQ(sent[0][1], 0x02);
    sender->Exit();

    ClearCaptured();
    // A stream protocol hands its encoded blocks to the stream client, so the send callback must
    // stay silent.
    sender->setStreamClient(&stream);
    Start(MakeConfig(EncoderG722, ProtocolIcecast, 1, 48000, 48000));
    Feed(2, 0);
    EXPECT_TRUE(Captured().empty());
    ASSERT_EQ(stream.blocks.size(), 2u);
    EXPECT_EQ(stream.blocks[0], Datagram(160, 0x22));
}

TEST_F(SenderPacketTest, SipUsesTheNegotiatedPayloadType) {
    sender->setSipEndpoint(&sip);
    struct Row {
        int negotiated, expectedType;
        std::vector<uint8_t> header;
    };
    const Row rows[] = {
        {97, 97, {}},
        {-1, 97, {}},     // the default over SIP
        {22, 22, {0x89}}, // a type with a payload header gets it
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.negotiated);
        ClearCaptured();
        sip.payloadType = r.negotiated;
        Start(MakeConfig(EncoderL24, ProtocolSIP, 2, 48000, 48000));
        Feed(2, 0);
        const std::vector<Rtp> packets = Packets();
        ASSERT_EQ(packets.size(), 2u);
        // The second packet is the one with the marker and a timestamp other than zero, so it
        // tells more than the first.
        EXPECT_EQ(packets[1].payloadType, r.expectedType);
        EXPECT_TRUE(packets[1].marker);
        EXPECT_EQ(packets[1].timestamp, 192u);
        ASSERT_EQ(packets[1].payload.size(), r.header.size() + 1152);
        EXPECT_EQ(std::vector<uint8_t>(packets[1].payload.begin(),
                                       packets[1].payload.begin() + r.header.size()),
                  r.header);
        sender->Exit();
    }
}

} // namespace

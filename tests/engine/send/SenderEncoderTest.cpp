// The sender's encoders through their seams (fakes), and the settings whose
// packets would not fit: split, dropped and counted, clamped.
#include "tests/engine/send/SenderTestKit.h"

#include "engine/base/EngineOptions.h"
#include "engine/base/EngineTypes.h"
#include "engine/base/Trace.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using namespace sendertest;

// Runs the real sender with fake encoders in its seams and checks both ends: what the fakes were
// given and which datagrams came out. A test builds an initlive with MakeConfig, passes it to
// Start, then reads the settled values back from config. Audio goes in through Feed or
// ReceiveAudio, and Packets parses what Captured holds. Exit ends a run before the next Start on
// the same sender. The captured list outlives Exit, so tests that compare packets of several runs
// clear it in between.
class SenderEncoderTest : public SenderFixture {};

TEST_F(SenderEncoderTest, Layer2ThroughItsSeam) {
    initlive c = MakeConfig(EncoderMP2, ProtocolRTP, 2, 48000, 48000);
    c.bitrate = 128000;
    Start(c);
    EXPECT_EQ(config.framesize, 1152);
    EXPECT_EQ(Fakes().mp2SamplingIndex, 1);
    // The frame size follows from the bitrate: 144 x 128000 / 48000 = 384 bytes, the count
    // ReceiveAudio has to return below.
    EXPECT_EQ(Fakes().mp2BitrateIndex, 7);
    EXPECT_EQ(Fakes().mp2Stereo, 1);
    EXPECT_EQ(Fakes().mp2Converts, 1); // primed on silence, nothing sent
    EXPECT_TRUE(Captured().empty());
    EXPECT_TRUE(std::all_of(Fakes().mp2LastLeft.begin(), Fakes().mp2LastLeft.end(),
                            [](int16_t v) { return v == 0; }));

    // Each call now yields one whole frame.
    std::vector<int32_t> frame(1152 * 2);
    // The left input has nothing below its upper 16 bits, so a deviation from 0x1234 can come only
    // from rounding and dither. The right input sits at full scale, where adding either one would
    // overflow without saturation.
    for (int i = 0; i < 1152; ++i) {
        frame[2 * i] = 0x12340000;
        frame[2 * i + 1] = 0x7FFFFFFF;
    }
    for (int n = 0; n < 3; ++n) {
        // ReceiveAudio writes its output over the block it is given, so each round needs a fresh
        // copy. Reusing the block would feed the previous frame's encoded bytes back in as audio.
        std::vector<int32_t> copy = frame;
        EXPECT_EQ(sender->ReceiveAudio(copy.data()), 384);
        // Read as a little-endian integer, the leading frame bytes 0xFF, 0xFD appear as 0xFDFF in
        // the low half of the first sample.
        EXPECT_EQ(copy[0] & 0xFFFF, 0xFDFF); // the frame's bytes over the caller's block
    }
    // Dithered rounding: up to two steps of 16 bits above 0x1234, the mean
    // near 0x1235 (half a step of rounding and one of dither); the right
    // input saturates instead of wrapping.
    double sum = 0;
    // The fake keeps the input of its latest call, so this looks at the third frame. The division
    // by 1152 relies on one left value per sample of that frame.
    for (int16_t v : Fakes().mp2LastLeft) {
        ASSERT_TRUE(v >= 0x1234 && v <= 0x1236) << v;
        sum += v - 0x1234;
    }
    EXPECT_NEAR(sum / 1152, 1.0, 0.1);
    for (int16_t v : Fakes().mp2LastRight) {
        ASSERT_EQ(v, 32767);
    }
    const std::vector<Rtp> packets = Packets();
    ASSERT_EQ(packets.size(), 3u);
    for (size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(packets[i].payloadType, 14);
        // One frame is 1152 samples, and 1152 x 90000 / 48000 = 2160 ticks.
        EXPECT_EQ(packets[i].timestamp, 2160 * i); // 90 kHz
        // Four zero header bytes precede the frame. The frame's third byte numbers it from 0, so
        // the comparison below also shows that no frame was lost, repeated or swapped, and that
        // the priming call used up no number.
        ASSERT_EQ(packets[i].payload.size(), 4u + 384);
        EXPECT_EQ(std::vector<uint8_t>(packets[i].payload.begin(), packets[i].payload.begin() + 7),
                  (std::vector<uint8_t>{0, 0, 0, 0, 0xFF, 0xFD, static_cast<uint8_t>(i)}));
    }

    // Exit flushes the encoder; that last frame is dropped.
    ClearCaptured();
    sender->Exit();
    EXPECT_TRUE(Captured().empty());
}

TEST_F(SenderEncoderTest, Layer2BitrateAboveTheTableIsClamped) {
    struct Row {
        int bitrate, rate, channels;
        int expectedIndex, expectedRateIndex;
    };
    // Layer2BitRateIndex gives 14 for 400000 at 48000 and for 192000 at 24000, one past the last
    // usable index, and Start must bring that down to 13. 384000 reaches 13 without clamping, and
    // the 64000 row shows that a value inside the table is left alone.
    const Row rows[] = {
        {384000, 48000, 2, 13, 1}, {400000, 48000, 2, 13, 1}, {1000000, 44100, 1, 13, 0},
        {192000, 24000, 1, 13, 4}, {64000, 22050, 1, 7, 3},
    };
    for (const Row &r : rows) {
        initlive c = MakeConfig(EncoderMP2, ProtocolRTP, r.channels, r.rate, r.rate);
        c.bitrate = r.bitrate;
        Start(c);
        EXPECT_EQ(Fakes().mp2BitrateIndex, r.expectedIndex) << r.bitrate;
        EXPECT_EQ(Fakes().mp2SamplingIndex, r.expectedRateIndex) << r.rate;
        EXPECT_EQ(Fakes().mp2Stereo, r.channels == 2 ? 1 : 0);
        sender->Exit();
    }
}

TEST_F(SenderEncoderTest, AacOverSipCarriesAnAuHeaderSectionAndTheMarker) {
    // The type comes from the endpoint and must be in place before Start. 96 lies in the dynamic
    // range, which is what makes the timestamps below advance by samples instead of 90 kHz ticks.
    sip.payloadType = 96;
    sender->setSipEndpoint(&sip);
    initlive c = MakeConfig(EncoderAACLC, ProtocolSIP, 1, 48000, 48000);
    c.bitrate = 96000;
    Start(c);
    EXPECT_EQ(config.framesize, 1024);
    EXPECT_EQ(Fakes().aacType, 0);
    // The encoder delivers raw access units here because the AU header already carries the size.
    // The plain RTP run further down has no such header and expects ADTS, so the flag is 0 there.
    EXPECT_EQ(Fakes().aacRaw, 1);
    EXPECT_EQ(Fakes().aacFrameLength, 0);
    EXPECT_EQ(Fakes().aacBitrate, 96000);
    Feed(3, 0);
    const std::vector<Rtp> packets = Packets();
    ASSERT_EQ(packets.size(), 3u);
    for (size_t i = 0; i < packets.size(); ++i) {
        EXPECT_TRUE(packets[i].marker);
        EXPECT_EQ(packets[i].payloadType, 96);
        EXPECT_EQ(packets[i].timestamp, 1024 * i); // a dynamic type counts samples
        // Two bytes give the length of the header section in bits, two more hold the single AU
        // header, and 200 bytes of audio follow. The length is 0x0010 for 16 bits; the header is
        // 200 << 3 = 0x0640, with the index in the low three bits.
        ASSERT_EQ(packets[i].payload.size(), 204u);
        // 200 bytes: AU size 200 in 13 bits, index 0.
        EXPECT_EQ(std::vector<uint8_t>(packets[i].payload.begin(), packets[i].payload.begin() + 4),
                  (std::vector<uint8_t>{0x00, 0x10, 0x06, 0x40}));
    }

    // Over plain RTP: ADTS frames as they are, PT 14 with its header, 90 kHz.
    ClearCaptured();
    sender->Exit();
    Start(MakeConfig(EncoderAACLC, ProtocolRTP, 1, 48000, 48000));
    EXPECT_EQ(Fakes().aacRaw, 0);
    Feed(2, 0);
    const std::vector<Rtp> plain = Packets();
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_FALSE(plain[0].marker);
    // 1024 samples at 48 kHz are 1024 x 90000 / 48000 = 1920 ticks.
    EXPECT_EQ(plain[1].timestamp, 1920u);
    EXPECT_EQ(plain[1].payload.size(), 204u); // 4 zero bytes, then the frame
}

TEST_F(SenderEncoderTest, HeAacFramesShareOneAuHeaderSection) {
    sip.payloadType = 96;
    sender->setSipEndpoint(&sip);
    initlive c = MakeConfig(EncoderAACHE, ProtocolSIP, 2, 48000, 48000);
    c.frames = 2;
    Start(c);
    EXPECT_EQ(config.framesize, 2048);
    Feed(4, 0);
    const std::vector<Rtp> packets = Packets();
    ASSERT_EQ(packets.size(), 2u);
    const std::vector<uint8_t> &p = packets[0].payload;
    // One length field serves both frames: 2 bytes of length, two 2-byte AU headers, then both
    // frames back to back. The length now reads 0x0020, 32 bits, and each header is again 200 << 3
    // = 0x0640.
    ASSERT_EQ(p.size(), 2u + 2 * 2 + 2 * 200);
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 6),
              (std::vector<uint8_t>{0x00, 0x20, 0x06, 0x40, 0x06, 0x40}));
    EXPECT_EQ(p[6], 0);       // first frame's first byte
    EXPECT_EQ(p[6 + 200], 1); // second frame's
    // A packet spans two frames of 2048 samples, so the second one starts at 4096.
    EXPECT_EQ(packets[1].timestamp, 4096u);
}

TEST_F(SenderEncoderTest, AacFormsAndTheirSettings) {
    struct Row {
        int encoder, protocol, channels;
        int type, frame, frameLength, encoderChannels;
        const char *config;
    };
    // The low-delay types take 480 samples over ProtocolSIP but 512 over the other protocols
    // listed. A frameLength of 0 means no explicit length reaches the encoder. Of these rows, only
    // the ELD types over a SIP protocol expose a config string; elsewhere the pointer must be
    // null.
    const Row rows[] = {
        {EncoderAACHE, ProtocolRTP, 1, 2, 2048, 0, 1, nullptr},
        {EncoderAACHEv2, ProtocolRTP, 1, 3, 2048, 0, 2, nullptr}, // always stereo in
        {EncoderAACLD, ProtocolSIP, 1, 1, 480, 480, 1, nullptr},
        {EncoderAACLD, ProtocolRTP, 2, 1, 512, 512, 2, nullptr},
        {EncoderAACELD, ProtocolSIP, 1, 4, 480, 480, 1, "F8E63000"},
        {EncoderAACELD, ProtocolRTP, 1, 4, 512, 512, 1, nullptr},
        {EncoderAACELDv2, ProtocolSIPVideo, 2, 5, 512, 512, 2, "F8E63000"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.encoder * 100 + r.protocol);
        initlive c = MakeConfig(r.encoder, r.protocol, r.channels, 48000, 48000);
        Start(c);
        EXPECT_EQ(Fakes().aacType, r.type);
        EXPECT_EQ(config.framesize, r.frame);
        EXPECT_EQ(Fakes().aacFrameLength, r.frameLength);
        EXPECT_EQ(Fakes().aacChannels, r.encoderChannels);
        if (r.config == nullptr) {
            EXPECT_EQ(config.aacconfig, nullptr);
        } else {
            ASSERT_NE(config.aacconfig, nullptr);
            EXPECT_STREQ(config.aacconfig, r.config);
        }
        // One frame: the encoder sees frame x its channels, mono doubled.
        std::vector<int32_t> frame(static_cast<size_t>(r.frame * r.channels));
        // Neighbouring samples differ, so equal left and right values at the encoder prove that
        // each mono sample was doubled. A constant signal would pass even if samples were merely
        // paired up. The values sit in the upper half because the encoder takes 16-bit input.
        for (size_t i = 0; i < frame.size(); ++i) {
            frame[i] = static_cast<int32_t>(i % 100) << 16;
        }
        sender->ReceiveAudio(frame.data());
        // For HE-AAC v2 with a mono source, 2048 input samples must arrive as 4096.
        EXPECT_EQ(Fakes().aacLastCount, r.frame * r.encoderChannels);
        if (r.encoderChannels == 2 && r.channels == 1) {
            for (int i = 0; i < r.frame; ++i) {
                ASSERT_EQ(Fakes().aacLastInput[2 * i], Fakes().aacLastInput[2 * i + 1]);
            }
        }
        sender->Exit();
    }
}

TEST_F(SenderEncoderTest, OpusFrameFromPtime) {
    struct Row {
        int encoder, channels, ptime, expectedFrame;
    };
    // A usable ptime gives 48 samples per millisecond: 20 becomes 960 and 100 becomes 4800. Zero,
    // negative, unsupported or oversized values fall back to the type's default, which is 960 for
    // EncoderOpusAudio and 480 for the other two. Size counts all channels, so 100 ms is accepted
    // in mono but not in stereo, while 60 ms in stereo, 5760 samples, still fits.
    const Row rows[] = {
        {EncoderOpusLowDelay, 1, 0, 480},   {EncoderOpusVoice, 2, 0, 480},
        {EncoderOpusAudio, 2, 0, 960},      {EncoderOpusVoice, 2, 20, 960},
        {EncoderOpusAudio, 2, 60, 2880},    {EncoderOpusAudio, 1, 100, 4800},
        {EncoderOpusAudio, 2, 100, 960}, // 9600 samples would not fit a worker slot
        {EncoderOpusLowDelay, 2, 120, 480}, {EncoderOpusAudio, 1, 7, 960}, // not a duration
        {EncoderOpusAudio, 1, -20, 960},    {EncoderOpusAudio, 1, 5, 240},
    };
    for (const Row &r : rows) {
        initlive c = MakeConfig(r.encoder, ProtocolRTP, r.channels, 48000, 48000);
        c.ptime = r.ptime;
        Start(c);
        EXPECT_EQ(config.framesize, r.expectedFrame)
            << "type " << r.encoder << " channels " << r.channels << " ptime " << r.ptime;
        sender->Exit();
    }
}

TEST_F(SenderEncoderTest, OpusSettingsAndPayloadHeader) {
    sender->setOption(OptionOpusModeBits, 8);
    initlive c = MakeConfig(EncoderOpusVoice, ProtocolRTP, 2, 48000, 48000);
    c.bitrate = 64000;
    c.opuscbr = 1;
    Start(c);
    // The 8 set through the option must survive next to the bits the sender adds itself.
    EXPECT_EQ(Fakes().opusFlags, 8 | 1 | 1024);
    EXPECT_EQ(Fakes().opusRate, 48000);
    EXPECT_EQ(Fakes().opusChannels, 2);
    Feed(2, 0);
    const std::vector<Rtp> packets = Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[1].payloadType, 21);
    EXPECT_EQ(packets[1].payload[0], 16); // 64 kbit/s in steps of 4000
    EXPECT_EQ(packets[1].payload.size(), 1u + 100);
    // The second packet is examined because its timestamp shows the step: 480 samples, the default
    // voice frame.
    EXPECT_EQ(packets[1].timestamp, 480u);
}

TEST_F(SenderEncoderTest, VadaFamilyHeadersAndRounding) {
    Start(MakeConfig(EncoderVADA24, ProtocolRTP, 2, 48000, 48000));
    EXPECT_EQ(Fakes().vadaBits, 24);
    Feed(1, 0);
    std::vector<Rtp> packets = Packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].payloadType, 22);
    EXPECT_EQ(packets[0].payload[0], 0x49);
    EXPECT_EQ(packets[0].payload.size(), 1u + 16 * 45);
    sender->Exit();

    // VADA rounds to 16 bits and saturates at the top.
    ClearCaptured();
    Start(MakeConfig(EncoderVADA, ProtocolRTP, 1, 48000, 48000));
    // Rounding adds 0x8000 before dropping the low 16 bits. 0x7FFF8000 would overflow that way and
    // must stop at 32767. 0x00017FFF becomes 0x0001FFFF and gives 1, while 0x00018000 reaches
    // 0x00020000 and gives 2.
    std::vector<int32_t> frame(512, 0x7FFF8000);
    frame[1] = static_cast<int32_t>(0x80000000);
    frame[2] = 0x00017FFF;
    frame[3] = 0x00018000;
    EXPECT_EQ(sender->ReceiveAudio(frame.data()), 16 * 21);
    ASSERT_EQ(Fakes().vadaLastInput.size(), 512u);
    EXPECT_EQ(Fakes().vadaLastInput[0], 32767);
    EXPECT_EQ(Fakes().vadaLastInput[1], -32768);
    EXPECT_EQ(Fakes().vadaLastInput[2], 1);
    EXPECT_EQ(Fakes().vadaLastInput[3], 2);
    packets = Packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].payload[0], 0x08);
    sender->Exit();

    // VADA-s: 960 samples at 48 kHz become 192 at 9.6 kHz.
    ClearCaptured();
    Start(MakeConfig(EncoderVADAS, ProtocolRTP, 1, 48000, 48000));
    Feed(2, 1000 << 16);
    EXPECT_EQ(Fakes().vadaSpeechLastInput.size(), 192u);
    // By the last output the filter history holds nothing but the constant, so the value is the
    // pure gain: 1000 x 29434 x 2 / 65536, cut to 898.
    EXPECT_EQ(Fakes().vadaSpeechLastInput.back(), 898);
    packets = Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[1].payload[0], 0x0A);
    EXPECT_EQ(packets[1].payload.size(), 1u + 128);
    // The timestamp counts samples after decimation: 960 / 5 = 192 per frame.
    EXPECT_EQ(packets[1].timestamp, 192u);
}

TEST_F(SenderEncoderTest, OversizedSettingsSplitIntoPacketsThatFit) {
    struct Row {
        const char *name;
        int encoder, channels, rate, frames, bitrate;
        int frameBytes, unitsPerFrame, framesPerPacket;
    };
    // The last column is how many frames really share a packet. Four VADA frames would need 2624
    // bytes, but three make 12 + 1 + 3 x 656 = 1981 and fit. Two L24 frames already take 2304, so
    // each travels alone. The G.722 row is the control: 640 bytes fit, and all four frames stay
    // together.
    const Row rows[] = {
        {"L24 stereo, 4 frames", EncoderL24, 2, 48000, 4, 0, 1152, 192, 1},
        {"L24 mono, 3 frames", EncoderL24, 1, 48000, 3, 0, 1152, 384, 1},
        {"L16 mono, 2 frames", EncoderL16, 1, 44100, 2, 0, 1024, 512, 1},
        {"L16 stereo, 4 frames", EncoderL16, 2, 44100, 4, 0, 1024, 256, 1},
        {"VADA stereo, 4 frames", EncoderVADA, 2, 48000, 4, 0, 656, 512, 3},
        {"MP2 384 kbit/s, 2 frames", EncoderMP2, 2, 48000, 2, 384000, 1152, 2160, 1},
        {"G.722, 4 frames", EncoderG722, 1, 48000, 4, 0, 160, 160, 4},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ClearCaptured();
        InstallFakes();
        // The fake has to be told the size that matches the MP2 row: 144 x 384000 / 48000 = 1152
        // bytes.
        Fakes().mp2FrameBytes = 1152;
        initlive c = MakeConfig(r.encoder, ProtocolRTP, r.channels, r.rate, r.rate);
        c.frames = static_cast<uint8_t>(r.frames);
        if (r.bitrate > 0) {
            c.bitrate = r.bitrate;
        }
        Start(c);
        // Twelve divides evenly by 1, 3 and 4, the packet sizes in the table, so no frame is left
        // waiting and the byte total covers everything fed.
        constexpr int kFrames = 12;
        Feed(kFrames, 0);
        const std::vector<Datagram> sent = Captured();
        ASSERT_FALSE(sent.empty());
        size_t payloadBytes = 0;
        uint32_t lastTimestamp = 0;
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_LE(sent[i].size(), 2012u);
            const Rtp p = ParseRtp(sent[i]);
            // Sequence numbers begin at 0 with each Start, so a gap or a repeat shows up as a
            // mismatch with the index.
            EXPECT_EQ(p.sequence, i);
            // The step must reflect the frames actually packed, not those requested: VADA advances
            // by 3 x 512 = 1536.
            if (i > 0) {
                EXPECT_EQ(p.timestamp - lastTimestamp,
                          static_cast<uint32_t>(r.unitsPerFrame * r.framesPerPacket));
            }
            lastTimestamp = p.timestamp;
            // Header bytes are taken off before sizes are compared: one for payload type 22, four
            // for 14, none for the rest.
            const size_t header = p.payloadType == 22 ? 1 : (p.payloadType == 14 ? 4 : 0);
            EXPECT_EQ(p.payload.size() - header,
                      static_cast<size_t>(r.frameBytes * r.framesPerPacket));
            payloadBytes += p.payload.size() - header;
        }
        // Nothing lost: every full packet went out, the rest waits.
        EXPECT_EQ(sent.size(), static_cast<size_t>(kFrames / r.framesPerPacket));
        EXPECT_EQ(payloadBytes,
                  static_cast<size_t>(r.frameBytes) * (kFrames - kFrames % r.framesPerPacket));
        EXPECT_EQ(sender->DroppedFrames(), 0u);
        sender->Exit();
    }
}

TEST_F(SenderEncoderTest, FrameTooLargeForAPacketIsDroppedAndCounted) {
    struct Row {
        int frameBytes, frames;
        bool fits;
    };
    // PT 14 adds 4 bytes: 12 + 4 + 1996 is exactly 2012.
    for (const Row &r : {Row{1996, 1, true}, Row{1997, 1, false}, Row{1997, 3, false}}) {
        SCOPED_TRACE(r.frameBytes);
        ClearCaptured();
        Fakes().aacFrameBytes = r.frameBytes;
        initlive c = MakeConfig(EncoderAACLC, ProtocolRTP, 1, 48000, 48000);
        c.frames = static_cast<uint8_t>(r.frames);
        Start(c);
        Feed(2, 0);
        if (r.fits) {
            ASSERT_EQ(Captured().size(), 2u);
            EXPECT_EQ(Captured()[0].size(), 2012u);
            EXPECT_EQ(sender->DroppedFrames(), 0u);
        } else {
            EXPECT_TRUE(Captured().empty());
            // Both oversized rows expect 2 on the same sender, so the count starts afresh with
            // each run. The row asking for three frames per packet feeds only two, which shows
            // that a frame is dropped and counted without waiting for the packet to fill.
            EXPECT_EQ(sender->DroppedFrames(), 2u);
        }
        sender->Exit();
    }
}

TEST_F(SenderEncoderTest, FramesAboveFourCountAsFour) {
    initlive c = MakeConfig(EncoderG722, ProtocolRTP, 1, 48000, 48000);
    c.frames = 9;
    Start(c);
    Feed(8, 0);
    const std::vector<Rtp> packets = Packets();
    // Eight frames at four per packet make two packets. Each holds 4 x 160 = 640 bytes, and the
    // timestamp also moves by 640 because G.722 uses an 8 kHz clock.
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].payload.size(), 640u);
    EXPECT_EQ(packets[1].timestamp, 640u);
}

TEST_F(SenderEncoderTest, NetworkRateOutsideTheConverterRangeBecomesTheDeviceRate) {
    struct Row {
        int netrate, audiorate, expected;
        bool converter;
    };
    // A network rate out of range is replaced by the device rate, which leaves nothing to convert.
    // In the 7999 row the device rate of 2000 is no use either, so 48000 is taken and the
    // converter must run. 384000 is still accepted.
    const Row rows[] = {
        {5, 48000, 48000, false},      {500000, 44100, 44100, false}, {0, 32000, 32000, false},
        {-7, 48000, 48000, false},     {7999, 2000, 48000, true},     {16000, 48000, 16000, true},
        {384000, 48000, 384000, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.netrate);
        Start(MakeConfig(EncoderG722, ProtocolRTP, 1, r.netrate, r.audiorate));
        EXPECT_EQ(config.netrate, r.expected);
        EXPECT_EQ(sender->ConverterOn(), r.converter);
        sender->Exit();
    }
}

TEST_F(SenderEncoderTest, ChannelsOutsideOneAndTwo) {
    for (int channels : {0, 3, 127}) {
        Start(MakeConfig(EncoderL16, ProtocolRTP, channels, 44100, 44100));
        EXPECT_EQ(config.channels, channels < 1 ? 1 : 2);
        // A block holds 512 values over all channels: 0 channels become 1 with 512 samples each, 3
        // become 2 with 256.
        EXPECT_EQ(config.framesize, 512 / config.channels);
        sender->Exit();
    }
}

TEST_F(SenderEncoderTest, NothingIsSentWithoutAnEncoder) {
    testsupport::TempDir dir;
    SetTraceFileName(dir.File("trace.txt").c_str());
    TraceLevel = 1;
    // With the fakes gone the seams are empty, so Start finds no encoder. It must still leave a
    // sender that accepts audio and returns 0.
    RemoveFakes();
    for (int type : {EncoderMP2, EncoderAACLC, EncoderG711A, EncoderG722, EncoderVADA, EncoderVADAS,
                     EncoderOpusAudio}) {
        Start(MakeConfig(type, ProtocolRTP, 1, 48000, 48000));
        EXPECT_EQ(Feed(3, 0x10000000), 0) << type;
        sender->Exit();
    }
    TraceLevel = 0;
    EXPECT_TRUE(Captured().empty());
    const std::string trace = testsupport::ReadFile(dir.File("trace.txt"));
    EXPECT_NE(trace.find("no encoder available for type 7, nothing is sent"), std::string::npos);
    EXPECT_NE(trace.find("no encoder available for type 0, nothing is sent"), std::string::npos);
    // Trace name and level are process-wide and would leak into later tests, so both are put back.
    // The checks above use EXPECT, which does not leave the test early, so a failed one cannot
    // skip this.
    SetTraceFileName("libtrace.txt");
}

TEST_F(SenderEncoderTest, EncoderFailuresAndIdleTypesSendNothing) {
    for (int result : {0, -3}) { // nothing came out; the library's error
        Fakes().opusResult = result;
        Start(MakeConfig(EncoderOpusAudio, ProtocolRTP, 1, 48000, 48000));
        EXPECT_EQ(Feed(3, 0), 0);
        sender->Exit();
    }
    // A nonzero result from the AAC setup counts as failure; audio fed afterwards must yield no
    // bytes.
    Fakes().aacInitResult = 1;
    Start(MakeConfig(EncoderAACLC, ProtocolRTP, 1, 48000, 48000));
    EXPECT_EQ(Feed(3, 0), 0);
    sender->Exit();
    // The braces turn the enumerators into int so that the list has one element type together with
    // 99 and -1, which are no encoder types at all.
    for (int type : {int{EncoderNoEncoding}, int{EncoderFollowCaller}, int{EncoderFLAC}, 99, -1}) {
        Start(MakeConfig(type, ProtocolRTP, 1, 44100, 44100));
        // Types that encode nothing still get usable values: 1024 samples and 48000 Hz, even
        // though 44100 was requested.
        EXPECT_EQ(config.framesize, 1024);
        EXPECT_EQ(config.netrate, 48000);
        EXPECT_EQ(Feed(3, 0), 0);
        sender->Exit();
    }
    EXPECT_TRUE(Captured().empty());
}

TEST_F(SenderEncoderTest, AfterExitNothingIsEncodedOrSent) {
    Start(MakeConfig(EncoderL16, ProtocolRTP, 1, 44100, 44100));
    sender->Exit();
    std::vector<int32_t> frame(512, 1 << 20);
    EXPECT_EQ(sender->ReceiveAudio(frame.data()), 0);
    // Convert is called directly as well, because it must refuse work by itself and not rely on
    // ReceiveAudio having stopped first.
    EXPECT_EQ(sender->Convert(frame.data()), 0);
    sender->SendRTPStopMsg();
    sender->SendKeepAlive(1);
    EXPECT_TRUE(Captured().empty());
    // A running sender overwrites this block with encoded bytes, so an unchanged sample shows that
    // neither call got as far as encoding.
    EXPECT_EQ(frame[0], 1 << 20); // untouched
}

} // namespace

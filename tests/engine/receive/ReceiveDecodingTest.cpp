// Decoding stored packets into playout blocks: linear PCM, the Layer II frame
// loop and the RFC 3640 access-unit loop through fake decoders, concealment,
// loss runs, rate conversion, channel mapping, and the bounds of the last
// block, the converter input and the playout block.
#include "tests/engine/receive/ReceiverTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rxtest::FakeDecoders;
using rxtest::Harness;
using rxtest::L16;
using rxtest::Log;
using rxtest::Rtp;

// Decodes whatever is stored next, as a playout block.
struct Decoder {
    // The harness is built first and its blocks are held afterwards, before a test can feed
    // anything. The output defaults to 48 kHz stereo; a test that wants to compare samples one to
    // one passes the rate and channels of its stream, which keeps conversion and mapping out of
    // the result.
    explicit Decoder(int protocol, int outrate = 48000, int outchannels = 2)
        : h(protocol, 100, outrate, outchannels) {
        Harness::HoldAllBlocks(); // only these tests read the store
    }
    int Feed(const std::vector<uint8_t> &d) { return h.Feed(d); }
    // Returns frames, not samples: with two output channels the block holds twice that many
    // values, interleaved.
    int Load() { return h.rx->WavLoadUdp(block.data()); }
    Harness h;
    // Sized for the largest playout block, counted over all channels. Each load writes from the
    // start again, so a test that needs an earlier block must copy it.
    std::vector<int32_t> block = std::vector<int32_t>(kWavBufSamples);
};

// Appends the parts in order; an empty part adds nothing.
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto &p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// One Layer II frame of `bytes` bytes beginning with its header.
std::vector<uint8_t> Frame(std::vector<uint8_t> header, int bytes, uint8_t fill) {
    // Extends the header with the fill byte to the wanted length. The length is not checked
    // against the header, which lets a test build a frame that is too short for what its header
    // announces. Different fill values show later which frame a byte came from.
    header.resize(static_cast<size_t>(bytes), fill);
    return header;
}

// Samples sit at the top of 32 bits: 0x1234 becomes 0x12340000 and the 24-bit 0x123456 becomes
// 0x12345600. For stereo to mono each side is halved before the sum, so two full-scale samples
// cannot overflow: -3 and 1 give -98304 + 32768 = -65536.
TEST(LinearPcm, SamplesInTheUpperBitsAndChannelsMapped) {
    struct Case {
        const char *name;
        int protocol;
        int payloadType;
        const char *media; // SIP media name, or ""
        int outchannels;
        std::vector<uint8_t> payload;
        std::vector<int32_t> expect;
    } cases[] = {
        {"l16_stereo_to_stereo",
         34,
         97,
         "L16",
         2,
         {0x12, 0x34, 0xFF, 0xFE},
         {0x12340000, static_cast<int32_t>(0xFFFE0000)}},
        {"l16_mono_doubled",
         34,
         97,
         "L16",
         2,
         {0x01, 0x00, 0x80, 0x00},
         {0x01000000, 0x01000000, INT32_MIN, INT32_MIN}},
        {"l16_stereo_averaged_with_shifts",
         34,
         97,
         "L16",
         1,
         {0xFF, 0xFD, 0x00, 0x01},
         {(-3 * 65536 >> 1) + (65536 >> 1)}},
        {"l24_over_sip_has_no_header_byte", 34, 97, "L24", 1, {0x12, 0x34, 0x56}, {0x12345600}},
        {"l24_own_header_byte_skipped",
         32,
         22,
         "",
         1,
         {0x88, 0x12, 0x34, 0x56, 0x7F, 0xFF, 0xFF},
         {0x12345600, 0x7FFFFF00}},
    };
    for (const auto &c : cases) {
        Decoder d(c.protocol, 48000, c.outchannels);
        // The channel count of the media comes from the case name: a name containing "stereo"
        // means two, any other name one. Renaming a case can therefore change what it tests.
        const bool stereo = std::string(c.name).find("stereo") != std::string::npos;
        d.h.sip.Set(97, c.media, 48000, stereo ? 2 : 1);
        ASSERT_EQ(d.Feed(Rtp(c.payloadType, 1, c.payload)), 0) << c.name;
        const int frames = d.Load();
        // The number of samples must match exactly, so a header byte counted as audio or a lost
        // last sample fails here before the values are looked at.
        ASSERT_EQ(frames * c.outchannels, static_cast<int>(c.expect.size())) << c.name;
        for (size_t i = 0; i < c.expect.size(); ++i) {
            EXPECT_EQ(d.block[i], c.expect[i]) << c.name << " sample " << i;
        }
    }
}

TEST(LinearPcm, RawUdpL24CarriesNoHeaderByte) {
    Decoder d(ProtocolRawUDP, 48000, 1);
    d.h.config.encoder = EncoderL24;
    d.h.config.netrate = 48000;
    d.h.config.channels = 1;
    // Twelve 24-bit samples with only the very first byte set. If a byte were skipped as a header,
    // 35 bytes would give 11 samples and the 0x40 would be gone, so both checks below would fail.
    std::vector<uint8_t> raw(12 * 3, 0);
    raw[0] = 0x40;
    ASSERT_EQ(d.Feed(raw), 0);
    ASSERT_EQ(d.Load(), 12);
    EXPECT_EQ(d.block[0], 0x40000000);
}

// One packet of 512 samples is 512 * 48000 / 44100 = 557.3 output frames, which is no whole
// number. The converter has to carry the remainder from packet to packet; dropping it at each one
// would make the total drift away over the 50 packets.
TEST(Conversion, ResamplesToTheOutputRateWithoutSeams) {
    Decoder d(ProtocolRTP); // payload type 11: 44.1 kHz mono to 48 kHz stereo
    int frames = 0;
    constexpr int kPackets = 50;
    for (int seq = 0; seq < kPackets; ++seq) {
        ASSERT_EQ(d.Feed(Rtp(11, seq, L16(512, 0))), 0);
        const int n = d.Load();
        ASSERT_GT(n, 0);
        for (int i = 0; i < n; ++i) {
            // The source is mono, so left and right must be the same value in each frame, also
            // after the rate conversion.
            ASSERT_EQ(d.block[2 * i], d.block[2 * i + 1]);
        }
        frames += n;
    }
    // All input but what the converter keeps ahead, at 48000 / 44100.
    const double expected = kPackets * 512.0 * 48000 / 44100;
    // The allowance of 40 frames is for the whole run and not for each packet: it covers what the
    // converter still holds at the end, out of some 27864 frames.
    EXPECT_NEAR(frames, expected, 40);
    EXPECT_NEAR(d.h.rx->AverageBlock(), 557, 10);
}

TEST(Concealment, ALostPacketRepeatsTheLastBlock) {
    Decoder d(ProtocolSIP, 48000, 1);
    d.h.sip.Set(97, "L16", 48000, 1);
    for (int seq = 1; seq <= 5; ++seq) { // five in a row switch loss detection on
        ASSERT_EQ(d.Feed(Rtp(97, seq, L16(480, seq * 1000))), 0);
        ASSERT_EQ(d.Load(), 480);
    }
    // A copy, because the next load overwrites the block it is compared with.
    const std::vector<int32_t> last(d.block.begin(), d.block.begin() + 480);
    // Number 6 is left out while 7 is already stored, so the receiver can tell a gap in the
    // sequence from a stream that has simply stopped.
    ASSERT_EQ(d.Feed(Rtp(97, 7, L16(480, 7000))), 0); // 6 is missing
    d.h.clock.Advance(600);
    ASSERT_EQ(d.Load(), 480);
    EXPECT_EQ(std::vector<int32_t>(d.block.begin(), d.block.begin() + 480), last);
    EXPECT_EQ(d.h.ReceiveState(), ReceiveStateConcealed);
    EXPECT_EQ(d.h.rx->Quality().underruns, 1);
    // Nothing is fed in between: packet 7 stayed in the store while the gap was filled and comes
    // out now. Its first sample is 7000, and a real packet sets the loss run back to 0.
    ASSERT_EQ(d.Load(), 480);
    EXPECT_EQ(d.block[0], 7000 << 16);
    EXPECT_EQ(d.h.rx->LossRun(), 0);
}

// The limit is a quarter of the packet rate in whole packets, but not below 5 in the slow case:
// 8000 / 400 is 20 per second and 20 / 4 = 5; 48000 / 960 is 50 and 50 / 4 = 12.
TEST(Concealment, ALossRunRestartsBufferingAndDetection) {
    struct Case {
        int rateHz, frames, run; // 20 packets per second: 5; 50: a quarter second, 12
    } cases[] = {{8000, 400, 5}, {48000, 960, 12}};
    for (const auto &c : cases) {
        Decoder d(ProtocolSIP, c.rateHz, 1);
        d.h.sip.Set(97, "L16", c.rateHz, 1);
        int seq = 1;
        for (; seq <= 5; ++seq) {
            ASSERT_EQ(d.Feed(Rtp(97, seq, L16(c.frames))), 0);
            ASSERT_EQ(d.Load(), c.frames);
        }
        ASSERT_EQ(d.h.rx->PacketsPerSecond(), c.rateHz / c.frames);
        // The loop above ends with seq at 6, so this packet is number 106 and the hundred before
        // it are missing, far more than either run needs.
        ASSERT_EQ(d.Feed(Rtp(97, seq + 100, L16(c.frames))), 0); // far ahead
        // Up to one short of the limit, each load still returns a full concealed block and the
        // stream counts as known.
        for (int lost = 1; lost < c.run; ++lost) {
            ASSERT_EQ(d.Load(), c.frames) << lost;
            ASSERT_EQ(d.h.rx->LossRun(), lost);
            ASSERT_FALSE(d.h.rx->PayloadCheckPending());
        }
        // This load completes the run. The receiver starts over: the run is back at 0, the stored
        // packet is dropped, and both detection and the start of playout are pending. The underrun
        // count is not reset and includes this last loss.
        d.Load();
        EXPECT_EQ(d.h.rx->LossRun(), 0);
        EXPECT_TRUE(d.h.rx->PayloadCheckPending());
        EXPECT_TRUE(d.h.rx->StartPending());
        EXPECT_EQ(d.h.rx->StoredPackets(), 0);
        EXPECT_EQ(d.h.rx->Quality().underruns, c.run);
    }
}

class Mp2Loop : public testing::Test {
  protected:
    // Declared before the receiver, so the fake decoders are in place when it is constructed and
    // are still there when it is destroyed.
    FakeDecoders fakes;
    Decoder d{ProtocolRTP};
    // Feeds one packet and decodes it at once. The check is an EXPECT because the fatal ASSERT
    // macros need a function returning void, and this one returns the frame count.
    int LoadPacket(const std::vector<uint8_t> &frames) {
        // Payload type 14: the receiver strips the four-byte payload header.
        EXPECT_EQ(d.Feed(Rtp(14, seq++, Join({{0, 0, 0, 0}, frames}))), 0);
        return d.Load();
    }
    // Goes up with each packet, so several loads in one test form a stream without gaps and no
    // concealment gets in between.
    int seq = 1;
};

// The second frame is one byte longer than its neighbours, so cutting with the first frame's
// length would put the third header one byte off. The decoder is handed each frame with four more
// bytes, the header of the frame behind it.
TEST_F(Mp2Loop, EachFrameIsCutByItsOwnHeader) {
    const std::vector<uint8_t> plain = {0xFF, 0xFD, 0x80, 0x04};  // 128k 44.1 kHz: 417 bytes
    const std::vector<uint8_t> padded = {0xFF, 0xFD, 0x82, 0x04}; // 418 bytes
    const std::vector<uint8_t> packet =
        Join({Frame(plain, 417, 1), Frame(padded, 418, 2), Frame(plain, 417, 3)});
    EXPECT_GT(LoadPacket(packet), 0);
    ASSERT_EQ(Log().mp2Frames.size(), 3u);
    const std::vector<uint8_t> &a = Log().mp2Frames[0], &b = Log().mp2Frames[1],
                               &c = Log().mp2Frames[2];
    ASSERT_EQ(a.size(), 417u + 4);
    ASSERT_EQ(b.size(), 418u + 4);
    ASSERT_EQ(c.size(), 417u + 4);
    EXPECT_EQ(std::vector<uint8_t>(a.begin(), a.begin() + 4), plain);
    // The last byte of the frame proper, just before the four extra ones; it proves that the cut
    // is not short by a byte.
    EXPECT_EQ(a[416], 1);
    EXPECT_EQ(std::vector<uint8_t>(a.end() - 4, a.end()), padded); // the next frame's header
    EXPECT_EQ(b[417], 2);
    EXPECT_EQ(std::vector<uint8_t>(b.end() - 4, b.end()), plain);
    EXPECT_EQ(std::vector<uint8_t>(c.end() - 4, c.end()), plain); // its own, copied behind
    EXPECT_EQ(Log().mp2InitHeader, plain);
    EXPECT_EQ(Log().mp2InitBitrate, 128000);
}

// The loop decodes whole frames from the front and stops at the first place where none follows. In
// cut_short the second header announces 384 bytes with only 200 left, so one frame is decoded. Bit
// rate index 0 gives no length to cut by, so free_format_stops decodes nothing.
TEST_F(Mp2Loop, StopsAtWhatIsNotAWholeFrame) {
    const std::vector<uint8_t> h48 = {0xFF, 0xFD, 0x84, 0x04}; // 384 bytes
    struct Case {
        const char *name;
        std::vector<uint8_t> frames;
        size_t decoded;
    } cases[] = {
        {"cut_short", Join({Frame(h48, 384, 1), Frame(h48, 200, 2)}), 1},
        {"garbage_behind", Join({Frame(h48, 384, 1), std::vector<uint8_t>(300, 0x33)}), 1},
        {"second_payload_header_skipped", Join({{0, 0, 0, 0}, Frame(h48, 384, 1)}), 1},
        {"layer3_by_its_own_table",
         Join({Frame({0xFF, 0xFB, 0x24, 0x44}, 120, 1), Frame({0xFF, 0xFB, 0x24, 0x44}, 120, 2)}),
         2},
        {"free_format_stops", Frame({0xFF, 0xFD, 0x04, 0x04}, 400, 1), 0},
    };
    for (const auto &c : cases) {
        // All cases go through the same receiver and log, so the frames of the case before are
        // removed first.
        Log().mp2Frames.clear();
        LoadPacket(c.frames);
        EXPECT_EQ(Log().mp2Frames.size(), c.decoded) << c.name;
    }
}

TEST_F(Mp2Loop, APacketOfTinyFramesStopsAtTheLastBlock) {
    // MPEG-2 8 kbit/s at 24 kHz, mono: 48-byte frames, 42 in a 2016-byte
    // packet would give 48384 samples; the last block holds 16384.
    const std::vector<uint8_t> tiny = {0xFF, 0xF5, 0x14, 0xC4};
    std::vector<uint8_t> packet;
    for (int i = 0; i < 42; ++i) {
        // Each frame is filled with its own index, though only the number of frames is compared.
        const auto f = Frame(tiny, 48, static_cast<uint8_t>(i));
        packet.insert(packet.end(), f.begin(), f.end());
    }
    const int frames = LoadPacket(packet);
    // A Layer II frame is 1152 samples, so 16384 / 1152 leaves room for 14 of the 42 frames; the
    // rest of the packet is not decoded.
    EXPECT_EQ(Log().mp2Frames.size(), static_cast<size_t>(kDecodeBlockSamples / kMp2FrameSamples));
    EXPECT_GT(frames, 0);
    // The 14 frames are 16128 samples at 24 kHz and would double to about 32256 frames at 48 kHz.
    // That is more than a stereo playout block takes, so a second limit has to hold behind the one
    // on the decode.
    EXPECT_LE(frames * 2, kWavBufSamples);
}

class AuLoop : public testing::Test {
  protected:
    // Runs after both members exist, and before a test feeds its first packet, so detection
    // already finds the AAC parameters.
    AuLoop() { d.h.sip.Set(97, "mpeg4-generic", 48000, 2, "1024", "1190"); }
    // AU headers for the given unit sizes, then the units (unit i filled with i).
    static std::vector<uint8_t> Packet(const std::vector<int> &sizes, int headerCount = -1) {
        const int n = headerCount >= 0 ? headerCount : static_cast<int>(sizes.size());
        // The first two bytes give the length of all unit headers in bits, high byte first, at 16
        // bits a unit: three units give 48, or 00 30.
        std::vector<uint8_t> p = {static_cast<uint8_t>((n * 16) >> 8),
                                  static_cast<uint8_t>(n * 16)};
        for (int s : sizes) {
            // Thirteen bits of size followed by three index bits left at 0: a unit of 10 bytes
            // gives 10 << 3 = 80, or 00 50. The size must stay below 8192 to fit.
            p.push_back(static_cast<uint8_t>((s << 3) >> 8));
            p.push_back(static_cast<uint8_t>(s << 3));
        }
        for (size_t i = 0; i < sizes.size(); ++i) {
            // The fill starts at 1, so the second unit consists of bytes of value 2, which the
            // tests rely on to see where a unit was cut.
            p.insert(p.end(), static_cast<size_t>(sizes[i]), static_cast<uint8_t>(i + 1));
        }
        return p;
    }
    std::vector<size_t> UnitSizes() const {
        std::vector<size_t> s;
        for (const auto &u : Log().aacUnits) {
            s.push_back(u.size());
        }
        return s;
    }
    FakeDecoders fakes;
    Decoder d{ProtocolSIP};
    int seq = 1;
};

TEST_F(AuLoop, UnitsAreDecodedOneByOne) {
    ASSERT_EQ(d.Feed(Rtp(97, 1, Packet({10, 20, 30}))), 0);
    // The fake decoder delivers 1024 frames a unit, and all three units end up in one playout
    // block.
    EXPECT_EQ(d.Load(), 3 * 1024);
    EXPECT_EQ(Log().aacTransport, AacTransportRaw);
    EXPECT_EQ(Log().aacConfig, "1190");
    EXPECT_EQ(UnitSizes(), (std::vector<size_t>{10, 20, 30}));
    EXPECT_EQ(Log().aacUnits[1], std::vector<uint8_t>(20, 2));
}

// A payload is only split when its headers fit and the unit sizes add up to exactly the bytes
// behind them. Otherwise the decoder gets all of it as one unit, the first bytes included.
TEST_F(AuLoop, AnythingElseIsDecodedWhole) {
    struct Case {
        const char *name;
        std::vector<uint8_t> payload;
    } cases[] = {
        {"sizes_do_not_add_up",
         [] {
             // The units announce 30 bytes and 31 follow the headers; a single surplus byte is
             // enough to give up the split.
             auto p = Packet({10, 20});
             p.push_back(0);
             return p;
         }()},
        {"headers_past_the_end", {0x00, 0xF0, 0x01}}, // 15 units announced in 3 bytes
        {"one_byte", {0x00}},
    };
    for (const auto &c : cases) {
        // The log is shared by the cases, so it is emptied to count only the units of this
        // payload.
        Log().aacUnits.clear();
        ASSERT_EQ(d.Feed(Rtp(97, seq++, c.payload)), 0) << c.name;
        d.Load();
        ASSERT_EQ(Log().aacUnits.size(), 1u) << c.name;
        EXPECT_EQ(Log().aacUnits[0], c.payload) << c.name;
    }
}

// The room is checked before each unit against the largest output, not the actual one. A stereo
// unit really writes 2048 samples: after six, 12288 + 4096 = 16384 still fits; after seven, 14336
// + 4096 = 18432 does not, so the eighth is not started.
TEST_F(AuLoop, StopsBeforeAUnitThatWouldNotFit) {
    const std::vector<int> sizes(15, 1);
    ASSERT_EQ(d.Feed(Rtp(97, 1, Packet(sizes))), 0);
    const int frames = d.Load();
    // Each unit may write 4096 samples: seven fit the 16384 of the last block.
    EXPECT_EQ(Log().aacUnits.size(), 7u);
    EXPECT_EQ(frames, 7 * 1024);
}

TEST_F(AuLoop, ParametricStereoMakesHeV2) {
    // Replaces the parameters from the fixture's constructor; this must come before the first
    // packet, which starts the decoder.
    d.h.sip.Set(97, "mpeg4-generic", 48000, 1, "2048", "1310");
    // The media announces one channel while the decoder reports two with parametric stereo. The
    // receiver has to correct both the codec and the channel count from what the decoder says.
    Log().aacChannels = 2;
    Log().aacFlags = kAacFlagParametricStereo;
    ASSERT_EQ(d.Feed(Rtp(97, 1, Packet({40}))), 0);
    EXPECT_EQ(d.Load(), 1024);
    EXPECT_EQ(d.h.rx->ReceivedCodec(), EncoderAACHEv2);
    EXPECT_EQ(d.h.rx->ReceivedChannels(), 2);
}

// The headers lead to a first guess, and the decoder's object type, flags and channels refine it.
// Two output channels alone do not make a mono HE stream stereo: without the parametric stereo
// flag it still counts as one.
TEST(AacOutsideSip, StreamFormFollowsTheDecoder) {
    struct Case {
        const char *name;
        std::vector<uint8_t> header;
        int objectType, flags, channels;
        int codec, receivedChannels;
    } cases[] = {
        {"he_mono_keeps_the_left_channel", {0xFF, 0xF1, 0x58, 0x40}, 5, 0, 2, EncoderAACHE, 1},
        {"parametric_stereo",
         {0xFF, 0xF1, 0x58, 0x40},
         29,
         kAacFlagParametricStereo,
         2,
         EncoderAACHEv2,
         2},
        {"eld_stereo_extension",
         {0x56, 0xE0, 0, 0},
         39,
         kAacFlagMpegSurround,
         2,
         EncoderAACELDv2,
         2},
        {"ld_stereo_stays_stereo", {0x56, 0xE0, 0, 0}, 23, 0, 2, EncoderAACLD, 2},
    };
    for (const auto &c : cases) {
        FakeDecoders fakes;
        // The fake's answers are set before the first packet, since they are read when that packet
        // is decoded.
        Log().aacObjectType = c.objectType;
        Log().aacFlags = c.flags;
        Log().aacChannels = c.channels;
        Decoder d(ProtocolRTP, 48000, 2);
        std::vector<uint8_t> payload = c.header;
        payload.resize(200, 0x22);
        ASSERT_EQ(d.Feed(Rtp(97, 1, payload)), 0);
        ASSERT_EQ(d.Load(), 1024) << c.name;
        EXPECT_EQ(d.h.rx->ReceivedCodec(), c.codec) << c.name;
        EXPECT_EQ(d.h.rx->ReceivedChannels(), c.receivedChannels) << c.name;
        // A first byte of 0x56 marks LOAS; the other headers here start with 0xFF and are ADTS.
        EXPECT_EQ(Log().aacTransport, c.header[0] == 0x56 ? AacTransportLoas : AacTransportAdts);
    }
}

TEST(AacOutsideSip, BitRateAverageReachesTheConfiguration) {
    FakeDecoders fakes;
    Log().aacBitrate = 128000;
    Log().aacObjectType = 2;
    Decoder d(ProtocolRTP, 48000, 2);
    std::vector<uint8_t> payload = {0xFF, 0xF1, 0x4C, 0x80};
    payload.resize(300, 0x22);
    // The reported rate is an average, so it takes a long run of packets at a steady 128000 before
    // the exact value can be expected.
    for (int seq = 0; seq < 400; ++seq) {
        ASSERT_EQ(d.Feed(Rtp(97, seq, payload)), 0);
        d.Load();
    }
    EXPECT_EQ(d.h.config.reqbitrate, 128000);
    Log().aacFrames = -2; // not enough bits: nothing played
    ASSERT_EQ(d.Feed(Rtp(97, 400, payload)), 0);
    EXPECT_EQ(d.Load(), 0);
}

// Each block has its own receiver, while the log belongs to the fakes and is shared by all three.
// Every block checks entries that the others do not touch.
TEST(OpusAndTelephony, HeaderBytesAndLaws) {
    FakeDecoders fakes;
    {
        Decoder d(ProtocolRTP);
        std::vector<uint8_t> payload = {16, 0xFC, 1, 2, 3};
        ASSERT_EQ(d.Feed(Rtp(21, 1, payload)), 0);
        // One packet makes 960 frames, and the output runs at the Opus rate of 48 kHz, so the
        // count is not changed by conversion.
        EXPECT_EQ(d.Load(), 960);
        EXPECT_EQ(Log().opusInitPacket, std::vector<uint8_t>({0xFC, 1, 2, 3}));
        EXPECT_EQ(Log().opusLengths, std::vector<int>{4}); // our header byte removed
        EXPECT_EQ(d.h.config.reqcodec, EncoderOpusAudio);
        EXPECT_EQ(d.h.config.reqbitrate, 64000);
    }
    {
        Decoder d(ProtocolRTP, 16000, 1);
        ASSERT_EQ(d.Feed(Rtp(9, 1, std::vector<uint8_t>(160, 0x10))), 0);
        // G.722 gives two samples for each byte, so 160 bytes are 320 frames at 16 kHz, which is
        // also the output rate chosen here.
        EXPECT_EQ(d.Load(), 320);
        EXPECT_EQ(Log().g722Inits, 1);
        EXPECT_EQ(d.block[0], 0x10 << 16);
    }
    {
        Decoder d(ProtocolRTP, 8000, 1);
        ASSERT_EQ(d.Feed(Rtp(8, 1, std::vector<uint8_t>(160, 0x20))), 0);
        EXPECT_EQ(d.Load(), 160);
        EXPECT_EQ(Log().g711Laws, std::vector<int>{G711LawA});
    }
}

// A far end that changes its codec mid-stream (same SSRC, the sequence goes
// on): the first packet of the new payload type is decoded as that codec,
// without a gap; a payload type the detection does not know (comfort noise,
// DTMF) leaves the stream's decoder as it is.
TEST(PayloadTypeChange, TheNextPacketIsDecodedAsTheNewCodec) {
    FakeDecoders fakes;
    Decoder d(ProtocolRTP, 8000, 1);
    int seq = 1;
    // Sends 160 bytes of one value with the next sequence number. The fill differs between
    // packets, so the first output sample tells which packet was decoded.
    auto send = [&](int pt, uint8_t fill) {
        return d.Feed(Rtp(pt, seq++, std::vector<uint8_t>(160, fill)));
    };
    ASSERT_EQ(send(8, 0x20), 0);
    ASSERT_EQ(d.Load(), 160);
    ASSERT_EQ(send(13, 0x01), 0); // comfort noise between
    // The number of frames is left open here; what counts is that the packets after it still
    // decode as A-law.
    d.Load();
    ASSERT_EQ(send(8, 0x21), 0);
    ASSERT_EQ(d.Load(), 160);
    ASSERT_EQ(send(0, 0x22), 0); // u-law from here
    ASSERT_EQ(d.Load(), 160);
    EXPECT_EQ(d.block[0], 0x22 << 16);
    ASSERT_EQ(send(0, 0x23), 0);
    ASSERT_EQ(d.Load(), 160);
    // One entry for each packet sent, of types 8, 13, 8, 0 and 0. The second A-law entry is the
    // comfort noise, which went through the decoder already open, and the switch falls exactly on
    // the first packet of type 0.
    EXPECT_EQ(Log().g711Laws, (std::vector<int>{G711LawA, G711LawA, G711LawA, G711LawU, G711LawU}));
    EXPECT_EQ(d.h.rx->ReceivedCodec(), EncoderG711U);
    EXPECT_FALSE(d.h.rx->PayloadCheckPending());
    EXPECT_EQ(d.h.rx->Quality().underruns, 0);
}

// The output thread decodes only with the stream's decoder: a packet that
// needs the stream detected again is left to the receive thread, which may
// open a decoder (and allocate).
TEST(PayloadTypeChange, TheOutputThreadLeavesItToTheReceiveThread) {
    FakeDecoders fakes;
    // The harness is used directly and without holding the blocks, because the output side has to
    // run in this test.
    Harness h(ProtocolRTP, 100, 8000, 1);
    int seq = 1;
    auto send = [&](int pt) { return h.Feed(Rtp(pt, seq++, std::vector<uint8_t>(160, 0x20))); };
    // Feeds A-law until the receiver has enough to play. The limit on seq keeps a receiver that
    // never gets ready from looping for good.
    while (!h.rx->PlayoutReady() && seq < 100) {
        ASSERT_EQ(send(8), 0);
    }
    h.keepBlocks = true; // the output still plays its blocks
    h.Fetch();
    // The only packet of another type, queued behind the A-law packets that are still stored.
    ASSERT_EQ(send(0), 0);
    // What the output decodes itself: the packets of the stream's type.
    int decoded = 0;
    // Returns true while a packet of the open codec could be decoded. The count of 20 only guards
    // against a loop that never ends.
    while (h.rx->DecodeOnDemand() && decoded < 20) {
        ++decoded;
    }
    EXPECT_GT(decoded, 0);
    const size_t lawsBefore = Log().g711Laws.size();
    // Asking again must change nothing: the packet stays stored, no decoder runs and the codec is
    // still A-law.
    EXPECT_FALSE(h.rx->DecodeOnDemand());
    EXPECT_EQ(h.rx->StoredPackets(), 1) << "the packet stays for the receive thread";
    EXPECT_EQ(Log().g711Laws.size(), lawsBefore);
    EXPECT_EQ(h.rx->ReceivedCodec(), EncoderG711A);
    // The blocks held back so far are handed back before the output is allowed to play on.
    for (WavBuf *b : h.kept) {
        LoadUnprepare(b);
    }
    h.keepBlocks = false;
    h.Fetch(); // plays what the output decoded
    h.Fetch(); // the receive side's top-up
    EXPECT_EQ(h.rx->ReceivedCodec(), EncoderG711U);
    EXPECT_EQ(Log().g711Laws.back(), G711LawU);
}

// The payload must be cut to whole frames behind the header byte. For vada_mono, 3 * 21 + 5 = 68
// bytes follow it; 63 go to the decoder and give 3 * 32 = 96 frames.
TEST(Vada, WholeFramesAfterTheHeaderByte) {
    struct Case {
        const char *name;
        int protocol;
        int payloadType;
        std::vector<uint8_t> head; // header byte or nothing
        int frameBytes, framesPerPacket, channels;
        int32_t firstSample;
        int outrate;
    } cases[] = {
        {"vada_mono", 32, 22, {0x08}, 21, 3, 1, 100 << 16, 48000},
        {"vada24_stereo", 32, 22, {0x49}, 45, 2, 2, 0x7FFF0000, 48000},
        {"vada_over_sip_no_header", 34, 97, {}, 41, 4, 2, 100 << 16, 48000},
        {"vada_s_at_9600", 32, 22, {0x0A}, 64, 2, 1, -100 * 65536, 9600},
    };
    for (const auto &c : cases) {
        FakeDecoders fakes;
        // The output has the channel count and the rate of the stream, so frame counts and first
        // samples can be compared directly.
        Decoder d(c.protocol, c.outrate, c.channels);
        d.h.sip.Set(97, "VADA", 48000, 2);
        std::vector<uint8_t> payload = c.head;
        // Five bytes are fewer than the smallest frame of 21, so they can never form one and must
        // be left out.
        payload.insert(payload.end(), static_cast<size_t>(c.frameBytes * c.framesPerPacket + 5),
                       0x01); // five stray bytes
        ASSERT_EQ(d.Feed(Rtp(c.payloadType, 1, payload)), 0) << c.name;
        // A speech frame holds 96 samples, the other frame sizes 32 a channel.
        const int blockSamples = c.frameBytes == kVadaSpeechFrameBytes ? 96 : 32;
        EXPECT_EQ(d.Load(), c.framesPerPacket * blockSamples) << c.name;
        EXPECT_EQ(Log().vadaCounts, std::vector<int>{c.frameBytes * c.framesPerPacket}) << c.name;
        EXPECT_EQ(d.block[0], c.firstSample) << c.name;
    }
}

TEST(Bounds, EveryDecodeFitsTheLastBlockTheConverterAndThePlayoutBlock) {
    // 1017 samples of 8 kHz L16 become about 24400 frames at 192 kHz: more
    // than a two-channel playout block holds.
    Decoder d(ProtocolSIP, 192000, 2);
    // Going from 8 to 192 kHz multiplies each packet by 24: 1017 samples become 24408 frames, or
    // 48816 values in stereo. The load has to stop at the size of the block instead of writing
    // them all.
    d.h.sip.Set(97, "L16", 8000, 1);
    for (int seq = 0; seq < 20; ++seq) {
        std::vector<uint8_t> p = L16(1017, seq);
        p.push_back(0); // 2035 bytes: an odd byte is not a sample
        ASSERT_EQ(d.Feed(Rtp(97, seq, p)), 0);
        const int frames = d.Load();
        ASSERT_GT(frames, 0);
        // Twenty packets in a row also cover what is carried over from one load to the next, which
        // must not push a later block past its end.
        ASSERT_LE(frames * 2, kWavBufSamples);
    }
    // A stream at the output rate: the last block bounds the decode.
    Decoder direct(ProtocolSIP, 48000, 2);
    direct.h.sip.Set(97, "L16", 48000, 2);
    ASSERT_EQ(direct.Feed(Rtp(97, 1, L16(1000))), 0);
    // L16 counts samples over both channels, so 1000 of them are 500 stereo frames.
    EXPECT_EQ(direct.Load(), 500);
}

} // namespace

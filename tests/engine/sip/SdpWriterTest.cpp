// Our SDP text per codec and per session option, against texts written out
// by hand from what the studio codecs expect.
#include "engine/base/EngineTypes.h"
#include "engine/sip/SdpNegotiation.h"
#include "tests/engine/sip/SdpTestRecords.h"
#include "engine/base/initlive.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test fills a configuration, has SdpNegotiation write SDP from it, and compares the text as
// a whole or looks for one piece of it. Writer holds the two together: the negotiation works from
// a pointer to the record, so a test may change settings after construction and before it asks for
// text. Audio() gives one media description, while GetSDP() builds the whole session from the
// record and an SdpLocalSession. The negotiation remembers the payload number it wrote, so cases
// that must not influence one another take a new Writer.
struct Writer {
    initlive config{};
    // Declared after config because members are built in this order and the negotiation is handed
    // the record's address.
    SdpNegotiation sdp{&config};

    Writer() {
        config.encoder = EncoderG722;
        config.netrate = 48000;
        config.channels = 1;
        config.bitrate = 64000;
        // At 48000 Hz this is a 10 ms frame (480 / 48000), which the Opus rows show as a=ptime:10.
        config.framesize = 480;
        // With 31 the L16 rows carry no a=ptime line; edition 15 is tried separately below.
        config.oemtype = 31;
        config.jitter = 100;
    }

    // Takes its arguments in the order of the case table, type first. GetAudioSDP wants the rate
    // before the type and the bitrate before the channels, and as these are all ints a swap would
    // compile without a word. The port is fixed at the 5004 of the expected texts.
    std::string Audio(int type, int rate, int channels, int bitrate, bool clearMode = false) {
        std::string text;
        sdp.GetAudioSDP(&text, 5004, rate, type, bitrate, channels, clearMode);
        return text;
    }
};


// Builds the expected text for the AAC rows that differ only in numbers. The bitrate goes in
// twice, as b=TIAS and at the end of the fmtp line, and the payload number three times. Spaces
// after the semicolons count, since the comparison is exact; AAC-ELD spaces its line differently
// and so is written out in its own test.
std::string Aac(int pt, int bitrate, int rate, int ch, int profile, const char *config,
                int duration) {
    const std::string p = std::to_string(pt);
    return "m=audio 5004 RTP/AVP " + p + "\r\nb=TIAS:" + std::to_string(bitrate) +
           "\r\na=rtpmap:" + p + " mpeg4-generic/" + std::to_string(rate) + "/" +
           std::to_string(ch) + "\r\na=fmtp:" + p +
           " streamtype=5; profile-level-id=" + std::to_string(profile) + "; config=" + config +
           "; mode=AAC-hbr; sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=" +
           std::to_string(duration) + "; bitrate=" + std::to_string(bitrate) + "\r\n";
}

TEST(SdpWriter, AudioDescriptionPerCodec) {
    struct Case {
        int type;
        int rate;
        int channels;
        int bitrate;
        std::string expected;
    };
    // The rate in a=rtpmap is not always the rate passed in: G.722 runs at 16000 but is announced
    // as 8000, Layer II as 90000, and Opus as 48000/2 even for one channel, where sprop-stereo=0
    // tells the mono. L16 has the fixed numbers 10 and 11 at 44100 Hz, for stereo and mono; at
    // 48000 it takes 97 like the other codecs without a fixed number, except Opus, which takes 96.
    // Only the AAC rows carry b=TIAS.
    const Case cases[] = {
        {EncoderMP2, 48000, 1, 64000,
         "m=audio 5004 RTP/AVP 14\r\na=rtpmap:14 MPA/90000\r\na=fmtp:14 layer=2; "
         "samplerate=48000; bitrate=64000; mode=single_channel\r\n"},
        {EncoderMP2, 48000, 2, 256000,
         "m=audio 5004 RTP/AVP 14\r\na=rtpmap:14 MPA/90000\r\na=fmtp:14 layer=2; "
         "samplerate=48000; bitrate=256000; mode=stereo\r\n"},
        {EncoderAACLC, 48000, 2, 128000, Aac(97, 128000, 48000, 2, 41, "1190", 1024)},
        {EncoderAACLC, 48000, 1, 64000, Aac(97, 64000, 48000, 1, 41, "1188", 1024)},
        {EncoderAACLC, 44100, 1, 64000, Aac(97, 64000, 44100, 1, 41, "1208", 1024)},
        {EncoderAACLC, 44100, 2, 96000, Aac(97, 96000, 44100, 2, 41, "1210", 1024)},
        {EncoderAACLC, 32000, 1, 48000, Aac(97, 48000, 32000, 1, 41, "1288", 1024)},
        {EncoderAACLC, 32000, 2, 64000, Aac(97, 64000, 32000, 2, 41, "1290", 1024)},
        {EncoderAACLC, 22050, 1, 32000, Aac(97, 32000, 22050, 1, 41, "", 1024)},
        {EncoderAACHE, 48000, 1, 32000, Aac(97, 32000, 48000, 1, 44, "2B098800", 2048)},
        {EncoderAACHE, 48000, 2, 48000, Aac(97, 48000, 48000, 2, 44, "2B118800", 2048)},
        {EncoderAACHE, 44100, 1, 32000, Aac(97, 32000, 44100, 1, 44, "2B8A0800", 2048)},
        {EncoderAACHE, 44100, 2, 48000, Aac(97, 48000, 44100, 2, 44, "2B920800", 2048)},
        {EncoderAACHE, 32000, 1, 24000, Aac(97, 24000, 32000, 1, 44, "2C0A8800", 2048)},
        {EncoderAACHE, 32000, 2, 32000, Aac(97, 32000, 32000, 2, 44, "2C128800", 2048)},
        {EncoderAACHEv2, 48000, 2, 32000, Aac(97, 32000, 48000, 2, 44, "EB098800", 2048)},
        {EncoderAACHEv2, 44100, 2, 32000, Aac(97, 32000, 44100, 2, 44, "EB8A0800", 2048)},
        {EncoderAACHEv2, 32000, 2, 24000, Aac(97, 24000, 32000, 2, 44, "EC0A8800", 2048)},
        {EncoderAACLD, 48000, 2, 128000,
         "m=audio 5004 RTP/AVP 97\r\nb=TIAS:128000\r\na=rtpmap:97 mpeg4-generic/48000/2\r\n"
         "a=fmtp:97 streamtype=5; profile-level-id=25; config=B99500; mode=AAC-hbr; "
         "sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=480; "
         "bitrate=128000\r\n"},
        {EncoderG711A, 8000, 1, 64000, "m=audio 5004 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\n"},
        {EncoderG711U, 8000, 1, 64000, "m=audio 5004 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n"},
        {EncoderG722, 16000, 1, 64000, "m=audio 5004 RTP/AVP 9\r\na=rtpmap:9 G722/8000\r\n"},
        {EncoderL16, 44100, 2, 0, "m=audio 5004 RTP/AVP 10\r\na=rtpmap:10 L16/44100/2\r\n"},
        {EncoderL16, 44100, 1, 0, "m=audio 5004 RTP/AVP 11\r\na=rtpmap:11 L16/44100/1\r\n"},
        {EncoderL16, 48000, 2, 0, "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L16/48000/2\r\n"},
        {EncoderL16, 48000, 1, 0, "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L16/48000/1\r\n"},
        {EncoderL24, 48000, 2, 0, "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L24/48000/2\r\n"},
        {EncoderL24, 48000, 1, 0, "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L24/48000/1\r\n"},
        {EncoderVADA, 48000, 1, 96000,
         "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 VADA/48000/1\r\na=fmtp:97 bitrate=96000\r\n"},
        {EncoderVADA24, 48000, 2, 192000,
         "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 VADA24/48000/2\r\na=fmtp:97 bitrate=192000\r\n"},
        {EncoderVADAS, 32000, 2, 128000,
         "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 DURAZ/32000/2\r\na=fmtp:97 bitrate=128000\r\n"},
        {EncoderOpusLowDelay, 48000, 1, 64000,
         "m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 OPUS/48000/2\r\na=fmtp:96 cbr=0; "
         "useinbandfec=0; sprop-stereo=0; maxaveragebitrate=64000\r\na=ptime:10\r\n"},
        {EncoderOpusVoice, 48000, 2, 32000,
         "m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 OPUS/48000/2\r\na=fmtp:96 cbr=0; "
         "useinbandfec=0; sprop-stereo=0; maxaveragebitrate=32000\r\na=ptime:10\r\n"},
        {EncoderOpusAudio, 48000, 2, 128000,
         "m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 OPUS/48000/2\r\na=fmtp:96 cbr=0; "
         "useinbandfec=0; stereo=1; sprop-stereo=1; maxaveragebitrate=128000\r\na=ptime:10\r\n"},
        {EncoderOpusAudio, 48000, 1, 64000,
         "m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 OPUS/48000/2\r\na=fmtp:96 cbr=0; "
         "useinbandfec=0; stereo=0; sprop-stereo=0; maxaveragebitrate=64000\r\na=ptime:10\r\n"},
    };
    for (const Case &c : cases) {
        // A new Writer per row: with a shared one, the first row's payload 14 would count as
        // agreed and turn up in the rows after it.
        Writer w;
        EXPECT_EQ(w.Audio(c.type, c.rate, c.channels, c.bitrate), c.expected)
            << "type " << c.type << " " << c.rate << "/" << c.channels;
    }
}

TEST(SdpWriter, CodecDetailsFromTheConfiguration) {
    {
        Writer w; // ELD offers the encoder's own config text, with its own spacing
        w.config.aacconfig = "F8F0212C00BC00";
        EXPECT_EQ(w.Audio(EncoderAACELD, 48000, 2, 96000),
                  "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 "
                  "mpeg4-generic/48000/2\r\na=fmtp:97 streamtype=5; profile-level-id=25; "
                  "config=F8F0212C00BC00;mode=AAC-hbr; sizeLength=13; "
                  "indexLength=3;indexDeltaLength=3; constantDuration=480; bitrate=96000\r\n");
        // Searches for the profile alone, as the rest of the line is covered by the exact
        // comparison above.
        EXPECT_NE(w.Audio(EncoderAACELDv2, 48000, 1, 64000).find("profile-level-id=24; "),
                  std::string::npos);
    }
    {
        Writer w; // Opus CBR and a packet time from the frame length
        w.config.opuscbr = 1;
        // 960 frames at 48000 Hz last 20 ms, hence a=ptime:20 instead of the 10 that 480 frames
        // give.
        w.config.framesize = 960;
        EXPECT_NE(w.Audio(EncoderOpusAudio, 48000, 2, 96000).find("cbr=1; "), std::string::npos);
        EXPECT_NE(w.Audio(EncoderOpusAudio, 48000, 2, 96000).find("a=ptime:20\r\n"),
                  std::string::npos);
        // The packet time must not hang on a netrate being set: with zero here, 960 frames still
        // come out as 20 ms.
        w.config.netrate = 0;
        EXPECT_NE(w.Audio(EncoderOpusAudio, 48000, 2, 96000).find("a=ptime:20\r\n"),
                  std::string::npos);
    }
    {
        Writer w; // the first OEM edition packs L16 in 4 ms packets
        w.config.oemtype = 15;
        EXPECT_EQ(w.Audio(EncoderL16, 48000, 1, 0),
                  "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L16/48000/1\r\na=ptime:4\r\n");
    }
    {
        Writer w; // a payload number already agreed is kept
        // Called for its effect only: the Opus description leaves 96 as the send payload.
        w.Audio(EncoderOpusAudio, 48000, 2, 64000);
        EXPECT_EQ(w.sdp.SendPayload(), 96);
        // On a new Writer AAC-LC would take 97, so finding 96 here shows that the earlier number
        // won over the codec's own choice.
        EXPECT_NE(w.Audio(EncoderAACLC, 48000, 2, 128000).find("RTP/AVP 96\r\n"),
                  std::string::npos);
    }
}

// The codec table has a single AAC-LD row, 48000 Hz stereo, so the other rates, mono and the
// 512-sample frame are checked on the function itself. Its arguments are rate, channels and frame
// length.
TEST(SdpWriter, AacLdConfigs) {
    EXPECT_EQ(SdpAacLdConfig(48000, 2, 480), "B99500");
    EXPECT_EQ(SdpAacLdConfig(48000, 1, 480), "B98D00");
    EXPECT_EQ(SdpAacLdConfig(44100, 1, 512), "BA0900");
    EXPECT_EQ(SdpAacLdConfig(32000, 2, 512), "BA9100");
    EXPECT_EQ(SdpAacLdConfig(96000, 2, 480), "B81500");
    EXPECT_EQ(SdpAacLdConfig(16000, 2, 480), "B99500"); // other rates count as 48000
}

TEST(SdpWriter, ClearModeAndUnknownTypes) {
    Writer w;
    // Clear mode overrides the codec: G.722 would give payload 9 and its own rtpmap, but the text
    // names only clearmode on 96.
    EXPECT_EQ(w.Audio(EncoderG722, 16000, 1, 64000, true),
              "m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 clearmode/8000\r\n");
    // The clear mode number is stored like a codec's, so it would hold for later descriptions from
    // this Writer.
    EXPECT_EQ(w.sdp.SendPayload(), 96);

    // The casts give the list a single element type; enumerators mixed with the int 99 would not
    // compile here.
    for (int type : {int(EncoderAACLDOld), int(EncoderHQSBR), int(EncoderFLAC),
                     int(EncoderFollowCaller), int(EncoderNoEncoding), 99}) {
        // Must be new each time: w already holds 96, and the check below relies on the untouched
        // value -1. A type without a description therefore writes nothing and claims no payload
        // number.
        Writer u;
        EXPECT_EQ(u.Audio(type, 48000, 2, 64000), "") << type;
        EXPECT_EQ(u.sdp.SendPayload(), -1) << type;
    }
}

TEST(SdpWriter, WholeSessionDescriptions) {
    struct Case {
        const char *what;
        int directionMode;
        // Two values in one word: the low 16 bits are the minimum in ms, the high 16 bits the span
        // above it. A zero span means a fixed buffer.
        uint32_t jitter;
        int ebuacip;
        // Both this and ebuacip must be set before the jitter lines appear; the rows switch off
        // one at a time.
        bool withJitterLines;
        // Replaces the generated jitter lines rather than adding to them: in its row the
        // a=ebuacip:jb line is gone as well, and only the station's text follows the direction.
        const char *sdpextra;
        std::string expected;
    };
    const std::string g722 = "m=audio 5004 RTP/AVP 9\r\na=rtpmap:9 G722/8000\r\n";
    const std::string pcma = "m=audio 5004 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\n";
    // Mode 0 splits the call into two media descriptions on the same port, our codec as a=sendonly
    // and the requested one as a=recvonly. In the auto row the jitter word holds 40 low and 160
    // high, so the range reads 40-200, the upper end being 40 + 160.
    const Case cases[] = {
        {"plain offer", 2, 100, 0, true, nullptr, kHead + g722 + "a=sendrecv\r\n"},
        {"mode 1 is sendrecv too", 1, 100, 0, true, nullptr, kHead + g722 + "a=sendrecv\r\n"},
        {"mode 0: send-only and receive-only", 0, 100, 0, false, nullptr,
         kHead + g722 + "a=sendonly\r\n" + pcma + "a=recvonly\r\n"},
        {"fixed jitter", 2, 80, 1, true, nullptr,
         kHead + g722 + "a=sendrecv\r\na=ebuacip:jb 0\r\na=ebuacip:jbdef 0 fixed 80\r\n"},
        {"auto jitter", 2, (160u << 16) | 40u, 1, true, nullptr,
         kHead + g722 + "a=sendrecv\r\na=ebuacip:jb 0\r\na=ebuacip:jbdef 0 auto 40-200\r\n"},
        {"no jitter lines in an answer", 2, 80, 1, false, nullptr, kHead + g722 + "a=sendrecv\r\n"},
        {"no jitter lines unless enabled", 2, 80, 0, true, nullptr,
         kHead + g722 + "a=sendrecv\r\n"},
        {"station text instead", 2, 80, 1, true, "a=ebuacip:jbdef 0 fixed 250\r\n",
         kHead + g722 + "a=sendrecv\r\na=ebuacip:jbdef 0 fixed 250\r\n"},
    };
    for (const Case &c : cases) {
        Writer w;
        w.config.jitter = c.jitter;
        w.config.ebuacip = c.ebuacip;
        w.config.sdpextra = c.sdpextra;
        // Set for every row though only mode 0 shows it, which also proves that modes 1 and 2
        // leave the requested codec out.
        w.config.reqcodec = EncoderG711A;
        w.config.reqrate = 8000;
        w.config.reqchannels = 1;
        SdpLocalSession local = Local();
        local.directionMode = c.directionMode;
        EXPECT_EQ(w.sdp.GetSDP(local, c.withJitterLines), c.expected) << c.what;
    }
}

TEST(SdpWriter, SessionDetails) {
    Writer w;
    SdpLocalSession local = Local();
    // An empty user is written as "-", because the o= line needs something in that place.
    local.user = "";
    local.address = "2001:db8::10";
    const std::string head = "v=0\r\no=- 42 0 IN IP6 2001:db8::10\r\ns=OrviLive/test\r\n"
                             "c=IN IP6 2001:db8::10\r\nt=0 0\r\nm=audio";
    // Compares only the first head.size() characters, up to m=audio, since the media part is not
    // the point here. The IPv6 address must switch both o= and c= to IP6.
    EXPECT_EQ(w.sdp.GetSDP(local, false).compare(0, head.size(), head), 0);

    local = Local();
    // Longer than the 127 characters the o= line takes.
    local.user = std::string(200, 'u');
    const std::string text = w.sdp.GetSDP(local, false);
    // The match begins at 3, right after "v=0". With "o=" before the name and " 42 " after it,
    // exactly 127 letters fit, so neither a longer name nor a dropped session number would pass.
    EXPECT_EQ(text.find("\r\no=" + std::string(127, 'u') + " 42 "), 3u);

    Writer video;
    // Holds no direction line of its own; the writer adds a=sendonly after it.
    video.config.videosdp = "m=video 5006 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n";
    // kHead is a plain pointer and cannot be added to a literal, so the second part is made a
    // std::string first.
    EXPECT_EQ(video.sdp.GetSDP(Local(), false),
              kHead + std::string("m=audio 5004 RTP/AVP 9\r\na=rtpmap:9 G722/8000\r\n"
                                  "a=sendrecv\r\nm=video 5006 RTP/AVP 96\r\n"
                                  "a=rtpmap:96 H264/90000\r\na=sendonly\r\n"));

    Writer clear;
    local = Local();
    // The same switch as Audio()'s last argument, reached here through the session; the direction
    // line still follows.
    local.clearMode = true;
    EXPECT_EQ(clear.sdp.GetSDP(local, false),
              kHead + std::string("m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 clearmode/8000\r\n"
                                  "a=sendrecv\r\n"));
}

} // namespace

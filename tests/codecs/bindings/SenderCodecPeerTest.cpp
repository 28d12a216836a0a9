// The sender with our codecs, heard by an outside program: ffmpeg receives
// a 1 kHz tone over RTP on 127.0.0.1 through an SDP file, writes it to WAV,
// and sox measures what came out.
#include "codecs/bindings/SenderCodecBindings.h"
#include "engine/base/EngineTypes.h"
#include "tests/engine/send/SenderTestKit.h"
#include "tests/support/FfmpegRtpReceiver.h"
#include "tests/support/FreePort.h"
#include "tests/support/LoopbackUdpSender.h"
#include "tests/support/SoxStat.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace {

using namespace sendertest;

constexpr double kToneHz = 1000;
constexpr int kRateHz = 48000;
constexpr double kSeconds = 3.0;
// Faster than real time: ffmpeg reads the stream by its RTP timestamps.
constexpr double kPace = 4.0;
// The tone's RMS level: -6 dBFS peak.
const double kToneRms = 0.5 / std::sqrt(2.0);
// What the decoders' start (and Layer II's priming frame) may hide.
constexpr double kSkipSeconds = 0.3;

std::unique_ptr<testsupport::LoopbackUdpSender> toFfmpeg;
int packetsSent = 0;

int SendToFfmpeg(const unsigned char *data, int length) {
    ++packetsSent;
    return toFfmpeg != nullptr ? toFfmpeg->Send(data, length) : -1;
}

// ffmpeg's lines but the one it ends with once the stream has stopped.
std::string ErrorLines(const std::string &log) {
    std::istringstream in(log);
    std::string line, errors;
    while (std::getline(in, line)) {
        if (line.find("Connection timed out") == std::string::npos) {
            errors += line + "\n";
        }
    }
    return errors;
}

struct PeerCase {
    const char *name;
    int encoder;
    int protocol;
    int channels;
    int bitrate;
    int sipPayloadType; // the negotiated type over SIP, -1 otherwise
    const char *formats;
    const char *attributes;
    double gainDb; // of the codec's path: the G.711 decimator passes 0.954
};
void PrintTo(const PeerCase &c, std::ostream *os) { *os << c.name; }

class SenderCodecPeerTest : public SenderFixture, public ::testing::WithParamInterface<PeerCase> {
  protected:
    void SetUp() override {
        SenderFixture::SetUp();
        RegisterSenderCodecs();
        packetsSent = 0;
    }
    void TearDown() override {
        toFfmpeg.reset();
        SenderFixture::TearDown();
    }
};

TEST_P(SenderCodecPeerTest, FfmpegDecodesTheToneFromOurRtp) {
    const PeerCase &c = GetParam();
    const int port = testsupport::FreeRtpPortPair();
    toFfmpeg = std::make_unique<testsupport::LoopbackUdpSender>(port);
    ASSERT_TRUE(toFfmpeg->Ok());
    sip.payloadType = c.sipPayloadType;
    sender->setSipEndpoint(&sip);
    initlive start = MakeConfig(c.encoder, c.protocol, c.channels, kRateHz, kRateHz);
    start.bitrate = c.bitrate;
    start.sendfunc = &SendToFfmpeg;
    Start(start);

    testsupport::TempDir dir;
    const std::string sdp = dir.File("stream.sdp");
    const std::string wav = dir.File("tone.wav");
    testsupport::WriteFile(sdp, testsupport::AudioSdp(port, c.formats, c.attributes));
    testsupport::FfmpegRtpReceiver ffmpeg(sdp, port, wav);
    std::string error;
    ASSERT_TRUE(ffmpeg.Start(&error)) << error;
    FeedTone(*sender, config, kRateHz, kToneHz, kSeconds, kPace);
    ASSERT_EQ(ffmpeg.Finish(), 0) << ffmpeg.Log();
    EXPECT_EQ(ErrorLines(ffmpeg.Log()), "");
    ASSERT_GT(packetsSent, 0);

    const double expectedRms = kToneRms * std::pow(10.0, c.gainDb / 20);
    for (int channel = 1; channel <= c.channels; ++channel) {
        SCOPED_TRACE(channel);
        testsupport::SoxStat stat;
        ASSERT_TRUE(testsupport::RunSoxChannelStat(wav, channel, &stat, &error, kSkipSeconds))
            << error;
        EXPECT_NEAR(stat.Get("Rough   frequency"), kToneHz, 3);
        EXPECT_NEAR(20 * std::log10(stat.Get("RMS     amplitude") / expectedRms), 0.0, 1.0);
        // Nothing lost, nothing added: all the audio we sent.
        EXPECT_NEAR(stat.Get("Length (seconds)") + kSkipSeconds, kSeconds, 0.15);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, SenderCodecPeerTest,
    ::testing::Values(PeerCase{"PCMA", EncoderG711A, ProtocolRTP, 1, 64000, -1, "8", "", -0.41},
                      PeerCase{"PCMU", EncoderG711U, ProtocolRTP, 1, 64000, -1, "0", "", -0.41},
                      PeerCase{"G722", EncoderG722, ProtocolRTP, 1, 64000, -1, "9", "", 0.0},
                      PeerCase{"MP2", EncoderMP2, ProtocolRTP, 2, 128000, -1, "14", "", 0.0},
                      PeerCase{"OpusOverSip", EncoderOpusAudio, ProtocolSIP, 2, 64000, 111, "111",
                               "a=rtpmap:111 opus/48000/2\r\n", 0.0},
                      PeerCase{
                          "AacLcOverSip", EncoderAACLC, ProtocolSIP, 2, 128000, 96, "96",
                          "a=rtpmap:96 mpeg4-generic/48000/2\r\n"
                          "a=fmtp:96 streamtype=5;profile-level-id=15;mode=AAC-hbr;config=1190;"
                          "sizelength=13;indexlength=3;indexdeltalength=3\r\n",
                          0.0}),
    [](const ::testing::TestParamInfo<PeerCase> &info) { return std::string(info.param.name); });

} // namespace

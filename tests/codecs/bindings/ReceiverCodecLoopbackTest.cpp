// Our sender and our receiver joined by UDP on 127.0.0.1, plain RTP, with our
// codecs registered on both sides: a 1 kHz tone at -6 dBFS goes through every
// codec the receiver decodes and comes out of a 48 kHz stereo output at its
// frequency and level, without gaps, with the codec and channels the
// receiver's detection names. The sender is fed and the receiver's clock and
// output are driven in simulated time, so each case takes far less than the
// audio it carries.
#include "engine/base/EngineTypes.h"
#include "tests/codecs/bindings/ReceiverLoopbackKit.h"
#include "tests/codecs/bindings/SenderWithOurCodecs.h"
#include "tests/support/FreePort.h"
#include "tests/support/LoopbackUdpSender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

namespace {

using namespace sendertest;

constexpr double kToneHz = 1000;
constexpr double kToneSeconds = 2.5;
// Played after the tone stopped, for what the jitter buffer still holds.
constexpr double kTailSeconds = 0.5;
// Measured from one second after the tone arrived.
constexpr int kMeasuredFrames = 6 * rxloop::kOutputRateHz / 5; // 1.2 s
// The tone's RMS level: -6 dBFS peak.
const double kToneRmsDbfs = 20 * std::log10(0.5 / std::sqrt(2.0));

std::unique_ptr<testsupport::LoopbackUdpSender> toReceiver;
int packetsSent = 0;

int SendToReceiver(const unsigned char *data, int length) {
    ++packetsSent;
    return toReceiver != nullptr ? toReceiver->Send(data, length) : -1;
}

struct LoopCase {
    const char *name;
    int encoder;
    int channels; // sent
    int bitrate;
    int detectedCodec;
    int detectedChannels;
    double gainDb; // of the sender's decimator for the codec, at 1 kHz
};
void PrintTo(const LoopCase &c, std::ostream *os) { *os << c.name; }

class ReceiverCodecLoopbackTest : public codectest::SenderWithOurCodecs,
                                  public ::testing::WithParamInterface<LoopCase> {
  protected:
    void SetUp() override {
        SenderWithOurCodecs::SetUp();
        packetsSent = 0;
    }
    void TearDown() override {
        toReceiver.reset();
        SenderWithOurCodecs::TearDown();
    }
};

TEST_P(ReceiverCodecLoopbackTest, ToneCrossesWithItsFrequencyLevelAndCodec) {
    const LoopCase &c = GetParam();
    const int port = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
    rxloop::LoopbackReceiver receiver(port);
    ASSERT_TRUE(receiver.Ok());
    toReceiver = std::make_unique<testsupport::LoopbackUdpSender>(port);
    ASSERT_TRUE(toReceiver->Ok());

    initlive start = MakeConfig(c.encoder, ProtocolRTP, c.channels, rxloop::kOutputRateHz,
                                rxloop::kOutputRateHz);
    start.bitrate = c.bitrate;
    start.sendfunc = &SendToReceiver;
    Start(start);
    const int frameFrames = config.framesize;
    ASSERT_GT(frameFrames, 0);

    // Device time in output frames: the sender gets each frame once its
    // audio has been captured, the output plays one device block per step.
    const int64_t toneFrames = static_cast<int64_t>(kToneSeconds * rxloop::kOutputRateHz);
    const int64_t endFrames =
        toneFrames + static_cast<int64_t>(kTailSeconds * rxloop::kOutputRateHz);
    int64_t fed = 0;
    int underrunsWhileSending = -1;
    for (int64_t now = rxloop::kDeviceBlockFrames; now <= endFrames;
         now += rxloop::kDeviceBlockFrames) {
        receiver.AdvanceTo(now);
        while (fed + frameFrames <= now && fed + frameFrames <= toneFrames) {
            std::vector<int32_t> block = ToneBlock(static_cast<long>(fed), frameFrames,
                                                   config.channels, rxloop::kOutputRateHz, kToneHz);
            sender->ReceiveAudio(block.data());
            fed += frameFrames;
            ASSERT_EQ(receiver.Drain(packetsSent), packetsSent) << "datagrams lost on loopback";
        }
        receiver.PlayBlock();
        if (fed + frameFrames > toneFrames && underrunsWhileSending < 0) {
            underrunsWhileSending = receiver.UnderrunsAfterStart(); // the rest plays dry
        }
    }
    ASSERT_GT(packetsSent, 0);

    EXPECT_EQ(receiver.Receiver().ReceivedCodec(), c.detectedCodec);
    EXPECT_EQ(receiver.Receiver().ReceivedChannels(), c.detectedChannels);
    EXPECT_EQ(underrunsWhileSending, 0) << "the output ran dry while the tone was sent";

    const auto measures = rxloop::ExpectSteadyTone(receiver.Played(), kMeasuredFrames, kToneHz,
                                                   kToneRmsDbfs + c.gainDb);
    for (size_t channel = 0; channel < measures.size(); ++channel) {
        std::printf("%s channel %zu: %.0f Hz, %+.2f dB against the tone sent\n", c.name, channel,
                    measures[channel].frequencyHz, measures[channel].rmsDbfs - kToneRmsDbfs);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, ReceiverCodecLoopbackTest,
    ::testing::Values(LoopCase{"PCMA", EncoderG711A, 1, 64000, EncoderG711A, 1, -0.41},
                      LoopCase{"PCMU", EncoderG711U, 1, 64000, EncoderG711U, 1, -0.41},
                      LoopCase{"G722", EncoderG722, 1, 64000, EncoderG722, 1, 0.0},
                      LoopCase{"VadaMono", EncoderVADA, 1, 0, EncoderVADA, 1, 0.0},
                      LoopCase{"VadaStereo", EncoderVADA, 2, 0, EncoderVADA, 2, 0.0},
                      LoopCase{"Vada24Mono", EncoderVADA24, 1, 0, EncoderVADA24, 1, 0.0},
                      LoopCase{"Vada24Stereo", EncoderVADA24, 2, 0, EncoderVADA24, 2, 0.0},
                      // The VADA-s decimator's 27 taps pass 1 kHz at -0.87 dB.
                      LoopCase{"VadaSpeech", EncoderVADAS, 1, 0, EncoderVADAS, 1, -0.87},
                      LoopCase{"AacLc", EncoderAACLC, 2, 128000, EncoderAACLC, 2, 0.0},
                      LoopCase{"AacHe", EncoderAACHE, 2, 64000, EncoderAACHE, 2, 0.0},
                      LoopCase{"AacHeV2", EncoderAACHEv2, 2, 32000, EncoderAACHEv2, 2, 0.0},
                      LoopCase{"AacLdMono", EncoderAACLD, 1, 64000, EncoderAACLD, 1, 0.0},
                      LoopCase{"AacLdStereo", EncoderAACLD, 2, 128000, EncoderAACLD, 2, 0.0},
                      LoopCase{"AacEld", EncoderAACELD, 1, 64000, EncoderAACELD, 1, 0.0},
                      LoopCase{"AacEldV2", EncoderAACELDv2, 2, 48000, EncoderAACELDv2, 2, 0.0},
                      // Our Opus payload type names no mode: every Opus stream is detected
                      // as type 20, with the decoder's channels.
                      LoopCase{"OpusLowDelay", EncoderOpusLowDelay, 1, 32000, EncoderOpusAudio, 1,
                               0.0},
                      LoopCase{"OpusVoice", EncoderOpusVoice, 1, 24000, EncoderOpusAudio, 1, 0.0},
                      LoopCase{"OpusAudio", EncoderOpusAudio, 2, 64000, EncoderOpusAudio, 2, 0.0},
                      LoopCase{"Mp2", EncoderMP2, 2, 128000, EncoderMP2, 2, 0.0}),
    [](const ::testing::TestParamInfo<LoopCase> &info) { return std::string(info.param.name); });

} // namespace

// An outside sender into our receiver: ffmpeg sends a 1 kHz tone over plain
// RTP to 127.0.0.1 in G.711 A-law, mu-law and G.722, in real time. The test
// takes the datagrams as they arrive and then plays them through the
// receiver at their arrival times on its injected clock; sox measures what
// the receiver's output played.
#include "codecs/bindings/ReceiverCodecBindings.h"
#include "engine/base/EngineTypes.h"
#include "tests/codecs/bindings/ReceiverLoopbackKit.h"
#include "tests/support/FreePort.h"
#include "tests/support/PeerProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double kToneHz = 1000;
constexpr int kToneSeconds = 3;
// ffmpeg's sine source: peak 1/8 of full scale.
const double kToneRmsDbfs = 20 * std::log10(0.125 / std::sqrt(2.0));
constexpr int kMeasuredFrames = rxloop::kOutputRateHz; // 1 s, after the first second
// Played after the last datagram, for what the jitter buffer still holds.
constexpr int64_t kTailFrames = rxloop::kOutputRateHz / 2;

struct FfmpegCase {
    const char *name;
    std::vector<std::string> codecArgs;
    int detectedCodec;
};
void PrintTo(const FfmpegCase &c, std::ostream *os) { *os << c.name; }

class ReceiverCodecPeerTest : public ::testing::TestWithParam<FfmpegCase> {
  protected:
    void SetUp() override { RegisterReceiverCodecs(); }
    void TearDown() override { rxtest::UninstallDecoderFactories(); }
};

TEST_P(ReceiverCodecPeerTest, FfmpegToneIsDetectedAndDecoded) {
    const FfmpegCase &c = GetParam();
    const int port = testsupport::FreeRtpPortPair();
    rxloop::LoopbackReceiver receiver(port);
    ASSERT_TRUE(receiver.Ok());

    std::vector<std::string> args = {"-v",
                                     "error",
                                     "-nostdin",
                                     "-re",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "sine=f=" + std::to_string(static_cast<int>(kToneHz)) +
                                         ":d=" + std::to_string(kToneSeconds)};
    args.insert(args.end(), c.codecArgs.begin(), c.codecArgs.end());
    args.insert(args.end(), {"-f", "rtp", "rtp://127.0.0.1:" + std::to_string(port)});
    testsupport::PeerProcess ffmpeg("ffmpeg", args);
    std::string error;
    ASSERT_TRUE(ffmpeg.Start(&error)) << error;
    const auto datagrams = receiver.Capture([&] { return ffmpeg.Running(); });
    ASSERT_EQ(ffmpeg.Wait(std::chrono::seconds(5)), 0) << ffmpeg.Log();
    ASSERT_GT(datagrams.size(), 10u) << ffmpeg.Log();

    // Replayed at the times they arrived.
    const auto first = datagrams.front().second;
    auto frameOf = [&](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::microseconds>(t - first).count() *
               rxloop::kOutputRateHz / 1000000;
    };
    const int64_t lastArrival = frameOf(datagrams.back().second);
    size_t next = 0;
    int underrunsWhileSending = -1;
    for (int64_t now = 0; now <= lastArrival + kTailFrames; now += rxloop::kDeviceBlockFrames) {
        receiver.AdvanceTo(now);
        while (next < datagrams.size() && frameOf(datagrams[next].second) <= now) {
            receiver.Feed(datagrams[next].first);
            ++next;
        }
        receiver.PlayBlock();
        if (now >= lastArrival && underrunsWhileSending < 0) {
            underrunsWhileSending = receiver.UnderrunsAfterStart();
        }
    }

    EXPECT_EQ(receiver.Receiver().ReceivedCodec(), c.detectedCodec);
    EXPECT_EQ(receiver.Receiver().ReceivedChannels(), 1);
    EXPECT_EQ(underrunsWhileSending, 0) << "the output ran dry while ffmpeg sent";
    rxloop::ExpectSteadyTone(receiver.Played(), kMeasuredFrames, kToneHz, kToneRmsDbfs);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, ReceiverCodecPeerTest,
    ::testing::Values(FfmpegCase{"PCMA", {"-ar", "8000", "-c:a", "pcm_alaw"}, EncoderG711A},
                      FfmpegCase{"PCMU", {"-ar", "8000", "-c:a", "pcm_mulaw"}, EncoderG711U},
                      FfmpegCase{"G722", {"-ar", "16000", "-c:a", "g722"}, EncoderG722}),
    [](const ::testing::TestParamInfo<FfmpegCase> &info) { return std::string(info.param.name); });

} // namespace

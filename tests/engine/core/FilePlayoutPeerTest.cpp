// File playout: the player with the real renderer writes a list over the
// device's input blocks, converted to the device rate. Blocks are pulled as
// the audio input thread would, while a thread calls CheckBuffers every
// 50 ms as the play timer does; sox judges the tones. One test plays a file
// through a whole engine whose RTP stream ffmpeg receives.
#include "editor/files/WavLayout.h"
#include "editor/files/publish.h"
#include "engine/base/EngineTypes.h"
#include "engine/base/initlive.h"
#include "engine/core/livelib.h"
#include "engine/core/liveplay.h"
#include "tests/editor/files/RenderFixtures.h"
#include "tests/engine/core/EngineCoreTestKit.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/FfmpegRtpReceiver.h"
#include "tests/support/FreePort.h"
#include "tests/support/LoopbackUdpSender.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

using namespace rendertest;

namespace {

int16_t Ramp(int64_t frame, int) { return static_cast<int16_t>(frame % 30000); }

initlive Device(int channels, int rateHz) {
    initlive config{};
    config.channels = channels;
    config.audiorate = rateHz;
    return config;
}

initplay Play(List &list, int rateHz, int channels = 1) {
    initplay play{};
    play.channels = channels;
    play.samplerate = rateHz;
    play.filecount = static_cast<int>(list.entries.size());
    play.files = list.entries.data();
    play.startindex = -1;
    play.position = -1;
    return play;
}

void WriteS16Wav(const std::string &path, const std::vector<int32_t> &samples, int channels,
                 int rateHz) {
    std::vector<int16_t> s16(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        s16[i] = static_cast<int16_t>(samples[i] >> 16);
    }
    uint8_t header[44];
    BuildPcmHeader(header, channels, rateHz, static_cast<uint32_t>(s16.size() * 2), 0);
    std::FILE *file = std::fopen(path.c_str(), "wb");
    std::fwrite(header, 1, sizeof header, file);
    std::fwrite(s16.data(), 2, s16.size(), file);
    std::fclose(file);
}

// Plays the list to its end in blocks of `frames`, the play thread calling
// CheckBuffers every 50 ms of device time (faster than real time); returns
// every output sample. The CheckBuffers result 0 ends it.
std::vector<int32_t> PlayToEnd(liveplay &player, int channels, int rateHz, int frames,
                               long *allocations = nullptr) {
    std::vector<int32_t> out;
    std::vector<int32_t> block(static_cast<std::size_t>(frames * channels));
    player.Run(true);
    std::atomic<bool> ended{false};
    std::atomic<long> deviceFrames{0};
    std::thread timer([&] {
        long next = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!ended && std::chrono::steady_clock::now() < deadline) {
            if (deviceFrames.load() >= next) {
                if (player.CheckBuffers() == 0) {
                    ended = true;
                    break;
                }
                next += rateHz / 20;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ended = true;
    });
    long counted = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        // Keep the device no more than 40 ms ahead of the play thread.
        std::fill(block.begin(), block.end(), 0x7f000000);
        if (allocations != nullptr) {
            testsupport::StartCountingAllocations(testsupport::CountOn::WatchedThreads);
            testsupport::WatchAllocations watch;
            player.GetAudio(block.data(), frames);
            counted += testsupport::StopCountingAllocations();
        } else {
            player.GetAudio(block.data(), frames);
        }
        out.insert(out.end(), block.begin(), block.end());
        deviceFrames += frames;
        std::this_thread::sleep_for(std::chrono::microseconds(
            static_cast<long>(frames) * 1000000 / rateHz / 8));
    }
    timer.join();
    if (allocations != nullptr) {
        *allocations = counted;
    }
    return out;
}

double RoughHz(const std::string &wav, const char *start, const char *length) {
    std::string text;
    EXPECT_TRUE(testsupport::RunTool("sox", {wav, "-n", "remix", "1", "trim", start, length, "stat"},
                                     &text));
    const auto at = text.find("Rough   frequency:");
    return at == std::string::npos ? 0 : std::stod(text.substr(at + 18));
}

class FilePlayout : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { RegisterPlayoutRenderer(); }
    testsupport::TempDir dir;
};

TEST_F(FilePlayout, A44100HzToneOnA48kHzDeviceStays1kHzAndEndsTheList) {
    const std::string tone = dir.File("tone44.wav");
    WriteTone(tone, 44100, 1, 3.0, 1000);
    List list;
    list.Add(tone);
    liveplay player;
    initlive config = Device(2, 48000);
    ASSERT_EQ(player.Init(Play(list, 44100), &config), 0);
    ASSERT_NE(player.Status(), nullptr);
    EXPECT_EQ(player.Status()->playlength, 132300);
    long allocations = -1;
    const std::vector<int32_t> out = PlayToEnd(player, 2, 48000, 512, &allocations);
    EXPECT_EQ(allocations, 0) << "GetAudio allocated";
    EXPECT_EQ(player.CheckBuffers(), 0);
    // About 3 s of tone, then silence once the list has ended.
    EXPECT_GE(out.size(), 2u * 48000 * 3 - 2 * 4096);
    const std::string wav = dir.File("out.wav");
    WriteS16Wav(wav, out, 2, 48000);
    EXPECT_NEAR(RoughHz(wav, "0.2", "2.5"), 1000, 2);
    // Mono into two channels: both the same.
    for (std::size_t i = 48000; i < 48100; i += 2) {
        EXPECT_EQ(out[i], out[i + 1]);
    }
}

TEST_F(FilePlayout, AMixedRatePlaylistPlaysBothTonesAt1kHz) {
    const std::string a = dir.File("a44.wav");
    const std::string b = dir.File("b48.wav");
    WriteTone(a, 44100, 1, 2.0, 1000);
    WriteTone(b, 48000, 1, 2.0, 1000);
    List list;
    list.Add(a);
    list.Add(b);
    liveplay player;
    initlive config = Device(1, 48000);
    ASSERT_EQ(player.Init(Play(list, 44100), &config), 0);
    const std::vector<int32_t> out = PlayToEnd(player, 1, 48000, 480);
    const std::string wav = dir.File("mixed.wav");
    WriteS16Wav(wav, out, 1, 48000);
    EXPECT_NEAR(RoughHz(wav, "0.2", "1.5"), 1000, 2);
    EXPECT_NEAR(RoughHz(wav, "2.3", "1.5"), 1000, 2);
}

TEST_F(FilePlayout, EdgeCasesOfListsAndTheRing) {
    const std::string ramp = dir.File("ramp.wav");
    WriteWav16(ramp, 48000, 1, 48000, &Ramp);
    initlive config = Device(2, 48000);
    {   // An empty list makes no renderer.
        List none;
        liveplay player;
        ASSERT_EQ(player.Init(Play(none, 48000), &config), 0);
        EXPECT_EQ(player.Status(), nullptr);
        EXPECT_EQ(player.CheckBuffers(), 0);
    }
    {   // A list of 0 samples: no renderer either.
        List empty;
        empty.Add(ramp, {{500, 400}});
        liveplay player;
        ASSERT_EQ(player.Init(Play(empty, 48000), &config), 0);
        EXPECT_EQ(player.Status(), nullptr);
    }
    {   // Not running, or with nothing queued, the block keeps the input;
        // the mono file goes to both channels sample for sample.
        List list;
        list.Add(ramp, {{1000, 2000}});
        liveplay player;
        ASSERT_EQ(player.Init(Play(list, 48000), &config), 0);
        std::vector<int32_t> block(2 * 256, 0x11110000);
        player.GetAudio(block.data(), 256);
        EXPECT_EQ(block[0], 0x11110000);
        player.Run(true);
        player.GetAudio(block.data(), 256);
        EXPECT_EQ(block[0] >> 16, 1000);
        EXPECT_EQ(block[1] >> 16, 1000);
        EXPECT_EQ(block[511] >> 16, 1255);
        // Drain the list: after it the rest of a block is silence, and a
        // ring that stays empty leaves the input alone.
        for (int i = 0; i < 8; ++i) {
            player.CheckBuffers();
            player.GetAudio(block.data(), 256);
        }
        std::fill(block.begin(), block.end(), 0x22220000);
        player.GetAudio(block.data(), 256);
        EXPECT_EQ(block[0], 0x22220000);
    }
}

TEST_F(FilePlayout, TheCallersListMayBeFreedWhilePlaying) {
    const std::string tone = dir.File("tone.wav");
    WriteTone(tone, 48000, 1, 1.0, 1000);
    liveplay player;
    initlive config = Device(1, 48000);
    {
        // Two entries: the second file's path is read only when playing
        // switches to it, long after the caller's list is gone.
        auto list = std::make_unique<List>();
        list->Add(tone, {{0, 20000}, {30000, 48000}});
        list->Add(tone, {{0, 10000}});
        ASSERT_EQ(player.Init(Play(*list, 48000), &config), 0);
        // Their parts freed, the entries scribbled over, then the list freed.
        for (FileToPublish &entry : list->entries) {
            FreeEntryBlocks(&entry);
            std::memset(&entry, 0x5a, sizeof(FileToPublish));
            entry.parts = nullptr;
            entry.levels = nullptr;
            entry.partCount = 0;
            entry.levelCount = 0;
        }
    }
    const std::vector<int32_t> out = PlayToEnd(player, 1, 48000, 512);
    EXPECT_GE(out.size(), 48000u);
    EXPECT_EQ(player.Status()->playlength, 48000);
    // The second file came through: the last of the list is tone, not silence.
    int32_t tail = 0;
    for (std::size_t i = 46000; i < 48000 && i < out.size(); ++i) {
        tail = std::max(tail, std::abs(out[i]));
    }
    EXPECT_GT(tail, 0x10000000);
}

TEST_F(FilePlayout, A192kHzFileInto8192FrameBlocksOnA44100HzDevice) {
    const std::string fast = dir.File("fast.wav");
    // Mono: a reader block of 16384 frames lasts longer than the 50 ms
    // between two pulls, so the ring keeps up; each device block needs more
    // than 35000 file frames, four times what the converter's buffer holds.
    WriteTone(fast, 192000, 1, 1.0, 1000);
    List list;
    list.Add(fast);
    liveplay player;
    initlive config = Device(2, 44100);
    ASSERT_EQ(player.Init(Play(list, 192000, 1), &config), 0);
    // Two queued blocks hold less than one device block needs, so the ring
    // runs dry inside every block (silence there): what counts is that the
    // converter's buffer is never overrun (AddressSanitizer build) and the
    // tone comes through.
    const std::vector<int32_t> out = PlayToEnd(player, 2, 44100, 8192);
    ASSERT_GE(out.size(), 2u * 44100);
    int32_t peak = 0;
    for (std::size_t i = 0; i < 2 * 44100; ++i) {
        peak = std::max(peak, out[i] == 0x7f000000 ? 0 : std::abs(out[i]));
    }
    EXPECT_GT(peak, 0x20000000);
    EXPECT_LT(peak, 0x7f000000);
}

// The engine's send callback is a plain function: it hands every packet to
// ffmpeg's port.
std::unique_ptr<testsupport::LoopbackUdpSender> toFfmpeg;
int SendToFfmpeg(const unsigned char *data, int length) {
    return toFfmpeg ? toFfmpeg->Send(data, length) : length;
}

// A whole engine on plain RTP, L16 mono, 48 kHz device: a 44.1 kHz file
// played instead of the microphone (a 440 Hz tone, so a player that leaves
// the input alone is heard) reaches ffmpeg as a 1 kHz tone. The device is
// clocked in real time with 256-frame blocks, a second thread calls
// PlayCheck every 50 ms as the play timer does.
TEST_F(FilePlayout, AFilePlayedThroughAnEngineReachesFfmpegAsItsTone) {
    constexpr int kRateHz = 48000;
    constexpr int kBlockFrames = 256;
    constexpr int kBlocks = 4 * kRateHz / kBlockFrames; // the 3 s file and 1 s after it
    const std::string tone = dir.File("tone44.wav");
    WriteTone(tone, 44100, 1, 3.0, 1000);

    const int port = testsupport::FreeRtpPortPair();
    toFfmpeg = std::make_unique<testsupport::LoopbackUdpSender>(port);
    ASSERT_TRUE(toFfmpeg->Ok());
    initlive config = coretest::HeadlessConfig(ProtocolRTP);
    config.netrate = 44100; // payload type 11: L16/44100/1
    config.inputmode = 1;   // two-channel device input, left sent
    config.sendfunc = SendToFfmpeg;
    livelib engine;
    ASSERT_EQ(engine.Init(&config), 0);
    engine.SetProcessing(coretest::ChainOnly(), 0, 0, 0);

    List list;
    list.Add(tone);
    initplay play = Play(list, 44100);
    ASSERT_EQ(engine.PlayInit(play), 0);
    ASSERT_NE(engine.PlayStatus(), nullptr);
    EXPECT_EQ(engine.PlayStatus()->playlength, 132300);

    const std::string sdp = dir.File("x.sdp");
    testsupport::WriteFile(sdp, testsupport::AudioSdp(port, "11"));
    const std::string received = dir.File("received.wav");
    testsupport::FfmpegRtpReceiver ffmpeg(sdp, port, received);
    std::string error;
    ASSERT_TRUE(ffmpeg.Start(&error)) << error;

    engine.PlayRun(true);
    std::atomic<bool> sourceDone{false};
    std::atomic<int> blockWhenEnded{-1};
    std::atomic<int> blocksSent{0};
    std::thread playTimer([&] {
        auto due = std::chrono::steady_clock::now();
        while (!sourceDone.load()) {
            if (engine.PlayCheck() == 0 && blockWhenEnded.load() < 0) {
                blockWhenEnded = blocksSent.load();
            }
            due += std::chrono::milliseconds(50);
            std::this_thread::sleep_until(due);
        }
    });
    std::thread device([&] {
        std::vector<int32_t> input(2 * kBlockFrames);
        const auto period = std::chrono::nanoseconds(1000000000LL * kBlockFrames / kRateHz);
        auto due = std::chrono::steady_clock::now();
        for (int n = 0; n < kBlocks; ++n) {
            for (int i = 0; i < kBlockFrames; ++i) {
                input[2 * i] = input[2 * i + 1] =
                    coretest::Sine(0.5, 440, kRateHz, static_cast<long>(n) * kBlockFrames + i);
            }
            engine.ASIOAudioIn(input.data(), kBlockFrames, true);
            blocksSent = n + 1;
            due += period;
            std::this_thread::sleep_until(due);
        }
        sourceDone = true;
    });
    device.join();
    playTimer.join();
    EXPECT_EQ(ffmpeg.Finish(), 0) << ffmpeg.Log();
    toFfmpeg.reset();

    // The list ended while the device ran, about 3 s in, and stays ended.
    EXPECT_GT(blockWhenEnded.load(), 0) << "PlayCheck never reported the end of the list";
    EXPECT_LT(blockWhenEnded.load(), kBlocks);
    EXPECT_EQ(engine.PlayCheck(), 0);
    engine.PlayRun(false);
    ASSERT_TRUE(testsupport::FileExists(received)) << ffmpeg.Log();
    EXPECT_NEAR(RoughHz(received, "0.3", "2.4"), 1000, 2);
}

} // namespace

// The H.264 encoder wrapper and its thread on synthetic frames of the four
// layouts the camera gives: the output buffers, turned into an Annex B
// stream, judged by ffprobe and decoded by ffmpeg; the parameter table; the
// bit rate; the queue's limits and texts; capture timestamps through the
// library's frame threads; the drain of delayed frames at exit; the log.
#include "tests/support/TempDir.h"
#include "tests/video/Mp4Inputs.h"
#include "tests/video/SyntheticFrames.h"
#include "video/x264/X264EncLib.h"
#include "video/x264/x264thread.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <iostream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using mp4test::Probe;
using mp4test::ProbeValue;
using mp4test::RunTool;
using x264test::SyntheticFrame;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The value of x264's X264_LOG_NONE.
constexpr int kLogNothing = -1;

// What the output callback saw.
struct Output {
    // Collect can run on the queue thread while a test polls OutputCount, so both take this lock.
    // Tests read the lists directly once encoding has ended.
    std::mutex lock;
    std::vector<QByteArray> buffers;
    std::vector<int64_t> timestamps;
    int answer = 1; // the callback's result
};
// The encoder's callback gets no user pointer, so its output has to go to a global. It outlives
// each test, and OpenEncoder empties it.
Output gOutput;

int Collect(const char *data, int length, int64_t timestamp) {
    std::lock_guard<std::mutex> lock(gOutput.lock);
    // The QByteArray constructor copies the bytes, so nothing here depends on the encoder's memory
    // after the callback returns. Both lists grow under one lock, so entry i of each belongs to
    // the same buffer.
    gOutput.buffers.emplace_back(data, length);
    gOutput.timestamps.push_back(timestamp);
    return gOutput.answer;
}

std::size_t OutputCount() {
    std::lock_guard<std::mutex> lock(gOutput.lock);
    return gOutput.buffers.size();
}

// The NAL unit types of one output buffer; fails on lengths that do not
// add up to the buffer.
std::vector<int> NalTypes(const QByteArray &buffer) {
    // A buffer is a run of units, each behind a 4-byte big-endian length: 00 00 00 05 at position
    // 0 means five bytes of unit and the next length at position 9.
    std::vector<int> types;
    int pos = 0;
    while (pos + 4 <= buffer.size()) {
        const auto *p = reinterpret_cast<const uint8_t *>(buffer.constData() + pos);
        const int length = (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
        // A length with its top bit set comes out negative and is caught here too. Past this check
        // the unit has at least one byte inside the buffer, so reading p[4] is valid.
        if (length <= 0 || pos + 4 + length > buffer.size()) {
            ADD_FAILURE() << "a NAL length of " << length << " at " << pos;
            return types;
        }
        // The low five bits of a unit's first byte are its type: 0x67 gives 7, an SPS, and 0x65
        // gives 5, an IDR slice.
        types.push_back(p[4] & 0x1F);
        pos += 4 + length;
    }
    // Catches one to three bytes left at the end, which are too few for the loop to enter again.
    EXPECT_EQ(pos, buffer.size());
    return types;
}

// The buffers with their length prefixes turned into start codes.
void WriteAnnexB(const std::string &path, const std::vector<QByteArray> &buffers) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Taken by value: the edits detach this copy and leave the caller's buffers with their length
    // prefixes.
    for (QByteArray buffer : buffers) {
        int pos = 0;
        while (pos + 4 <= buffer.size()) {
            // Fetched anew on each pass, because the replace below may move the bytes. The length
            // must be read before the start code overwrites it.
            const auto *p = reinterpret_cast<const uint8_t *>(buffer.constData() + pos);
            const int length = (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
            // The start code is as long as the prefix it replaces, so later positions stay valid.
            buffer.replace(pos, 4, QByteArray::fromHex("00000001"));
            pos += 4 + length;
        }
        file.write(buffer);
    }
}

// The system's set-up: ultrafast, zero latency, threads on whole frames,
// limited range.
void OpenEncoder(int colourSpace, int bitrateKbit, int keyIntervalMs, float fps,
                 int logLevel = kLogNothing, const char *threads = nullptr) {
    gOutput.buffers.clear();
    gOutput.timestamps.clear();
    gOutput.answer = 1;
    ASSERT_EQ(X264EncLibInitToDefault("ultrafast", "zerolatency"), 0);
    // x264's zerolatency tune turns sliced threads on, so this has to follow the call that applies
    // the tune.
    ASSERT_EQ(X264EncLibSetParameter("sliced-threads", "0"), 0);
    ASSERT_EQ(X264EncLibSetParameter("fullrange", "off"), 0);
    // Without a value the number of threads is left to the library.
    if (threads != nullptr) {
        ASSERT_EQ(X264EncLibSetParameter("threads", threads), 0);
    }
    // The buffer size passed is twice the bit rate: 800 gives 1600, the figure the parameter table
    // expects.
    ASSERT_EQ(X264EncLibSet(kWidth, kHeight, colourSpace, bitrateKbit, keyIntervalMs,
                            2 * bitrateKbit, fps, logLevel, &Collect),
              0);
}

struct Layout {
    const char *name;
    int colourSpace;
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const Layout &l, std::ostream *out) { *out << l.name; }

class X264Layout : public ::testing::TestWithParam<Layout> {};

TEST_P(X264Layout, GivesConstrainedBaselineWithAKeyFrameEveryIntervalThatDecodes) {
    OpenEncoder(GetParam().colourSpace, 800, 1000, 25.0f);
    for (int i = 0; i < 60; ++i) {
        const QByteArray frame = SyntheticFrame(GetParam().colourSpace, kWidth, kHeight, i);
        ASSERT_EQ(X264EncLibEnc(reinterpret_cast<const uint8_t *>(frame.constData()), i + 1), 0);
    }
    // The exit also delivers frames the library still holds, so the count is right only after it.
    X264EncLibExit();
    ASSERT_EQ(gOutput.buffers.size(), 60u);
    for (std::size_t i = 0; i < gOutput.buffers.size(); ++i) {
        const std::vector<int> types = NalTypes(gOutput.buffers[i]);
        ASSERT_FALSE(types.empty());
        // An interval of 1000 ms at 25 fps is 25 frames, so frames 0, 25 and 50 must be IDR
        // frames.
        if (i % 25 == 0) {
            // SPS and PPS in front of every IDR frame's slices.
            ASSERT_GE(types.size(), 3u) << "frame " << i;
            // Only the first two units and the last are pinned down, which leaves room for others,
            // such as SEI, between them.
            EXPECT_EQ(types[0], 7);
            EXPECT_EQ(types[1], 8);
            EXPECT_EQ(types.back(), 5);
        } else {
            // Type 1 is a slice of a non-IDR picture.
            EXPECT_EQ(types.back(), 1) << "frame " << i;
        }
    }

    testsupport::TempDir folder;
    const std::string stream = folder.File("out.h264");
    WriteAnnexB(stream, gOutput.buffers);
    const std::string info =
        Probe(stream, "v:0", "stream=codec_name,profile,width,height,color_range");
    EXPECT_EQ(ProbeValue(info, "codec_name"), "h264");
    EXPECT_EQ(ProbeValue(info, "profile"), "Constrained Baseline");
    EXPECT_EQ(ProbeValue(info, "width"), "640");
    EXPECT_EQ(ProbeValue(info, "height"), "480");
    // Limited range: x264 leaves video_signal_type out of the SPS when the
    // range is limited and nothing else is signalled, which H.264 reads as
    // limited and ffprobe reports as unknown; full range would read "pc".
    EXPECT_NE(ProbeValue(info, "color_range"), "pc");

    std::istringstream frames(Probe(stream, "v:0", "frame=pict_type"));
    std::string line;
    int index = 0;
    while (std::getline(frames, line)) {
        EXPECT_EQ(line, index % 25 == 0 ? "pict_type=I" : "pict_type=P") << "frame " << index;
        ++index;
    }
    EXPECT_EQ(index, 60);

    // Decoded, the chroma planes hold the input's U and V.
    const std::string raw = folder.File("out.yuv");
    // Only the first picture is decoded. The yuv420p output has the planes in the order Y, U, V
    // whatever layout went in, so one check serves all four layouts.
    ASSERT_TRUE(RunTool("ffmpeg", {"-v", "error", "-xerror", "-i", stream, "-frames:v", "1",
                                   "-pix_fmt", "yuv420p", "-f", "rawvideo", raw}));
    QFile decoded(QString::fromStdString(raw));
    ASSERT_TRUE(decoded.open(QIODevice::ReadOnly));
    const QByteArray yuv = decoded.readAll();
    // 640 x 480 luma bytes plus two quarter-size chroma planes make 460800.
    ASSERT_EQ(yuv.size(), kWidth * kHeight * 3 / 2);
    double u = 0;
    double v = 0;
    const int chroma = kWidth * kHeight / 4;
    for (int i = 0; i < chroma; ++i) {
        u += static_cast<uint8_t>(yuv[kWidth * kHeight + i]);
        v += static_cast<uint8_t>(yuv[kWidth * kHeight + chroma + i]);
    }
    // Means absorb small coding errors. Swapped planes would give about 192 for U and 64 for V,
    // far outside the tolerance of 3.
    EXPECT_NEAR(u / chroma, x264test::kU, 3);
    EXPECT_NEAR(v / chroma, x264test::kV, 3);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Input, X264Layout,
    ::testing::Values(Layout{"I420", kX264InputI420}, Layout{"YV12", kX264InputYV12},
                      Layout{"NV12", kX264InputNV12}, Layout{"NV21", kX264InputNV21}),
    [](const ::testing::TestParamInfo<Layout> &info) { return std::string(info.param.name); });

TEST(X264Encoder, HoldsEightHundredKilobitsOverTenSeconds) {
    OpenEncoder(kX264InputI420, 800, 1000, 25.0f);
    for (int i = 0; i < 250; ++i) {
        const QByteArray frame = SyntheticFrame(kX264InputI420, kWidth, kHeight, i);
        X264EncLibEnc(reinterpret_cast<const uint8_t *>(frame.constData()), i + 1);
    }
    X264EncLibExit();
    int64_t bytes = 0;
    for (const QByteArray &buffer : gOutput.buffers) {
        bytes += buffer.size();
    }
    // The 250 frames last 10 s at 25 fps, so 1000000 bytes would be 8000 kbit, or 800 kbit/s. The
    // tolerance accepts 680 to 920.
    const double kbits = static_cast<double>(bytes) * 8 / 1000 / 10;
    std::cout << "bit rate over 10 s: " << kbits << " kbit/s\n";
    EXPECT_NEAR(kbits, 800, 800 * 0.15);
    testsupport::TempDir folder;
    WriteAnnexB(folder.File("ten.h264"), gOutput.buffers);
    EXPECT_TRUE(RunTool(
        "ffmpeg", {"-v", "error", "-xerror", "-i", folder.File("ten.h264"), "-f", "null", "-"}));
}

// One row of the table: the values a caller passes, then the x264 parameters they must turn into.
struct Parameters {
    const char *name;
    int bitrateKbit;
    int keyIntervalMs;
    float fps;
    uint32_t fpsNum;
    uint32_t fpsDen;
    int keyintMax; // 0: not checked
    int rcMethod;
    int vbvKbit;
};

void PrintTo(const Parameters &p, std::ostream *out) { *out << p.name; }

class X264Parameters : public ::testing::TestWithParam<Parameters> {};

TEST_P(X264Parameters, MapTheCallersValues) {
    const Parameters &p = GetParam();
    OpenEncoder(kX264InputI420, p.bitrateKbit, p.keyIntervalMs, p.fps);
    const x264_param_t &param = X264EncLibParameters();
    EXPECT_EQ(param.i_fps_num, p.fpsNum);
    EXPECT_EQ(param.i_fps_den, p.fpsDen);
    // The time base is the inverse of the frame rate, so one tick is one frame: 2997/100 fps gives
    // ticks of 100/2997 s.
    EXPECT_EQ(param.i_timebase_num, p.fpsDen);
    EXPECT_EQ(param.i_timebase_den, p.fpsNum);
    if (p.keyintMax != 0) {
        EXPECT_EQ(param.i_keyint_max, p.keyintMax);
    }
    EXPECT_EQ(param.rc.i_rc_method, p.rcMethod);
    // The mode follows from the bit rate: 800 selects average bit rate, while 0 selects a constant
    // rate factor of 20 with no VBV buffer.
    if (p.rcMethod == X264_RC_ABR) {
        EXPECT_EQ(param.rc.i_bitrate, p.bitrateKbit);
    } else {
        EXPECT_FLOAT_EQ(param.rc.f_rf_constant, 20.0f);
    }
    EXPECT_EQ(param.rc.i_vbv_buffer_size, p.vbvKbit);
    // NalTypes and the stream tests rest on these two: parameter sets repeated at key frames, and
    // length prefixes instead of start codes.
    EXPECT_EQ(param.b_repeat_headers, 1);
    EXPECT_EQ(param.b_annexb, 0);
    EXPECT_EQ(param.b_sliced_threads, 0);
    EXPECT_EQ(param.vui.b_fullrange, 0);
    EXPECT_EQ(param.i_csp, X264_CSP_I420);
    EXPECT_EQ(param.i_bframe, 0);
    X264EncLibExit();
}

// The key interval is rounded down to whole frames: 29.97 fps over one second gives 29. A rate of
// 30.005 becomes 30/1 while 29.97 stays 2997/100, and a rate of 0 gives 25/1.
INSTANTIATE_TEST_SUITE_P(
    Table, X264Parameters,
    ::testing::Values(
        Parameters{"ntsc_one_second", 800, 1000, 29.97f, 2997, 100, 29, X264_RC_ABR, 1600},
        Parameters{"thirty_half_second", 800, 500, 30.0f, 30, 1, 15, X264_RC_ABR, 1600},
        Parameters{"near_thirty", 800, 0, 30.005f, 30, 1, 0, X264_RC_ABR, 1600},
        Parameters{"library_rate", 800, 0, 0.0f, 25, 1, 0, X264_RC_ABR, 1600},
        Parameters{"constant_rate_factor", 0, 2000, 25.0f, 25, 1, 50, X264_RC_CRF, 0}),
    [](const ::testing::TestParamInfo<Parameters> &info) { return std::string(info.param.name); });

TEST(X264Queue, DropsTheTwelfthFrameAndNamesTheQueue) {
    // The thread is never started, so nothing leaves the queue and every count is exact. Nothing
    // gets encoded either, so 100 arbitrary bytes do as a frame.
    x264thread thread;
    const QByteArray frame(100, 'x');
    for (int i = 1; i <= 11; ++i) {
        thread.pushbuffer(frame.constData(), frame.size(), i);
        EXPECT_EQ(thread.info(), QString("enqueued %1").arg(i));
        // The status text starts with the third push and gives the length before that push: the
        // third reports 2, the eleventh 10.
        if (i >= 3) {
            EXPECT_EQ(thread.status(), QString("x264thread enqueued %1").arg(i - 1));
        } else {
            EXPECT_EQ(thread.status(), QString());
        }
    }
    // The queue already holds 11, so this frame is refused and the count does not move.
    thread.pushbuffer(frame.constData(), frame.size(), 12);
    EXPECT_EQ(thread.status(), QString("Queue to large to catchup"));
    EXPECT_EQ(thread.info(), QString("enqueued 11"));
}

// Through the queue thread and the library's frame threads (four, so frames
// are held back whatever the machine), every callback carries the capture
// timestamp of its own frame, in order; stopping the thread encodes what is
// queued, and the exit drain delivers the frames the library still held.
TEST(X264Thread, EveryCallbackCarriesItsOwnFramesTimestamp) {
    OpenEncoder(kX264InputNV12, 800, 1000, 25.0f, kLogNothing, "4");
    ASSERT_GT(X264EncLibParameters().i_threads, 1);
    x264thread thread;
    thread.startThread();
    std::vector<int64_t> pushed;
    for (int i = 0; i < 40; ++i) {
        // Waits until at most two frames are queued. Pushing faster than the encoder works could
        // fill the queue to its limit of 11, and a dropped frame would break the comparison at the
        // end.
        while (thread.info() != "enqueued 0" && thread.info() != "enqueued 1" &&
               thread.info() != "enqueued 2") {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const QByteArray frame = SyntheticFrame(kX264InputNV12, kWidth, kHeight, i);
        // The extra 0, 1 or 2 microseconds make the steps uneven: the first offsets are 0, 40001,
        // 80002 and 120000. Timestamps rebuilt from a constant step would not match.
        const int64_t timestamp = 36000000000 + i * 40000 + (i % 3);
        thread.pushbuffer(frame.constData(), frame.size(), timestamp);
        pushed.push_back(timestamp);
    }
    thread.stopThread();
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(thread.info(), "enqueued 0");
    EXPECT_EQ(thread.status(), QString());
    // Counted between the stop and the exit: fewer than 40 here shows that the library still held
    // frames although the queue was empty.
    const std::size_t beforeExit = OutputCount();
    EXPECT_LT(beforeExit, pushed.size());
    X264EncLibExit();
    // One comparison covers count, order and values; no lock is needed, as the encoder has been
    // shut down.
    EXPECT_EQ(gOutput.timestamps, pushed);
}

// The controller's callback answers 0 for every buffer it handled: that is
// no error, encoding goes on and the exit drain still runs.
TEST(X264Exit, DeliversTheDelayedFramesWhenTheCallbackAnswersZero) {
    OpenEncoder(kX264InputI420, 800, 1000, 25.0f, kLogNothing, "4");
    // Must come after OpenEncoder, which sets the answer back to 1.
    gOutput.answer = 0;
    int latency = -1;
    for (int i = 0; i < 30; ++i) {
        const QByteArray frame = SyntheticFrame(kX264InputI420, kWidth, kHeight, i);
        EXPECT_EQ(X264EncLibEnc(reinterpret_cast<const uint8_t *>(frame.constData()), i + 1), 0);
        // Keeps the index of the frame after which output was first seen. A value above 0 shows
        // that frames are held back, so the exit has something to deliver.
        if (latency < 0 && OutputCount() > 0) {
            latency = i;
        }
    }
    EXPECT_GT(latency, 0);
    EXPECT_LT(OutputCount(), 30u);
    X264EncLibExit();
    EXPECT_EQ(OutputCount(), 30u);
}

// The system's own set-up on this machine: how many frames go in before
// the first comes out.
TEST(X264Latency, PrintsTheEncodersLatencyInFrames) {
    OpenEncoder(kX264InputI420, 800, 1000, 25.0f);
    const int threads = X264EncLibParameters().i_threads;
    int latency = -1;
    // Stops at the first output buffer; the exit below disposes of the frames still inside.
    for (int i = 0; i < 30 && latency < 0; ++i) {
        const QByteArray frame = SyntheticFrame(kX264InputI420, kWidth, kHeight, i);
        X264EncLibEnc(reinterpret_cast<const uint8_t *>(frame.constData()), i + 1);
        if (OutputCount() > 0) {
            latency = i;
        }
    }
    X264EncLibExit();
    std::cout << "encoder latency: " << latency << " frames (x264 frame threads: " << threads
              << ", " << std::thread::hardware_concurrency() << " cores)\n";
    // The first buffer is expected as the last thread gets its frame: 4 threads give a latency of
    // 3, a single thread gives 0.
    EXPECT_EQ(latency, threads - 1);
}

TEST(X264Log, NamesItsErrorsAndWritesTheSummaryAtWarningLevel) {
    // Called directly rather than through OpenEncoder, which asserts success, because the three
    // set-ups that follow must fail.
    ASSERT_EQ(X264EncLibInitToDefault("ultrafast", "zerolatency"), 0);
    ::testing::internal::CaptureStderr();
    // A width of 0 gives the first expected line, and an input value of 10, which names no layout,
    // gives the second.
    EXPECT_EQ(
        X264EncLibSet(0, 480, kX264InputI420, 800, 1000, 1600, 25.0f, X264_LOG_ERROR, &Collect),
        -1);
    EXPECT_EQ(X264EncLibSet(640, 480, 10, 800, 1000, 1600, 25.0f, X264_LOG_ERROR, &Collect), -1);
    // Fails like the other two but with logging off, so it must add nothing to the captured text.
    EXPECT_EQ(X264EncLibSet(640, 480, kX264InputI420 | 0x4000, 800, 1000, 1600, 25.0f, kLogNothing,
                            &Collect),
              -1);
    // An exact match, so a third line from the silent failure would show up here.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "buffer [error]: buffer input requires a resolution.\n"
              "buffer [error]: need colorspace \n");

    OpenEncoder(kX264InputI420, 800, 1000, 25.0f, X264_LOG_WARNING);
    for (int i = 0; i < 10; ++i) {
        const QByteArray frame = SyntheticFrame(kX264InputI420, kWidth, kHeight, i);
        X264EncLibEnc(reinterpret_cast<const uint8_t *>(frame.constData()), i + 1);
    }
    ::testing::internal::CaptureStderr();
    // The capture begins after the last frame went in, so it holds only what is written during the
    // exit.
    X264EncLibExit();
    const std::string summary = ::testing::internal::GetCapturedStderr();
    // Time and rates differ from run to run, so only the frame count, the wording and the number
    // of decimals are fixed. A search rather than a full match allows other text around the line.
    EXPECT_TRUE(std::regex_search(
        summary,
        std::regex(
            R"(x264 \[warning\]: encoded 10 frames in \d+\.\d{6} s, \d+\.\d{2} fps, \d+\.\d{2} kb/s\n)")))
        << summary;
}

} // namespace

/*
 * Makes the media files the MP4 tests read, runs the programs that make and inspect them, and
 * hands out their paths. The first TestInputs call in a process goes through SharedInputs, which
 * takes a lock on the build tree's folder and calls MakeInputs only when the stamp is absent. The
 * live file is then written by mp4tool from the shared H.264 stream into the process's own Output
 * folder. Probe and ProbeValue work as a pair: one returns ffprobe's lines, the other picks a
 * value out of them.
 */
#include "tests/video/Mp4Inputs.h"

#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"
#include "tests/video/Mp4TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <cstdlib>
#include <sstream>

namespace mp4test {

namespace {

constexpr const char *kSine = "sine=frequency=440:sample_rate=";
// Raised whenever MakeInputs changes, so a build tree makes them again.
constexpr int kInputsVersion = 1;

std::string SourceDir() { return std::getenv("ORVI_SOURCE_DIR"); }

// A WAV of 16-bit stereo samples read from a raw file, laid out by
// make_wav.py.
void MakeWav(const std::string &out, const std::string &expression) {
    // A failed assertion returns from this function only; MakeInputs runs on and sees it through
    // HasFailure.
    ASSERT_TRUE(
        RunTool("python3", {SourceDir() + "/tests/editor/files/make_wav.py", out, expression}));
}

// Makes the inputs into the folder; the stamp file is written last.
void MakeInputs(const Inputs &in, const std::string &stamp) {
    // The list ends in -i, so the source has to be the next argument. -y overwrites what an
    // interrupted run left behind.
    const std::vector<std::string> quiet = {"-v", "error", "-y", "-f", "lavfi", "-i"};
    const auto ffmpeg = [&quiet](const std::string &source, std::vector<std::string> rest) {
        std::vector<std::string> args = quiet;
        args.push_back(source);
        args.insert(args.end(), rest.begin(), rest.end());
        EXPECT_TRUE(RunTool("ffmpeg", args));
    };
    // 10 s at 25 fps is 250 pictures. With scene cuts off and both key frame limits at 25, the key
    // frames fall on pictures 1, 26, 51 and so on.
    ffmpeg("testsrc2=size=640x480:rate=25",
           {"-t", "10", "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-keyint_min", "25",
            "-sc_threshold", "0", "-bf", "0", "-f", "h264", in.video});
    ffmpeg(std::string(kSine) + "24000", {"-t", "10", "-c:a", "aac", "-ac", "1", in.monoAac});
    ffmpeg(std::string(kSine) + "48000", {"-t", "10", "-c:a", "aac", "-ac", "2", in.stereoAac});
    ffmpeg(std::string(kSine) + "48000",
           {"-t", "10", "-ac", "2", "-c:a", "pcm_s16le", "-f", "s16le", in.plainPcm});
    ffmpeg(std::string(kSine) + "96000",
           {"-t", "10", "-ac", "2", "-c:a", "pcm_s16le", "-f", "s16le", in.hiresPcm});
    ffmpeg(std::string(kSine) + "48000",
           {"-t", "10", "-ac", "2", "-c:a", "pcm_s16le", in.plainWav});
    ffmpeg(std::string(kSine) + "96000",
           {"-t", "10", "-ac", "2", "-c:a", "pcm_s16le", in.hiresWav});
    // Reads plainPcm, so it must come after the ffmpeg call that writes that file. The 751 level
    // bytes are an odd count, hence the padding.
    MakeWav(in.chunkyWav, "riff(fmt(channels=2, rate=48000, bits=16, extra=bytes(24)), "
                          "cue_chunk((1, 0), (2, 48000)), levl(2, [7] * 751, pad=True), "
                          "data(open('" +
                              in.plainPcm + "', 'rb').read()))");
    // Any failure in the running test leaves the stamp out, so the next process makes the inputs
    // again.
    if (!::testing::Test::HasFailure()) {
        WriteAll(stamp, "made\n");
    }
}

// The inputs are made once per build tree: every test process of the
// binary shares them, the first one to come makes them under a lock.
Inputs SharedInputs() {
    const std::string folder = VIDEO_TEST_INPUTS_DIR;
    QDir().mkpath(QString::fromStdString(folder));
    Inputs in;
    in.folder = folder;
    in.video = folder + "/video.h264";
    in.monoAac = folder + "/mono.aac";
    in.stereoAac = folder + "/stereo.aac";
    in.plainWav = folder + "/plain.wav";
    in.chunkyWav = folder + "/chunky.wav";
    in.hiresWav = folder + "/hires.wav";
    in.plainPcm = folder + "/plain.raw";
    in.hiresPcm = folder + "/hires.raw";
    QLockFile lock(QString::fromStdString(folder + "/.lock"));
    // With 0 a lock does not go stale by age, so a process that is slow to make the inputs keeps
    // it.
    lock.setStaleLockTime(0);
    EXPECT_TRUE(lock.lock());
    const std::string stamp = folder + "/inputs-" + std::to_string(kInputsVersion);
    // Checked under the lock: a process that waited finds the stamp and skips the work.
    if (!QFile::exists(QString::fromStdString(stamp))) {
        MakeInputs(in, stamp);
    }
    lock.unlock();
    // Our own output, made again by every process.
    in.live = Output("live.mp4");
    EXPECT_TRUE(Mp4Tool({"live", in.live, in.video}));
    return in;
}

} // namespace

const Inputs &TestInputs() {
    // Runs once per process, so a failed expectation inside counts against the test that calls
    // first.
    static const Inputs inputs = SharedInputs();
    return inputs;
}

std::string Output(const std::string &name) {
    static testsupport::TempDir outputs;
    return outputs.File(name);
}

::testing::AssertionResult Mp4Tool(const std::vector<std::string> &args) {
    return RunTool(MP4TOOL_PATH, args);
}

std::string Probe(const std::string &file, const std::string &stream, const std::string &entries) {
    std::vector<std::string> args = {"-v", "error"};
    if (!stream.empty()) {
        args.insert(args.end(), {"-select_streams", stream});
    }
    args.insert(args.end(), {"-show_entries", entries, "-of", "default=noprint_wrappers=1", file});
    std::string out;
    EXPECT_TRUE(RunTool("ffprobe", args, &out));
    return out;
}

std::string ProbeValue(const std::string &lines, const std::string &key) {
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line)) {
        // The "=" is part of the prefix, so "duration" does not match "duration_ts=900". The first
        // match wins.
        if (line.rfind(key + "=", 0) == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return "";
}

} // namespace mp4test

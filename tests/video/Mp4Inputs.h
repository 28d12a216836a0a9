// The MP4 tests' inputs made by ffmpeg, and running mp4tool and the other
// outside programs that judge what MP4lib writes.
#pragma once

#include "tests/support/PeerProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mp4test {

// The inputs, made by ffmpeg (and make_wav.py) once per build tree: a 10 s testsrc2 picture 640x480
// at 25 fps with a key frame every 25 pictures and no B-frames as a raw Annex B stream; a 440 Hz
// sine as ADTS AAC (24 kHz mono, 48 kHz stereo) and as 16-bit WAV (48 kHz stereo plain, the same
// samples behind a 40-byte `fmt `, a `cue ` and an odd, padded `levl` chunk, and 96 kHz stereo);
// the raw samples of the WAVs. Beside them, in this process's output folder: the live replay of the
// stream (mp4tool live).
struct Inputs {
    std::string folder;
    std::string video;     // .h264
    std::string monoAac;   // 24 kHz mono
    std::string stereoAac; // 48 kHz stereo
    std::string plainWav;  // 48 kHz stereo
    std::string chunkyWav; // the same samples with more chunks
    std::string hiresWav;  // 96 kHz stereo
    std::string plainPcm;  // the data chunk of plainWav
    std::string hiresPcm;  // the data chunk of hiresWav
    std::string live;      // .mp4 replayed from the stream
};
const Inputs &TestInputs();

// A path for a new file in a folder of this process, removed at exit.
std::string Output(const std::string &name);

// Runs a program to its end (see tests/support/PeerProcess.h).
using testsupport::RunTool;
// mp4tool with these arguments.
::testing::AssertionResult Mp4Tool(const std::vector<std::string> &args);

// `ffprobe -show_entries ENTRIES` of one stream ("v:0", "a:0") or of the
// format (empty stream) as "key=value" lines.
std::string Probe(const std::string &file, const std::string &stream, const std::string &entries);
// The value of one key in such lines, or "" when it is missing.
std::string ProbeValue(const std::string &lines, const std::string &key);

} // namespace mp4test

// WAV fixtures for the reader's tests, made at test time by python3
// (make_wav.py), sox and ffmpeg, and the reading of what the reader gives.
#pragma once

#include "editor/files/readwavefile.h"
#include "tests/support/PeerProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wavtest {

// Runs a program to its end (see tests/support/PeerProcess.h).
using testsupport::RunTool;

// Writes the bytes of a make_wav.py expression to `path`.
::testing::AssertionResult MakeWav(const std::string &path, const std::string &expression);

// A 16-bit 440 Hz sine at 48 kHz written by sox as plain PCM.
std::string SoxSine(const std::string &path, int channels, const char *seconds);

// exiftool's walk of the file: the chunk ids it met, in order. Any warning
// (a chunk it could not find) fails the calling test.
std::vector<std::string> ExiftoolChunks(const std::string &file);

// A copy of a file in memory, sealed against every write (also root's):
// opening it for update works, writing fails. Path() names it.
class SealedFile {
  public:
    explicit SealedFile(const std::vector<uint8_t> &contents);
    ~SealedFile();
    SealedFile(const SealedFile &) = delete;
    SealedFile &operator=(const SealedFile &) = delete;
    const std::string &Path() const { return path_; }

  private:
    int fd_ = -1;
    std::string path_;
};

// Every block GetBuf gives from the reader's current position until the
// empty one: the samples, and each block's frame count (the final 0
// included). Releases every block.
struct Blocks {
    std::vector<int32_t> samples;
    std::vector<int> frames;
};
Blocks ReadBlocks(readwavefile &reader, int channelMode);

// The file as 32-bit little-endian samples.
std::vector<int32_t> ReadS32le(const std::string &path);

std::vector<uint8_t> Bytes(const std::string &path);
int64_t FileBytes(const std::string &path);

// The RIFF size field at offset 4.
uint32_t RiffSize(const std::string &path);

// Parts as (start, end) pairs, for comparisons.
std::vector<std::pair<int64_t, int64_t>> PartsOf(const readwavefile &reader);

// A one-entry edit list holding `path` and the parts.
struct Entry {
    FileToPublish entry{};
    Entry(const std::string &path, const std::vector<std::pair<int64_t, int64_t>> &parts);
    ~Entry() { FreeEntryBlocks(&entry); }
    Entry(const Entry &) = delete;
    Entry &operator=(const Entry &) = delete;
};

} // namespace wavtest

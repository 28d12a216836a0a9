/*
 * Makes WAV files for the reader's tests and turns files and reader output into plain vectors that
 * can be compared. Outside tools are run as child processes, and their failures are reported
 * through gtest, either as a returned result or as a failure of the calling test. The block reader
 * drives a reader until its empty block, handing back each filled slot before it asks for the next
 * one.
 */
#include "tests/editor/files/WavFixtures.h"

#include "editor/files/LittleEndian.h"
#include "tests/support/PeerProcess.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>

namespace wavtest {

::testing::AssertionResult MakeWav(const std::string &path, const std::string &expression) {
    // ORVI_SOURCE_DIR must be set, as a std::string cannot be built from a null pointer.
    const std::string script =
        std::string(std::getenv("ORVI_SOURCE_DIR")) + "/tests/editor/files/make_wav.py";
    return RunTool("python3", {script, path, expression});
}

std::string SoxSine(const std::string &path, int channels, const char *seconds) {
    EXPECT_TRUE(RunTool("sox", {"-R", "-n", "-r", "48000", "-c", std::to_string(channels), "-b",
                                "16", "-t", "wavpcm", path, "synth", seconds, "sine", "440"}));
    return path;
}

std::vector<std::string> ExiftoolChunks(const std::string &file) {
    std::string out;
    EXPECT_TRUE(RunTool("exiftool", {"-v2", file}, &out));
    EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
    std::vector<std::string> chunks;
    // The capture takes exactly four characters, so a padded id keeps its space, as in 'fmt '.
    static const std::regex chunkLine(R"(RIFF '(.{4})' chunk)");
    for (std::sregex_iterator it(out.begin(), out.end(), chunkLine), end; it != end; ++it) {
        chunks.push_back((*it)[1].str());
    }
    return chunks;
}

SealedFile::SealedFile(const std::vector<uint8_t> &contents)
    : fd_(memfd_create("sealed.wav", MFD_ALLOW_SEALING)) {
    EXPECT_GE(fd_, 0);
    // The contents must go in before the seals, because F_SEAL_WRITE refuses every later write.
    // F_SEAL_SEAL then fixes the set of seals.
    EXPECT_EQ(write(fd_, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
    EXPECT_EQ(fcntl(fd_, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL), 0);
    // The path leads through this process's open descriptor, so it is valid only while the object
    // lives.
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

SealedFile::~SealedFile() { close(fd_); }

Blocks ReadBlocks(readwavefile &reader, int channelMode) {
    Blocks blocks;
    for (;;) {
        WavBuf *block = reader.GetBuf(channelMode);
        if (block == nullptr) {
            ADD_FAILURE() << "a slot stayed in use";
            return blocks;
        }
        blocks.frames.push_back(block->count);
        if (block->count == 0) {
            return blocks;
        }
        // The block's count is in frames, so the copy needs the channels of the output: mode 1
        // mixes to one, mode 2 gives two, and other modes keep the file's own.
        const int channels = channelMode == 1 ? 1 : channelMode == 2 ? 2 : reader.Channels();
        blocks.samples.insert(blocks.samples.end(), block->samples,
                              block->samples + block->count * channels);
        // The samples are copied before this store, and release order keeps those reads ahead of
        // the slot's reuse.
        block->inuse.store(0, std::memory_order_release);
    }
}

std::vector<uint8_t> Bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<int32_t> ReadS32le(const std::string &path) {
    const std::vector<uint8_t> bytes = Bytes(path);
    // Up to three bytes left over at the end are dropped by the division.
    std::vector<int32_t> samples(bytes.size() / 4);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int32_t>(GetLe32(bytes.data() + 4 * i));
    }
    return samples;
}

int64_t FileBytes(const std::string &path) { return static_cast<int64_t>(Bytes(path).size()); }

uint32_t RiffSize(const std::string &path) {
    const std::vector<uint8_t> bytes = Bytes(path);
    // A file too short to hold the field gives 0 instead of a read past its end.
    return bytes.size() >= 8 ? GetLe32(bytes.data() + 4) : 0;
}

std::vector<std::pair<int64_t, int64_t>> PartsOf(const readwavefile &reader) {
    std::vector<std::pair<int64_t, int64_t>> parts;
    for (int i = 0; i < reader.PartCount(); ++i) {
        parts.emplace_back(reader.Parts()[i].start, reader.Parts()[i].end);
    }
    return parts;
}

Entry::Entry(const std::string &path, const std::vector<std::pair<int64_t, int64_t>> &parts) {
    SetEntryPath(&entry, path.c_str());
    entry.partCount = static_cast<int32_t>(parts.size());
    entry.parts = new PublishPart[parts.size()];
    for (std::size_t k = 0; k < parts.size(); ++k) {
        entry.parts[k] = MakePublishPart(parts[k].first, parts[k].second);
    }
}

} // namespace wavtest

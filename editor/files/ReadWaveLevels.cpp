// The `levl` chunk that the reader appends to a readable file without one,
// and the appending itself: a pad byte where the file's last chunk is odd and
// lacks it, the chunk, its own pad byte, the new RIFF size.
#include "editor/files/readwavefile.h"

#include "editor/files/LittleEndian.h"
#include "editor/files/SampleConversion.h"

#include <cstring>

namespace {

constexpr uint32_t kNoPeakOfPeaks = 0xFFFFFFFF;

} // namespace

void readwavefile::WriteLevels() {
    if (error_ != WavReadOk || total_ <= 0 || levelBlocks_ > 0) {
        return;
    }
    if (StartFile(true) != 0) {
        StopFile();
        return;
    }
    MakeLevels();
    if (levelBlocks_ > 0 && fileWritable_ && ChunksEndAtFileEnd()) {
        const std::size_t levelBytes = levels_.size();
        std::vector<uint8_t> chunk(kLevlHeaderBytes + levelBytes);
        BuildLevlHeader(chunk.data(), channels_, static_cast<uint32_t>(levelBytes),
                        static_cast<uint32_t>(levelBlocks_), kNoPeakOfPeaks, nullptr);
        std::memcpy(chunk.data() + kLevlHeaderBytes, levels_.data(), levelBytes);
        if (AppendChunk(chunk.data(), chunk.size())) {
            PatchRiffSize();
        }
    }
    StopFile();
}

void readwavefile::MakeLevels() {
    if (file_ == nullptr || error_ != WavReadOk || total_ <= 0) {
        return;
    }
    // The last, incomplete block of 256 frames keeps level 0.
    const int64_t blocks = total_ / kLevlBlockFrames + 1;
    levels_.assign(static_cast<std::size_t>(blocks * channels_), 0);
    LevelScanner scanner(channels_, levels_.data(), blocks);
    while (scanner.Blocks() < blocks) {
        WavBuf *block = GetBuf(WavChannelsAsStored);
        if (block == nullptr || block->count == 0) {
            break;
        }
        scanner.Add(block->samples, block->count);
        // One slot over and over: it stays in the cache.
        EmptyRing();
    }
    levelBlocks_ = static_cast<int>(blocks);
}

// The chunk walk reached the end of the file exactly: a chunk appended
// there is the next one every reader finds.
bool readwavefile::ChunksEndAtFileEnd() const { return chunksEnd_ == fileBytes_; }

bool readwavefile::AppendChunk(const uint8_t *chunk, std::size_t bytes) {
    if (fseeko(file_, 0, SEEK_END) != 0) {
        return false;
    }
    bool ok = true;
    // A standard RIFF reader looks for the next chunk after the pad byte of
    // an odd one: give it that byte when the file ends without it.
    if (lastChunkUnpadded_ && ftello(file_) == chunksEnd_) {
        ok = std::fputc(0, file_) != EOF;
    }
    ok = ok && std::fwrite(chunk, 1, bytes, file_) == bytes;
    if (ok && ChunkPadBytes(bytes) != 0) {
        ok = std::fputc(0, file_) != EOF;
    }
    ok = ok && std::fflush(file_) == 0;
    if (ok) {
        chunksEnd_ = ftello(file_);
        lastChunkUnpadded_ = false;
    }
    return ok;
}

// Offset 4 holds the RIFF size only in a file that starts with "RIFF"; the
// reader also takes files that do not, and their offset 4 is left alone.
bool readwavefile::PatchRiffSize() {
    if (fseeko(file_, 0, SEEK_END) != 0) {
        return false;
    }
    fileBytes_ = ftello(file_);
    if (!riffAtStart_) {
        return true;
    }
    uint8_t size[4];
    PutLe32(size, static_cast<uint32_t>(fileBytes_ - 8));
    return WriteAt(kRiffSizeOffset, size, sizeof size) && std::fflush(file_) == 0;
}

bool readwavefile::WriteAt(int64_t pos, const void *bytes, std::size_t count) {
    return fseeko(file_, pos, SEEK_SET) == 0 && std::fwrite(bytes, 1, count, file_) == count;
}

// The WAV reader over arbitrary bytes, through a memory file: parse, read
// every block in each channel mode, write parts back and parse again.
// Nothing may be read outside the file, blocks must add up to the total, and
// parts written into a readable file must read back.
#include "editor/files/readwavefile.h"
#include "tests/fuzz/FuzzCheck.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Contents(int fd) {
    std::vector<uint8_t> bytes(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)));
    Check(pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));
    return bytes;
}

bool HasParts(const readwavefile &reader, const PublishPart *parts, int count) {
    if (reader.PartCount() != count) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (reader.Parts()[i].start != parts[i].start || reader.Parts()[i].end != parts[i].end) {
            return false;
        }
    }
    return true;
}

int64_t FramesOfAllBlocks(readwavefile &reader, int channelMode) {
    int64_t frames = 0;
    for (;;) {
        WavBuf *block = reader.GetBuf(channelMode);
        Check(block != nullptr); // every block is released at once
        if (block->count == 0) {
            return frames;
        }
        Check(block->count > 0 && block->count <= readwavefile::kSamplesPerRead);
        frames += block->count;
        block->inuse.store(0, std::memory_order_release);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 20) {
        return 0;
    }
    static const int fd = memfd_create("fuzz.wav", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    static readwavefile reader; // the slots are allocated once, as in the renderer
    Check(fd >= 0);
    Check(ftruncate(fd, 0) == 0);
    Check(size == 0 || pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));

    reader.parseheader(path.c_str());
    const int32_t code = reader.ErrorCode();
    Check(code >= WavReadOk && code <= WavUnsupportedLayout);
    Check(code == WavReadOk || reader.Total() == 0);
    if (code != WavReadOk || reader.Total() == 0) {
        return 0;
    }
    Check(reader.Channels() == 1 || reader.Channels() == 2);
    Check(reader.LevelBlocks() == 0 || reader.Levels() != nullptr);
    Check(reader.StartFile(false) == 0);
    for (int mode : {WavChannelsAsStored, WavChannelsMono, WavChannelsStereo}) {
        Check(reader.GoToSample(0) == 0);
        Check(FramesOfAllBlocks(reader, mode) == reader.Total());
    }
    reader.StopFile();

    const int64_t total = reader.Total();
    static FileToPublish entry{};
    SetEntryPath(&entry, path.c_str());
    PublishPart parts[2] = {MakePublishPart(1, total), MakePublishPart(0, 1)};
    entry.partCount = 2;
    entry.parts = parts;
    const std::vector<uint8_t> before = Contents(fd);
    reader.WriteNewParts(&entry);
    const bool stored = HasParts(reader, parts, 2);
    const bool changed = Contents(fd) != before;
    reader.parseheader(path.c_str());
    Check(reader.ErrorCode() == WavReadOk && reader.Total() == total);
    // Stored parts read back; a file that did not take them is unchanged.
    Check(stored ? HasParts(reader, parts, 2) : !changed);
    return 0;
}

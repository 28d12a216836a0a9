// The public wrapper of the renderer, the part write-back and the renderer
// behind the engine's file-player seam.
#include "editor/files/publish.h"
#include "editor/files/readwavefile.h"
#include "engine/base/PlayoutRenderer.h"
#include "engine/base/Trace.h"

#include <cstring>
#include <vector>

// A null record leaves render_ empty; the forwarding methods below then give null, and Convert
// does nothing.
filepublish::filepublish(initpublish *record) {
    if (record != nullptr) {
        render_ = std::make_unique<publish>(record);
    }
}

filepublish::~filepublish() = default;

const uint8_t *filepublish::GetHeaderForFiles(int *size, char *extension, bool withLevels) {
    *size = 0;
    return render_ ? render_->GetHeaderForFiles(size, extension, withLevels) : nullptr;
}

const uint8_t *filepublish::GetHeader(int *size, char *extension) {
    *size = 0;
    return render_ ? render_->GetHeader(size, extension) : nullptr;
}

WavBuf *filepublish::GetDataForFiles(int collectLevels) {
    return render_ ? render_->GetDataForFiles(collectLevels) : nullptr;
}

initpublish *filepublish::GetStatus() { return render_ ? render_->GetStatus() : nullptr; }

const uint8_t *filepublish::GetLastChunks(int *size) {
    *size = 0;
    return render_ ? render_->GetLastChunks(size) : nullptr;
}

void filepublish::Convert(WavBuf *block) {
    if (render_) {
        render_->Convert(block);
    }
}

// Parses the listed files into a scratch copy, then compares each wanted part list with the one
// stored in its file and rewrites the files that differ, so an unchanged file is not touched. An
// entry without parts is skipped: its file keeps the parts it has.
void filepublish::WriteNewParts(const FileToPublish *list, int count) {
    TraceL(1, "Writing new parts");
    if (list == nullptr || count <= 0) {
        return;
    }
    // A copy without parts and levels: the parse-only render fills in each
    // file's stored parts to compare with.
    std::vector<FileToPublish> copy(list, list + count);
    // The copied entries still point at the caller's blocks. Clearing the pointers makes the parse
    // allocate its own and keeps FreeEntryBlocks at the end from freeing the caller's.
    for (FileToPublish &entry : copy) {
        entry.parts = nullptr;
        entry.partCount = 0;
        entry.levels = nullptr;
        entry.levelCount = 0;
    }
    initpublish record{};
    record.mode = RenderParseOnly;
    // A negative index parses from file 0 to the end of the list; a negative cursor means none.
    record.fileIndex = -1;
    record.cursorMs = -1;
    record.codec = kRenderCodecNone;
    record.fileCount = count;
    record.files = copy.data();
    {
        publish render(&record);
        readwavefile writer;
        for (int i = 0; i < count; ++i) {
            const FileToPublish &wanted = list[i];
            const FileToPublish &stored = copy[static_cast<std::size_t>(i)];
            bool differ = wanted.partCount != stored.partCount;
            for (int k = 0; !differ && k < wanted.partCount; ++k) {
                // The records are compared byte for byte and in order, so the same parts in
                // another order count as a change.
                differ = wanted.parts == nullptr || stored.parts == nullptr ||
                         std::memcmp(&wanted.parts[k], &stored.parts[k], sizeof(PublishPart)) != 0;
            }
            if (differ && wanted.partCount > 0 && wanted.parts != nullptr) {
                TraceL(1, "found diff");
                writer.parseheader(wanted.path);
                writer.WriteNewParts(&wanted);
            }
        }
    }
    // The parse allocated these parts and levels. The render, whose record points at the same
    // entries, has ended with its scope.
    FreeEntryBlocks(copy.data(), count);
}

namespace {

// The renderer as the file player pulls it: 32-bit blocks, no header.
class PublishPlayoutRenderer final : public PlayoutRenderer {
  public:
    explicit PublishPlayoutRenderer(initpublish *record) : render_(record) {}
    uint32_t TotalSamples() const override { return render_.Total(); }
    // Called for its side effect: GetHeaderForFiles opens the start file and seeks to the cursor
    // or the first part. The header itself is dropped; extension has room for a dot, three letters
    // and the terminator.
    void Position() override {
        int size = 0;
        char extension[5] = {};
        render_.GetHeaderForFiles(&size, extension, false);
    }
    WavBuf *Pull() override { return render_.GetDataForFiles(0); }
    const initpublish *Status() override { return render_.GetStatus(); }

  private:
    publish render_;
};

std::unique_ptr<PlayoutRenderer> MakePublishRenderer(initpublish *record) {
    return std::make_unique<PublishPlayoutRenderer>(record);
}

} // namespace

void RegisterPlayoutRenderer() { InstallPlayoutRenderer(&MakePublishRenderer); }

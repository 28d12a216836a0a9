// The edit list: which audio files to render or play, and which parts of
// each, plus what to render them into.
//
// Three plain records carry it between the editor, the uploads, the
// controller, the engine's file player, the renderer, the WAV reader's part
// write-back and the playlist file. They hold no toolkit types and no object
// with copy semantics of its own: they are copied whole with a byte copy.
// Texts are zero-ended 8-bit strings or fixed 32-bit character arrays;
// arrays are heap blocks made with new[] and freed with delete[].
//
// The records live in memory only; no file stores them as they are. Their
// field order and the widths of the fields are what every user relies on.
//
// Ownership: the owner of a FileToPublish array owns each entry's `parts` and
// `levels` and frees them with the entries (FreeEntryBlocks). When an entry
// comes to the renderer without parts or levels, the renderer makes them from
// what the file holds and stores them in the caller's entry, which then owns
// them.
//
// Positions are sample frames at the file's own rate. In files (cue and
// playlist chunks, .opl keys) parts are unsigned 32-bit values, so start and
// end stay below 2^32. -1 means "none" or "all" where a field says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// A path of this many bytes or more is stored empty: a file in a deep or
// non-ASCII folder still fits, and a path is never cut into another one.
constexpr std::size_t kEditListPathBytes = 4096;
constexpr std::size_t kFriendlyNameChars = 256; // zero-ended when shorter

// One part of a file: the frames [start, end). Parts are compared as whole
// 32-byte records, so the reserved bytes are zero wherever a part is made
// (MakePublishPart).
struct PublishPart {
    uint8_t reservedHead[8];
    int64_t start; // first frame of the part
    int64_t end;   // frame after the last one; 0 or below adds nothing
    uint8_t reservedTail[8];
};

// One file of the edit list.
struct FileToPublish {
    char path[kEditListPathBytes];             // local 8-bit encoding; empty when it did not fit
    char32_t friendlyName[kFriendlyNameChars]; // display name, one UCS-4 character each
    int32_t partCount;                         // 0: take the parts stored in the file
    PublishPart *parts;                        // partCount parts in playing order, or null
    int32_t levelCount;                        // level bytes: channels x level blocks
    uint8_t *levels;     // one byte per 256 frames per channel, interleaved, peak >> 23
    uint32_t total;      // sample frames in the file (written by the renderer)
    uint32_t sampleRate; // [Hz] (written by the renderer)
    uint32_t channels;   // 1 or 2 (written by the renderer)
};

// Fade code: bits 0-23 the length [ms], bits 24-31 the curve.
constexpr int32_t kFadeLengthMask = 0xFFFFFF;
constexpr int kFadeCurveShift = 24;
enum FadeCurve : int32_t {
    FadeLinear = 0, // and every value but the two below
    FadeQuadratic = 1,
    FadeLogarithmic = 2, // -60 dB rising to 0 dB
};
constexpr int32_t MakeFadeCode(int32_t lengthMs, FadeCurve curve) {
    return (lengthMs & kFadeLengthMask) | (static_cast<int32_t>(curve) << kFadeCurveShift);
}

// Render modes.
enum RenderMode : int32_t {
    RenderParseOnly = -1, // open and total the list; no encoder, header or buffers
    RenderPlain = 0,      // 16-bit PCM WAV with a 44-byte header, or a raw encoded stream
    RenderMpegBwf = 1,    // MPEG Broadcast Wave
};
// Codec value with which the renderer hands out its 32-bit input blocks
// unchanged (file playout); other values are the engine's encoder types.
constexpr int32_t kRenderCodecNone = 28;

// What to render and how, and the render's status. "out" marks fields the
// renderer writes: of the caller's record only inputRateHz, channels and
// totalsamples, once, while it is made; the status fields live in the
// renderer's private copy, read through its status call. The texts and
// `files` must stay valid until the renderer is destroyed.
struct initpublish {
    int32_t mode;             // RenderMode
    const char *originator;   // BWF Originator, at most 31 characters; null: "Originator"
    const char *description;  // BWF Description, at most 255 characters; null: "Description"
    const char *country;      // its first 2 characters are the country code
    const char *organisation; // its first 3 characters are the organisation code
    char serial[12];          // OriginatorReference serial number, not zero-ended
    int32_t inputRateHz;      // taken from the start file; out: the output rate
    int32_t outputRateHz;     // of the rendered stream
    int32_t channels;         // 0: the largest count of the files; out: the count used
    uint32_t totalsamples;    // out: frames of the list at the input rate; 0: nothing to render
    uint8_t hour, minute, second;
    uint8_t year, month, day; // year minus 2000, month 1-12, day 1-31
    uint8_t reserved[14];     // zero
    int32_t codec;            // the engine's encoder type, or kRenderCodecNone
    int32_t bitrate;          // [bit/s]
    uint32_t progress;        // out: frames rendered over the whole list
    int32_t fileIndex;        // -1: every file; n: start at file n and render it only; out: current
    uint32_t partPosition;    // out: frames done in the current part
    uint32_t partLength;      // out: frames of the current part
    uint32_t partIndex;       // out: index of the current part within its file
    uint32_t partPositionCopy; // out: the same value as partPosition
    int32_t cursorMs;          // -1: none; else start this far into the start file
    int32_t fadeIn;            // fade code; 0: none
    int32_t fadeOut;           // fade code; 0: none
    int32_t fileCount;         // entries in `files`
    FileToPublish *files;
};

static_assert(std::is_trivially_copyable<PublishPart>::value &&
                  std::is_trivially_copyable<FileToPublish>::value &&
                  std::is_trivially_copyable<initpublish>::value,
              "edit lists are copied with a byte copy");
static_assert(std::is_standard_layout<PublishPart>::value &&
                  std::is_standard_layout<FileToPublish>::value &&
                  std::is_standard_layout<initpublish>::value,
              "edit lists are plain records");
static_assert(sizeof(PublishPart) == 32, "a part is 32 bytes, compared whole");
static_assert(sizeof(char32_t) == 4, "friendly names hold 32-bit characters");
static_assert(sizeof(FileToPublish::partCount) == 4 && sizeof(FileToPublish::levelCount) == 4 &&
                  sizeof(FileToPublish::total) == 4 && sizeof(FileToPublish::sampleRate) == 4 &&
                  sizeof(FileToPublish::channels) == 4,
              "entry counts are 32-bit");
static_assert(sizeof(initpublish::serial) == 12 && sizeof(initpublish::reserved) == 14 &&
                  sizeof(initpublish::totalsamples) == 4 && sizeof(initpublish::cursorMs) == 4 &&
                  sizeof(initpublish::fileCount) == 4,
              "render record widths");

// A part of [start, end) with zero reserved bytes.
inline PublishPart MakePublishPart(int64_t start, int64_t end) {
    PublishPart part{};
    part.start = start;
    part.end = end;
    return part;
}

// Copies a zero-ended path into an entry: a path that does not fit (with its
// zero) is stored empty. Returns whether it was stored. A null text is empty.
inline bool SetEntryPath(FileToPublish *entry, const char *path) {
    entry->path[0] = '\0';
    if (path == nullptr) {
        return true;
    }
    const std::size_t length = std::strlen(path);
    if (length >= kEditListPathBytes) {
        return false;
    }
    std::memcpy(entry->path, path, length + 1);
    return true;
}

// Frees an entry's parts and levels and clears their counts and pointers.
inline void FreeEntryBlocks(FileToPublish *entry) {
    delete[] entry->parts;
    delete[] entry->levels;
    entry->parts = nullptr;
    entry->levels = nullptr;
    entry->partCount = 0;
    entry->levelCount = 0;
}

inline void FreeEntryBlocks(FileToPublish *entries, int count) {
    for (int i = 0; entries != nullptr && i < count; ++i) {
        FreeEntryBlocks(&entries[i]);
    }
}

// Reads one RIFF/WAVE file at a time: parses its chunks, turns its `cue ` and
// `plst` chunks into parts, gives the file a `levl` peak envelope when it has
// none, serves the samples as blocks of 32-bit samples (the sample value in
// the upper bits) through a ring of 8 slots, and writes edited parts back
// into the file.
//
// Files are read through buffered C streams with 64-bit offsets. Every
// chunk read is bounded by the bytes left in the file. The slots are
// allocated once, at construction.
//
// Threads: the renderer that owns a reader calls everything on one thread
// (the GUI thread, or the engine's play timer thread for file playout).
// The consumer of a block may release it from another thread (the audio
// output thread) by storing 0 into its `inuse` with release order; GetBuf
// reads the flag with acquire order and sets it with release order once the
// block is complete. No other member is shared.
//
// Results of parsing: ErrorCode() and Total() tell whether the file can be
// used; a non-zero code or a total of 0 means unreadable.
#pragma once

#include "editor/files/EditList.h"
#include "editor/files/WavLayout.h"
#include "engine/base/EngineTypes.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

// Why a file could not be read.
enum WavReadError : int32_t {
    WavReadOk = 0,
    WavReadFailed = 1,        // a read error, or the file ends inside a chunk's fixed fields
    WavRateOutOfRange = 2,    // sample rate outside 8000..192000 Hz
    WavBitsOutOfRange = 3,    // bits per sample outside 8..32
    WavDataEmpty = 4,         // no `data` chunk, or one of size 0 (a recording still running)
    WavDataBeyondFile = 5,    // the `data` chunk is larger than the rest of the file
    WavUnsupportedLayout = 6, // channels outside 1..2, or sample containers we cannot read
};

// How GetBuf delivers the channels.
enum WavChannelMode : int {
    WavChannelsAsStored = 0, // and every value but the two below
    WavChannelsMono = 1,     // a stereo file becomes (left >> 1) + (right >> 1)
    WavChannelsStereo = 2,   // a mono file's samples go to both channels
};

class readwavefile {
  public:
    static constexpr int kSlots = 8;
    static constexpr int kSamplesPerRead = 16384; // 16384 mono or 8192 stereo frames
    // 16384 samples made stereo, as 32-bit samples, and 4 bytes to spare.
    static constexpr int kSlotBytes = 131076;

    // Allocates the slots; parses the file when a path is given.
    explicit readwavefile(const char *path = nullptr);
    ~readwavefile();
    readwavefile(const readwavefile &) = delete;
    readwavefile &operator=(const readwavefile &) = delete;

    // Forgets the previous file (closing it when StartFile left it open),
    // parses this one and closes it, then gives it a level chunk when it has
    // none (WriteLevels). A file that cannot be opened or is empty leaves
    // code 0 and total 0.
    void parseheader(const char *path);

    // When the parsed file is readable and brought no levels: computes them
    // and appends a `levl` chunk. On a file that cannot be written, or whose
    // last chunk claims more bytes than the file holds (a chunk appended
    // there could never be found again), the levels are kept in memory only.
    void WriteLevels();

    // Computes the level bytes from the whole data chunk of the open file
    // (StartFile first). It takes the ring for itself: no block may be held.
    void MakeLevels();

    // Opens the file (for update when asked and allowed, else read-only)
    // unless it is open, seeks to the first sample and empties the ring.
    // Returns 0 on success.
    int StartFile(bool update);

    // Seeks to a frame; a frame past the end leaves nothing to read.
    // Returns 0 on success.
    int GoToSample(uint64_t frame);

    // The next block, converted: null while its slot is still in use; a
    // block of count 0 (not in use) at the end of the data.
    WavBuf *GetBuf(int channelMode);

    // Stores the entry's parts in the entry's file as `cue ` and `plst`
    // chunks; once stored they are also the reader's parts. Readable files
    // only. A file that cannot be written is left as it is, and so is one
    // that cannot take a chunk at its end (see WriteLevels) unless it holds
    // our own chunks for as many parts, which are rewritten in place.
    void WriteNewParts(const FileToPublish *entry);

    void StopFile();

    int32_t ErrorCode() const { return error_; }
    int64_t Total() const { return total_; }
    int SampleRate() const { return rateHz_; }
    int Channels() const { return channels_; }
    int BitsPerSample() const { return bits_; }
    bool IsFloat() const { return float_; }
    const char *Path() const { return path_; }
    // Level bytes, interleaved by channel, LevelBlocks() per channel.
    const uint8_t *Levels() const { return levels_.empty() ? nullptr : levels_.data(); }
    int LevelBlocks() const { return levelBlocks_; }
    int PartCount() const { return static_cast<int>(parts_.size()); }
    const PublishPart *Parts() const { return parts_.empty() ? nullptr : parts_.data(); }

  private:
    void ForgetFile();
    bool ReadChunks(std::FILE *file, int64_t fileBytes);
    bool ReadFormat(std::FILE *file, uint32_t size);
    bool ReadLevels(std::FILE *file, uint32_t size, int64_t bytesLeft);
    void PartsFromSegments();
    void CheckFormat(int64_t fileBytes);
    void EmptyRing();
    bool ChunksEndAtFileEnd() const;
    bool AppendChunk(const uint8_t *chunk, std::size_t bytes);
    bool PatchRiffSize();
    bool WriteAt(int64_t pos, const void *bytes, std::size_t count);
    bool RewriteOwnParts(const FileToPublish &entry);
    bool AppendNewParts(const FileToPublish &entry);
    bool OwnChunksFit(int parts) const;

    std::FILE *file_ = nullptr;
    bool fileWritable_ = false;
    int64_t fileBytes_ = 0;          // length when parsed, or after our last append
    int64_t dataPos_ = -1;           // offset of the first sample
    int64_t dataEnd_ = 0;            // offset after the last whole frame
    int64_t readPos_ = 0;            // where the next block starts
    uint32_t dataBytes_ = 0;         // the `data` chunk's size field
    int64_t chunksEnd_ = 0;          // after the last chunk parsed, its pad included
    bool lastChunkUnpadded_ = false; // the last chunk is odd and no pad byte followed
    bool riffAtStart_ = false;       // the file starts with "RIFF" and its size

    std::unique_ptr<int32_t[]> slotMemory_;
    WavBuf ring_[kSlots];
    int ringIndex_ = 0;

    char path_[kEditListPathBytes] = {};
    std::vector<uint8_t> levels_;
    int levelBlocks_ = 0;
    std::vector<CuePoint> cuePoints_;
    int64_t cuePos_ = -1;
    std::vector<PlstSegment> segments_;
    int64_t plstPos_ = -1;
    std::vector<PublishPart> parts_;

    bool float_ = false;
    int channels_ = 0;
    int rateHz_ = 0;
    int bits_ = 0;
    int blockAlign_ = 0;     // the file's nBlockAlign
    int containerBytes_ = 0; // bytes of one sample: nBlockAlign / channels
    int64_t total_ = 0;
    int32_t error_ = WavReadOk;
};

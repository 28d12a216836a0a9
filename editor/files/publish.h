// The renderer: turns an edit list into one output stream. It reads the
// parts of the listed WAV files in order through one reader, converts the
// channel count (and a file of another rate to the start file's rate),
// applies the list's fade-in and fade-out, collects a peak envelope on
// request and encodes through a private sender `livemic` that sends nothing
// (protocol 255) and converts to the output rate. Codec 28 hands out the
// 32-bit blocks as they are (file playout).
//
// Calling order: construct -> GetHeaderForFiles once -> GetDataForFiles until
// null (GetStatus between blocks) -> GetLastChunks (optional) -> destroy.
// The data that follows a header is exactly as long as the header says.
//
// Every buffer is allocated at construction; the block loop allocates
// nothing (switching to the next file re-parses it).
//
// Threads: a render is used by one thread at a time. A block handed out
// with codec 28 may be released (inuse = 0, release order) by another
// thread.
#pragma once

#include "editor/files/EditList.h"
#include "editor/files/RenderFades.h"
#include "engine/base/EngineTypes.h"
#include "engine/base/initlive.h"
#include "engine/dsp/SampleRateConverter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class livemic;
class readwavefile;

class publish {
  public:
    explicit publish(initpublish *record);
    ~publish();
    publish(const publish &) = delete;
    publish &operator=(const publish &) = delete;

    // Opens the start file at the start position and returns the header
    // (null, size 0 without one); the extension gets ".bwf", ".aac", ".mp2"
    // or ".wav".
    const uint8_t *GetHeaderForFiles(int *size, char *extension, bool withLevels);
    const uint8_t *GetHeader(int *size, char *extension) { return Header(size, extension, false); }
    // The next output block, or null at the end of the list (and, for codec
    // 28, while the reader's next slot is still held).
    WavBuf *GetDataForFiles(int collectLevels);
    initpublish *GetStatus();
    // The `levl` chunk of an L16 render, or null and 0.
    const uint8_t *GetLastChunks(int *size);
    // Encodes the block's frames in place (as much as the block holds).
    void Convert(WavBuf *block);
    // Encodes the frames still waiting, completed with zeros, after the
    // block's bytes.
    void ConvertAppendLast(WavBuf *block);

    // Frames of the list at the start file's rate (the record's total).
    uint32_t Total() const { return total_; }
    // Whether the list could be opened at all (a non-zero total).
    bool Renderable() const { return total_ > 0; }
    const FileToPublish *Entries() const { return record_.files; }

  private:
    struct Part {
        int64_t start;
        int64_t end;
    };
    void ParseList(initpublish *caller);
    int64_t StartFileFrames(const FileToPublish &entry, const std::vector<Part> &parts);
    void SetUpEncoder();
    void SetUpHeaders();
    const uint8_t *Header(int *size, char *extension, bool withLevels);
    bool OpenFile(int index);
    bool NextPart();
    void ApplyFades(int32_t *samples, int frames);
    void CollectLevels(const int32_t *samples, int frames);
    WavBuf *Resample(const int32_t *samples, int frames);
    int EncodeFrames(const int32_t *samples, int frames, uint8_t *out, int capacity);
    int EncodeWaiting(uint8_t *out, int capacity);
    int EncodeOneFrame(uint8_t *out, int capacity);
    WavBuf *FinishBlock(WavBuf *block);
    WavBuf *PadBlock();
    bool Budgeted() const;

    initpublish record_{};
    std::vector<std::vector<Part>> parts_; // per entry, clamped to the file
    std::vector<int> partsToPlay_;         // per entry
    std::vector<int> firstPart_;           // per entry: the cursor's part in the start file
    int startFile_ = 0;
    int filesLeft_ = 0;
    uint32_t total_ = 0;        // the record's total
    int64_t renderFrames_ = 0;  // frames this render writes, at the input rate
    int inputRate_ = 0;         // the start file's rate
    int outputRate_ = 0;
    int channels_ = 1;
    int64_t cursorFrame_ = -1;  // in the start file, or -1
    int mode_ = RenderPlain;
    int codec_ = kRenderCodecNone;

    std::unique_ptr<readwavefile> reader_;
    std::unique_ptr<livemic> encoder_;
    initlive live_{};
    int frameSize_ = 0;

    // Headers.
    uint8_t pcmHeader_[44] = {};
    std::vector<uint8_t> mpegHeader_;
    int mpegHeaderBytes_ = 0;
    uint32_t dataBytes_ = 0;
    uint64_t mpegFrames_ = 0;
    uint32_t mpegFrameBytes_ = 0;
    bool headerFetched_ = false;

    // Encoder input and output.
    std::unique_ptr<int32_t[]> frameBuffer_; // one encoder frame, all channels
    int fill_ = 0;                           // frames waiting in it
    std::unique_ptr<uint8_t[]> encodedBytes_;
    int encodedCapacity_ = 0;
    WavBuf encoded_{};
    std::unique_ptr<int32_t[]> padSamples_;
    WavBuf padBlock_{};
    uint64_t budgetBytes_ = 0; // data bytes still announced (L16, MPEG BWF)
    bool padding_ = false;
    int64_t framesEncoded_ = 0;

    // Rate conversion of files whose rate is not the start file's.
    std::unique_ptr<srcconvinst> converter_;
    std::unique_ptr<int32_t[]> convIn_;
    int convInCapacity_ = 0; // frames
    int convFill_ = 0;       // frames
    std::unique_ptr<int32_t[]> convOutSamples_;
    int convOutCapacity_ = 0; // frames
    WavBuf convOut_{}; // holds the memory of the slots
    std::array<WavBuf, 8> convSlots_{};
    int convSlot_ = 0;
    bool converting_ = false;

    // Levels.
    std::vector<uint8_t> levelBuffer_; // 128 header bytes, then the level bytes
    std::size_t levelWrite_ = 0;
    int levelBlocks_ = 0;
    int32_t levelMax_[2] = {0, 0};
    int levelGroupFill_ = 0;

    // Render state.
    int fileIndex_ = 0;
    int partsLeft_ = 0;
    int partIndex_ = 0;
    int64_t partLength_ = 0;
    int64_t partDone_ = 0;
    int64_t listDone_ = 0; // frames at the input rate

    // Fades.
    RenderFade fadeIn_;
    RenderFade fadeOut_;
    int64_t fadeInPosition_ = 0;
    int64_t fadeOutRemaining_ = 0;
    int64_t fadeOutStart_ = 0;
};

// The public wrapper every user but the file player goes through; it holds
// one render or none.
class filepublish {
  public:
    explicit filepublish(initpublish *record);
    ~filepublish();
    filepublish(const filepublish &) = delete;
    filepublish &operator=(const filepublish &) = delete;

    const uint8_t *GetHeaderForFiles(int *size, char *extension, bool withLevels);
    const uint8_t *GetHeader(int *size, char *extension);
    WavBuf *GetDataForFiles(int collectLevels);
    initpublish *GetStatus();
    const uint8_t *GetLastChunks(int *size);
    void Convert(WavBuf *block);
    // Stores each entry's parts into its file where they differ from the
    // file's own.
    static void WriteNewParts(const FileToPublish *list, int count);

  private:
    std::unique_ptr<publish> render_;
};

// Installs the renderer behind the engine's file-player seam. Main thread,
// at program start beside RegisterSenderCodecs.
void RegisterPlayoutRenderer();

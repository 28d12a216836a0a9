// The file player: sends a list of audio files instead of the microphone.
// The renderer decodes the list into 32-bit blocks; CheckBuffers keeps a ring
// of 32 of them filled; GetAudio writes their samples, converted to the
// device rate, over the captured block.
//
// Threads:
// - Init: the control thread, while the core's playing flag is clear and the
//   caller keeps GetAudio out (the controller's engine gate);
// - CheckBuffers: the play timer thread;
// - GetAudio: the audio input thread; it releases the blocks it has played
//   and never takes the player's lock, allocates, blocks or traces;
// - Status: any thread; it copies counters the play thread publishes.
// The player's lock serialises CheckBuffers, Init and the renderer's
// deletion. The ring has one producer (CheckBuffers) and one consumer
// (GetAudio): the write index is published with release order after its
// entry is set, the read index likewise in the other direction.
#pragma once

#include "editor/files/EditList.h"
#include "engine/base/EngineParts.h"
#include "engine/base/PlayoutRenderer.h"
#include "engine/dsp/SampleRateConverter.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class liveplay final : public EngineFilePlayer {
  public:
    static constexpr int kRingSize = 32;
    static constexpr int kConverterSamples = 16384;
    // Input frames the converter keeps beyond what one block's outputs need.
    static constexpr int kLookAheadFrames = 32;

    liveplay();
    ~liveplay() override;

    int Init(const initplay &play, initlive *config) override;
    void Run(bool running) override;
    int CheckBuffers() override;
    playstatus *Status() override;
    void GetAudio(int32_t *block, int frames) override;

  private:
    void DropRenderer();
    void FreeList();
    int Queued() const;
    // Copies up to `frames` frames from the ring into dest (engine channels);
    // returns the frames copied.
    int CopyFromRing(int32_t *dest, int frames);
    void PublishStatus();

    std::mutex lock_;
    initplay play_{};
    // The player's own copy of the caller's list: paths, parts and levels.
    std::vector<FileToPublish> files_;
    initpublish render_{};
    std::unique_ptr<PlayoutRenderer> renderer_;

    int channels_ = 1;     // the engine's
    int deviceRate_ = 44100;
    int fileChannels_ = 1;
    int fileRate_ = 44100;
    std::atomic<bool> running_{false};

    std::atomic<WavBuf *> ring_[kRingSize] = {};
    std::atomic<int> write_{0};
    std::atomic<int> read_{0};
    int readOffset_ = 0; // frames into the block at the read index

    std::unique_ptr<srcconvinst> converter_;
    std::unique_ptr<int32_t[]> convIn_; // kConverterSamples samples
    int convFill_ = 0;                  // frames
    int convReal_ = 0; // of them from the list (the rest silence after its end)

    std::atomic<int64_t> played_{0};
    // What the play thread publishes for Status.
    std::atomic<bool> hasRenderer_{false};
    std::atomic<int> fileIndex_{0};
    std::atomic<int> sample_{0};
    std::atomic<int> fileSamples_{0};
    std::atomic<int> rendered_{0};
    std::atomic<int> playLength_{0};
    playstatus status_{};
};

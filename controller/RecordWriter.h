// What the controller's audio input path needs of the recording writer: its
// format and the hand-over of every recorded block.
#pragma once

#include <cstdint>

// Threads: newdata on the audio input thread (it never allocates or
// blocks); the format is fixed before the controller marks a recording as
// running and read from that thread.
class RecordWriter {
  public:
    virtual ~RecordWriter() = default;
    // `frames` frames of `Channels()` 32-bit samples (audio in the high bits).
    virtual void newdata(const int32_t *samples, int frames) = 0;
    virtual int SampleRate() const = 0; // [Hz]
    virtual int Channels() const = 0;   // 1 or 2
};

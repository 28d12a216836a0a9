// Where the audio units hand their blocks: the controller's audio entry
// points. Samples are 32-bit, interleaved, audio in the high bits.
#pragma once

#include <QtGlobal>

// Threads: AudioInputBuffer on the input unit's thread, AudioOutputBuffer on
// the output unit's thread. Both run in real time: no allocation, no lock,
// no blocking, no logging.
class AudioBlockSink {
  public:
    virtual ~AudioBlockSink() = default;
    // A captured block: mono when one input channel is chosen, otherwise
    // stereo. The time stamp is in microseconds, 0 when not given.
    virtual int AudioInputBuffer(int *block, int bytes, qlonglong timestamp) = 0;
    // Fills at most `bytes` bytes of block; returns the bytes produced.
    virtual int AudioOutputBuffer(int *block, int bytes) = 0;
};

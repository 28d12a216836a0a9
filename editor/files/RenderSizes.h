// Sizes a render announces before its data: the frame count at the output
// rate, the PCM data size and the count of Layer II frames. Everything is
// counted in 64 bits (a frame count times a rate leaves 32 bits after under
// two seconds); a size that a 32-bit RIFF field cannot hold is reported as
// not fitting, and the render is then refused.
//
// Plain functions, any thread.
#pragma once

#include <cstdint>

// Frames at the output rate for `frames` at the input rate (unscaled when the
// input rate is 0).
uint64_t FramesAtRate(uint64_t frames, int inputRateHz, int outputRateHz);

// The PCM `data` size of a render; false when it, the RIFF size (data + 36)
// or the RIFF size with a level chunk of `levlChunkBytes` exceeds 32 bits.
bool PcmDataBytes(uint64_t totalFrames, int inputRateHz, int outputRateHz, int channels,
                  uint64_t levlChunkBytes, uint32_t *dataBytes);

// Layer II frames of an MPEG Broadcast Wave render: the frames at the output
// rate over 1152, plus one when the input total is not a multiple of 1152.
uint64_t MpegFrameCount(uint64_t totalFrames, int inputRateHz, int outputRateHz);

// Whether 704 + E + frames x frame bytes fits the RIFF size field.
bool MpegBwfFits(uint64_t frames, uint32_t frameBytes, int codingHistoryEvenBytes);

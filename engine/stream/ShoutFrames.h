// Frame headers of the audio the stream client forwards: MPEG-1 and MPEG-2
// audio (Layers I-III) and ADTS AAC.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ShoutHeaderCheck { Invalid, Valid, NeedMore };

// Tests the bytes at `header` (available bytes from there, at least 4) as a
// frame header. Valid sets *frameBytes to the whole frame's length. NeedMore:
// an ADTS header whose length field lies beyond the available bytes.
// MPEG 2.5 headers (version bits 00) are refused: our encoders never make
// them, and refusing them keeps noise from being taken for frames.
ShoutHeaderCheck ShoutCheckFrameHeader(const uint8_t *header, size_t available, size_t *frameBytes);

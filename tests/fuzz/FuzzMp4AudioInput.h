// The muxer's audio input over arbitrary bytes: the bytes, behind the
// given magic, are muxed as the audio file beside a small raw H.264
// stream, and the file written must read back with consistent audio
// tables. Shared by the ADTS and the WAV target.
#pragma once

#include <cstddef>
#include <cstdint>

void FuzzMuxAudio(const uint8_t *data, size_t size, const char *magic, size_t magicBytes);

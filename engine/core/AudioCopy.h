// Channel-adapting copies and half-level mixes of 32-bit sample blocks, used
// by the audio paths for the local monitor and the record mix.
//
// Threads: pure functions, called on the audio threads; they never allocate.
#pragma once

#include <cstdint>

// Copies frames; a one-channel source is duplicated into both channels, a
// two-channel source into one channel becomes left / 2 + right / 2.
void CopyAudio(int32_t *dest, int destChannels, const int32_t *src, int srcChannels, int frames);

// dest = dest / 2 + src / 2 per sample; a one-channel source goes half into
// both channels; a two-channel source into one channel gives
// dest / 2 + left / 4 + right / 4.
void MixAudio(int32_t *dest, int destChannels, const int32_t *src, int srcChannels, int frames);

// Two-channel dest: its left becomes its own left / 2 + right / 2, its right
// the source (a two-channel source averaged as in CopyAudio).
void MixAudio2(int32_t *dest, const int32_t *src, int srcChannels, int frames);

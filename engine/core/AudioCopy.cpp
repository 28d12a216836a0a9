/*
 * Copies or mixes interleaved 32-bit samples frame by frame, picking the loop from the two channel
 * counts; a pair that is neither equal nor fed from one channel is taken as two channels into one.
 * Every term is divided before the addition, so a sum of full-scale samples stays within 32 bits.
 */
#include "engine/core/AudioCopy.h"

#include <cstring>

void CopyAudio(int32_t *dest, int destChannels, const int32_t *src, int srcChannels, int frames) {
    if (destChannels == srcChannels) {
        std::memcpy(dest, src, sizeof(int32_t) * static_cast<size_t>(frames) * destChannels);
    } else if (srcChannels == 1) {
        for (int i = 0; i < frames; ++i) {
            dest[2 * i] = src[i];
            dest[2 * i + 1] = src[i];
        }
    } else {
        for (int i = 0; i < frames; ++i) {
            dest[i] = src[2 * i] / 2 + src[2 * i + 1] / 2;
        }
    }
}

void MixAudio(int32_t *dest, int destChannels, const int32_t *src, int srcChannels, int frames) {
    if (destChannels == srcChannels) {
        const int samples = frames * destChannels;
        for (int i = 0; i < samples; ++i) {
            dest[i] = dest[i] / 2 + src[i] / 2;
        }
    } else if (srcChannels == 1) {
        for (int i = 0; i < frames; ++i) {
            dest[2 * i] = dest[2 * i] / 2 + src[i] / 2;
            dest[2 * i + 1] = dest[2 * i + 1] / 2 + src[i] / 2;
        }
    } else {
        for (int i = 0; i < frames; ++i) {
            dest[i] = dest[i] / 2 + src[2 * i] / 4 + src[2 * i + 1] / 4;
        }
    }
}

void MixAudio2(int32_t *dest, const int32_t *src, int srcChannels, int frames) {
    for (int i = 0; i < frames; ++i) {
        // This goes first because it still needs the old right sample, which the next statement
        // overwrites.
        dest[2 * i] = dest[2 * i] / 2 + dest[2 * i + 1] / 2;
        dest[2 * i + 1] = srcChannels == 2 ? src[2 * i] / 2 + src[2 * i + 1] / 2 : src[i];
    }
}

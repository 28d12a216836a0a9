/*
 * Computes a frame from its arguments alone, so equal arguments give equal bytes: one loop writes
 * the luma plane, a second the chroma behind it in the requested order.
 */
#include "tests/video/SyntheticFrames.h"

#include <cstdint>

namespace x264test {

QByteArray SyntheticFrame(int colourSpace, int width, int height, int index) {
    const int lumaBytes = width * height;
    const int chromaBytes = lumaBytes / 4;
    QByteArray frame(lumaBytes + 2 * chromaBytes, '\0');
    auto *y = reinterpret_cast<uint8_t *>(frame.data());
    uint32_t noise = 2166136261u ^ static_cast<uint32_t>(index);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            // Each index moves the texture by 3 columns and 1 row: column 3, row 1 of frame 0
            // matches column 0, row 0 of frame 1.
            const int x = col + 3 * index;
            const int z = row + index;
            noise = noise * 1664525u + 1013904223u;
            const int texture = ((x * 7) ^ (z * 13)) & 0x7F;
            // The sum lies between 48 and 48 + 127 + 15 = 190, so the cast never wraps.
            y[row * width + col] = static_cast<uint8_t>(48 + texture + ((noise >> 27) & 0x0F));
        }
    }
    uint8_t *chroma = y + lumaBytes;
    for (int i = 0; i < chromaBytes; ++i) {
        switch (colourSpace) {
        case 1: // I420: U plane, V plane
            chroma[i] = kU;
            chroma[chromaBytes + i] = kV;
            break;
        case 2: // YV12: V plane, U plane
            chroma[i] = kV;
            chroma[chromaBytes + i] = kU;
            break;
        case 3: // NV12: U,V pairs
            chroma[2 * i] = kU;
            chroma[2 * i + 1] = kV;
            break;
        default: // NV21: V,U pairs
            chroma[2 * i] = kV;
            chroma[2 * i + 1] = kU;
            break;
        }
    }
    return frame;
}

} // namespace x264test

// Camera-like frames in the encoder's input layouts: a textured picture
// that scrolls and flickers a little from frame to frame, with constant
// chroma (U 64, V 192) so a decoder's output shows whether the planes were
// taken in the right order.
#pragma once

#include <QByteArray>

namespace x264test {

constexpr int kU = 64;
constexpr int kV = 192;

// Frame `index` of a width x height picture in the input colour space
// (1 I420, 2 YV12, 3 NV12, 4 NV21).
QByteArray SyntheticFrame(int colourSpace, int width, int height, int index);

} // namespace x264test

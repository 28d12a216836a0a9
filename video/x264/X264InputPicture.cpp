/*
 * Turns an input colour-space code and a picture size into a plane layout, and lays that layout
 * over raw frames. One table of plane counts and size factors drives it: x264_cli_get_csp finds
 * the row, the depth and plane-size functions build on it, and Open stores the resulting strides
 * and sizes. LayOver then only advances a pointer from plane to plane, so it needs a successful
 * Open first and fails again after Close.
 */
#include "video/x264/X264InputPicture.h"

#include "video/x264/X264EncLib.h"

namespace {

constexpr int kCodeMask = 0xFF;
constexpr int kInvalidFlag = 0x4000;

// Indexed by the input code; code 10 (10-bit 4:2:2 packed) is not offered.
const X264ColourSpace kColourSpaces[] = {
    {nullptr, 0, {}, {}},
    {"i420", 3, {1, .5f, .5f}, {1, .5f, .5f}},
    {"yv12", 3, {1, .5f, .5f}, {1, .5f, .5f}},
    {"nv12", 2, {1, 1}, {1, .5f}},
    {"nv21", 2, {1, 1}, {1, .5f}},
    {"i422", 3, {1, .5f, .5f}, {1, 1, 1}},
    {"yv16", 3, {1, .5f, .5f}, {1, 1, 1}},
    {"nv16", 2, {1, 1}, {1, 1}},
    {"yuyv", 1, {2}, {1}},
    {"uyvy", 1, {2}, {1}},
    {nullptr, 0, {}, {}},
    {"i444", 3, {1, 1, 1}, {1, 1, 1}},
    {"yv24", 3, {1, 1, 1}, {1, 1, 1}},
    {"bgr", 1, {3}, {1}},
    {"bgra", 1, {4}, {1}},
    {"rgb", 1, {3}, {1}},
};
constexpr int kCodes = sizeof kColourSpaces / sizeof kColourSpaces[0];

} // namespace

// The low byte picks the row, so 0x1003 finds nv12. The empty row at 10 keeps the later codes at
// their own index and is refused by its null name.
const X264ColourSpace *x264_cli_get_csp(int colourSpace) {
    const int code = colourSpace & kCodeMask;
    if ((colourSpace & kInvalidFlag) != 0 || code <= 0 || code >= kCodes ||
        kColourSpaces[code].name == nullptr) {
        return nullptr;
    }
    return &kColourSpaces[code];
}

int x264_cli_csp_depth_factor(int colourSpace) {
    if (x264_cli_get_csp(colourSpace) == nullptr) {
        return 0;
    }
    return (colourSpace & kX264InputHighDepth) != 0 ? 2 : 1;
}

int64_t x264_cli_pic_plane_size(int colourSpace, int width, int height, int plane) {
    const X264ColourSpace *csp = x264_cli_get_csp(colourSpace);
    if (csp == nullptr || plane < 0 || plane >= csp->planes) {
        return 0;
    }
    // Width and height are cut to whole numbers separately, so i420 at 5x5 has chroma planes of
    // 2x2. For nv12 at 1920x1080 the planes take 1920 * 1080 = 2073600 and 1920 * 540 = 1036800
    // bytes.
    const int64_t rowBytes = static_cast<int64_t>(width * csp->widthFactor[plane]);
    const int64_t rows = static_cast<int64_t>(height * csp->heightFactor[plane]);
    return rowBytes * rows * x264_cli_csp_depth_factor(colourSpace);
}

bool X264InputPicture::Open(X264InputInfo &info) {
    if (info.width <= 0 || info.height <= 0) {
        x264_cli_log("buffer", X264_LOG_ERROR, "buffer input requires a resolution.\n");
        return false;
    }
    const X264ColourSpace *csp = x264_cli_get_csp(info.colourSpace);
    if (csp == nullptr) {
        x264_cli_log("buffer", X264_LOG_ERROR, "need colorspace \n");
        return false;
    }
    if (info.bitDepth < 8 || info.bitDepth > 16) {
        x264_cli_log("buffer", X264_LOG_ERROR, "unsupported bit depth `%d'\n", info.bitDepth);
        return false;
    }
    // Has to come before the depth factor is read below; the caller's description gets the flag
    // too.
    if (info.bitDepth > 8) {
        info.colourSpace |= kX264InputHighDepth;
    }
    // Nothing is stored until every check has passed, so a failed Open keeps the earlier layout.
    colourSpace_ = info.colourSpace;
    width_ = info.width;
    height_ = info.height;
    planes_ = csp->planes;
    const int depth = x264_cli_csp_depth_factor(colourSpace_);
    for (int i = 0; i < planes_; ++i) {
        // Strides are in bytes: 16-bit i420 at width 1280 gives 2560, 1280 and 1280.
        stride_[i] = depth * static_cast<int>(csp->widthFactor[i] * width_);
        planeBytes_[i] = x264_cli_pic_plane_size(colourSpace_, width_, height_, i);
    }
    return true;
}

void X264InputPicture::Close() { *this = X264InputPicture(); }

int X264InputPicture::LibraryColourSpace() const {
    // x264 numbers its colour spaces one higher than the input codes (its
    // 1 is 4:0:0), and has the same flags.
    return ((colourSpace_ & kCodeMask) + 1) | (colourSpace_ & ~kCodeMask);
}

bool X264InputPicture::IsRgb() const {
    const int code = colourSpace_ & kCodeMask;
    return code >= kX264InputBGR && code <= kX264InputRGB;
}

// The frame must hold the sum of planeBytes_, as no length is passed in. The image only borrows
// that memory, so the frame has to outlive its use. A plane count of 0 means that no layout is
// open.
bool X264InputPicture::LayOver(const uint8_t *frame, x264_image_t *image) const {
    if (frame == nullptr || planes_ == 0) {
        return false;
    }
    image->i_csp = LibraryColourSpace();
    image->i_plane = planes_;
    const uint8_t *plane = frame;
    for (int i = 0; i < planes_; ++i) {
        image->i_stride[i] = stride_[i];
        image->plane[i] = const_cast<uint8_t *>(plane);
        plane += planeBytes_[i];
    }
    return true;
}

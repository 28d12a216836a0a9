// The encoder's frame source: the colour-space table of the input layouts,
// and a picture laid over a frame held in memory, plane after plane,
// without copying.
#pragma once

#include <cstdint>

#include <stdint.h>
#include <x264.h>

// What the frames are: the input colour space (X264InputColourSpace with
// its flags), size, range, fields, aspect ratio and rate.
struct X264InputInfo {
    int colourSpace = 0;
    int width = 0;
    int height = 0;
    int bitDepth = 8;
    bool fullRange = false;
    bool interlaced = false;
    bool topFieldFirst = false;
    uint32_t sarWidth = 0;
    uint32_t sarHeight = 0;
    uint32_t fpsNum = 0;
    uint32_t fpsDen = 1;
};

// One row of the colour-space table: planes, and per plane the factors of
// width and height.
struct X264ColourSpace {
    const char *name;
    int planes;
    float widthFactor[4];
    float heightFactor[4];
};

// The table row of an input colour space (flags ignored), or null for an
// invalid code.
const X264ColourSpace *x264_cli_get_csp(int colourSpace);
// 2 with 16-bit samples, 1 without, 0 for an invalid code.
int x264_cli_csp_depth_factor(int colourSpace);
// Bytes of one plane, 0 for an invalid code or plane.
int64_t x264_cli_pic_plane_size(int colourSpace, int width, int height, int plane);

class X264InputPicture {
  public:
    // Checks the description and keeps the layout; logs and fails without a
    // resolution, without a valid colour space or with a bit depth outside
    // 8..16.
    bool Open(X264InputInfo &info);
    void Close();
    // The library's code for the colour space, flags kept.
    int LibraryColourSpace() const;
    bool IsRgb() const;
    // Lays the image's planes over the frame; fails without a frame.
    bool LayOver(const uint8_t *frame, x264_image_t *image) const;

  private:
    int colourSpace_ = 0;
    int width_ = 0;
    int height_ = 0;
    int planes_ = 0;
    int stride_[4] = {};
    int64_t planeBytes_[4] = {};
};

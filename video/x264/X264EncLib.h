// The H.264 encoder wrapper: five flat functions over the x264 library,
// one encoder per process (only the capture side drives it).
//
// Calling order: X264EncLibInitToDefault, any number of
// X264EncLibSetParameter, X264EncLibSet, then X264EncLibEnc once per frame,
// then X264EncLibExit; the whole sequence may run again (a new camera
// format). Functions with a result return 0 on success.
//
// Encoder output buffer: every encoded frame reaches the output callback
// once, on the thread that calls X264EncLibEnc (or X264EncLibExit for the
// frames the library still held): `data` holds its NAL units, each behind
// its length as a 4-byte big-endian number (no start codes; an IDR frame
// carries SPS and PPS in front of its slices, the library may add SEI
// units); `length` is their total; `timestamp` is the capture time in
// microseconds that was handed in with that frame. The bytes belong to the
// encoder and stay valid during the call only; the callback may rewrite
// them in place. Its result is not used.
//
// Threads: the calls never overlap: set-up and exit happen while the
// encoder thread (x264thread) is stopped, encoding only on that thread.
#pragma once

#include <cstdint>

#include <stdint.h> // x264.h needs the C names
#include <x264.h>

using EncoderOutputCallback = int (*)(const char *data, int length, int64_t timestamp);

// Colour spaces of the input frames; 0x1000 added marks a picture that is
// upside down, 0x2000 16-bit samples. Codes 0, 10 and 16 and up, and any
// code with 0x4000, are invalid.
enum X264InputColourSpace : int {
    kX264InputI420 = 1, // Y, then U, then V
    kX264InputYV12 = 2, // Y, then V, then U
    kX264InputNV12 = 3, // Y, then interleaved U,V
    kX264InputNV21 = 4, // Y, then interleaved V,U
    kX264InputI422 = 5,
    kX264InputYV16 = 6,
    kX264InputNV16 = 7,
    kX264InputYUYV = 8,
    kX264InputUYVY = 9,
    kX264InputI444 = 11,
    kX264InputYV24 = 12,
    kX264InputBGR = 13,
    kX264InputBGRA = 14,
    kX264InputRGB = 15,
};
constexpr int kX264InputFlip = 0x1000;
constexpr int kX264InputHighDepth = 0x2000;

// The library's defaults for a preset and tune; 1 when it refuses them.
int X264EncLibInitToDefault(const char *preset, const char *tune);

// One parameter by its library name: 0, or the library's negative code
// for an unknown name or a bad value.
int X264EncLibSetParameter(const char *name, const char *value);

// Completes the parameters and opens the encoder: the picture size and
// colour space, the average bit rate in kbit/s (0: constant rate factor
// 20), the longest key-frame interval in ms (0: the library's), the VBV
// buffer in kbit (0: the library's), frames per second (0: the library's),
// the log level of the library and of this wrapper (-1: nothing), and the
// output callback. 0, or -1 when no encoder could be opened.
int X264EncLibSet(int width, int height, int colourSpace, int bitrateKbit, int keyIntervalMs,
                  int vbvBufferKbit, float framesPerSecond, int logLevel,
                  EncoderOutputCallback callback);

// Encodes one frame: the planes of the colour space back to back, without
// padding. Output, this frame's or an earlier one's, goes to the callback.
// 0, or 1 after an error (later frames are encoded all the same).
int X264EncLibEnc(const uint8_t *frame, int64_t timestampUs);

// Encodes the frames the library still holds (unless an encoding error
// happened), closes the encoder and writes the summary line at warning
// level.
void X264EncLibExit();

// The wrapper's log: "<name> [<level>]: <message>" on standard error when
// the level does not exceed the log level given to X264EncLibSet.
void x264_cli_log(const char *name, int level, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// The parameters in effect: as filled so far, and as the library reports
// them once the encoder is open.
const x264_param_t &X264EncLibParameters();

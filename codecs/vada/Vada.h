// VADA: our own low-delay audio codec in three variants that share one
// algorithm (adaptive pre-emphasis, 4-bit steps with noise shaping, one-pole
// low-pass in the decoder):
//
//   variant        SDP name   samples                block  frame mono/stereo
//   VADA           "VADA"     16-bit, 1 or 2 ch      32     21 / 41 bytes
//   VADA-24        "VADA24"   24-bit, 1 or 2 ch      32     23 / 45 bytes
//   VADA-s         "DURAZ"    16-bit mono, 9600 Hz   96     64 bytes
//
// The frame layouts are a wire format: far ends may run another
// implementation, so they never change.
//
// Threads: an encoder state belongs to the one thread that encodes its stream
// (the audio input thread), a decoder state to the one thread that decodes its
// stream. Init and Exit run while neither codes. No locks, no allocation
// after Init, integer arithmetic only.
#pragma once

#include "engine/receive/ReceiveDecoderSeams.h"

#include <cstdint>

// Step counts of VADA and VADA-24 are 4 bits; VADA-s uses 5 (-16..15).
constexpr int DiffMax = 7;
constexpr int DiffMin = -8;
// Emphasis factor of a block without strong high-frequency content.
constexpr int efAttack = 7;
// Attack-test factors after a block without and with emphasis.
constexpr int dfhi = 10;
constexpr int dflo = 1;
// Decoder low-pass coefficient of VADA and VADA-24, in 1/256.
constexpr int outputlp = 215;

constexpr int kVadaMaxChannels = 2;
// Block lengths (kVadaBlockSamples 32 per channel for VADA and VADA-24,
// kVadaSpeechBlockSamples 96 for VADA-s) and frame lengths (kVadaMonoFrameBytes
// 21, kVadaStereoFrameBytes 41, kVada24MonoFrameBytes 23,
// kVada24StereoFrameBytes 45, kVadaSpeechFrameBytes 64) come from the
// receiver's decoder seams, which split packets into frames by them: one
// definition for both sides.
static_assert(kVadaBlockSamples == 32 && kVadaSpeechBlockSamples == 96, "VADA block lengths");
static_assert(kVadaMonoFrameBytes == 21 && kVadaStereoFrameBytes == 41 &&
                  kVada24MonoFrameBytes == 23 && kVada24StereoFrameBytes == 45 &&
                  kVadaSpeechFrameBytes == 64,
              "VADA frame lengths are a wire format");

enum class VadaVariant : int { Vada16, Vada24, Speech };

// Encoder state of one stream, between VADAEncInit (or VADASpchEncInit) and
// VADAEncExit.
struct ulccencoder {
    VadaVariant variant;
    int channels;    // 1 or 2 (VADA-s: 1)
    int blockLength; // samples per channel per block
    int frameLength; // bytes per coded block
    // Per channel, carried from block to block:
    int err[kVadaMaxChannels];      // quantisation error, added to the next y0
    int previous[kVadaMaxChannels]; // last input sample (24-bit value for VADA-24)
    int emphasis[kVadaMaxChannels]; // emphasis factor of the last block
};

// Decoder state of one stream, between VADADecInit (or VADASpchDecInit) and
// VADADecExit.
struct ulccdecoder {
    VadaVariant variant;
    int channels;
    int blockLength;
    int frameLength;
    int x[kVadaMaxChannels];  // last de-emphasised sample
    int lp[kVadaMaxChannels]; // low-pass value
};

// channels 1 or 2; bits 24 selects VADA-24, anything else VADA. Returns null
// for any other channel count (a peer may announce more channels than VADA
// has); every call below does nothing with a null state.
ulccencoder *VADAEncInit(int channels, int bits);
ulccencoder *VADASpchEncInit();
void VADAEncExit(ulccencoder *state);

// Encode count samples (all channels, interleaved left, right) block after
// block; frame k is written over the buffer at byte k x frame length, so the
// caller sends the coded bytes from the buffer that held the samples. Only
// whole blocks are coded. Returns the bytes written; 0 when the state is of
// another variant.
int VADAEncode(short *samples, int count, ulccencoder *state);
int VADA24Encode(int *samples, int count, ulccencoder *state); // top 24 bits of each sample
int VADASpchEncode(short *samples, int count, ulccencoder *state);

ulccdecoder *VADADecInit(int channels, int bits);
ulccdecoder *VADASpchDecInit();
void VADADecExit(ulccdecoder *state);

// Decode every whole frame of `bytes` bytes; stray bytes after the last whole
// frame are ignored. Every byte sequence decodes. out must hold
// (bytes / frame length) x block length x channels samples. Returns the
// samples per channel written. VADA24Decode writes the 24-bit sample times 16
// (within +-0x7FFF000); the receiver shifts it left by 4.
int VADADecode(const unsigned char *data, short *out, int bytes, ulccdecoder *state);
int VADA24Decode(const unsigned char *data, int *out, int bytes, ulccdecoder *state);
int VADASpchDecode(const unsigned char *data, short *out, int bytes, ulccdecoder *state);

// One block each: the coders read block length x channels interleaved samples
// and write one frame, which may overlap the block (in-place coding); the
// decoders read one frame and write block length x channels samples. The state
// must be of the matching variant and channel count.
void MonoHQCompress(const short *block, unsigned char *frame, ulccencoder *state);
void StereoHQCompress(const short *block, unsigned char *frame, ulccencoder *state);
void MonoHQ24Compress(const int *block, unsigned char *frame, ulccencoder *state);
void StereoHQ24Compress(const int *block, unsigned char *frame, ulccencoder *state);
void MonoSpchCompress(const short *block, unsigned char *frame, ulccencoder *state);
void MonoHQDecompress(const unsigned char *frame, short *out, ulccdecoder *state);
void StereoHQDecompress(const unsigned char *frame, short *out, ulccdecoder *state);
void MonoHQ24Decompress(const unsigned char *frame, int *out, ulccdecoder *state);
void StereoHQ24Decompress(const unsigned char *frame, int *out, ulccdecoder *state);
void MonoSpchDecompress(const unsigned char *frame, short *out, ulccdecoder *state);

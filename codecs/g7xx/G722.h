// G.722 at 64 kbit/s (SDP name "G722") for the sender and the receiver.
//
// Sending: 48 kHz mono 32-bit samples are rounded to 16 bits, decimated to
// 16 kHz by a 27-tap filter (gain about 0.474, which puts the samples at the
// half 16-bit scale the core works at) and coded, one byte per 6 input
// samples. Receiving: each byte gives two 16 kHz samples, written as 32-bit
// samples (core sample << 17).
//
// Each stream has its own core state: the encoder's lives in its srcG handle,
// the decoder's in a G722DecState the receiver owns, so a second stream (a
// renderer encoding a file while on air) never disturbs a live one.
//
// Threads: see G7xxEncoderHandle.h for the handle; a decoder state belongs to
// the thread that decodes its stream.
#pragma once

#include "codecs/g7xx/G722Core.h"
#include "codecs/g7xx/G7xxEncoderHandle.h"

// The decimation filter, symmetric, in units of 2^-16; sum 31091.
extern const int G722firtab[kG722FirTaps];

struct G722DecState {
    g722::DecoderCore core;
};

// A new handle with a zeroed history and a freshly reset encoder core.
srcG *G722Init();

// Codes count samples (48 kHz, mono) in whole groups of 6, writing one byte
// per group over the start of the buffer. Returns count / 6; 0 for a handle
// of another codec.
int G722Encode(int *samples, int count, srcG *handle);

void G722Exit(srcG *handle);

// A new decoder state, reset to the Recommendation's initial values.
G722DecState *G722DecInit();
void G722DecExit(G722DecState *state);

// Decodes count bytes into 2 x count 16 kHz samples (multiples of 131072).
// Returns the samples written; 0 for count <= 0.
int DoG722Dec(int *out, int count, const unsigned char *bytes, G722DecState *state);

// The decimation alone: count / 6 groups of 48 kHz samples give two 16 kHz
// samples each, at the core's scale, in out. Returns the samples written.
// It advances the handle's history as G722Encode does.
int G722Decimate(srcG *handle, const int *samples, int count, int *out);

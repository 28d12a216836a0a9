// G.711 A-law ("PCMA") and mu-law ("PCMU") at 8000 Hz for the sender and the
// receiver. Law 0 selects A-law, any other value mu-law.
//
// Sending: 48 kHz mono 32-bit samples are rounded to 16 bits, decimated to
// 8 kHz by a 51-tap filter (gain about 0.954) and companded as the ITU-T
// G.191 reference encoders do for 16-bit input (negative values in one's
// complement). Receiving: each byte expands to a 16-bit value written in the
// upper half of a 32-bit sample.
//
// Threads: see G7xxEncoderHandle.h for the handle; the decoder keeps no state.
#pragma once

#include "codecs/g7xx/G7xxEncoderHandle.h"

// The decimation filter, symmetric around tap 25, in units of 2^-15; sum 31270.
extern const int G711firtab[kG711FirTaps];

// A new handle with a zeroed history (the law is chosen per call).
srcG *G711Init(int law);

// Codes count samples (48 kHz, mono) in whole groups of 6, writing one byte
// per group over the start of the buffer. Returns count / 6; 0 for a handle
// of another codec.
int G711Encode(int law, int *samples, int count, srcG *handle);

void G711Exit(srcG *handle);

// Expands count bytes into count 8 kHz samples (value x 65536). Returns the
// samples written; 0 for count <= 0.
int DoG711Dec(int *out, int count, const unsigned char *bytes, int law);

// The code of one 16-bit value, and the 16-bit value of one code.
unsigned char G711Compress(int law, int value);
int G711Expand(int law, unsigned char code);

// The decimation alone: count / 6 groups of 48 kHz samples give one 8 kHz
// sample each, before the limit to 16 bits, in out. Returns the samples
// written. It advances the handle's history as G711Encode does.
int G711Decimate(srcG *handle, const int *samples, int count, int *out);

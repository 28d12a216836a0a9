// AAC encoding in all our forms (LC, HE, HE v2, LD, ELD, ELD v2) through
// fdk-aac. One object per sender; the renderer's private sender has its own.
//
// Threads: FdkAACEncLibInit and FdkAACEncLibExit run on the control thread
// while the encoder worker is stopped; FdkAACEncLibEnc runs on the encoder
// worker (or the input thread when no worker could be started). Nothing is
// allocated after FdkAACEncLibInit.
#pragma once

#include <fdk-aac/aacenc_lib.h>

#include <cstdint>

// The `type` argument of FdkAACEncLibInit.
enum AacEncoderForm : int {
    AacFormLC = 0,    // engine type 22, ADTS
    AacFormLD = 1,    // engine type 23, LOAS
    AacFormHE = 2,    // engine type 3, ADTS
    AacFormHEv2 = 3,  // engine type 4, ADTS
    AacFormELD = 4,   // engine type 24, LOAS
    AacFormELDv2 = 5, // engine type 25, LOAS
};
constexpr int kAacEncoderFormCount = 6;

class AacEncoderAdapter {
  public:
    AacEncoderAdapter() = default;
    ~AacEncoderAdapter();
    AacEncoderAdapter(const AacEncoderAdapter &) = delete;
    AacEncoderAdapter &operator=(const AacEncoderAdapter &) = delete;

    // Opens the encoder for one form (replacing an open one). frameLength is
    // in samples per channel, 0 for the library's default; raw != 0 gives bare
    // access units instead of ADTS or LOAS. 0 on success, 1 on any failure
    // (the encoder then stays closed).
    int FdkAACEncLibInit(int sampleRateHz, int type, int channels, int bitRateBps, int frameLength,
                         int raw);

    // Encodes n interleaved samples (channels x samples per channel) into
    // out, which must hold n bytes. Returns the byte count of the access unit
    // (with its ADTS or LOAS framing unless raw), 0 when nothing came out or
    // the library failed.
    int FdkAACEncLibEnc(const int16_t *samples, int n, unsigned char *out);

    // Points *config at the AudioSpecificConfig bytes (kept inside this
    // object) and returns their count; 0 with *config untouched when the
    // library cannot report them.
    int FdkAACEncGetASC(const unsigned char **config);

    // Closes the encoder; the library's result (0 when nothing was open).
    int FdkAACEncLibExit();

  private:
    HANDLE_AACENCODER fdk_enc_handle = nullptr;
    AACENC_InfoStruct fdk_enc_info = {};
};

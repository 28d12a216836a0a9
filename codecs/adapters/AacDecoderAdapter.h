// AAC decoding (ADTS, LOAS, or raw access units configured from the SDP's
// "config=" text) through fdk-aac. One object per receiver.
//
// Threads: the receiver's decoder choice calls FdkAACDecLibInit and
// FdkAACDecLibExit; FdkAACDecLibDec and FdkAACDecGetInfo run on the receive
// thread and, when the playout runs dry, on the audio output thread, which
// the receiver serialises under its lock. Nothing is allocated after
// FdkAACDecLibInit.
#pragma once

#include "engine/receive/ReceiveDecoderSeams.h"

#include <fdk-aac/aacdecoder_lib.h>

#include <cstdint>

// The `kind` argument of FdkAACDecLibInit.
enum AacDecoderKind : int {
    AacKindADTS = 0, // LC, HE and HE v2 outside SIP
    AacKindLOAS = 1, // LD and ELD outside SIP
    AacKindRaw = 2,  // every form over SIP, configured from the SDP's hex text
};

// Room of FdkAACDecLibDec's output buffer, in 32-bit samples: the largest
// frame we receive, HE-AAC in stereo (2048 x 2). The library refuses larger.
constexpr int kAacDecodeOutputSamples = 4096;
// At most this many AudioSpecificConfig bytes are read from the hex text; the
// configurations of our forms are far shorter.
constexpr int kAacMaxConfigBytes = 32;
// FdkAACDecGetInfo's flag bits, kAacFlagParametricStereo (0x8000) and
// kAacFlagMpegSurround (0x40000), come from the receiver's decoder seams,
// which read them: one definition for both sides.
static_assert(kAacFlagParametricStereo == 0x8000 && kAacFlagMpegSurround == 0x40000,
              "the AAC flag bits");

// Result codes of FdkAACDecLibDec besides a sample count.
enum AacDecodeResult : int {
    AacDecodeNothing = 0,
    AacDecodeFillFailed = -1,
    AacDecodeNotEnoughBits = -2,
    AacDecodeError = -3,
};

// Reads the SDP's configuration text two characters at a time as hex bytes,
// at most maxBytes, stopping at the end of the text or at the first character
// that is not a hex digit (a lone digit before it is read alone). Returns the
// number of bytes written to out.
int ParseAacConfigHex(const char *text, unsigned char *out, int maxBytes);

class AacDecoderAdapter {
  public:
    AacDecoderAdapter() = default;
    ~AacDecoderAdapter();
    AacDecoderAdapter(const AacDecoderAdapter &) = delete;
    AacDecoderAdapter &operator=(const AacDecoderAdapter &) = delete;

    // Opens the decoder for a transport (replacing an open one); for kind 2
    // the configuration text (may be null) configures it. 0 on success; 1 when
    // the instance could not be made, the configuration was refused or the
    // text held no hex byte; any other kind returns that kind unchanged.
    int FdkAACDecLibInit(int kind, const char *config);

    // Decodes the input into out (room for kAacDecodeOutputSamples 32-bit
    // samples, 16-bit value in the upper half). mode 1 clears the history,
    // 2 conceals. Returns samples per channel of the decoded frame, or an
    // AacDecodeResult (the library may have written into out even then).
    // Hand over one frame or access unit per call.
    int FdkAACDecLibDec(int32_t *out, const unsigned char *in, int length, int mode);

    // Stream information of the last decode; flags (optional) gets
    // kAacFlagParametricStereo or kAacFlagMpegSurround. Returns the code of the
    // last decoding error; without stream information 0 and nothing written.
    int FdkAACDecGetInfo(int *channels, int *sampleRateHz, int *objectType, int *flags,
                         int *bitRateBps);

    void FdkAACDecLibExit();

  private:
    HANDLE_AACDECODER fdk_dec_handle = nullptr;
    CStreamInfo *fdk_dec_info = nullptr;
    int aac_dec_err = 0; // the library's code of the last decoding error; never reset
};

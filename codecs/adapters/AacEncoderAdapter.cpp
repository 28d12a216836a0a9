/*
 * Turns interleaved 16-bit PCM into AAC by driving one fdk-aac encoder handle. Initialisation
 * picks object type and framing from a table, opens the library, sets the parameters and applies
 * them with an empty encode; after that, encode calls describe the caller's buffers to the library
 * without an extra copy. The methods share the handle, and null means closed: encoding and the
 * configuration query then return 0, and closing does nothing.
 */
#include "codecs/adapters/AacEncoderAdapter.h"

namespace {

struct AacFormSetting {
    AUDIO_OBJECT_TYPE objectType;
    TRANSPORT_TYPE framedTransport; // used unless the caller asks for raw access units
    bool twoOneTwo;                 // ELD v2: two channels coded as one with stereo parameters
};

// Indexed by AacEncoderForm.
constexpr AacFormSetting kAacForms[kAacEncoderFormCount] = {
    {AOT_MP2_AAC_LC, TT_MP4_ADTS, false}, // LC
    {AOT_ER_AAC_LD, TT_MP4_LOAS, false},  // LD
    {AOT_SBR, TT_MP4_ADTS, false},        // HE
    {AOT_PS, TT_MP4_ADTS, false},         // HE v2
    {AOT_ER_AAC_ELD, TT_MP4_LOAS, false}, // ELD
    {AOT_ER_AAC_ELD, TT_MP4_LOAS, true},  // ELD v2
};

constexpr int kMinChannels = 1;
constexpr int kMaxChannels = 6; // the library's channel modes 1..6 (mono up to 5.1)

} // namespace

AacEncoderAdapter::~AacEncoderAdapter() { FdkAACEncLibExit(); }

int AacEncoderAdapter::FdkAACEncLibInit(int sampleRateHz, int type, int channels, int bitRateBps,
                                        int frameLength, int raw) {
    if (channels < kMinChannels || channels > kMaxChannels || type < 0 ||
        type >= kAacEncoderFormCount) {
        return 1;
    }
    // The table lookup has no bounds check of its own and relies on the test of type above.
    const AacFormSetting &form = kAacForms[type];
    const TRANSPORT_TYPE transport = raw ? TT_MP4_RAW : form.framedTransport;
    // ELD v2 takes MODE_212 whatever channels says. For the other forms the count itself is the
    // mode, so 2 selects plain stereo.
    const CHANNEL_MODE channelMode =
        form.twoOneTwo ? MODE_212 : static_cast<CHANNEL_MODE>(channels);

    // Closing comes after the argument check: a call with a bad form or channel count leaves an
    // open encoder running, while a later failure leaves it closed.
    FdkAACEncLibExit();
    if (aacEncOpen(&fdk_enc_handle, 0, static_cast<UINT>(channels)) != AACENC_OK) {
        fdk_enc_handle = nullptr;
        return 1;
    }
    struct Setting {
        AACENC_PARAM param;
        UINT value;
        // False skips the row: frameLength 0 never reaches the library, so its default granule
        // length stands.
        bool apply;
    };
    const Setting settings[] = {
        {AACENC_AOT, static_cast<UINT>(form.objectType), true},
        {AACENC_SAMPLERATE, static_cast<UINT>(sampleRateHz), true},
        {AACENC_GRANULE_LENGTH, static_cast<UINT>(frameLength), frameLength != 0},
        {AACENC_CHANNELMODE, static_cast<UINT>(channelMode), true},
        {AACENC_CHANNELORDER, 1, true}, // WAV order, as the sender interleaves
        {AACENC_BITRATE, static_cast<UINT>(bitRateBps), true},
        {AACENC_TRANSMUX, static_cast<UINT>(transport), true},
        {AACENC_AFTERBURNER, 0, true},
    };
    for (const Setting &s : settings) {
        if (s.apply && aacEncoder_SetParam(fdk_enc_handle, s.param, s.value) != AACENC_OK) {
            // One refused parameter closes the handle, so no later call can encode with a
            // half-configured encoder.
            FdkAACEncLibExit();
            return 1;
        }
    }
    // An encode call without buffers applies the parameters.
    if (aacEncEncode(fdk_enc_handle, nullptr, nullptr, nullptr, nullptr) != AACENC_OK ||
        aacEncInfo(fdk_enc_handle, &fdk_enc_info) != AACENC_OK) {
        FdkAACEncLibExit();
        return 1;
    }
    return 0;
}

int AacEncoderAdapter::FdkAACEncLibEnc(const int16_t *samples, int n, unsigned char *out) {
    if (fdk_enc_handle == nullptr || samples == nullptr || out == nullptr || n <= 0) {
        return 0;
    }
    void *inBuffer = const_cast<int16_t *>(samples);
    INT inIdentifier = IN_AUDIO_DATA;
    // Sizes here are in bytes, but numInSamples counts samples over all channels: 1024 stereo
    // samples give n = 2048 and inBytes = 4096.
    INT inBytes = n * static_cast<INT>(sizeof(int16_t));
    INT inElementBytes = sizeof(int16_t);
    AACENC_BufDesc inDesc = {1, &inBuffer, &inIdentifier, &inBytes, &inElementBytes};

    void *outBuffer = out;
    INT outIdentifier = OUT_BITSTREAM_DATA;
    // The library may write at most n bytes, 2048 in the same example.
    INT outBytes = n;
    INT outElementBytes = 1;
    AACENC_BufDesc outDesc = {1, &outBuffer, &outIdentifier, &outBytes, &outElementBytes};

    AACENC_InArgs inArgs = {};
    inArgs.numInSamples = n;
    AACENC_OutArgs outArgs = {};
    const AACENC_ERROR result = aacEncEncode(fdk_enc_handle, &inDesc, &outDesc, &inArgs, &outArgs);
    if (result != AACENC_OK && result != AACENC_ENCODE_EOF) {
        return 0;
    }
    return outArgs.numOutBytes;
}

int AacEncoderAdapter::FdkAACEncGetASC(const unsigned char **config) {
    if (fdk_enc_handle == nullptr || config == nullptr ||
        aacEncInfo(fdk_enc_handle, &fdk_enc_info) != AACENC_OK) {
        return 0;
    }
    *config = fdk_enc_info.confBuf;
    // The bytes live in fdk_enc_info, so the caller's pointer must not outlive this object.
    return static_cast<int>(fdk_enc_info.confSize);
}

int AacEncoderAdapter::FdkAACEncLibExit() {
    if (fdk_enc_handle == nullptr) {
        return AACENC_OK;
    }
    const AACENC_ERROR result = aacEncClose(&fdk_enc_handle);
    // Cleared even when closing reports an error, so the handle is not closed twice.
    fdk_enc_handle = nullptr;
    return result;
}

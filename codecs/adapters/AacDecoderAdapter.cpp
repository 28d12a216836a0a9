#include "codecs/adapters/AacDecoderAdapter.h"

#include <cstring>

static_assert(sizeof(INT_PCM) == sizeof(int16_t), "the decoder must deliver 16-bit samples");

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Bounds the fill-and-decode rounds of one call. Our inputs (one packet of at
// most 2048 bytes) go into the library's input buffer in one round; the bound
// only guards against a library that stops taking bytes.
constexpr int kMaxDecodeRounds = 64;

} // namespace

int ParseAacConfigHex(const char *text, unsigned char *out, int maxBytes) {
    if (text == nullptr || out == nullptr) {
        return 0;
    }
    int count = 0;
    const char *p = text;
    while (count < maxBytes) {
        const int high = HexDigitValue(p[0]);
        if (high < 0) {
            break;
        }
        const int low = HexDigitValue(p[1]); // p[1] is at worst the ending zero
        if (low < 0) {
            out[count++] = static_cast<unsigned char>(high);
            break;
        }
        out[count++] = static_cast<unsigned char>(high * 16 + low);
        p += 2;
    }
    return count;
}

AacDecoderAdapter::~AacDecoderAdapter() { FdkAACDecLibExit(); }

int AacDecoderAdapter::FdkAACDecLibInit(int kind, const char *config) {
    TRANSPORT_TYPE transport;
    switch (kind) {
    case AacKindADTS:
        transport = TT_MP4_ADTS;
        break;
    case AacKindLOAS:
        transport = TT_MP4_LOAS;
        break;
    case AacKindRaw:
        transport = TT_MP4_RAW;
        break;
    default:
        return kind;
    }
    FdkAACDecLibExit();
    fdk_dec_handle = aacDecoder_Open(transport, 1);
    if (fdk_dec_handle == nullptr) {
        return 1;
    }
    fdk_dec_info = aacDecoder_GetStreamInfo(fdk_dec_handle);
    if (kind == AacKindRaw && config != nullptr) {
        unsigned char bytes[kAacMaxConfigBytes];
        const int count = ParseAacConfigHex(config, bytes, kAacMaxConfigBytes);
        if (count == 0) {
            return 1;
        }
        UCHAR *configs[1] = {bytes};
        const UINT lengths[1] = {static_cast<UINT>(count)};
        if (aacDecoder_ConfigRaw(fdk_dec_handle, configs, lengths) != AAC_DEC_OK) {
            return 1;
        }
    }
    return 0;
}

int AacDecoderAdapter::FdkAACDecLibDec(int32_t *out, const unsigned char *in, int length,
                                       int mode) {
    if (fdk_dec_handle == nullptr || out == nullptr) {
        return AacDecodeFillFailed;
    }
    UINT flags = 0;
    if (mode == 1) {
        flags = AACDEC_CLRHIST;
    } else if (mode == 2) {
        flags = AACDEC_CONCEAL;
    }
    UCHAR *input = const_cast<UCHAR *>(in); // the library only reads it
    const UINT inputBytes = length > 0 && in != nullptr ? static_cast<UINT>(length) : 0;
    UINT bytesLeft = inputBytes;
    INT_PCM *pcm = reinterpret_cast<INT_PCM *>(out);
    int decodedSamples = 0;
    bool decoded = false;
    for (int round = 0; bytesLeft > 0 && round < kMaxDecodeRounds; ++round) {
        if (aacDecoder_Fill(fdk_dec_handle, &input, &inputBytes, &bytesLeft) != AAC_DEC_OK) {
            return AacDecodeFillFailed;
        }
        const AAC_DECODER_ERROR result =
            aacDecoder_DecodeFrame(fdk_dec_handle, pcm, kAacDecodeOutputSamples, flags);
        if (result == AAC_DEC_NOT_ENOUGH_BITS) {
            return AacDecodeNotEnoughBits;
        }
        if (result != AAC_DEC_OK) {
            aac_dec_err = result;
            return AacDecodeError;
        }
        decodedSamples = fdk_dec_info->frameSize * fdk_dec_info->numChannels;
        decoded = true;
    }
    if (!decoded || fdk_dec_info->sampleRate <= 0 || decodedSamples <= 0 ||
        decodedSamples > kAacDecodeOutputSamples) {
        return AacDecodeNothing;
    }
    // Widen in place from the last sample down, so that every 16-bit sample
    // is read before its bytes are overwritten.
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(out);
    for (int i = decodedSamples - 1; i >= 0; --i) {
        int16_t sample;
        std::memcpy(&sample, bytes + i * sizeof(int16_t), sizeof sample);
        out[i] = static_cast<int32_t>(sample) * 65536;
    }
    return fdk_dec_info->frameSize;
}

int AacDecoderAdapter::FdkAACDecGetInfo(int *channels, int *sampleRateHz, int *objectType,
                                        int *flags, int *bitRateBps) {
    if (fdk_dec_info == nullptr) {
        return 0;
    }
    *channels = fdk_dec_info->numChannels;
    *sampleRateHz = fdk_dec_info->sampleRate;
    *objectType = fdk_dec_info->aot;
    *bitRateBps = fdk_dec_info->bitRate;
    if (flags != nullptr) {
        *flags = 0;
        if (fdk_dec_info->flags & AC_PS_PRESENT) {
            *flags = kAacFlagParametricStereo;
        }
        if (fdk_dec_info->flags & AC_MPS_PRESENT) {
            *flags = kAacFlagMpegSurround;
        }
    }
    return aac_dec_err;
}

void AacDecoderAdapter::FdkAACDecLibExit() {
    if (fdk_dec_handle != nullptr) {
        aacDecoder_Close(fdk_dec_handle);
    }
    fdk_dec_handle = nullptr;
    fdk_dec_info = nullptr;
}

#include "codecs/adapters/Mp2DecoderAdapter.h"

#include <cstring>

namespace {

// Layer II bit rates by header index, in kbit/s; 0 (free format) and 15 are
// not accepted.
constexpr int kMpeg1LayerIIKbps[16] = {0,   32,  48,  56,  64,  80,  96,  112,
                                       128, 160, 192, 224, 256, 320, 384, 0};
constexpr int kMpeg2LayerIIKbps[16] = {0,  8,  16, 24,  32,  40,  48,  56,
                                       64, 80, 96, 112, 128, 144, 160, 0};
// Sampling rates by header code; 3 is reserved.
constexpr int kMpeg1RatesHz[4] = {44100, 48000, 32000, 0};
constexpr int kMpeg2RatesHz[4] = {22050, 24000, 16000, 0};

constexpr unsigned char kMpeg1LayerII = 0xFC; // second header byte without the protection bit
constexpr unsigned char kMpeg2LayerII = 0xF4;

struct LayerIIHeader {
    int frameBytes;
    int rateHz;
};

// Reads a Layer II header: false for no sync, another layer or version, a
// free-format or forbidden bit-rate index, or the reserved rate code.
bool ReadLayerIIHeader(const unsigned char *header, LayerIIHeader *out) {
    const unsigned char versionAndLayer = header[1] & 0xFE;
    if (header[0] != 0xFF ||
        (versionAndLayer != kMpeg1LayerII && versionAndLayer != kMpeg2LayerII)) {
        return false;
    }
    const bool mpeg1 = versionAndLayer == kMpeg1LayerII;
    const int kbps = (mpeg1 ? kMpeg1LayerIIKbps : kMpeg2LayerIIKbps)[header[2] >> 4];
    if (kbps == 0) {
        return false;
    }
    const int rateHz = (mpeg1 ? kMpeg1RatesHz : kMpeg2RatesHz)[(header[2] >> 2) & 3];
    if (rateHz == 0) {
        return false;
    }
    const int padding = (header[2] >> 1) & 1;
    out->frameBytes = static_cast<int>(static_cast<unsigned>(kbps * 1000) * 1152u /
                                       static_cast<unsigned>(rateHz) / 8u) +
                      padding;
    out->rateHz = rateHz;
    return true;
}

} // namespace

Mp2DecoderAdapter::~Mp2DecoderAdapter() { MPDecExit(); }

int Mp2DecoderAdapter::GetMfb(const unsigned char *header) {
    StereoMode = (header[3] >> 6) ^ 3;
    CRC = (header[1] & 1) == 0 ? 1 : 0;
    LayerIIHeader parsed;
    if (!ReadLayerIIHeader(header, &parsed)) {
        return mp2framenrbyte;
    }
    samplerate = parsed.rateHz;
    return parsed.frameBytes;
}

void Mp2DecoderAdapter::MPDecInit(const unsigned char *header) {
    if (mpdecisinit || header == nullptr) {
        return;
    }
    joptions = MAD_OPTION_IGNORECRC;
    jbad_last_frame = false;
    mp2framenrbyte = GetMfb(header);
    mad_stream_init(&jstream);
    mad_frame_init(&jframe);
    mad_synth_init(&jsynth);
    mad_stream_options(&jstream, joptions);
    mpdecisinit = true;
}

void Mp2DecoderAdapter::HandleRecoverableError(mad_error error) {
    if (error == MAD_ERROR_BADCRC) {
        if (jbad_last_frame) {
            mad_frame_mute(&jframe);
        } else {
            jbad_last_frame = true;
        }
    }
}

int Mp2DecoderAdapter::DoMPDec(int16_t *out, unsigned char *mpdecinbuf, int validBytes) {
    lastFrameBytes_ = 0;
    if (!mpdecisinit || out == nullptr || mpdecinbuf == nullptr) {
        return 0;
    }
    if (validBytes < kMp2HeaderBytes) {
        Mp2DecLogLine("MAD_RECOVERABLE %d", MAD_ERROR_BUFLEN);
        return 0;
    }
    LayerIIHeader header;
    const bool layerII = ReadLayerIIHeader(mpdecinbuf, &header);
    mp2framenrbyte = GetMfb(mpdecinbuf);
    if (!layerII) {
        // Not a Layer II frame: nothing to decode, and no line, as for the
        // other faults libmad counts as recoverable. The receiver steps on by
        // the length it had.
        lastFrameBytes_ = mp2framenrbyte;
        return 0;
    }
    const int frameBytes = header.frameBytes;
    if (frameBytes > validBytes) {
        Mp2DecLogLine("MAD_RECOVERABLE %d", MAD_ERROR_BUFLEN);
        return 0;
    }
    lastFrameBytes_ = frameBytes;

    // Behind the frame the staging area stays zero: clear what a longer
    // earlier frame left there.
    std::memcpy(staging_, mpdecinbuf, static_cast<size_t>(frameBytes));
    if (stagingUsedBytes_ > frameBytes) {
        std::memset(staging_ + frameBytes, 0, static_cast<size_t>(stagingUsedBytes_ - frameBytes));
    }
    stagingUsedBytes_ = frameBytes;
    mad_stream_buffer(&jstream, staging_,
                      static_cast<unsigned long>(frameBytes) + MAD_BUFFER_GUARD);
    // The buffer holds exactly this frame: no search for a header, and no
    // look for the next one behind it.
    jstream.sync = 1;
    mad_stream_options(&jstream, joptions);
    jframe.header.flags &= ~MAD_FLAG_INCOMPLETE; // let libmad read this frame's own header

    if (mad_frame_decode(&jframe, &jstream) == -1) {
        if (!MAD_RECOVERABLE(jstream.error)) {
            Mp2DecLogLine("MAD_RECOVERABLE %d", static_cast<int>(jstream.error));
            return 0;
        }
        HandleRecoverableError(jstream.error);
    } else {
        jbad_last_frame = false;
    }
    mad_synth_frame(&jsynth, &jframe);
    const int length = jsynth.pcm.length;
    const mad_fixed_t *left = jsynth.pcm.samples[0];
    if (jsynth.pcm.channels == 2) {
        const mad_fixed_t *right = jsynth.pcm.samples[1];
        for (int i = 0; i < length; ++i) {
            out[2 * i] = Mp2SampleTo16(left[i]);
            out[2 * i + 1] = Mp2SampleTo16(right[i]);
        }
    } else {
        for (int i = 0; i < length; ++i) {
            out[i] = Mp2SampleTo16(left[i]);
        }
    }

    if (validBytes - frameBytes >= kMp2HeaderBytes) {
        std::memcpy(mpdecinbuf, mpdecinbuf + frameBytes, kMp2HeaderBytes);
        mp2framenrbyte = GetMfb(mpdecinbuf);
    }
    return length;
}

void Mp2DecoderAdapter::MPDecExit() {
    if (!mpdecisinit) {
        return;
    }
    mad_synth_finish(&jsynth);
    mad_frame_finish(&jframe);
    mad_stream_finish(&jstream);
    mpdecisinit = false;
}

#include "engine/base/Capabilities.h"

#include "engine/base/EngineTypes.h"

#include <initializer_list>

namespace {

constexpr EncoderCapabilities kCapabilities[kEncoderTypeCount] = {
    {{1, 2}, {16000, 24000, 32000, 44100, 48000}, "MP2", "MP2"},
    {{}, {44100, 48000}, "AAC-LDOLD", "NI"},
    {{}, {44100, 48000}, "AAC", "NI"},
    {{1, 2}, {44100, 48000}, "AAC-HE", "AAC-HE"},
    {{2}, {44100, 48000}, "AAC-HEv2", "AAC-HEv2"},
    {{}, {44100, 48000}, "HQ SBR", "NI"},
    {{}, {44100, 48000}, "eAPTX", "NI"},
    {{1}, {48000}, "G711-A", "G711-A"},
    {{1}, {48000}, "G711-u", "G711-u"},
    {{1}, {48000}, "G722", "G722"},
    {{1, 2}, {44100, 48000}, "L16", "Linear 16 bit"},
    {{1, 2}, {44100, 48000, 88200, 96000, 176400, 192000}, "VADA", "VADA"},
    {{1, 2}, {44100, 48000, 88200, 96000, 176400, 192000}, "VADA-24", "VADA-24"},
    {{}, {44100, 48000}, "AAC", "NI"},
    {{}, {44100, 48000}, "AAC", "NI"},
    {{}, {44100, 48000}, "AAC", "NI"},
    {{1}, {48000}, "VADA-s", "VADA-s"},
    {{}, {48000}, "FLAC", "NI"},
    {{1}, {48000}, "Opus Low delay", "Opus Low delay"},
    {{1}, {48000}, "Opus Voice", "Opus Voice"},
    {{1, 2}, {48000}, "Opus Audio", "Opus Audio"},
    {{1, 2}, {44100, 48000, 88200, 96000, 176400, 192000}, "L24", "Linear 24 bit"},
    {{1, 2}, {44100, 48000}, "AAC-LC", "AAC-LC"},
    {{1, 2}, {44100, 48000}, "AAC-LD", "AAC-LD"},
    {{1, 2}, {44100, 48000}, "AAC-ELD", "AAC-ELD"},
    {{2}, {44100, 48000}, "AAC-ELDV2", "AAC-ELDV2"},
    {{}, {}, "Follow caller", "Follow caller"},
    {{}, {}, "No encoding", "No encoding"},
};

constexpr EncoderCapabilities kNoCapabilities = {};

constexpr ProtocolEntry kProtocols[] = {
    {ProtocolRTP, "RTP"},
    {ProtocolSCRTP, "SC-RTP"},
    {ProtocolSIP, "SIP"},
    {ProtocolRTPVideo, "Audio/Video via RTP"},
    {ProtocolSCRTPVideo, "Audio/Video via SC-RTP"},
    {ProtocolMulticastReceive, "RTP Multicast receiver"},
    {ProtocolMulticastSource, "RTP Multicast source"},
    {ProtocolShoutcast, "SHOUTcast"},
    {ProtocolIcecast, "Icecast"},
    {-1, ""},
};

std::vector<int> Kbits(std::initializer_list<int> kbits) {
    std::vector<int> out;
    out.reserve(kbits.size() + 2);
    for (int k : kbits) {
        out.push_back(k * 1000);
    }
    return out;
}

std::vector<int> Mp2Bitrates(int channels, int rateHz) {
    if (channels == 1) {
        if (rateHz == 16000) {
            return Kbits({24, 32, 40, 48, 56, 64});
        }
        if (rateHz <= 24000) {
            return Kbits({24, 32, 40, 48, 56, 64, 80, 96, 112, 128});
        }
        if (rateHz <= 32000) {
            return Kbits({24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192});
        }
        return Kbits({40, 48, 56, 64, 80, 96, 112, 128, 160, 192});
    }
    // The half-rate Layer II table ends at 160 kbit/s.
    if (rateHz < 32000) {
        return Kbits({112, 128, 160});
    }
    std::vector<int> out = Kbits({112, 128, 160, 192, 224, 256});
    if (rateHz == 48000) {
        out.push_back(320000);
        out.push_back(384000);
    }
    return out;
}

} // namespace

const EncoderCapabilities *GetEncoderCapabilities(int type, int /*edition*/) {
    if (type < 0 || type >= kEncoderTypeCount) {
        return &kNoCapabilities;
    }
    return &kCapabilities[type];
}

const ProtocolEntry *GetProtocols(int /*edition*/) { return kProtocols; }

std::vector<int> GetEncoderBitrates(int type, int channels, int samplerate) {
    switch (type) {
    case EncoderMP2:
        return Mp2Bitrates(channels, samplerate);
    case EncoderAACHE:
        return Kbits({12, 14, 16, 20, 24, 32, 40, 48, 56, 64});
    case EncoderAACHEv2:
        return Kbits({18, 24, 32, 40, 48, 56, 64});
    case EncoderG711A:
    case EncoderG711U:
    case EncoderG722:
        return Kbits({64});
    case EncoderL16:
        return {channels * samplerate * 16};
    case EncoderVADA:
        return {samplerate * (channels == 1 ? 168 : 328) / 32};
    case EncoderVADA24:
        return {samplerate * (channels == 1 ? 184 : 360) / 32};
    case EncoderVADAS:
        return {static_cast<int>(static_cast<long long>(samplerate) * 512 / 480)};
    case EncoderOpusLowDelay:
    case EncoderOpusVoice:
        return Kbits({16, 24, 32, 40, 48, 56, 64});
    case EncoderOpusAudio:
        if (channels == 1) {
            return Kbits({16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192});
        } else {
            std::vector<int> out = Kbits({64, 80, 96, 112, 128, 160, 192, 224, 256});
            if (samplerate == 48000) {
                out.push_back(320000);
                out.push_back(384000);
            }
            return out;
        }
    case EncoderL24:
        return {channels * samplerate * 24};
    case EncoderAACLC:
        return channels == 1 ? Kbits({56, 64, 80, 96, 128, 192, 256})
                             : Kbits({96, 128, 192, 256, 384});
    case EncoderAACLD:
        return channels == 1 ? Kbits({50, 64, 80, 96, 128, 192})
                             : Kbits({76, 96, 128, 192, 256, 384});
    case EncoderAACELD:
        return channels == 1 ? Kbits({18, 24, 32, 40, 48, 56, 64})
                             : Kbits({32, 40, 48, 56, 64, 80, 96, 128});
    case EncoderAACELDv2:
        return Kbits({32, 40, 48, 56, 64, 80, 96, 128, 192});
    default:
        return {-1};
    }
}

int OEMType(int code) {
    switch (code) {
    case 13:
    case 14:
        return 4;
    case 15:
    case 16:
        return 1;
    case 17:
    case 18:
        return 2;
    case 19:
    case 20:
        return 3;
    case 27:
    case 28:
        return 5;
    default:
        return 0;
    }
}

// codec_tool: encodes a 16-bit WAV file into a raw payload file with one of
// our codecs, or decodes a raw payload file into a WAV file, packet by packet
// as the sender and receiver call the codecs. For checks against outside
// programs; not shipped.
//
//   codec_tool encode <codec> <in.wav> <out.raw>
//   codec_tool decode <codec> <in.raw> <out.wav> [channels] [rateHz]
//
// codec: pcma, pcmu, g722 (48 kHz mono in), vada, vada24 (1 or 2 channels),
// vadas (9600 Hz mono in). Decoded WAV files are at the codec's own rate.
#include "codecs/g7xx/G711.h"
#include "codecs/g7xx/G722.h"
#include "codecs/vada/Vada.h"

#include "tests/codecs/Wav16File.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using codectest::Wav16;

constexpr int kG7xxPacketSamples = 960; // 20 ms at 48 kHz
constexpr int kG7xxPacketBytes = 160;
constexpr int kVadaPacketBlocks = 16;  // 512 samples per channel, as the sender sends
constexpr int kSpeechPacketBlocks = 2; // 960 samples at 48 kHz become 192 at 9600 Hz

int Fail(const std::string &message) {
    std::fprintf(stderr, "codec_tool: %s\n", message.c_str());
    return 1;
}

bool WriteBytes(const std::string &path, const std::vector<unsigned char> &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

void Append(std::vector<unsigned char> *out, const void *data, int bytes) {
    const auto *p = static_cast<const unsigned char *>(data);
    out->insert(out->end(), p, p + bytes);
}

int Encode(const std::string &codec, const std::string &inPath, const std::string &outPath) {
    Wav16 wav;
    std::string error;
    if (!codectest::ReadWav16(inPath, &wav, &error)) {
        return Fail(error);
    }
    std::vector<unsigned char> out;
    if (codec == "pcma" || codec == "pcmu" || codec == "g722") {
        if (wav.channels != 1 || wav.rateHz != 48000) {
            return Fail(codec + " takes 48000 Hz mono");
        }
        const bool g722 = codec == "g722";
        const int law = codec == "pcma" ? 0 : 1;
        srcG *h = g722 ? G722Init() : G711Init(law);
        for (size_t at = 0; at < wav.samples.size(); at += kG7xxPacketSamples) {
            std::vector<int> packet(kG7xxPacketSamples, 0);
            for (size_t i = 0; i < packet.size() && at + i < wav.samples.size(); ++i) {
                packet[i] = wav.samples[at + i] * 65536;
            }
            const int n = g722 ? G722Encode(packet.data(), kG7xxPacketSamples, h)
                               : G711Encode(law, packet.data(), kG7xxPacketSamples, h);
            Append(&out, packet.data(), n);
        }
        g722 ? G722Exit(h) : G711Exit(h);
    } else if (codec == "vada" || codec == "vada24" || codec == "vadas") {
        const bool speech = codec == "vadas";
        if (speech && (wav.channels != 1 || wav.rateHz != 9600)) {
            return Fail("vadas takes 9600 Hz mono");
        }
        ulccencoder *enc =
            speech ? VADASpchEncInit() : VADAEncInit(wav.channels, codec == "vada24" ? 24 : 16);
        if (enc == nullptr) {
            return Fail("vada takes 1 or 2 channels");
        }
        const size_t packet = static_cast<size_t>(enc->blockLength) * enc->channels *
                              (speech ? kSpeechPacketBlocks : kVadaPacketBlocks);
        for (size_t at = 0; at < wav.samples.size(); at += packet) {
            std::vector<short> s16(packet, 0);
            std::vector<int> s32(packet, 0);
            for (size_t i = 0; i < packet && at + i < wav.samples.size(); ++i) {
                s16[i] = wav.samples[at + i];
                s32[i] = wav.samples[at + i] * 65536;
            }
            const int count = static_cast<int>(packet);
            if (codec == "vada24") {
                Append(&out, s32.data(), VADA24Encode(s32.data(), count, enc));
            } else {
                const int n = speech ? VADASpchEncode(s16.data(), count, enc)
                                     : VADAEncode(s16.data(), count, enc);
                Append(&out, s16.data(), n);
            }
        }
        VADAEncExit(enc);
    } else {
        return Fail("unknown codec " + codec);
    }
    return WriteBytes(outPath, out) ? 0 : Fail("cannot write " + outPath);
}

int Decode(const std::string &codec, const std::string &inPath, const std::string &outPath,
           int channels, int rateHz) {
    std::ifstream in(inPath, std::ios::binary);
    if (!in) {
        return Fail("cannot open " + inPath);
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    Wav16 wav;
    wav.channels = 1;
    if (codec == "pcma" || codec == "pcmu" || codec == "g722") {
        const bool g722 = codec == "g722";
        const int law = codec == "pcma" ? 0 : 1;
        wav.rateHz = g722 ? 16000 : 8000;
        G722DecState *dec = g722 ? G722DecInit() : nullptr;
        std::vector<int> out(2 * kG7xxPacketBytes);
        for (size_t at = 0; at < bytes.size(); at += kG7xxPacketBytes) {
            const int count =
                static_cast<int>(std::min<size_t>(kG7xxPacketBytes, bytes.size() - at));
            const int n = g722 ? DoG722Dec(out.data(), count, bytes.data() + at, dec)
                               : DoG711Dec(out.data(), count, bytes.data() + at, law);
            for (int i = 0; i < n; ++i) {
                wav.samples.push_back(static_cast<int16_t>(out[static_cast<size_t>(i)] >> 16));
            }
        }
        G722DecExit(dec);
    } else if (codec == "vada" || codec == "vada24" || codec == "vadas") {
        const bool speech = codec == "vadas";
        ulccdecoder *dec =
            speech ? VADASpchDecInit() : VADADecInit(channels, codec == "vada24" ? 24 : 16);
        if (dec == nullptr) {
            return Fail("vada takes 1 or 2 channels");
        }
        wav.channels = dec->channels;
        wav.rateHz = speech ? 9600 : rateHz;
        const size_t packet = static_cast<size_t>(dec->frameLength) *
                              (speech ? kSpeechPacketBlocks : kVadaPacketBlocks);
        const size_t perPacket = static_cast<size_t>(dec->blockLength) * dec->channels *
                                 (speech ? kSpeechPacketBlocks : kVadaPacketBlocks);
        std::vector<short> s16(perPacket);
        std::vector<int> s32(perPacket);
        for (size_t at = 0; at < bytes.size(); at += packet) {
            const int count = static_cast<int>(std::min(packet, bytes.size() - at));
            if (codec == "vada24") {
                const int n = VADA24Decode(bytes.data() + at, s32.data(), count, dec);
                for (int i = 0; i < n * dec->channels; ++i) {
                    wav.samples.push_back(static_cast<int16_t>(s32[static_cast<size_t>(i)] >> 12));
                }
            } else {
                const int n = speech ? VADASpchDecode(bytes.data() + at, s16.data(), count, dec)
                                     : VADADecode(bytes.data() + at, s16.data(), count, dec);
                wav.samples.insert(wav.samples.end(), s16.begin(),
                                   s16.begin() + static_cast<long>(n) * dec->channels);
            }
        }
        VADADecExit(dec);
    } else {
        return Fail("unknown codec " + codec);
    }
    std::string error;
    return codectest::WriteWav16(outPath, wav, &error) ? 0 : Fail(error);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: codec_tool encode <codec> <in.wav> <out.raw>\n"
                     "       codec_tool decode <codec> <in.raw> <out.wav> [channels] [rateHz]\n"
                     "codec: pcma pcmu g722 vada vada24 vadas\n");
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "encode") {
        return Encode(argv[2], argv[3], argv[4]);
    }
    if (mode == "decode") {
        const int channels = argc > 5 ? std::atoi(argv[5]) : 1;
        const int rateHz = argc > 6 ? std::atoi(argv[6]) : 48000;
        return Decode(argv[2], argv[3], argv[4], channels, rateHz);
    }
    return Fail("unknown mode " + mode);
}

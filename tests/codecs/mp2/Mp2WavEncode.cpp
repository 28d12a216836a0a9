#include "tests/codecs/mp2/Mp2WavEncode.h"

#include "codecs/mp2/Mp2Encoder.h"
#include "codecs/mp2/Mp2EncoderParams.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

struct Wav {
    int channels = 0;
    int rateHz = 0;
    std::vector<int16_t> samples; // interleaved
};

uint32_t Le32(const unsigned char *p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const unsigned char *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool ReadWav(const char *path, Wav *wav, std::string *error) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 ||
        std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        *error = "not a RIFF/WAVE file";
        return false;
    }
    size_t pos = 12;
    bool haveFormat = false;
    while (pos + 8 <= data.size()) {
        const uint32_t size = Le32(&data[pos + 4]);
        const size_t body = pos + 8;
        if (size > data.size() - body) {
            *error = "chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(&data[pos], "fmt ", 4) == 0 && size >= 16) {
            const int format = Le16(&data[body]);
            wav->channels = Le16(&data[body + 2]);
            wav->rateHz = static_cast<int>(Le32(&data[body + 4]));
            const int bits = Le16(&data[body + 14]);
            if ((format != 1 && format != 0xFFFE) || bits != 16 || wav->channels < 1 ||
                wav->channels > 2) {
                *error = "only 16-bit PCM with 1 or 2 channels";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(&data[pos], "data", 4) == 0 && haveFormat) {
            wav->samples.resize(size / 2);
            for (size_t i = 0; i < wav->samples.size(); ++i) {
                wav->samples[i] = static_cast<int16_t>(Le16(&data[body + 2 * i]));
            }
            return true;
        }
        pos = body + size + (size & 1);
    }
    *error = "no fmt and data chunks";
    return false;
}

struct Output {
    Mp2Encoder *encoder;
    std::FILE *file;
};

void Write(void *context) {
    auto *out = static_cast<Output *>(context);
    std::fwrite(out->encoder->mpegSendBuf, 1, static_cast<size_t>(out->encoder->mpegSendNRB),
                out->file);
}

} // namespace

namespace mp2test {

EncodeResult EncodeWavFile(const std::string &wavPath, const std::string &mp2Path, int bitRateBps) {
    EncodeResult result;
    Wav wav;
    if (!ReadWav(wavPath.c_str(), &wav, &result.error)) {
        return result;
    }
    std::FILE *file = std::fopen(mp2Path.c_str(), "wb");
    if (file == nullptr) {
        result.error = "cannot write " + mp2Path;
        return result;
    }
    auto encoder = std::make_unique<Mp2Encoder>();
    Output out{encoder.get(), file};
    if (!encoder->MPegInit(Write, &out, mp2enc::SamplingRateIndexFor(wav.rateHz),
                           mp2enc::BitRateIndexFor(bitRateBps, wav.rateHz), wav.channels == 2)) {
        std::fclose(file);
        result.error = "encoder refused the configuration";
        return result;
    }
    const size_t frames = wav.samples.size() / static_cast<size_t>(wav.channels);
    for (size_t start = 0; start < frames; start += mp2enc::kFrameSamples) {
        for (int ch = 0; ch < wav.channels; ++ch) {
            for (int i = 0; i < mp2enc::kFrameSamples; ++i) {
                const size_t n = start + static_cast<size_t>(i);
                encoder->mpegCVinBuffers[ch][i] =
                    n < frames ? wav.samples[n * static_cast<size_t>(wav.channels) +
                                             static_cast<size_t>(ch)]
                               : 0;
            }
        }
        encoder->MPegConvert();
        ++result.frames;
    }
    encoder->MPegExit();
    result.framesize = encoder->framesize;
    result.sampleRateHz = encoder->SampleRateHz();
    result.channels = encoder->Channels();
    result.bitRateKbps = encoder->BitRateKbps();
    result.ok = std::fclose(file) == 0;
    if (!result.ok) {
        result.error = "cannot write " + mp2Path;
    }
    return result;
}

} // namespace mp2test

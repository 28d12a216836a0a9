#include "platform/audio/WavFile.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace orviaudio {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr size_t kFmtMinBytes = 16;
constexpr size_t kFmtExtensibleBytes = 40;
// A sound file for a test signal; anything larger is a mistake.
constexpr long kMaxFileBytes = 256L << 20;

uint32_t Le32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

void Put32(std::vector<uint8_t> &out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(uint8_t(v >> (8 * i)));
    }
}
void Put16(std::vector<uint8_t> &out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

bool Fail(std::string *error, const char *text) {
    if (error) {
        *error = text;
    }
    return false;
}

} // namespace

bool ParseWav(const uint8_t *data, size_t size, WavAudio *out, std::string *error) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        return Fail(error, "not a RIFF WAVE file");
    }
    const uint8_t *fmt = nullptr;
    size_t fmtBytes = 0;
    const uint8_t *samples = nullptr;
    size_t sampleBytes = 0;
    size_t pos = 12;
    while (size - pos >= 8) {
        const uint8_t *chunk = data + pos;
        const size_t chunkBytes = Le32(chunk + 4);
        if (chunkBytes > size - pos - 8) {
            return Fail(error, "a chunk runs past the end of the file");
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            fmt = chunk + 8;
            fmtBytes = chunkBytes;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            samples = chunk + 8;
            sampleBytes = chunkBytes;
        }
        pos += 8 + chunkBytes;
        if (chunkBytes % 2 != 0) {
            if (pos == size) {
                break; // the pad byte of the last chunk may be missing
            }
            ++pos;
        }
    }
    if (!fmt || fmtBytes < kFmtMinBytes) {
        return Fail(error, "no format chunk");
    }
    if (!samples) {
        return Fail(error, "no data chunk");
    }
    uint16_t format = Le16(fmt);
    const int channels = Le16(fmt + 2);
    const uint32_t rate = Le32(fmt + 4);
    const int blockAlign = Le16(fmt + 12);
    const int bits = Le16(fmt + 14);
    if (format == kFormatExtensible) {
        if (fmtBytes < kFmtExtensibleBytes) {
            return Fail(error, "extensible format chunk too short");
        }
        format = Le16(fmt + 24); // the sub-format GUID starts with the plain format code
    }
    if (format != kFormatPcm) {
        return Fail(error, "only integer PCM is supported");
    }
    if (channels < 1 || channels > kMaxWavChannels) {
        return Fail(error, "unsupported channel count");
    }
    if (bits != 16 && bits != 24 && bits != 32) {
        return Fail(error, "only 16, 24 and 32 bits per sample are supported");
    }
    if (rate < 1 || rate > 1000000) {
        return Fail(error, "implausible sample rate");
    }
    const int bytesPerSample = bits / 8;
    if (blockAlign != channels * bytesPerSample) {
        return Fail(error, "block alignment does not match channels and sample size");
    }
    const size_t frames = sampleBytes / static_cast<size_t>(blockAlign);
    out->channels = channels;
    out->rateHz = static_cast<int>(rate);
    out->samples.resize(frames * static_cast<size_t>(channels));
    const uint8_t *p = samples;
    for (auto &sample : out->samples) {
        uint32_t v = 0;
        for (int b = 0; b < bytesPerSample; ++b) {
            v |= uint32_t(p[b]) << (8 * (4 - bytesPerSample + b));
        }
        sample = static_cast<int32_t>(v);
        p += bytesPerSample;
    }
    return true;
}

bool ReadWavFile(const std::string &path, WavAudio *out, std::string *error) {
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        return Fail(error, "cannot open the file");
    }
    if (std::fseek(file.get(), 0, SEEK_END) != 0) {
        return Fail(error, "cannot read the file");
    }
    const long length = std::ftell(file.get());
    if (length < 0 || length > kMaxFileBytes) {
        return Fail(error, "the file is too large");
    }
    std::rewind(file.get());
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        return Fail(error, "cannot read the file");
    }
    return ParseWav(bytes.data(), bytes.size(), out, error);
}

bool WriteWavFile(const std::string &path, const WavAudio &audio, std::string *error) {
    if (audio.channels < 1 || audio.channels > kMaxWavChannels || audio.rateHz < 1) {
        return Fail(error, "bad channel count or rate");
    }
    const uint32_t dataBytes = static_cast<uint32_t>(audio.samples.size() * 4);
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    Put32(bytes, 36 + dataBytes);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(bytes, 16);
    Put16(bytes, kFormatPcm);
    Put16(bytes, static_cast<uint16_t>(audio.channels));
    Put32(bytes, static_cast<uint32_t>(audio.rateHz));
    Put32(bytes, static_cast<uint32_t>(audio.rateHz * audio.channels * 4));
    Put16(bytes, static_cast<uint16_t>(audio.channels * 4));
    Put16(bytes, 32);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    Put32(bytes, dataBytes);
    for (int32_t sample : audio.samples) {
        Put32(bytes, static_cast<uint32_t>(sample));
    }
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        return Fail(error, "cannot write the file");
    }
    return true;
}

} // namespace orviaudio

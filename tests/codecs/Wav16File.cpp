#include "tests/codecs/Wav16File.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace codectest {
namespace {

uint32_t Le32(const unsigned char *p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint16_t Le16(const unsigned char *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void Put32(std::string *s, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s->push_back(static_cast<char>(v >> (8 * i)));
    }
}
void Put16(std::string *s, uint32_t v) {
    s->push_back(static_cast<char>(v));
    s->push_back(static_cast<char>(v >> 8));
}

} // namespace

bool ReadWav16(const std::string &path, Wav16 *out, std::string *error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 ||
        std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        *error = path + " is not a WAV file";
        return false;
    }
    bool haveFormat = false;
    size_t at = 12;
    while (data.size() - at >= 8) {
        const unsigned char *chunk = data.data() + at;
        const uint32_t size = Le32(chunk + 4);
        if (size > data.size() - at - 8) {
            *error = path + ": chunk runs past the end of the file";
            return false;
        }
        const unsigned char *body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || Le16(body) != 1 || Le16(body + 14) != 16) {
                *error = path + ": only 16-bit PCM is read";
                return false;
            }
            out->channels = Le16(body + 2);
            out->rateHz = static_cast<int>(Le32(body + 4));
            haveFormat = out->channels > 0;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                *error = path + ": data before format";
                return false;
            }
            out->samples.resize(size / 2);
            for (size_t i = 0; i < out->samples.size(); ++i) {
                out->samples[i] = static_cast<int16_t>(Le16(body + 2 * i));
            }
            return true;
        }
        at += 8 + size + (size & 1);
        if (at > data.size()) {
            break;
        }
    }
    *error = path + ": no data chunk";
    return false;
}

bool WriteWav16(const std::string &path, const Wav16 &wav, std::string *error) {
    const uint32_t dataBytes = static_cast<uint32_t>(wav.samples.size() * 2);
    std::string s = "RIFF";
    Put32(&s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(&s, 16);
    Put16(&s, 1);
    Put16(&s, static_cast<uint32_t>(wav.channels));
    Put32(&s, static_cast<uint32_t>(wav.rateHz));
    Put32(&s, static_cast<uint32_t>(wav.rateHz * wav.channels * 2));
    Put16(&s, static_cast<uint32_t>(wav.channels * 2));
    Put16(&s, 16);
    s += "data";
    Put32(&s, dataBytes);
    for (int16_t v : wav.samples) {
        Put16(&s, static_cast<uint16_t>(v));
    }
    std::ofstream outFile(path, std::ios::binary);
    outFile.write(s.data(), static_cast<std::streamsize>(s.size()));
    if (!outFile) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace codectest

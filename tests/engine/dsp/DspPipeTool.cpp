// Test tool: runs the engine's signal processing on raw 32-bit signed native
// PCM, interleaved, so sox can make the input and measure the output.
//
//   dsp_pipe src up|down <in Hz> <out Hz> <channels> <in.raw> <out.raw>
//   dsp_pipe chain <gain dB> <rate Hz> <channels> <in.raw> <out.raw> [low-cut Hz]
//
// "up" asks for fixed blocks of outputs as the sender does; "down" presents
// fixed blocks of input plus the unconsumed rest as the receiver does.
// "chain" runs the input chain (processing flag on; with a low-cut frequency
// also the EQ flag and one low-cut band) block by block.
#include "engine/dsp/InputChain.h"
#include "engine/dsp/SampleRateConverter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Device-sized blocks, as the audio paths hand them over.
constexpr int kBlockFrames = 256;

bool ReadRaw(const char *path, std::vector<int32_t> *samples) {
    FILE *f = std::fopen(path, "rb");
    if (f == nullptr) {
        std::fprintf(stderr, "cannot open %s\n", path);
        return false;
    }
    int32_t buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, sizeof(int32_t), 4096, f)) > 0) {
        samples->insert(samples->end(), buffer, buffer + n);
    }
    std::fclose(f);
    return true;
}

bool WriteRaw(const char *path, const std::vector<int32_t> &samples) {
    FILE *f = std::fopen(path, "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "cannot create %s\n", path);
        return false;
    }
    const bool ok =
        std::fwrite(samples.data(), sizeof(int32_t), samples.size(), f) == samples.size();
    return std::fclose(f) == 0 && ok;
}

std::vector<int32_t> ConvertUp(const std::vector<int32_t> &in, int channels, srcconvinst *conv) {
    std::vector<int32_t> out;
    std::vector<int32_t> block(kBlockFrames * channels);
    const size_t frames = in.size() / channels;
    size_t pos = 0;
    for (;;) {
        // Whole blocks, then the largest last block the input still carries.
        int count = kBlockFrames;
        while (count > 0 && pos + SRCUniInputNeeded(conv, count) > frames) {
            --count;
        }
        if (count == 0) {
            break;
        }
        const int32_t *src = in.data() + pos * channels;
        pos += channels == 2 ? DoSRCUnis(src, block.data(), count, conv)
                             : DoSRCUni(src, block.data(), count, conv);
        out.insert(out.end(), block.begin(), block.begin() + count * channels);
    }
    return out;
}

std::vector<int32_t> ConvertDown(const std::vector<int32_t> &in, int channels, srcconvinst *conv) {
    std::vector<int32_t> out;
    std::vector<int32_t> pending;
    const int most = SRCDownMaxOutput(conv, kBlockFrames + 128);
    std::vector<int32_t> block(static_cast<size_t>(std::max(most, 1)) * channels);
    const size_t frames = in.size() / channels;
    for (size_t fed = 0; fed < frames; fed += kBlockFrames) {
        const size_t n = std::min<size_t>(kBlockFrames, frames - fed);
        pending.insert(pending.end(), in.begin() + fed * channels,
                       in.begin() + (fed + n) * channels);
        const int pendingFrames = static_cast<int>(pending.size()) / channels;
        int written = 0;
        const int consumed =
            channels == 2 ? DoSRCDownrs(pending.data(), block.data(), pendingFrames, &written, conv)
                          : DoSRCDownr(pending.data(), block.data(), pendingFrames, &written, conv);
        pending.erase(pending.begin(), pending.begin() + consumed * channels);
        out.insert(out.end(), block.begin(), block.begin() + written * channels);
    }
    return out;
}

int RunSrc(int argc, char **argv) {
    if (argc != 8) {
        return 2;
    }
    const bool up = std::strcmp(argv[2], "up") == 0;
    const int inRate = std::atoi(argv[3]);
    const int outRate = std::atoi(argv[4]);
    const int channels = std::atoi(argv[5]);
    if (channels != 1 && channels != 2) {
        return 2;
    }
    std::vector<int32_t> in;
    if (!ReadRaw(argv[6], &in)) {
        return 1;
    }
    auto conv = std::make_unique<srcconvinst>();
    if (up) {
        InitSRCUni(conv.get(), inRate, outRate);
    } else {
        InitSRCDown(conv.get(), inRate, outRate);
    }
    conv->channels = channels;
    const std::vector<int32_t> out =
        up ? ConvertUp(in, channels, conv.get()) : ConvertDown(in, channels, conv.get());
    return WriteRaw(argv[7], out) ? 0 : 1;
}

int RunChain(int argc, char **argv) {
    if (argc != 7 && argc != 8) {
        return 2;
    }
    const double gainDb = std::atof(argv[2]);
    const int rate = std::atoi(argv[3]);
    const int channels = std::atoi(argv[4]);
    if (channels != 1 && channels != 2) {
        return 2;
    }
    std::vector<int32_t> in;
    if (!ReadRaw(argv[5], &in)) {
        return 1;
    }
    InputEQ eq{};
    eq.chainon = 1;
    if (argc == 8) {
        eq.eqon = 1;
        eq.type[0] = BandLowCut;
        eq.frequency[0] = static_cast<uint16_t>(std::atoi(argv[7]));
    }
    auto chain = std::make_unique<InputChain>();
    chain->InitPreProcessing(eq, gainDb, gainDb, rate);
    std::vector<int32_t> out(in.size());
    const size_t frames = in.size() / channels;
    for (size_t f = 0; f < frames; f += kBlockFrames) {
        const int n = static_cast<int>(std::min<size_t>(kBlockFrames, frames - f));
        chain->PreProcess(in.data() + f * channels, n, channels, out.data() + f * channels);
    }
    return WriteRaw(argv[6], out) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    int code = 2;
    if (argc > 1 && std::strcmp(argv[1], "src") == 0) {
        code = RunSrc(argc, argv);
    } else if (argc > 1 && std::strcmp(argv[1], "chain") == 0) {
        code = RunChain(argc, argv);
    }
    if (code == 2) {
        std::fprintf(stderr,
                     "usage: dsp_pipe src up|down <in Hz> <out Hz> <channels> <in.raw> <out.raw>\n"
                     "       dsp_pipe chain <gain dB> <rate Hz> <channels> <in.raw> <out.raw> "
                     "[low-cut Hz]\n");
    }
    return code;
}

// The peak envelope of a long recording against plain reading: MakeLevels
// over a 10-minute 48 kHz stereo 24-bit file (173 MB, in the page cache)
// beside fread of the same data chunk in blocks of the same size, in the
// same run. A long recording's first load waits for MakeLevels, so it should
// cost at most twice the read. "MB_per_s" counts the data chunk's bytes.
#include "editor/files/readwavefile.h"

#include "editor/files/LittleEndian.h"
#include "editor/files/WavLayout.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRateHz = 48000;
constexpr int kChannels = 2;
constexpr int64_t kFrames = int64_t{kRateHz} * 600;
constexpr int kBlockBytes = readwavefile::kSamplesPerRead * 3; // one reader block

// The recording, written once per run with our header, noise-like samples
// and a level chunk (so parsing appends nothing), and removed at exit.
class LongRecording {
  public:
    LongRecording() {
        const char *tmp = std::getenv("TMPDIR");
        path_ = std::string(tmp != nullptr ? tmp : "/tmp") + "/orvi-bench-" +
                std::to_string(getpid()) + ".wav";
        std::FILE *file = std::fopen(path_.c_str(), "wb");
        uint8_t header[kRecordingHeaderBytes];
        BuildRecordingHeader(header, kChannels, kRateHz, WavClock{2024, 1, 1, 0, 0, 0, 0}, 0);
        const uint32_t dataBytes = static_cast<uint32_t>(kFrames * kChannels * 3);
        PutLe32(header + kRecordingDataSizeOffset, dataBytes);
        std::fwrite(header, 1, sizeof header, file);
        std::vector<uint8_t> block(static_cast<std::size_t>(kBlockBytes));
        uint32_t noise = 12345;
        for (int64_t written = 0; written < dataBytes; written += kBlockBytes) {
            for (uint8_t &byte : block) {
                noise = noise * 1664525u + 1013904223u;
                byte = static_cast<uint8_t>(noise >> 24);
            }
            std::fwrite(
                block.data(), 1,
                static_cast<std::size_t>(std::min<int64_t>(kBlockBytes, dataBytes - written)),
                file);
        }
        const uint32_t levelBytes = static_cast<uint32_t>(kChannels * (kFrames / 256 + 1));
        uint8_t levl[kLevlHeaderBytes];
        BuildLevlHeader(levl, kChannels, levelBytes, levelBytes / kChannels, 0xFFFFFFFF, nullptr);
        std::fwrite(levl, 1, sizeof levl, file);
        std::vector<uint8_t> levels(levelBytes, 0);
        std::fwrite(levels.data(), 1, levels.size(), file);
        const long length = std::ftell(file);
        uint8_t riffSize[4];
        PutLe32(riffSize, static_cast<uint32_t>(length - 8));
        std::fseek(file, kRiffSizeOffset, SEEK_SET);
        std::fwrite(riffSize, 1, 4, file);
        std::fclose(file);
        reader_.parseheader(path_.c_str());
        ReadData(); // into the page cache
    }
    ~LongRecording() { std::remove(path_.c_str()); }

    readwavefile &Reader() { return reader_; }

    // The data chunk by fread, block by block.
    void ReadData() {
        std::FILE *file = std::fopen(path_.c_str(), "rb");
        fseeko(file, kRecordingHeaderBytes, SEEK_SET);
        int64_t left = kFrames * kChannels * 3;
        while (left > 0) {
            const std::size_t got = std::fread(buffer_.get(), 1, kBlockBytes, file);
            benchmark::DoNotOptimize(buffer_[0]);
            if (got == 0) {
                break;
            }
            left -= static_cast<int64_t>(got);
        }
        std::fclose(file);
    }

  private:
    std::string path_;
    readwavefile reader_;
    std::unique_ptr<uint8_t[]> buffer_{new uint8_t[kBlockBytes]};
};

LongRecording &Recording() {
    static LongRecording recording;
    return recording;
}

void SetBytes(benchmark::State &state) {
    state.counters["MB_per_s"] =
        benchmark::Counter(static_cast<double>(kFrames * kChannels * 3) *
                               static_cast<double>(state.iterations()) / 1e6,
                           benchmark::Counter::kIsRate);
}

void BM_FreadDataChunk(benchmark::State &state) {
    LongRecording &recording = Recording();
    for (auto _ : state) {
        recording.ReadData();
    }
    SetBytes(state);
}

void BM_MakeLevels(benchmark::State &state) {
    readwavefile &reader = Recording().Reader();
    for (auto _ : state) {
        reader.StartFile(false);
        reader.MakeLevels();
        reader.StopFile();
        benchmark::DoNotOptimize(reader.Levels()[0]);
    }
    SetBytes(state);
}

BENCHMARK(BM_FreadDataChunk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MakeLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

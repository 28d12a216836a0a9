// File playout's two hot loops. GetAudio: one 256-frame stereo block of a
// 44.1 kHz file converted to a 48 kHz device; it runs on the audio input
// thread and should take at most 1 % of the block's 5.33 ms. The renderer's
// codec-28 pull beside the reader's GetBuf alone over the same file, in the
// same run: the render should add at most 10 %.
#include "editor/files/WavLayout.h"
#include "editor/files/publish.h"
#include "editor/files/readwavefile.h"
#include "engine/base/initlive.h"
#include "engine/core/liveplay.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A 60 s stereo 16-bit tone at 44.1 kHz, written once per run, removed at exit.
class ToneFile {
  public:
    ToneFile() {
        const char *tmp = std::getenv("TMPDIR");
        path_ = std::string(tmp != nullptr ? tmp : "/tmp") + "/orvi-playout-bench-" +
                std::to_string(getpid()) + ".wav";
        const int frames = 44100 * 60;
        std::vector<int16_t> samples(static_cast<std::size_t>(frames) * 2);
        for (int f = 0; f < frames; ++f) {
            const auto v = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 1000.0 * f / 44100));
            samples[static_cast<std::size_t>(f) * 2] = v;
            samples[static_cast<std::size_t>(f) * 2 + 1] = v;
        }
        uint8_t header[kPcmHeaderBytes];
        BuildPcmHeader(header, 2, 44100, static_cast<uint32_t>(samples.size() * 2), 0);
        std::FILE *file = std::fopen(path_.c_str(), "wb");
        std::fwrite(header, 1, sizeof header, file);
        std::fwrite(samples.data(), 2, samples.size(), file);
        std::fclose(file);
        // Parse once so the level chunk is appended before anything is timed.
        readwavefile reader(path_.c_str());
    }
    ~ToneFile() { std::remove(path_.c_str()); }
    const std::string &Path() const { return path_; }

  private:
    std::string path_;
};

const ToneFile &Tone() {
    static ToneFile file;
    return file;
}

void BM_GetAudio256StereoFrom44100To48000(benchmark::State &state) {
    RegisterPlayoutRenderer();
    FileToPublish entry{};
    SetEntryPath(&entry, Tone().Path().c_str());
    initplay play{};
    play.channels = 2;
    play.samplerate = 44100;
    play.filecount = 1;
    play.files = &entry;
    play.startindex = -1;
    play.position = -1;
    initlive config{};
    config.channels = 2;
    config.audiorate = 48000;
    liveplay player;
    std::vector<int32_t> block(512);
    long blocks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (blocks % 8 == 0) {
            if (player.CheckBuffers() == 0) {
                player.Init(play, &config);
                player.Run(true);
            }
            player.CheckBuffers();
        }
        ++blocks;
        state.ResumeTiming();
        player.GetAudio(block.data(), 256);
        benchmark::DoNotOptimize(block.data());
    }
    FreeEntryBlocks(&entry);
}
BENCHMARK(BM_GetAudio256StereoFrom44100To48000);

void BM_RenderCodec28(benchmark::State &state) {
    FileToPublish entry{};
    SetEntryPath(&entry, Tone().Path().c_str());
    int64_t frames = 0;
    for (auto _ : state) {
        initpublish record{};
        record.mode = RenderPlain;
        record.codec = kRenderCodecNone;
        record.fileIndex = -1;
        record.cursorMs = -1;
        record.fileCount = 1;
        record.files = &entry;
        publish render(&record);
        int size = 0;
        char extension[5] = {};
        render.GetHeaderForFiles(&size, extension, false);
        while (WavBuf *block = render.GetDataForFiles(0)) {
            frames += block->count;
        }
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    FreeEntryBlocks(&entry);
}
BENCHMARK(BM_RenderCodec28)->Unit(benchmark::kMillisecond);

void BM_ReaderGetBufAlone(benchmark::State &state) {
    int64_t frames = 0;
    for (auto _ : state) {
        readwavefile reader(Tone().Path().c_str());
        reader.StartFile(false);
        for (;;) {
            WavBuf *block = reader.GetBuf(WavChannelsStereo);
            if (block == nullptr || block->count == 0) {
                break;
            }
            frames += block->count;
            block->inuse.store(0, std::memory_order_release);
        }
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReaderGetBufAlone)->Unit(benchmark::kMillisecond);

} // namespace

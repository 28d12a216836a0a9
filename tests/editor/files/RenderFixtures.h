// Small WAV fixtures written in-process (a ramp, a constant, a tone) and a
// helper that runs a whole render into a file in the calling order.
#pragma once

#include "editor/files/publish.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rendertest {

// 16-bit PCM; sample(frame, channel) gives each value.
void WriteWav16(const std::string &path, int rateHz, int channels, int64_t frames,
                int16_t (*sample)(int64_t frame, int channel));
// A 16-bit tone at `hz`, amplitude 0.5.
void WriteTone(const std::string &path, int rateHz, int channels, double seconds, double hz);

// A list that owns its entries' blocks.
struct List {
    std::vector<FileToPublish> entries;
    void Add(const std::string &path, const std::vector<std::pair<int64_t, int64_t>> &parts = {});
    ~List() { FreeEntryBlocks(entries.data(), static_cast<int>(entries.size())); }
};

initpublish Record(List &list, int codec, int mode = RenderPlain, int outputRateHz = 48000);

struct Rendered {
    std::vector<uint8_t> header;
    std::vector<uint8_t> data;
    std::vector<uint8_t> levels;
    std::string extension;
    int nullsBeforeEnd = 0; // always 0: null ends the list
};
// Header, every block until null, the level chunk; writes them to `path`
// when it is not empty.
Rendered Render(initpublish *record, const std::string &path, bool withLevels = false);

// Codec 28: every block's 32-bit samples.
std::vector<int32_t> RenderRaw(initpublish *record);

} // namespace rendertest

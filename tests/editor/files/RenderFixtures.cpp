/*
 * Builds 16-bit WAV sources for the render tests and drives the renderer over them, keeping its
 * output in memory and, with Render, on disk if a path is given. Sources go into a List, Record
 * makes a request that points into that list, and Render or RenderRaw pulls the result. The list
 * must therefore outlive the record, and its entries must be in place before Record is called.
 * Both pulls ask for the header first and then for blocks until null.
 */
#include "tests/editor/files/RenderFixtures.h"

#include "editor/files/WavLayout.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace rendertest {

namespace {
// ToneSample is passed as a plain function pointer and cannot capture anything, so WriteTone hands
// it the frequency and rate through these two variables.
double toneHz = 1000;
int toneRate = 48000;
int16_t ToneSample(int64_t frame, int) {
    return static_cast<int16_t>(std::lround(16384.0 * std::sin(2 * M_PI * toneHz * frame / toneRate)));
}
} // namespace

void WriteWav16(const std::string &path, int rateHz, int channels, int64_t frames,
                int16_t (*sample)(int64_t, int)) {
    uint8_t header[kPcmHeaderBytes];
    BuildPcmHeader(header, channels, rateHz, static_cast<uint32_t>(frames * channels * 2), 0);
    std::vector<int16_t> samples(static_cast<std::size_t>(frames * channels));
    for (int64_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            samples[static_cast<std::size_t>(f * channels + c)] = sample(f, c);
        }
    }
    std::FILE *file = std::fopen(path.c_str(), "wb");
    std::fwrite(header, 1, sizeof header, file);
    std::fwrite(samples.data(), 2, samples.size(), file);
    std::fclose(file);
}

void WriteTone(const std::string &path, int rateHz, int channels, double seconds, double hz) {
    toneHz = hz;
    toneRate = rateHz;
    WriteWav16(path, rateHz, channels, static_cast<int64_t>(seconds * rateHz), &ToneSample);
}

void List::Add(const std::string &path, const std::vector<std::pair<int64_t, int64_t>> &parts) {
    FileToPublish entry{};
    SetEntryPath(&entry, path.c_str());
    if (!parts.empty()) {
        entry.partCount = static_cast<int32_t>(parts.size());
        // The array is released through FreeEntryBlocks when the List is destroyed, so it must
        // stay with the pushed entry.
        entry.parts = new PublishPart[parts.size()];
        for (std::size_t k = 0; k < parts.size(); ++k) {
            entry.parts[k] = MakePublishPart(parts[k].first, parts[k].second);
        }
    }
    entries.push_back(entry);
}

initpublish Record(List &list, int codec, int mode, int outputRateHz) {
    initpublish record{};
    record.mode = mode;
    record.codec = codec;
    record.bitrate = codec == 0 ? 256000 : 64000;
    record.outputRateHz = outputRateHz;
    record.fileIndex = -1;
    record.cursorMs = -1;
    record.fileCount = static_cast<int32_t>(list.entries.size());
    // This points into the vector's storage: a later List::Add may reallocate it and leave the
    // record dangling.
    record.files = list.entries.data();
    record.year = 24;
    record.month = 5;
    record.day = 17;
    record.hour = 10;
    record.country = "CH";
    record.organisation = "ORV";
    return record;
}

Rendered Render(initpublish *record, const std::string &path, bool withLevels) {
    Rendered out;
    filepublish render(record);
    int size = 0;
    char extension[5] = {};
    const uint8_t *header = render.GetHeaderForFiles(&size, extension, withLevels);
    if (header != nullptr) {
        out.header.assign(header, header + size);
    }
    out.extension = extension;
    // The bound ends the loop even if the renderer does not return null.
    for (int guard = 0; guard < 1000000; ++guard) {
        WavBuf *block = render.GetDataForFiles(withLevels ? 1 : 0);
        if (block == nullptr) {
            break;
        }
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(block->samples);
        // For encoded output count is taken as bytes, while RenderRaw takes it as frames.
        out.data.insert(out.data.end(), bytes, bytes + block->count);
    }
    int levelBytes = 0;
    const uint8_t *levels = render.GetLastChunks(&levelBytes);
    if (withLevels && levels != nullptr) {
        out.levels.assign(levels, levels + levelBytes);
    }
    if (!path.empty()) {
        std::FILE *file = std::fopen(path.c_str(), "wb");
        for (const std::vector<uint8_t> *part : {&out.header, &out.data, &out.levels}) {
            if (!part->empty()) { // an empty vector's data() may be null
                std::fwrite(part->data(), 1, part->size(), file);
            }
        }
        std::fclose(file);
    }
    return out;
}

std::vector<int32_t> RenderRaw(initpublish *record) {
    std::vector<int32_t> samples;
    filepublish render(record);
    int size = 0;
    char extension[5] = {};
    render.GetHeaderForFiles(&size, extension, false);
    // Read after the header call, when a record left at 0 channels holds the number chosen for its
    // list, 2 for one mono and one stereo file. The minimum of 1 keeps the sample count below from
    // becoming zero.
    const int channels = std::max(1, record->channels);
    for (int guard = 0; guard < 1000000; ++guard) {
        WavBuf *block = render.GetDataForFiles(0);
        if (block == nullptr) {
            break;
        }
        samples.insert(samples.end(), block->samples, block->samples + block->count * channels);
    }
    return samples;
}

} // namespace rendertest

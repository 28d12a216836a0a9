// A downloaded phone book of 4096 stations with all 43 columns is read on the
// GUI thread while the chooser opens. Reading it should cost at most five
// times one pass that only cuts the same bytes into fields with GetNext (the
// anchor, measured in the same run): the conversions must stay small beside
// the splitting that any reader has to do.
#include "engine/base/Utilities.h"
#include "stations/CsvColumns.h"
#include "stations/PhoneBookCsv.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

void Set(char (&field)[kStationTextBytes], const std::string &text) {
    std::memcpy(field, text.c_str(), text.size() + 1);
}

// 4096 different stations as the program writes them.
const std::string &Book() {
    static const std::string text = [] {
        std::string book;
        GetStationCSVHeader(&book);
        const int protocols[] = {0, 2, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41};
        for (int i = 0; i < kMaxStationsPerFile; ++i) {
            StationProfile s{};
            const std::string n = std::to_string(i);
            Set(s.name, "Station " + n + " Morning Desk");
            Set(s.server, "studio" + n + "@sip.example.org:5060");
            Set(s.user, i % 3 == 0 ? "Default user" : "reporter" + n);
            Set(s.password, "secret" + n);
            Set(s.mount, "/live" + n);
            Set(s.description, "Reporter line " + n);
            Set(s.streamTitle, "Orvi Live " + n);
            Set(s.folder, i % 2 == 0 ? "Studios" : "");
            Set(s.stunServer, i % 4 == 0 ? "stun.example.org:3478" : "");
            s.protocol = protocols[i % 12];
            s.encoder = static_cast<uint8_t>(i % 26);
            s.reqCodec = i % 5 == 0 ? 20 : 255;
            s.channels = 1 + i % 2;
            s.reqChannels = 1;
            s.bitrate = 64000 + 1000 * (i % 64);
            s.sampleRate = 48000;
            s.reqBitrate = 96000;
            s.reqSampleRate = 48000;
            s.compMode = static_cast<uint8_t>(i % 4);
            s.compCodec = 3;
            s.compBitrate = 128000;
            s.jitter = (200u << 16) | 60u;
            s.qos = static_cast<uint8_t>(i % 256);
            s.answerMode = 255;
            s.frames = static_cast<uint8_t>(i % 5);
            s.videoWidth = 1280;
            s.videoHeight = 720;
            s.videoBitrate = 1000;
            s.ptime = 20;
            s.locked = i % 2;
            WriteStationsToCSV(nullptr, 0, s, &book);
        }
        return book;
    }();
    return text;
}

void BM_ReadBookOf4096Stations(benchmark::State &state) {
    const std::string &book = Book();
    for (auto _ : state) {
        const auto stations = ParseStationList(book.data(), book.size(), 0, 0);
        if (stations.size() != static_cast<size_t>(kMaxStationsPerFile)) {
            state.SkipWithError("the book did not read whole");
            break;
        }
        benchmark::DoNotOptimize(stations.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * book.size()));
}
BENCHMARK(BM_ReadBookOf4096Stations)->Unit(benchmark::kMillisecond);

// Anchor: the same private copy, cut into lines and fields, nothing converted.
void BM_SplitSameBytesIntoFields(benchmark::State &state) {
    const std::string &book = Book();
    for (auto _ : state) {
        std::string text(book);
        char field[kStationTextBytes];
        size_t fields = 0;
        for (size_t pos = 0; pos < text.size();) {
            const CsvLine line = ReadCsvLine(text.data(), text.size(), pos);
            if (line.length == 0) {
                break;
            }
            pos = line.next;
            const int end = static_cast<int>(line.length);
            for (int at = 0; at < end;) {
                GetNext(text.data() + line.begin, &at, field, sizeof field, end);
                ++fields;
            }
        }
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * book.size()));
}
BENCHMARK(BM_SplitSameBytesIntoFields)->Unit(benchmark::kMillisecond);

} // namespace

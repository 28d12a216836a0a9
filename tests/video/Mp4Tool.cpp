// mp4tool: MP4lib from the command line, for the tests.
//
//   mp4tool mux OUT VIDEO AUDIO [--size WxH] [--rate MILLI_FPS] [--cut START_MS END_MS]
//   mp4tool merge OUT MP4 AUDIO
//   mp4tool live OUT ANNEXB.h264 [--size WxH] [--rate MILLI_FPS] [--timescale T]
//                [--start-us T0] [--step-us S] [--frames N]
//   mp4tool dump FILE
//
// `live` replays a raw stream as the encoder hands it over: one buffer per
// picture (its parameter sets and slices, each behind a 4-byte length) with
// the timestamp T0 + i x S microseconds of the local day (wrapping at
// midnight). `dump` prints the records the reader makes of a file, one
// "name value" line each. Every command exits 0 when MP4lib reports success.
#include "tests/video/AnnexB.h"
#include "video/mp4/MP4lib.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One day is 24 x 3600 x 1000000 microseconds. Live takes its timestamps modulo this value: from a
// start of 86399000000 with a step of 40000, picture 25 lands exactly on 86400000000 and gets
// timestamp 0.
constexpr int64_t kDayUs = 86400000000;

// The result 2 sets a wrong command line apart from an operation that failed, for which the
// commands return 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: mp4tool mux OUT VIDEO AUDIO [--size WxH] [--rate MILLI_FPS] [--cut "
                 "START_MS END_MS]\n"
                 "       mp4tool merge OUT MP4 AUDIO\n"
                 "       mp4tool live OUT ANNEXB.h264 [--size WxH] [--rate MILLI_FPS] "
                 "[--timescale T] [--start-us T0] [--step-us S] [--frames N]\n"
                 "       mp4tool dump FILE\n");
    return 2;
}

// Shared by `mux` and `live`. `mux` does not read the start, step and frame count, and `live` does
// not read the cut limits; such flags are still parsed and accepted.
struct Options {
    uint16_t width = 640;
    uint16_t height = 480;
    // In thousandths of a frame per second, so 25000 is 25 fps. With the default timescale of
    // 90000, one picture then lasts 90000 / 25 = 3600 units.
    uint32_t rate = 25000;
    uint32_t timescale = 90000;
    int64_t startUs = 36000000000; // 10:00
    int64_t stepUs = 40000;
    // A negative count means every buffer of the input.
    int64_t frames = -1;
    // Without `--cut`, both limits reach the muxer as -1.
    int64_t cutStartMs = -1;
    int64_t cutEndMs = -1;
};

// Reads flags from index `from` to the end and stops at the first bad one; values parsed before it
// stay in `options`. Each branch steps `i` over the values it took, and the loop's own increment
// then moves to the next flag.
bool ParseOptions(const QStringList &args, int from, Options *options) {
    for (int i = from; i < args.size(); ++i) {
        const QString &flag = args[i];
        // A value past the end of the list becomes a null string. Its conversion to a number
        // fails, and splitting it does not give two parts, so a flag that lacks its value is
        // reported as bad instead of reading outside the list.
        const auto next = [&](int ahead = 1) -> QString {
            return i + ahead < args.size() ? args[i + ahead] : QString();
        };
        bool valid = true;
        if (flag == "--size") {
            const QStringList parts = next().split('x');
            valid = parts.size() == 2;
            if (valid) {
                options->width = static_cast<uint16_t>(parts[0].toUInt(&valid));
                options->height = static_cast<uint16_t>(parts[1].toUInt(&valid));
            }
            ++i;
        } else if (flag == "--rate") {
            options->rate = next().toUInt(&valid);
            ++i;
        } else if (flag == "--timescale") {
            options->timescale = next().toUInt(&valid);
            ++i;
        } else if (flag == "--start-us") {
            options->startUs = next().toLongLong(&valid);
            ++i;
        } else if (flag == "--step-us") {
            options->stepUs = next().toLongLong(&valid);
            ++i;
        } else if (flag == "--frames") {
            options->frames = next().toLongLong(&valid);
            ++i;
        } else if (flag == "--cut") {
            // Each conversion overwrites the flag it is given, so the end time needs one of its
            // own or it would hide a bad start time. Negative numbers are accepted: `--cut -1
            // 5000` parses as -1 and 5000.
            bool endValid = false;
            options->cutStartMs = next().toLongLong(&valid);
            options->cutEndMs = next(2).toLongLong(&endValid);
            valid = valid && endValid;
            i += 2;
        } else {
            valid = false;
        }
        if (!valid) {
            std::fprintf(stderr, "mp4tool: bad option %s\n", qPrintable(flag));
            return false;
        }
    }
    return true;
}

int Live(const QStringList &args) {
    Options options;
    // The program name, the command and two paths fill indexes 0 to 3, so options begin at 4. The
    // size test comes first and guards the later uses of args[2] and args[3].
    if (args.size() < 4 || !ParseOptions(args, 4, &options)) {
        return Usage();
    }
    QFile input(args[3]);
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mp4tool: cannot read %s\n", qPrintable(args[3]));
        return 1;
    }
    const std::vector<QByteArray> buffers = mp4test::EncoderBuffers(input.readAll());
    MP4lib writer;
    writer.PrepareForWriting(args[2]);
    writer.SetPreknownVideoParameters(options.width, options.height, options.rate,
                                      options.timescale);
    if (!writer.StartWriting()) {
        std::fprintf(stderr, "mp4tool: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    // A count larger than the input is cut down to the number of buffers. The conversion to an
    // unsigned type is reached only when `frames` is not negative.
    const std::size_t count =
        options.frames < 0 ? buffers.size() : std::min<std::size_t>(buffers.size(), options.frames);
    for (std::size_t i = 0; i < count; ++i) {
        const int64_t timestamp =
            (options.startUs + static_cast<int64_t>(i) * options.stepUs) % kDayUs;
        writer.WriteVideodata(buffers[i].constData(), buffers[i].size(), timestamp);
    }
    // Asked before StopWriting but judged after it, so writing is stopped whatever the answer, and
    // a failed stop is the error that gets reported first.
    const bool waiting = writer.WaitForSyncFrame();
    if (!writer.StopWriting()) {
        std::fprintf(stderr, "mp4tool: live writing failed\n");
        return 1;
    }
    if (waiting) {
        std::fprintf(stderr, "mp4tool: no sync frame was written\n");
        return 1;
    }
    return 0;
}

int Mux(const QStringList &args) {
    Options options;
    if (args.size() < 5 || !ParseOptions(args, 5, &options)) {
        return Usage();
    }
    MP4lib muxer;
    muxer.SetPreknownVideoParameters(options.width, options.height, options.rate,
                                     options.timescale);
    // The cut limits are plain fields of the muxer and must be set before WriteMP4File starts the
    // work.
    muxer.extractStartMs = options.cutStartMs;
    muxer.extractEndMs = options.cutEndMs;
    if (!muxer.WriteMP4File(args[2], args[3], args[4])) {
        std::fprintf(stderr, "mp4tool: muxing failed\n");
        return 1;
    }
    return 0;
}

int Merge(const QStringList &args) {
    // An exact count, because this command takes no options.
    if (args.size() != 5) {
        return Usage();
    }
    MP4lib muxer;
    if (!muxer.MergeMP4File(args[2], args[3], args[4])) {
        std::fprintf(stderr, "mp4tool: merging failed\n");
        return 1;
    }
    return 0;
}

// Reads the type from its highest byte down: 0x6D6F6F76 gives "moov".
std::string Fourcc(uint32_t type) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>(type >> shift);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

// An empty list prints its name alone. The cast to long long lets one format serve integer lists
// of different widths.
template <typename T> void PrintList(const char *name, const std::vector<T> &values) {
    std::printf("%s", name);
    for (const T &value : values) {
        std::printf(" %lld", static_cast<long long>(value));
    }
    std::printf("\n");
}

int Dump(const QStringList &args) {
    if (args.size() != 3) {
        return Usage();
    }
    MP4lib reader;
    // A failed read does not end the dump: "ok 0" comes first, then whatever records the reader
    // holds, and the exit code is 1.
    const bool ok = reader.ReadMP4File(args[2]);
    const MP4file &file = reader.File();
    std::printf("ok %d\nmajor_brand %s\n", ok ? 1 : 0, Fourcc(file.majorBrand).c_str());
    std::printf("timescale %u\nduration %llu\nframe_rate %u\nwidth %u\nheight %u\n", file.timescale,
                static_cast<unsigned long long>(file.duration), reader.FrameRate(), reader.Width(),
                reader.Height());
    std::printf("video_track %u\naudio_track %u\nchannels %u\naudio_entry_rate %u\n",
                file.videoTrackId, file.audioTrackId, reader.Channels(), reader.AudioEntryRate());
    for (const MdatInfo &mdat : file.mdats) {
        std::printf("mdat %llu %llu\n", static_cast<unsigned long long>(mdat.offset),
                    static_cast<unsigned long long>(mdat.size));
    }
    for (const auto &[id, t] : file.tracks) {
        std::printf("track %u %s\n", id, Fourcc(t.handlerType).c_str());
        std::printf("media_timescale %u\nmedia_duration %llu\nsample_count %u\n", t.timescale,
                    static_cast<unsigned long long>(t.mediaDuration), t.sampleCount);
        PrintList("stts_counts", t.sttsCounts);
        PrintList("stts_deltas", t.sttsDeltas);
        PrintList("stsc_first_chunk", t.stscFirstChunk);
        PrintList("stsc_samples_per_chunk", t.stscSamplesPerChunk);
        PrintList("chunk_offsets", t.chunkOffsets);
        PrintList("sync_samples", t.syncSamples);
        // Only the number of parameter sets is printed, not their bytes.
        std::printf("sps %zu\npps %zu\n", t.spsUnits.size(), t.ppsUnits.size());
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Index 0 is the program name, so fewer than two entries means no command was given.
    if (args.size() < 2) {
        return Usage();
    }
    const QString &command = args[1];
    if (command == "mux") {
        return Mux(args);
    }
    if (command == "merge") {
        return Merge(args);
    }
    if (command == "live") {
        return Live(args);
    }
    if (command == "dump") {
        return Dump(args);
    }
    return Usage();
}

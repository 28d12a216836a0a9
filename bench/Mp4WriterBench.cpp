// Live MP4 writing against writing the same bytes with QFile::write: a
// 25 fps stream at about 800 kbit/s (an IDR picture with its parameter
// sets every 25 frames, P pictures between), one encoder buffer per call.
// WriteVideodata writes each sample as it arrives and keeps its tables in
// memory; it should cost at most 1.5 times the plain write. Files of 2000
// frames, restarted outside the timing. "MB_per_s" counts the buffers' bytes.
#include "video/mp4/MP4lib.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kFramesPerFile = 2000;

QByteArray Unit(char header, int bytes) {
    QByteArray unit(bytes + 4, 0x2A);
    unit[0] = static_cast<char>(bytes >> 24);
    unit[1] = static_cast<char>(bytes >> 16);
    unit[2] = static_cast<char>(bytes >> 8);
    unit[3] = static_cast<char>(bytes);
    unit[4] = header;
    return unit;
}

const std::vector<QByteArray> &Buffers() {
    static const std::vector<QByteArray> buffers = [] {
        std::vector<QByteArray> made;
        for (int i = 0; i < 25; ++i) {
            made.push_back(i == 0 ? Unit(0x67, 12) + Unit(0x68, 4) + Unit(0x65, 30000)
                                  : Unit(0x41, 2800 + 40 * i));
        }
        return made;
    }();
    return buffers;
}

QString Path(const char *name) {
    const char *tmp = std::getenv("TMPDIR");
    return QString("%1/orvi-bench-%2-%3")
        .arg(tmp != nullptr ? tmp : "/tmp")
        .arg(getpid())
        .arg(name);
}

void SetBytes(benchmark::State &state, int64_t bytes) {
    state.counters["MB_per_s"] =
        benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
}

void BM_QFileWrite(benchmark::State &state) {
    QFile file(Path("plain.h264"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    int64_t bytes = 0;
    int frame = 0;
    for (auto _ : state) {
        const QByteArray &buffer = Buffers()[frame % 25];
        file.write(buffer);
        bytes += buffer.size();
        if (++frame % kFramesPerFile == 0) {
            state.PauseTiming();
            file.close();
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            state.ResumeTiming();
        }
    }
    file.close();
    file.remove();
    SetBytes(state, bytes);
}

void BM_WriteVideodata(benchmark::State &state) {
    const QString path = Path("live.mp4");
    MP4lib writer;
    const auto start = [&writer, &path] {
        writer.PrepareForWriting(path);
        writer.SetPreknownVideoParameters(640, 480, 25000, 90000);
        writer.StartWriting();
    };
    start();
    int64_t bytes = 0;
    int frame = 0;
    int64_t timestamp = 36000000000;
    for (auto _ : state) {
        const QByteArray &buffer = Buffers()[frame % 25];
        writer.WriteVideodata(buffer.constData(), buffer.size(), timestamp);
        timestamp += 40000;
        bytes += buffer.size();
        if (++frame % kFramesPerFile == 0) {
            state.PauseTiming();
            writer.StopWriting();
            start();
            state.ResumeTiming();
        }
    }
    writer.StopWriting();
    QFile::remove(path);
    SetBytes(state, bytes);
}

} // namespace

BENCHMARK(BM_QFileWrite);
BENCHMARK(BM_WriteVideodata);

/*
 * Muxes arbitrary audio bytes with a small fixed video into an MP4, reads the file back and
 * demands that the sample tables agree with each other and with the payload. The folder and the
 * video are made once per process, while audio and output reuse the same paths on each call. A
 * failed Check aborts.
 */
#include "tests/fuzz/FuzzMp4AudioInput.h"

#include "tests/fuzz/FuzzCheck.h"
#include "video/mp4/MP4lib.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace {

// A folder of this process with the video, the audio and the output.
struct Files {
    QString folder;
    QString video;
    QString audio;
    QString output;
    Files() {
        const char *tmp = std::getenv("TMPDIR");
        // The process id keeps fuzzers running side by side out of each other's files.
        folder = QString("%1/orvi-fuzz-mux-%2").arg(tmp != nullptr ? tmp : "/tmp").arg(getpid());
        QDir().mkpath(folder);
        video = folder + "/video.h264";
        audio = folder + "/audio.bin";
        output = folder + "/out.mp4";
        QFile file(video);
        Check(file.open(QIODevice::WriteOnly));
        const QByteArray code = QByteArray::fromHex("00000001");
        file.write(code + QByteArray::fromHex("6742c01e95a050") + code +
                   QByteArray::fromHex("68ce3c80"));
        for (int i = 0; i < 4; ++i) {
            file.write(code + QByteArray::fromHex(i == 0 ? "65" : "41") + QByteArray(20, 0x22));
        }
    }
    // Runs at a normal exit of the process; an abort from Check skips it and leaves the files
    // behind.
    ~Files() { QDir(folder).removeRecursively(); }
};

} // namespace

void FuzzMuxAudio(const uint8_t *data, size_t size, const char *magic, size_t magicBytes) {
    if (size > 1 << 20) {
        return;
    }
    static const Files files;
    QByteArray audio(reinterpret_cast<const char *>(data), static_cast<int>(size));
    // Overwrites the first bytes rather than inserting. Input shorter than the magic grows to its
    // length, so even empty input starts with it.
    audio.replace(0, static_cast<int>(std::min(magicBytes, size)), magic,
                  static_cast<int>(magicBytes));
    QFile file(files.audio);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Check(file.write(audio) == audio.size());
    file.close();

    MP4lib muxer;
    muxer.SetPreknownVideoParameters(64, 64, 25000, 90000);
    Check(muxer.WriteMP4File(files.output, files.video, files.audio));
    const TrackInfo &written = muxer.File().tracks.at(muxer.File().audioTrackId);

    MP4lib reader;
    Check(reader.ReadMP4File(files.output));
    Check(reader.File().mdats.size() == 2);
    const uint64_t audioBytes = reader.File().mdats[1].size;
    const TrackInfo &read = reader.File().tracks.at(reader.File().audioTrackId);
    Check(read.sampleCount == written.sampleCount);
    Check(read.chunkOffsets == written.chunkOffsets);
    uint64_t samples = 0;
    for (std::size_t i = 0; i < read.stscFirstChunk.size(); ++i) {
        // An entry covers the chunks up to the next entry's first one, and chunks count from 1.
        // First chunks 1 and 3 with 10 and 4 samples, out of 5 chunks, give 2 * 10 + 3 * 4 = 32.
        const uint64_t next = i + 1 < read.stscFirstChunk.size() ? read.stscFirstChunk[i + 1]
                                                                 : read.chunkOffsets.size() + 1;
        samples += (next - read.stscFirstChunk[i]) * read.stscSamplesPerChunk[i];
    }
    Check(samples == read.sampleCount);
    // Zero means that each sample has its own size, and these must add up to the payload exactly.
    // With one fixed size, bytes may be left over.
    if (read.fixedSampleSize == 0) {
        Check(std::accumulate(read.sampleSizes.begin(), read.sampleSizes.end(), uint64_t{0}) ==
              audioBytes);
    } else {
        Check(uint64_t{read.sampleCount} * read.fixedSampleSize <= audioBytes);
    }
}

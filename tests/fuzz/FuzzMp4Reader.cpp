// The MP4 reader over arbitrary bytes, through a memory file: read the
// records, then hand out every stored video NAL unit with its duration.
// Nothing may be read outside the file, nothing allocated beyond its
// limits, and a file read as ok has its video track's records in place.
#include "tests/fuzz/FuzzCheck.h"
#include "video/mp4/MP4lib.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 20) {
        return 0;
    }
    static const int fd = memfd_create("fuzz.mp4", 0);
    static const QString path = QString::fromStdString("/proc/self/fd/" + std::to_string(fd));
    Check(fd >= 0);
    Check(ftruncate(fd, 0) == 0);
    Check(size == 0 || pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));

    MP4lib reader;
    const bool ok = reader.ReadMP4File(path);
    Check(ok == reader.Ok());
    const MP4file &file = reader.File();
    for (const auto &[id, track] : file.tracks) {
        Check(track.trackId == id);
        Check(track.sttsCounts.size() == track.sttsDeltas.size());
        Check(track.spsUnits.size() == track.spsLengths.size());
    }
    if (!reader.PlayMP4FileStart()) {
        return 0;
    }
    uint64_t bytes = 0;
    for (int i = 0; i < 100000; ++i) {
        const QByteArray nal = reader.PlayMP4FileNextVideoNal();
        if (nal.isEmpty()) {
            break;
        }
        bytes += static_cast<uint64_t>(nal.size()) + 4;
        reader.PlayMP4FileLastFrameDuration();
    }
    Check(bytes <= file.mdats[0].size);
    reader.PlayMP4FileNextSPSNal();
    reader.PlayMP4FileNextPPSNal();
    reader.PlayMP4FileStop();
    return 0;
}

// Hands the stored video NAL units of a read MP4 out one by one, with the
// parameter sets from `avcC` and each unit's duration in 90 kHz ticks.
#include "video/mp4/BigEndian.h"
#include "video/mp4/MP4lib.h"

#include <algorithm>

// Plays only the first `mdat`. The video track and the `mdat` position come from an earlier
// ReadMP4File(), which closes output_ but leaves its file name set, so the file is opened again
// here.
bool MP4lib::PlayMP4FileStart() {
    if (!output_.isOpen() && !output_.open(QIODevice::ReadOnly)) {
        return false;
    }
    if (track(file_.videoTrackId) == nullptr || file_.mdats.empty()) {
        return false;
    }
    file_.currentTrackId = file_.videoTrackId;
    playBytesLeft_ = file_.mdats[0].size;
    playCount_ = 0;
    return output_.seek(static_cast<qint64>(file_.mdats[0].offset));
}

QByteArray MP4lib::PlayMP4FileNextVideoNal() {
    // With four bytes or fewer left there is no room for a length prefix and at least one byte of
    // data.
    if (playBytesLeft_ <= 4 || !output_.isOpen()) {
        return {};
    }
    uint8_t prefix[4];
    if (output_.read(reinterpret_cast<char *>(prefix), 4) != 4) {
        playBytesLeft_ = 0;
        return {};
    }
    playBytesLeft_ -= 4;
    const uint32_t length = GetBe32(prefix);
    if (length == 1) {
        return {};
    }
    // Never more than the `mdat` still holds, whatever the length claims.
    const QByteArray nal =
        output_.read(static_cast<qint64>(std::min<uint64_t>(length, playBytesLeft_)));
    playBytesLeft_ -= static_cast<uint64_t>(nal.size());
    ++playCount_;
    return nal;
}

QByteArray MP4lib::PlayMP4FileNextSPSNal() {
    const TrackInfo *video = track(file_.videoTrackId);
    return video != nullptr && !video->spsUnits.empty() ? video->spsUnits.front() : QByteArray();
}

QByteArray MP4lib::PlayMP4FileNextPPSNal() {
    const TrackInfo *video = track(file_.videoTrackId);
    return video != nullptr && !video->ppsUnits.empty() ? video->ppsUnits.front() : QByteArray();
}

// Takes the number of units handed out as the sample number and finds its `stts` run. With counts
// {2, 5} and playCount_ 3, the sum 2 is not above 2 but 7 is, so the second delta applies. The
// pair is whole ticks and remainder: delta 1001 at timescale 48000 gives {1876, 42000}.
std::pair<uint32_t, uint32_t> MP4lib::PlayMP4FileLastFrameDuration() {
    const TrackInfo &t = getCurrentTrack();
    if (playCount_ != 0 && !t.sttsCounts.empty() && t.timescale != 0) {
        uint64_t samples = 0;
        for (std::size_t i = 0; i < t.sttsCounts.size(); ++i) {
            samples += t.sttsCounts[i];
            if (samples > playCount_ - 1) {
                const uint32_t delta = t.sttsDeltas[i];
                if (t.timescale == 90000) {
                    return {delta, 0};
                }
                return {todifferentTimescale(delta, t.timescale, 90000),
                        static_cast<uint32_t>(static_cast<uint64_t>(delta) * 90000 % t.timescale)};
            }
        }
    }
    // frameRate_ counts frames per 1000 seconds, so 25000 gives 3600 ticks and 29970 gives 3003
    // with remainder 90.
    if (frameRate_ != 0) {
        return {90000000 / frameRate_, 90000000 % frameRate_};
    }
    return {0, 0};
}

void MP4lib::PlayMP4FileStop() { output_.close(); }

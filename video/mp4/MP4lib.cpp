// Construction, resets, the track table and the small helpers every part of
// MP4lib shares: times since 1904 and writing to the output.
#include "video/mp4/MP4lib.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>

namespace {

// Seconds from 1904-01-01 00:00:00 UTC (the MP4 epoch) to 1970-01-01.
constexpr int64_t kSeconds1904To1970 = 2082844800;

constexpr int64_t kDayMs = 86400000;
constexpr int64_t kMinuteMs = 60000;

} // namespace

// Init does not touch out_ or now_, so a device or clock set for tests survives a later Init or
// NewFile.
MP4lib::MP4lib() : out_(&output_), now_(nullptr) { Init(); }

// Defined here because the header only forward-declares QTemporaryFile, and destroying the
// unique_ptr to it needs the complete type.
MP4lib::~MP4lib() = default;

void MP4lib::Init() {
    NewFile();
    videoTimescale_ = 90000;
    frameRate_ = 0;
    width_ = 0;
    height_ = 0;
    audioObjectType_ = 0;
    audioTimescale_ = 0;
    audioEntryRate_ = 0;
    channels_ = 0;
    bitsPerSample_ = 16;
    extractStartMs = -1;
    extractEndMs = -1;
    playBytesLeft_ = 0;
    playCount_ = 0;
}

void MP4lib::NewFile() {
    ok_ = true;
    newChunk_ = true;
    live_ = false;
    waitingForSync_.store(true, std::memory_order_relaxed);
    file_.Clear();
    videoDelayMs_.store(0, std::memory_order_relaxed);
    averageInterval_ = 0;
    resetCounters();
}

void MP4lib::resetCounters() {
    samplesInChunk_ = 0;
    chunkNumber_ = 0;
    stepSum_ = 0;
    stepCount_ = 0;
    lastTimestamp_ = 0;
}

// Uses find rather than operator[], so asking for an unknown ID gives null and never adds an empty
// track to the table.
TrackInfo *MP4lib::track(uint32_t id) {
    auto it = file_.tracks.find(id);
    return it == file_.tracks.end() ? nullptr : &it->second;
}

// Falls back from the current track to the one with the lowest ID, then to the scratch record, so
// callers always get a usable reference.
TrackInfo &MP4lib::getCurrentTrack() {
    if (TrackInfo *current = track(file_.currentTrackId)) {
        return *current;
    }
    if (!file_.tracks.empty()) {
        return file_.tracks.begin()->second;
    }
    // No track at all (a damaged input): writes land in a scratch record
    // that nothing writes out.
    noTrack_ = TrackInfo();
    // The scratch record is cleared on each such call, so values stored through one call are gone
    // after the next.
    return noTrack_;
}

uint32_t MP4lib::createTrack(uint32_t handlerType) {
    // Above every ID in the table, whatever a read file's `mvhd` claimed.
    uint32_t id = file_.nextTrackId;
    // With tracks 1 and 5 in the table and nextTrackId 2, the new ID is max(2, 6) = 6 and
    // nextTrackId becomes 7.
    if (!file_.tracks.empty()) {
        id = std::max(id, file_.tracks.rbegin()->first + 1);
    }
    file_.nextTrackId = id + 1;
    TrackInfo &t = file_.tracks[id];
    t = TrackInfo();
    t.trackId = id;
    t.handlerType = handlerType;
    file_.currentTrackId = id;
    if (handlerType == Mp4Type("vide")) {
        file_.videoTrackId = static_cast<uint8_t>(id);
    } else {
        // A handler type other than `vide` makes the new track the audio track.
        file_.audioTrackId = static_cast<uint8_t>(id);
    }
    return id;
}

uint32_t MP4lib::convertTime(const QDateTime &time) {
    return static_cast<uint32_t>(time.toSecsSinceEpoch() + kSeconds1904To1970);
}

QDateTime MP4lib::convertTime(uint64_t secondsSince1904) {
    return QDateTime::fromSecsSinceEpoch(static_cast<int64_t>(secondsSince1904) -
                                         kSeconds1904To1970);
}

uint64_t MP4lib::nowSince1904() const {
    return convertTime(now_ != nullptr ? now_() : QDateTime::currentDateTime());
}

int64_t MP4lib::msOfLocalDay() {
    if (now_ != nullptr) {
        return now_().time().msecsSinceStartOfDay();
    }
    const int64_t utcMs = QDateTime::currentMSecsSinceEpoch();
    // The minute starts at -1, so the first call always looks the offset up; after that a changed
    // minute number refreshes it, which also picks up a daylight-saving switch.
    if (utcMs / kMinuteMs != utcOffsetMinute_) {
        utcOffsetMinute_ = utcMs / kMinuteMs;
        utcOffsetMs_ = int64_t{QDateTime::currentDateTime().offsetFromUtc()} * 1000;
    }
    // 23:00 UTC at +2 h gives 90000000 % 86400000 = 3600000, which is 01:00. The second modulo
    // keeps the result in 0..86399999 if the sum is negative, since % keeps the sign in C++.
    return ((utcMs + utcOffsetMs_) % kDayMs + kDayMs) % kDayMs;
}

// Returns 0 when the file has no valid time at all, for example because it does not exist.
uint64_t MP4lib::fileTimeSince1904(const QString &path, bool birth) {
    const QFileInfo info(path);
    // Many Linux file systems keep no birth time; the last change stands in.
    QDateTime time = birth ? info.birthTime() : info.lastModified();
    if (!time.isValid()) {
        time = info.lastModified();
    }
    return time.isValid() ? convertTime(time) : 0;
}

// Null switches back to output_. The device is not owned and must stay alive while it is in use.
void MP4lib::UseOutputDevice(QIODevice *device) { out_ = device != nullptr ? device : &output_; }

void MP4lib::UseClock(QDateTime (*now)()) { now_ = now; }

// A short write counts as a failure. Callers here ignore the result and rely on ok_, which stays
// false until NewFile sets it again.
bool MP4lib::writeBytes(const char *data, int64_t length) {
    if (length <= 0) {
        return true;
    }
    if (out_->write(data, length) != length) {
        ok_ = false;
        return false;
    }
    return true;
}

uint64_t MP4lib::outputPos() const { return static_cast<uint64_t>(out_->pos()); }

bool MP4lib::seekOutput(uint64_t position) {
    if (!out_->seek(static_cast<qint64>(position))) {
        ok_ = false;
        return false;
    }
    return true;
}

// The system's own MP4 writer and reader: live writing of the H.264 encoder's
// output into a recording's companion .mp4, offline muxing of a video with
// an ADTS AAC or WAV file (optionally cut to a time range), adding an audio
// track to a copy of an existing MP4, and reading MP4 files into the records
// of Mp4Records.h, with a reader that hands the stored video NAL units out
// one by one.
//
// Files are never fragmented: the media data comes first and one `moov`
// holding every sample table is written last. Video samples are one NAL
// unit each (u32 length, then the unit); parameter sets live in `avcC`.
//
// Threads: each user owns its own object. Live writing: PrepareForWriting,
// SetPreknown*, StartWriting and StopWriting on the thread that starts and
// stops the recording; WriteVideodata and WriteVideoNAL on the thread that
// delivers encoder output (the encoder thread), without a lock: the owner
// makes sure no buffer is handed in while StopWriting runs or after it.
// WaitForSyncFrame and GetVideoDelay may be read from any thread (the audio
// input thread). Muxing and reading run inside one call on the caller's
// thread.
#pragma once

#include "video/mp4/Mp4Records.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

class QIODevice;
class QTemporaryFile;

class MP4lib {
  public:
    MP4lib();
    ~MP4lib();
    MP4lib(const MP4lib &) = delete;
    MP4lib &operator=(const MP4lib &) = delete;

    // Every member to its start value.
    void Init();
    // Per-file reset; the video and audio parameters stay.
    void NewFile();

    // Live writing.
    void PrepareForWriting(const QString &path);
    void SetPreknownVideoParameters(uint16_t width, uint16_t height, uint32_t frameRateMilliHz,
                                    uint32_t timescale);
    void SetPreknownAudioParameters(uint16_t channels, uint16_t bitsPerSample,
                                    uint32_t sampleRateHz);
    bool StartWriting();
    // One encoder output buffer: NAL units, each behind its 4-byte big-endian
    // length. timestampUs: capture time in microseconds of the local day, 0
    // for none.
    void WriteVideodata(const char *data, int length, int64_t timestampUs);
    // One received H.264 RTP payload: a NAL unit, or a parameter-set pair.
    void WriteVideoNAL(const char *payload, int length, int64_t timestampUs);
    bool WaitForSyncFrame() const;
    uint32_t GetVideoDelay() const;
    bool StopWriting();

    // Offline muxing: the video (a raw .h264 stream, or an .mp4 whose video
    // track is cut to extractStartMs..extractEndMs) with an ADTS or WAV file.
    bool WriteMP4File(const QString &output, const QString &video, const QString &audio);
    // Copies a time range of an MP4's video samples into a temporary raw
    // stream and replaces the path by it; the stream lives until the next
    // mux or the end of this object.
    bool ExtractH264File(QString &videoPath, int64_t startMs, int64_t endMs);
    bool MergeMP4File(const QString &output, const QString &mp4, const QString &audio);
    bool SetMP4parametersFromFiles();

    // Reading.
    bool ReadMP4File(const QString &path);
    bool PlayMP4FileStart();
    QByteArray PlayMP4FileNextVideoNal();
    QByteArray PlayMP4FileNextSPSNal();
    QByteArray PlayMP4FileNextPPSNal();
    // The duration of the last NAL unit handed out in 90 kHz ticks:
    // quotient and remainder.
    std::pair<uint32_t, uint32_t> PlayMP4FileLastFrameDuration();
    void PlayMP4FileStop();

    // Cut range for WriteMP4File in milliseconds; -1 = not set.
    int64_t extractStartMs = -1;
    int64_t extractEndMs = -1;

    // What was written or read.
    bool Ok() const { return ok_; }
    const MP4file &File() const { return file_; }
    uint32_t FrameRate() const { return frameRate_; }
    uint32_t VideoTimescale() const { return videoTimescale_; }
    uint16_t Width() const { return width_; }
    uint16_t Height() const { return height_; }
    uint8_t AudioObjectType() const { return audioObjectType_; }
    uint32_t AudioTimescale() const { return audioTimescale_; }
    uint16_t Channels() const { return channels_; }
    uint16_t BitsPerSample() const { return bitsPerSample_; }
    uint32_t AudioEntryRate() const { return audioEntryRate_; }

    // Seams for tests: writing goes to this device (open, seekable) in place
    // of the output file, and "now" comes from this clock (local time).
    void UseOutputDevice(QIODevice *device);
    void UseClock(QDateTime (*now)());

  private:
    // Records.
    TrackInfo &getCurrentTrack();
    TrackInfo *track(uint32_t id);
    uint32_t createTrack(uint32_t handlerType);
    void resetCounters();

    // Times and number forms.
    static uint32_t convertTime(const QDateTime &time);
    static QDateTime convertTime(uint64_t secondsSince1904);
    uint64_t nowSince1904() const;
    int64_t msOfLocalDay();
    static uint64_t fileTimeSince1904(const QString &path, bool birth);

    // Live writing.
    void InitMP4parameters();
    bool PrepareMP4parameters();
    void PrepareWriteMP4boxes();
    void EndWriteMP4boxes();
    uint32_t writeVideoNAL(const char *nal, uint32_t length, int64_t timestampUs,
                           const char *lengthPrefix);
    void noteTimestamp(int64_t timestampUs);
    void handleSPSnal(const QByteArray &nal);
    void handlePPSnal(const QByteArray &nal);
    void parametersAddSampleCounter(uint32_t nalType);
    void parametersAddChunkCounter(uint32_t samples);
    void parametersAddChunkOffet(uint64_t offset);
    void parametersAddSampleDuration(uint32_t delta, uint32_t count);
    void parametersAddNalSize(uint32_t size);
    void repairFrameRate();
    void setDurationFromTrack();

    // Box writing.
    uint64_t WriteMP4boxes(uint32_t type, uint32_t argument);
    uint64_t WriteMP4boxheader(uint32_t type, uint64_t payloadSize, int64_t position = -1,
                               int headerBytes = 0);
    uint64_t WriteMP4box(uint32_t type, const QByteArray &payload);
    uint64_t writeContainer(uint32_t type, const QByteArray &fixedFields, const uint32_t *children,
                            int count, uint32_t argument);
    QByteArray leafPayload(uint32_t type, uint32_t trackId);
    uint64_t WriteMP4mdata(uint32_t type, uint32_t handler);
    bool writeBytes(const char *data, int64_t length);
    uint64_t outputPos() const;
    bool seekOutput(uint64_t position);

    // Muxer inputs.
    uint64_t parseMP4Video();
    uint64_t parseMP4Audio();
    uint64_t parseADTSAudio();
    uint64_t parseWAVAudio();
    void writeAudioNAL(const QByteArray &accessUnit, bool newChunk);
    void SetMP4Audioparameters();
    uint64_t calculateFrameDataOffset(int64_t ms, bool fromSyncSample);

    // Reading.
    uint64_t ReadMP4boxes(uint32_t parent, uint64_t start, uint64_t end, int depth = 0);
    uint64_t ReadMP4box(uint32_t &type, uint64_t &dataStart, uint64_t &dataLength);
    void handleBox(uint32_t parent, uint32_t type, uint64_t dataStart, uint64_t dataLength,
                   int depth);
    QByteArray readBoxData(uint64_t offset, uint64_t length);
    bool parseLeafBox(uint32_t parent, uint32_t type, const QByteArray &data);
    bool parseSampleTable(uint32_t type, TrackInfo &t, class BeCursor &in);
    void parseEsds(TrackInfo &t, class BeCursor &in);
    static uint32_t todifferentTimescale(uint32_t value, uint32_t from, uint32_t to);

    QFile videoInput_;
    QFile audioInput_;
    QFile output_;
    bool ok_ = true;
    MP4file file_;
    uint32_t frameRate_ = 0; // thousandths of fps
    uint32_t videoTimescale_ = 90000;
    uint16_t width_ = 0;
    uint16_t height_ = 0;
    uint8_t audioObjectType_ = 0; // 0x40 after ADTS (`mp4a`), 0 after WAV (`lpcm`)
    uint32_t audioTimescale_ = 0;
    uint16_t channels_ = 0;
    uint16_t bitsPerSample_ = 16;
    uint32_t audioEntryRate_ = 0;
    bool newChunk_ = true;
    bool live_ = false;
    std::atomic<bool> waitingForSync_{true};
    std::atomic<uint32_t> videoDelayMs_{0};
    uint32_t averageInterval_ = 0; // mean timestamp step; 0 = no sample yet
    uint64_t playBytesLeft_ = 0;
    uint32_t playCount_ = 0;

    // Writer counters, reset per file and per input parse.
    uint32_t samplesInChunk_ = 0;
    uint32_t chunkNumber_ = 0;
    uint64_t stepSum_ = 0;
    uint64_t stepCount_ = 0;
    int64_t lastTimestamp_ = 0;

    // Input-parse state the tables need.
    uint32_t adtsProfile_ = 0;
    uint32_t adtsRateIndex_ = 0;
    uint32_t adtsChannelConfig_ = 0;

    // The read state: the parents of the box being read, and whether the
    // `trak` being read has met its `tkhd`.
    std::vector<uint32_t> parents_;
    bool trackHeaderSeen_ = false;

    TrackInfo noTrack_; // what a track request gets while the table is empty
    std::unique_ptr<QTemporaryFile> cutFile_;
    QIODevice *out_;
    QDateTime (*now_)(); // null: the system clock
    // The local clock's offset from UTC, looked up once a minute: the local
    // time of day is read for every video buffer.
    int64_t utcOffsetMs_ = 0;
    int64_t utcOffsetMinute_ = -1;
    // Set while WriteVideodata runs, to catch a StopWriting that overlaps it.
    std::atomic<bool> writingVideo_{false};
};

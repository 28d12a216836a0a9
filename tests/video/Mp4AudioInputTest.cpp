// The muxer's audio inputs, built byte by byte: ADTS frames with and
// without CRC, HE-AAC's halved rate, the AudioSpecificConfig taken from the
// stream, WAV files with more chunks, lying sizes and pad bytes, and files
// of another kind; the video is a small synthetic raw stream.
#include "tests/support/NetworkNamespace.h"
#include "tests/support/TempDir.h"
#include "tests/video/Mp4TestSupport.h"
#include "video/mp4/MP4lib.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <ostream>
#include <string>

namespace {

using mp4test::WriteAll;

// Two seconds of pictures at 25 fps, a key frame every 25, as Annex B.
QByteArray RawVideo() {
    QByteArray stream;
    const QByteArray code = QByteArray::fromHex("00000001");
    stream += code + QByteArray::fromHex("6742c01e95a050") + code + QByteArray::fromHex("68ce3c80");
    for (int i = 0; i < 50; ++i) {
        stream += code + (i % 25 == 0 ? QByteArray::fromHex("65") : QByteArray::fromHex("41")) +
                  QByteArray(200 + i, 0x22);
    }
    return stream;
}

// One ADTS frame: profile (0 = Main, 1 = LC), rate index, channel
// configuration, payload, and a CRC word when asked.
QByteArray AdtsFrame(int profile, int rateIndex, int channels, const QByteArray &payload,
                     bool crc = false) {
    const int length = 7 + (crc ? 2 : 0) + payload.size();
    QByteArray frame(7, '\0');
    frame[0] = static_cast<char>(0xFF);
    frame[1] = static_cast<char>(crc ? 0xF0 : 0xF1);
    frame[2] = static_cast<char>((profile << 6) | (rateIndex << 2) | (channels >> 2));
    frame[3] = static_cast<char>(((channels & 3) << 6) | (length >> 11));
    frame[4] = static_cast<char>(length >> 3);
    frame[5] = static_cast<char>(((length & 7) << 5) | 0x1F);
    frame[6] = static_cast<char>(0xFC);
    if (crc) {
        frame += QByteArray::fromHex("abcd");
    }
    return frame + payload;
}

QByteArray Le32(uint32_t v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) {
        b[i] = static_cast<char>(v >> (8 * i));
    }
    return b;
}

QByteArray Le16(uint32_t v) { return Le32(v).left(2); }

QByteArray Chunk(const char *id, const QByteArray &body, bool pad = false, int64_t size = -1) {
    QByteArray chunk =
        QByteArray(id, 4) + Le32(size < 0 ? body.size() : static_cast<uint32_t>(size)) + body;
    if (pad && (body.size() & 1) != 0) {
        chunk += '\0';
    }
    return chunk;
}

QByteArray Fmt(int channels, int rateHz, int bits, int extraBytes = 0) {
    const int align = channels * bits / 8;
    QByteArray body = Le16(1) + Le16(channels) + Le32(rateHz) + Le32(rateHz * align) + Le16(align) +
                      Le16(bits) + QByteArray(extraBytes, '\0');
    return Chunk("fmt ", body);
}

QByteArray Riff(const QByteArray &chunks) {
    return "RIFF" + Le32(4 + chunks.size()) + "WAVE" + chunks;
}

// Frames of a 16-bit stereo ramp.
QByteArray Samples(int frames) {
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        data += Le16(static_cast<uint32_t>(i)) + Le16(static_cast<uint32_t>(-i));
    }
    return data;
}

class Mp4AudioInput : public ::testing::Test {
  protected:
    void SetUp() override { WriteAll(folder.File("video.h264"), RawVideo()); }

    // Muxes the audio bytes with the video; the writer holds the records.
    bool Mux(const QByteArray &audio) {
        WriteAll(folder.File("audio.bin"), audio);
        writer.SetPreknownVideoParameters(320, 240, 25000, 90000);
        return writer.WriteMP4File(Out(), QString::fromStdString(folder.File("video.h264")),
                                   QString::fromStdString(folder.File("audio.bin")));
    }
    QString Out() const { return QString::fromStdString(folder.File("out.mp4")); }
    const TrackInfo &Audio() { return writer.File().tracks.at(writer.File().audioTrackId); }
    const TrackInfo &Video() { return writer.File().tracks.at(writer.File().videoTrackId); }

    // The second `mdat` of the file, the audio's.
    QByteArray AudioPayload() {
        const QByteArray file = mp4test::ReadAll(Out().toStdString());
        const std::vector<mp4test::Box> top = mp4test::Boxes(file, 0, file.size());
        EXPECT_EQ(top.size(), 4u);
        return top.size() == 4 ? file.mid(top[2].payload, top[2].end - top[2].payload)
                               : QByteArray();
    }

    testsupport::TempDir folder;
    MP4lib writer;
};

TEST_F(Mp4AudioInput, TheRawVideoBecomesOneSamplePerPicture) {
    ASSERT_TRUE(Mux(QByteArray()));
    EXPECT_EQ(Video().sampleCount, 50u);
    EXPECT_EQ(Video().syncSamples, (std::vector<uint32_t>{1, 26}));
    EXPECT_EQ(Video().spsUnits.size(), 1u);
    EXPECT_EQ(Video().sttsDeltas, std::vector<uint32_t>{3600});
}

TEST_F(Mp4AudioInput, AdtsFramesLoseTheirHeadersAndCrc) {
    QByteArray adts;
    for (int i = 0; i < 30; ++i) {
        adts += AdtsFrame(1, 6, 1, QByteArray(100 + i, static_cast<char>(i)), i % 2 == 1);
    }
    ASSERT_TRUE(Mux(adts));
    ASSERT_EQ(Audio().sampleCount, 30u);
    QByteArray expected;
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(Audio().sampleSizes[i], 100u + i);
        expected += QByteArray(100 + i, static_cast<char>(i));
    }
    EXPECT_EQ(AudioPayload(), expected);
    EXPECT_EQ(Audio().timescale, 24000u);
    EXPECT_EQ(Audio().sttsDeltas, std::vector<uint32_t>{1024});
    EXPECT_EQ(Audio().bufferSize, 129u);
    // 24 access units a chunk at 24 kHz.
    EXPECT_EQ(Audio().stscSamplesPerChunk, (std::vector<uint32_t>{24, 6}));
}

struct Config {
    int profile;
    int rateIndex;
    int channels;
    const char *hex;
    uint32_t timescale;
    uint32_t entryRate;
};

void PrintTo(const Config &c, std::ostream *out) {
    *out << "profile " << c.profile << ", rate index " << c.rateIndex << ", " << c.channels
         << " channels";
}

class Mp4AdtsConfig : public Mp4AudioInput, public ::testing::WithParamInterface<Config> {};

// The two bytes of the DecoderSpecificInfo come from the stream: mono
// 24 kHz LC keeps the bytes 13 08; HE-AAC at 48 kHz names its 24 kHz core,
// with the output rate doubled in the track.
TEST_P(Mp4AdtsConfig, ComesFromTheAdtsHeader) {
    const Config &c = GetParam();
    QByteArray adts;
    for (int i = 0; i < 3; ++i) {
        adts += AdtsFrame(c.profile, c.rateIndex, c.channels, QByteArray(50, 'a'));
    }
    ASSERT_TRUE(Mux(adts));
    EXPECT_EQ(Audio().audioSpecificConfig.toHex(), QByteArray(c.hex));
    EXPECT_EQ(Audio().channelCount, c.channels);
    EXPECT_EQ(Audio().timescale, c.timescale);
    EXPECT_EQ(Audio().sampleRateHz, c.timescale);
    EXPECT_EQ(Audio().rate, c.entryRate);
    MP4lib reader;
    ASSERT_TRUE(reader.ReadMP4File(Out()));
    EXPECT_EQ(reader.File().tracks.at(reader.File().audioTrackId).audioSpecificConfig.toHex(),
              QByteArray(c.hex));
    EXPECT_EQ(reader.AudioEntryRate(), c.entryRate);
}

INSTANTIATE_TEST_SUITE_P(Streams, Mp4AdtsConfig,
                         ::testing::Values(Config{1, 6, 1, "1308", 24000, 48000},
                                           Config{1, 3, 2, "1190", 48000, 48000},
                                           Config{1, 4, 2, "1210", 44100, 44100},
                                           Config{0, 5, 1, "0a88", 32000, 32000}),
                         [](const ::testing::TestParamInfo<Config> &info) {
                             return "config_" + std::string(info.param.hex);
                         });

TEST_F(Mp4AudioInput, WavChunksAroundTheDataLeaveTheSameTrack) {
    const QByteArray data = Samples(48000 + 100);
    ASSERT_TRUE(Mux(Riff(Fmt(2, 48000, 16) + Chunk("data", data))));
    const TrackInfo plain = Audio();
    EXPECT_EQ(AudioPayload(), data);
    EXPECT_EQ(plain.sampleCount, 48100u);
    EXPECT_EQ(plain.fixedSampleSize, 4u);
    EXPECT_EQ(plain.chunkOffsets.size(), 2u); // one second a chunk
    EXPECT_EQ(plain.stscSamplesPerChunk, (std::vector<uint32_t>{48000, 100}));
    EXPECT_TRUE(plain.syncSamples.empty());

    // A 40-byte `fmt `, `cue `, `plst` and an odd `levl` with its pad byte
    // before the data; an odd `LIST` after it without one.
    const QByteArray more =
        Riff(Fmt(2, 48000, 16, 24) + Chunk("cue ", QByteArray(28, 1)) +
             Chunk("plst", QByteArray(16, 2)) + Chunk("levl", QByteArray(121, 3), true) +
             Chunk("data", data) + Chunk("LIST", QByteArray(5, 'x')));
    MP4lib second;
    WriteAll(folder.File("more.wav"), more);
    second.SetPreknownVideoParameters(320, 240, 25000, 90000);
    ASSERT_TRUE(second.WriteMP4File(Out(), QString::fromStdString(folder.File("video.h264")),
                                    QString::fromStdString(folder.File("more.wav"))));
    TrackInfo chunky = second.File().tracks.at(second.File().audioTrackId);
    chunky.creationTime = plain.creationTime;
    chunky.modificationTime = plain.modificationTime;
    chunky.mediaCreationTime = plain.mediaCreationTime;
    chunky.mediaModificationTime = plain.mediaModificationTime;
    mp4test::ExpectSameTrack(plain, chunky);
    EXPECT_EQ(AudioPayload(), data);
}

// A data chunk that claims more than the file holds ends where the file
// ends, and the tables count what was copied.
TEST_F(Mp4AudioInput, AWavDataChunkClaimingMoreThanTheFileEndsAtTheFileEnd) {
    const QByteArray data = Samples(1000);
    for (int64_t claim : {int64_t{0xFFFFFFFF}, int64_t{4000 + 4096}}) {
        SCOPED_TRACE(claim);
        ASSERT_TRUE(Mux(Riff(Fmt(2, 48000, 16)) + Chunk("data", data, false, claim)));
        EXPECT_EQ(Audio().sampleCount, 1000u);
        EXPECT_EQ(Audio().mediaDuration, 1000u);
        EXPECT_EQ(Audio().sttsCounts, std::vector<uint32_t>{1000});
        EXPECT_EQ(AudioPayload(), data);
        MP4lib reader;
        EXPECT_TRUE(reader.ReadMP4File(Out()));
    }
}

TEST_F(Mp4AudioInput, AudioOfAnotherKindGivesAnEmptyTrack) {
    for (const QByteArray &audio :
         {QByteArray("ID3\x04 not audio we know"), Riff(Chunk("data", Samples(10))),
          QByteArray("RIFF\x10\0\0\0AVI LIST", 16)}) {
        ASSERT_TRUE(Mux(audio));
        EXPECT_EQ(Audio().sampleCount, 0u);
        EXPECT_TRUE(AudioPayload().isEmpty());
        MP4lib reader;
        EXPECT_TRUE(reader.ReadMP4File(Out()));
    }
}

// On a file system that keeps no birth time (ramfs, in a mount namespace of
// the test's own) the tracks' creation times are the inputs' modification
// times, not the 1904 epoch.
TEST(Mp4CreationTime, WithoutABirthTimeIsTheModificationTime) {
    if (!testsupport::InNetworkNamespace()) {
        std::string why;
        if (testsupport::RunCurrentTestInNamespace({"mount -t ramfs none /mnt", true}, &why) ==
            testsupport::NamespaceOutcome::Unavailable) {
            GTEST_SKIP() << why;
        }
        return;
    }
    const QString video = "/mnt/video.h264";
    const QString audio = "/mnt/audio.aac";
    WriteAll(video.toStdString(), RawVideo());
    WriteAll(audio.toStdString(), AdtsFrame(1, 6, 1, QByteArray(50, 'a')));
    const QDateTime videoTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    const QDateTime audioTime(QDate(2025, 2, 3), QTime(4, 5, 6), Qt::UTC);
    QFile videoFile(video);
    QFile audioFile(audio);
    ASSERT_TRUE(videoFile.open(QIODevice::ReadWrite) &&
                videoFile.setFileTime(videoTime, QFileDevice::FileModificationTime));
    ASSERT_TRUE(audioFile.open(QIODevice::ReadWrite) &&
                audioFile.setFileTime(audioTime, QFileDevice::FileModificationTime));
    videoFile.close();
    audioFile.close();
    ASSERT_FALSE(QFileInfo(video).birthTime().isValid()) << "ramfs keeps birth times here";

    MP4lib writer;
    writer.SetPreknownVideoParameters(320, 240, 25000, 90000);
    ASSERT_TRUE(writer.WriteMP4File("/mnt/out.mp4", video, audio));
    constexpr uint64_t k1904To1970 = 2082844800;
    const auto since1904 = [](const QDateTime &t) {
        return static_cast<uint64_t>(t.toSecsSinceEpoch()) + k1904To1970;
    };
    MP4lib reader;
    ASSERT_TRUE(reader.ReadMP4File("/mnt/out.mp4"));
    const MP4file &file = reader.File();
    for (const auto &[trackId, time] :
         {std::pair<uint32_t, QDateTime>{file.videoTrackId, videoTime},
          std::pair<uint32_t, QDateTime>{file.audioTrackId, audioTime}}) {
        const TrackInfo &t = file.tracks.at(trackId);
        EXPECT_EQ(t.creationTime, since1904(time)) << "track " << trackId;
        EXPECT_EQ(t.mediaCreationTime, since1904(time)) << "track " << trackId;
        EXPECT_EQ(t.modificationTime, since1904(time)) << "track " << trackId;
    }
}

} // namespace

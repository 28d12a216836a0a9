// The muxer's audio input: AAC in ADTS frames, or the data chunk of a WAV
// file, into the audio track and its `mdat`.
#include "editor/files/LittleEndian.h"
#include "video/mp4/MP4lib.h"

#include <algorithm>

namespace {

// ADTS sampling-frequency indices 0..12 (ISO/IEC 14496-3).
constexpr uint32_t kAdtsRatesHz[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                       22050, 16000, 12000, 11025, 8000,  7350};
constexpr int kAdtsHeaderBytes = 7;
constexpr int kAdtsCrcBytes = 2;

// WAV data is copied in pieces of at most this size.
constexpr qint64 kWavCopyBytes = 1 << 20;

// The output rate of an HE-AAC stream whose ADTS header names its core rate.
uint32_t EntryRate(uint32_t rateHz) {
    return rateHz == 24000 || rateHz == 22050 ? 2 * rateHz : rateHz;
}

} // namespace

// Tells the formats apart by the first two bytes, then rewinds so the chosen parser sees the file
// from its start. The result is the number of payload bytes put into the `mdat`; 0 means that
// nothing usable was found.
uint64_t MP4lib::parseMP4Audio() {
    QFile &in = audioInput_;
    in.seek(0);
    const QByteArray head = in.read(2);
    if (head.size() != 2) {
        return 0;
    }
    const uint32_t first = (static_cast<uint8_t>(head[0]) << 8) | static_cast<uint8_t>(head[1]);
    in.seek(0);
    // An ADTS header starts with twelve 1 bits; the low four bits of this word vary, so everything
    // from 0xFFF0 up is accepted.
    if (first >= 0xFFF0) {
        return parseADTSAudio();
    }
    if (first == 0x5249) { // "RI" of "RIFF"
        return parseWAVAudio();
    }
    return 0;
}

// Strips the header from each ADTS frame and hands the bare access unit to writeAudioNAL. A lost
// sync word, a short header or a reserved rate index ends the loop, and what was written until
// then is kept and still gets its duration and decoder configuration.
uint64_t MP4lib::parseADTSAudio() {
    QFile &in = audioInput_;
    samplesInChunk_ = 0;
    chunkNumber_ = 0;
    file_.currentTrackId = file_.audioTrackId;
    uint64_t written = 0;
    uint32_t frameIndex = 0;
    while (!in.atEnd()) {
        uint8_t header[kAdtsHeaderBytes];
        const qint64 got = in.read(reinterpret_cast<char *>(header), 2);
        const uint32_t sync = got == 2 ? (header[0] << 8) | header[1] : 0;
        if (sync < 0xFFF0) {
            break;
        }
        audioObjectType_ = 0x40;
        if (in.read(reinterpret_cast<char *>(header) + 2, 5) != 5) {
            break;
        }
        const uint32_t c = header[2];
        // Packs header bytes 3 to 6 into one word, because the channel configuration and the
        // 13-bit frame length both straddle byte borders.
        const uint32_t e = (static_cast<uint32_t>(header[3]) << 24) | (header[4] << 16) |
                           (header[5] << 8) | header[6];
        // The lowest sync bit set means that no CRC follows the 7-byte header; when it is clear,
        // two CRC bytes sit before the payload.
        const bool crc = (sync & 1) == 0;
        if (crc) {
            in.skip(kAdtsCrcBytes);
        }
        const uint32_t rateIndex = (c >> 2) & 0xF;
        if (rateIndex > 12) {
            break;
        }
        const uint32_t rateHz = kAdtsRatesHz[rateIndex];
        audioTimescale_ = rateHz;
        audioEntryRate_ = EntryRate(rateHz);
        // The top bit of the 3-bit channel configuration is the last bit of byte 2, the other two
        // open byte 3. Stereo has 0 there and 2 here, giving 2.
        channels_ = static_cast<uint16_t>(((c & 1) << 2) | (e >> 30));
        adtsProfile_ = c >> 6;
        adtsRateIndex_ = rateIndex;
        adtsChannelConfig_ = channels_;
        // The length field counts the whole frame, so the header and the CRC come off: a frame of
        // 400 bytes with a CRC carries 391 bytes of payload.
        const int payloadBytes =
            static_cast<int>((e >> 13) & 0x1FFF) - kAdtsHeaderBytes - (crc ? kAdtsCrcBytes : 0);
        // A frame without payload adds no sample; the file position already stands behind its
        // header, so the next round reads the next one.
        if (payloadBytes <= 0) {
            continue;
        }
        QByteArray payload = in.read(payloadBytes);
        // Padding to the announced length keeps the recorded sample size, the bytes in the output
        // and the returned total equal.
        payload.append(QByteArray(payloadBytes - payload.size(), '\0')); // a cut-off last frame
        writeAudioNAL(payload, frameIndex == 0);
        written += static_cast<uint64_t>(payloadBytes);
        // At 48000 Hz a chunk closes after 48 units of 1024 samples, about 1.02 seconds.
        if (++frameIndex == rateHz / 1000) {
            frameIndex = 0; // a chunk holds rate / 1000 access units
        }
    }
    file_.currentTrackId = file_.audioTrackId;
    // The last chunk has no successor whose start would report its sample count, so it is reported
    // here.
    parametersAddChunkCounter(samplesInChunk_);
    samplesInChunk_ = 0;
    setDurationFromTrack();
    SetMP4Audioparameters();
    return written;
}

void MP4lib::writeAudioNAL(const QByteArray &accessUnit, bool newChunk) {
    file_.currentTrackId = file_.audioTrackId;
    TrackInfo &t = getCurrentTrack();
    // The offset must be taken before the unit is written, as it marks the chunk's first byte. The
    // count passed on belongs to the chunk just finished, and is 0 for the first one.
    if (newChunk) {
        t.rate = audioEntryRate_;
        t.timescale = audioTimescale_;
        parametersAddChunkOffet(outputPos());
        parametersAddChunkCounter(samplesInChunk_);
        samplesInChunk_ = 0;
    }
    writeBytes(accessUnit.constData(), accessUnit.size());
    parametersAddSampleDuration(0, 1);
    const uint32_t size = static_cast<uint32_t>(accessUnit.size());
    t.sampleSizes.push_back(size);
    t.sampleCount = static_cast<uint32_t>(t.sampleSizes.size());
    // Zero tells the `stsz` writer that sizes differ and that the table in sampleSizes has to be
    // written.
    t.fixedSampleSize = 0;
    t.bufferSize = std::max(t.bufferSize, size);
    // The newest unit gets half the weight, so this leans towards recent units. Both figures are
    // bits per access unit until SetMP4Audioparameters converts them.
    t.avgBitrate = (t.avgBitrate + size * 8) / 2;
    t.maxBitrate = std::max(t.maxBitrate, size * 8);
    ++samplesInChunk_;
}

// Works on the current track, so the caller selects the audio track first. It must run once per
// parse, as a second run would scale the bit rates again.
void MP4lib::SetMP4Audioparameters() {
    TrackInfo &t = getCurrentTrack();
    t.channelCount = channels_;
    t.sampleSize = bitsPerSample_;
    t.sampleRateHz = audioTimescale_;
    // An access unit holds 1024 samples, hence the shift by 10: 2048 bits a unit at 48000 Hz
    // become 96000 bits a second. The product needs 64 bits; the largest unit, 65472 bits, at
    // 96000 Hz exceeds 32.
    t.avgBitrate = static_cast<uint32_t>((static_cast<uint64_t>(t.avgBitrate) * t.timescale) >> 10);
    t.maxBitrate = static_cast<uint32_t>((static_cast<uint64_t>(t.maxBitrate) * t.timescale) >> 10);
    // AudioSpecificConfig: object type (ADTS profile + 1), rate index and
    // channel configuration of the stream.
    const uint32_t config =
        ((adtsProfile_ + 1) << 11) | (adtsRateIndex_ << 7) | (adtsChannelConfig_ << 3);
    // AAC LC (profile 1) at 48000 Hz (index 3) in stereo gives 0x1000 + 0x180 + 0x10 = 0x1190,
    // stored high byte first.
    t.audioSpecificConfig = QByteArray(2, '\0');
    t.audioSpecificConfig[0] = static_cast<char>(config >> 8);
    t.audioSpecificConfig[1] = static_cast<char>(config);
}

// Walks the chunks first and copies afterwards, so `fmt ` and `data` may come in either order. If
// one of them repeats, the last one counts.
uint64_t MP4lib::parseWAVAudio() {
    QFile &in = audioInput_;
    file_.currentTrackId = file_.audioTrackId;
    int64_t dataPos = 0;
    uint32_t dataBytes = 0;
    uint32_t rateHz = 0;
    uint32_t byteRate = 0;
    uint16_t channels = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
    while (!in.atEnd()) {
        uint8_t header[8];
        if (in.read(reinterpret_cast<char *>(header), 8) != 8) {
            break;
        }
        const uint32_t size = GetLe32(header + 4);
        if (IsId(header, "RIFF")) {
            uint8_t form[4];
            if (in.read(reinterpret_cast<char *>(form), 4) != 4 || !IsId(form, "WAVE")) {
                return 0;
            }
            // Only the form type is consumed, not the RIFF body, so the loop goes on with the
            // chunks inside it.
            continue;
        }
        const int64_t body = in.pos();
        if (IsId(header, "fmt ")) {
            uint8_t format[16];
            if (size < 16 || in.read(reinterpret_cast<char *>(format), 16) != 16) {
                return 0;
            }
            channels = GetLe16(format + 2);
            rateHz = GetLe32(format + 4);
            byteRate = GetLe32(format + 8);
            blockAlign = GetLe16(format + 12);
            bits = GetLe16(format + 14);
        } else if (IsId(header, "data")) {
            dataPos = body;
            dataBytes = size;
        }
        // Seeks from the start of the body, whatever part of it was read, so longer `fmt ` chunks
        // and unknown chunks are stepped over alike.
        in.seek(body + size);
        // An odd chunk may be followed by a pad byte; chunk ids never start
        // with a zero byte, so a zero here is the pad.
        char pad = 1;
        if ((size & 1) != 0 && in.peek(&pad, 1) == 1 && pad == 0) {
            in.skip(1);
        }
    }
    // A data body lies at least 8 bytes into the file, so position 0 means that none was found.
    // The check also protects the divisions by blockAlign below.
    if (dataPos == 0 || dataBytes == 0 || rateHz == 0 || blockAlign == 0) {
        return 0;
    }
    audioObjectType_ = 0;
    audioTimescale_ = audioEntryRate_ = rateHz;
    channels_ = channels;
    bitsPerSample_ = bits;
    TrackInfo &t = getCurrentTrack();
    t.rate = rateHz;
    t.timescale = rateHz;

    // One second a chunk, in whole frames.
    uint64_t chunkBytes = byteRate != 0 ? byteRate : static_cast<uint64_t>(rateHz) * blockAlign;
    // Rounds down to whole frames: 1000 bytes a second with 3-byte frames give 999. The lower
    // bound of one frame prevents a chunk size of 0, which would end the copy at once.
    chunkBytes = std::max<uint64_t>(blockAlign, chunkBytes - chunkBytes % blockAlign);
    in.seek(dataPos);
    chunkNumber_ = 0;
    uint64_t written = 0;
    bool fileEnded = false;
    QByteArray piece;
    while (written < dataBytes && !fileEnded) {
        const uint64_t chunkStart = outputPos();
        const uint64_t want = std::min<uint64_t>(chunkBytes, dataBytes - written);
        uint64_t got = 0;
        // A data chunk may claim more than the file holds: a short or
        // empty read ends the copy.
        while (got < want) {
            piece = in.read(static_cast<qint64>(std::min<uint64_t>(kWavCopyBytes, want - got)));
            if (piece.isEmpty()) {
                fileEnded = true;
                break;
            }
            writeBytes(piece.constData(), piece.size());
            got += static_cast<uint64_t>(piece.size());
        }
        written += got;
        // A remainder shorter than one frame gets no chunk entry, though its bytes are in the
        // output and counted in written.
        if (got / blockAlign == 0) {
            break;
        }
        parametersAddChunkOffet(chunkStart);
        parametersAddChunkCounter(static_cast<uint32_t>(got / blockAlign));
    }
    const uint64_t frames = written / blockAlign;
    parametersAddSampleDuration(1, static_cast<uint32_t>(frames));
    t.sampleSizes.clear();
    t.sampleCount = static_cast<uint32_t>(frames);
    // PCM frames share one size, so a single number replaces the size table, which is why
    // sampleSizes was cleared.
    t.fixedSampleSize = blockAlign;
    setDurationFromTrack();
    t.channelCount = channels;
    t.sampleSize = bits;
    t.sampleRateHz = rateHz;
    // The two bit-rate fields are reused here: the `lpcm` sample entry writes them as its packet
    // figures.
    t.avgBitrate = blockAlign; // bytes per packet
    t.maxBitrate = 1;          // frames per packet
    return written;
}

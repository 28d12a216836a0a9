#include "engine/stream/ShoutFrames.h"

#include "engine/stream/ShoutConnectionInternal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Bytes of the fixed ADTS header up to the end of its frame-length field.
constexpr size_t kAdtsLengthFieldEnd = 6;
// The fixed ADTS header itself: a shorter frame length is impossible.
constexpr size_t kAdtsHeaderBytes = 7;
constexpr size_t kMpegHeaderBytes = 4;

// [kbit/s] by MPEG-1 / MPEG-2, layer I-III and bit-rate index (ISO/IEC
// 11172-3, 13818-3). Index 0 (free format) and 15 are refused before lookup.
constexpr int kBitrateKbps[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};
// [Hz] by MPEG-1 / MPEG-2 and sampling-frequency index (3 is reserved).
constexpr int kSampleRateHz[2][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}};

// The scanner reads the bytes held from the last call and then the call's
// own bytes as one run, without copying them together.
struct JoinedBytes {
    const uint8_t *held;
    size_t heldCount;
    const uint8_t *data;
    size_t length;

    size_t size() const { return heldCount + length; }
    uint8_t operator[](size_t i) const { return i < heldCount ? held[i] : data[i - heldCount]; }
};

long SendRange(shout_t *self, const JoinedBytes &j, size_t start, size_t end) {
    const size_t heldEnd = std::min(end, j.heldCount);
    const uint8_t *first = start < heldEnd ? j.held + start : nullptr;
    const size_t firstLength = start < heldEnd ? heldEnd - start : 0;
    const size_t dataStart = std::max(start, j.heldCount) - j.heldCount;
    const size_t dataEnd = end > j.heldCount ? end - j.heldCount : 0;
    const uint8_t *second = dataEnd > dataStart ? j.data + dataStart : nullptr;
    const size_t secondLength = dataEnd > dataStart ? dataEnd - dataStart : 0;
    return ShoutSendRawTwo(self, first, firstLength, second, secondLength);
}

ShoutHeaderCheck CheckAt(const JoinedBytes &j, size_t pos, size_t *frameBytes) {
    uint8_t header[kAdtsLengthFieldEnd] = {};
    const size_t available = j.size() - pos;
    const size_t n = std::min(available, kAdtsLengthFieldEnd);
    if (pos + n <= j.heldCount || pos >= j.heldCount) {
        // Fast path: the header lies in one piece.
        const uint8_t *src = pos >= j.heldCount ? j.data + (pos - j.heldCount) : j.held + pos;
        return ShoutCheckFrameHeader(src, available, frameBytes);
    }
    for (size_t i = 0; i < n; ++i) {
        header[i] = j[pos + i];
    }
    return ShoutCheckFrameHeader(header, n, frameBytes);
}

} // namespace

ShoutHeaderCheck ShoutCheckFrameHeader(const uint8_t *b, size_t available, size_t *frameBytes) {
    if (available < kMpegHeaderBytes || b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) {
        return ShoutHeaderCheck::Invalid;
    }
    const int layerBits = (b[1] >> 1) & 3;
    if (layerBits == 0) {
        if (available < kAdtsLengthFieldEnd) {
            return ShoutHeaderCheck::NeedMore;
        }
        const size_t length = (size_t(b[3] & 3) << 11) | (size_t(b[4]) << 3) | (size_t(b[5]) >> 5);
        if (length < kAdtsHeaderBytes) {
            return ShoutHeaderCheck::Invalid;
        }
        *frameBytes = length;
        return ShoutHeaderCheck::Valid;
    }
    const int versionBits = (b[1] >> 3) & 3;
    if (versionBits != 3 && versionBits != 2) {
        return ShoutHeaderCheck::Invalid; // MPEG 2.5 or reserved
    }
    const int mpeg2 = versionBits == 2 ? 1 : 0;
    const int bitrateIndex = b[2] >> 4;
    const int rateIndex = (b[2] >> 2) & 3;
    const int padding = (b[2] >> 1) & 1;
    if (bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        return ShoutHeaderCheck::Invalid;
    }
    const int layer = 4 - layerBits; // bits 11 = Layer I, 10 = II, 01 = III
    const long bitrate = long(kBitrateKbps[mpeg2][layer - 1][bitrateIndex]) * 1000;
    const long rate = kSampleRateHz[mpeg2][rateIndex];
    long length = 0;
    if (layer == 1) {
        length = (12 * bitrate / rate + padding) * 4;
    } else if (layer == 3 && mpeg2 == 1) {
        length = 72 * bitrate / rate + padding;
    } else {
        length = 144 * bitrate / rate + padding;
    }
    *frameBytes = static_cast<size_t>(length);
    return ShoutHeaderCheck::Valid;
}

int shout_open_mp3(shout_t *self) {
    auto *state = static_cast<shout_frame_state *>(std::calloc(1, sizeof(shout_frame_state)));
    if (state == nullptr) {
        self->error = ShoutErrMalloc;
        return ShoutErrMalloc;
    }
    std::free(self->formatData);
    self->formatData = state;
    self->send = shout_frame_send;
    self->close = shout_frame_close;
    self->error = ShoutOk;
    return ShoutOk;
}

void shout_frame_close(shout_t *self) {
    std::free(self->formatData);
    self->formatData = nullptr;
}

// Forwards whole frames only. A frame cut by the end of a call continues in
// the next; a header cut by it is held (at most 5 bytes) and joined with the
// next call; bytes between an invalid position and the next valid header are
// dropped. Allocates nothing.
int shout_frame_send(shout_t *self, const unsigned char *data, size_t length) {
    shout_frame_state *st = self->formatData;
    size_t pos = 0;
    if (st->frameBytesLeft > 0) {
        if (st->frameBytesLeft <= length) {
            pos = st->frameBytesLeft;
            st->frameBytesLeft = 0;
        } else {
            st->frameBytesLeft -= length;
            pos = length;
        }
    }

    uint8_t held[kShoutMaxHeldHeaderBytes];
    const size_t heldCount = static_cast<size_t>(st->heldCount);
    std::memcpy(held, st->held, heldCount);
    st->heldCount = 0;
    const JoinedBytes j{held, heldCount, data, length};
    const size_t total = j.size();

    size_t start = 0;
    size_t end = total; // one past the last byte to send
    bool inError = false;
    while (total - pos >= kMpegHeaderBytes) {
        size_t frameBytes = 0;
        const ShoutHeaderCheck check = CheckAt(j, pos, &frameBytes);
        if (check == ShoutHeaderCheck::NeedMore) {
            break;
        }
        if (check == ShoutHeaderCheck::Valid) {
            if (inError) {
                start = pos;
                end = total;
                inError = false;
            }
            if (total - pos >= frameBytes) {
                pos += frameBytes;
            } else {
                st->frameBytesLeft = frameBytes - (total - pos);
                pos = total;
            }
            continue;
        }
        if (!inError) {
            inError = true;
            end = pos;
            if (end > start) {
                const long sent = SendRange(self, j, start, end);
                if (sent != static_cast<long>(end - start)) {
                    self->error = ShoutErrSocket;
                    return ShoutErrSocket;
                }
            }
        }
        ++pos;
    }

    // Fewer bytes than a header at a frame boundary (or an ADTS header cut
    // before its length): keep them for the next call, also when the whole
    // call is that short, so the next frame is not lost.
    if (pos < total) {
        const size_t keep = total - pos;
        for (size_t i = 0; i < keep; ++i) {
            st->held[i] = j[pos + i];
        }
        st->heldCount = static_cast<int>(keep);
        end = std::min(end, pos);
    }

    int result = ShoutOk;
    if (!inError && end > start) {
        const long sent = SendRange(self, j, start, end);
        result = sent == static_cast<long>(end - start) ? ShoutOk : ShoutErrSocket;
    }
    self->error = result;
    return result;
}

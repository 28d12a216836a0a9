// The five VADA frame layouts. Multi-byte fields are big-endian bit strings;
// y0 and the step counts are two's complement, the step sizes unsigned. In
// the 4-bit code area each byte holds two codes, the earlier (or the left
// channel's) in the high nibble.
#include "codecs/vada/VadaInternal.h"

namespace vada {
namespace {

constexpr int kSpeechCodeBits = 5;
constexpr int kSpeechStreamStart = 5; // codes 2..95 start at byte 5

int32_t SignExtend(uint32_t value, int bits) {
    const uint32_t mask = (bits == 32) ? 0xFFFFFFFFu : ((1u << bits) - 1u);
    const uint32_t sign = 1u << (bits - 1);
    return static_cast<int32_t>(((value & mask) ^ sign) - sign);
}

unsigned char Nibbles(int high, int low) {
    return static_cast<unsigned char>(((high & 0x0F) << 4) | (low & 0x0F));
}

int8_t HighCode(unsigned char byte) { return static_cast<int8_t>(SignExtend(byte >> 4, 4)); }
int8_t LowCode(unsigned char byte) { return static_cast<int8_t>(SignExtend(byte & 0x0F, 4)); }

void Put16(unsigned char *p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}
void Put24(unsigned char *p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 16);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v);
}
uint32_t Get16(const unsigned char *p) { return (uint32_t{p[0]} << 8) | p[1]; }
uint32_t Get24(const unsigned char *p) {
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}
uint32_t Get32(const unsigned char *p) { return (uint32_t{p[0]} << 24) | Get24(p + 1); }

// Mono code area: c(1) beside e in the header byte, then c(2) and c(3), ...,
// c(30) and c(31) two to a byte.
void PackMonoCodes(const ChannelCode &c, unsigned char *header, unsigned char *pairs) {
    *header = Nibbles(c.emphasis, c.codes[1]);
    for (int k = 2; k < kVadaBlockSamples; k += 2) {
        *pairs++ = Nibbles(c.codes[k], c.codes[k + 1]);
    }
}
void UnpackMonoCodes(unsigned char header, const unsigned char *pairs, ChannelCode *c) {
    c->emphasis = header >> 4;
    c->codes[1] = LowCode(header);
    for (int k = 2; k < kVadaBlockSamples; k += 2) {
        c->codes[k] = HighCode(*pairs);
        c->codes[k + 1] = LowCode(*pairs);
        ++pairs;
    }
}

// Stereo code area: one byte per sample index, cL(k) high, cR(k) low.
void PackStereoCodes(const ChannelCode &l, const ChannelCode &r, unsigned char *out) {
    for (int k = 1; k < kVadaBlockSamples; ++k) {
        *out++ = Nibbles(l.codes[k], r.codes[k]);
    }
}
void UnpackStereoCodes(const unsigned char *in, ChannelCode *l, ChannelCode *r) {
    for (int k = 1; k < kVadaBlockSamples; ++k) {
        l->codes[k] = HighCode(*in);
        r->codes[k] = LowCode(*in);
        ++in;
    }
}

} // namespace

// VADA mono, 21 bytes: y0 (24) | S (16) | e, c(1) | c(2..31).
void PackMono(const ChannelCode &c, unsigned char *frame) {
    Put24(frame, static_cast<uint32_t>(c.y0));
    Put16(frame + 3, c.step);
    PackMonoCodes(c, frame + 5, frame + 6);
}
void UnpackMono(const unsigned char *frame, ChannelCode *c) {
    c->y0 = SignExtend(Get24(frame), 24);
    c->step = Get16(frame + 3);
    UnpackMonoCodes(frame[5], frame + 6, c);
}

// VADA stereo, 41 bytes: yL0 (20) yR0 (20) | S(L) (16) | S(R) (16) |
// eR high, eL low | cL(k), cR(k).
void PackStereo(const ChannelCode &l, const ChannelCode &r, unsigned char *frame) {
    const uint32_t yl = static_cast<uint32_t>(l.y0) & 0xFFFFFu;
    const uint32_t yr = static_cast<uint32_t>(r.y0) & 0xFFFFFu;
    frame[0] = static_cast<unsigned char>(yl >> 12);
    frame[1] = static_cast<unsigned char>(yl >> 4);
    frame[2] = static_cast<unsigned char>(((yl & 0x0F) << 4) | (yr >> 16));
    Put16(frame + 3, yr);
    Put16(frame + 5, l.step);
    Put16(frame + 7, r.step);
    frame[9] = Nibbles(r.emphasis, l.emphasis);
    PackStereoCodes(l, r, frame + 10);
}
void UnpackStereo(const unsigned char *frame, ChannelCode *l, ChannelCode *r) {
    const uint32_t head = Get32(frame); // yL0 in bits 31-12, yR0 bits 19-16 in 3-0
    l->y0 = SignExtend(head >> 12, 20);
    r->y0 = SignExtend(((uint32_t{frame[2]} & 0x0F) << 16) | Get16(frame + 3), 20);
    l->step = Get16(frame + 5);
    r->step = Get16(frame + 7);
    r->emphasis = frame[9] >> 4;
    l->emphasis = frame[9] & 0x0F;
    UnpackStereoCodes(frame + 10, l, r);
}

// VADA-24 mono, 23 bytes: y0 in bits 31-2 of bytes 0-3, S (26) in bits 1-0
// of byte 3 and bytes 4-6 | e, c(1) | c(2..31).
void PackMono24(const ChannelCode &c, unsigned char *frame) {
    const uint32_t word = (static_cast<uint32_t>(c.y0) << 2) | ((c.step >> 24) & 0x03);
    frame[0] = static_cast<unsigned char>(word >> 24);
    Put24(frame + 1, word);
    Put24(frame + 4, c.step);
    PackMonoCodes(c, frame + 7, frame + 8);
}
void UnpackMono24(const unsigned char *frame, ChannelCode *c) {
    const uint32_t word = Get32(frame);
    c->y0 = SignExtend(word >> 2, 30);
    c->step = ((word & 0x03) << 24) | Get24(frame + 4);
    UnpackMonoCodes(frame[7], frame + 8, c);
}

// VADA-24 stereo, 45 bytes: yL0 (28) yR0 (28) | S(L) (24) | S(R) (24) |
// eL high, eR low | cL(k), cR(k).
void PackStereo24(const ChannelCode &l, const ChannelCode &r, unsigned char *frame) {
    const uint32_t yl = static_cast<uint32_t>(l.y0) & 0xFFFFFFFu;
    const uint32_t yr = static_cast<uint32_t>(r.y0) & 0xFFFFFFFu;
    Put24(frame, yl >> 4);
    frame[3] = static_cast<unsigned char>(((yl & 0x0F) << 4) | (yr >> 24));
    Put24(frame + 4, yr);
    Put24(frame + 7, l.step);
    Put24(frame + 10, r.step);
    frame[13] = Nibbles(l.emphasis, r.emphasis);
    PackStereoCodes(l, r, frame + 14);
}
void UnpackStereo24(const unsigned char *frame, ChannelCode *l, ChannelCode *r) {
    l->y0 = SignExtend((Get24(frame) << 4) | (frame[3] >> 4), 28);
    r->y0 = SignExtend(((uint32_t{frame[3]} & 0x0F) << 24) | Get24(frame + 4), 28);
    l->step = Get24(frame + 7);
    r->step = Get24(frame + 10);
    l->emphasis = frame[13] >> 4;
    r->emphasis = frame[13] & 0x0F;
    UnpackStereoCodes(frame + 14, l, r);
}

// VADA-s, 64 bytes: y0 (20) | S (12) | e (3), c(1) (5) | c(2..95), 5 bits
// each, least significant bit first from byte 5 on; the top 2 bits of byte 63
// stay 0.
void PackSpeech(const ChannelCode &c, unsigned char *frame) {
    const uint32_t y = static_cast<uint32_t>(c.y0) & 0xFFFFFu;
    frame[0] = static_cast<unsigned char>(y >> 12);
    frame[1] = static_cast<unsigned char>(y >> 4);
    frame[2] = static_cast<unsigned char>(((y & 0x0F) << 4) | ((c.step >> 8) & 0x0F));
    frame[3] = static_cast<unsigned char>(c.step);
    frame[4] = static_cast<unsigned char>(((c.emphasis & 0x07) << 5) | (c.codes[1] & 0x1F));
    uint32_t bits = 0;
    int bitCount = 0;
    unsigned char *out = frame + kSpeechStreamStart;
    for (int i = 2; i < kVadaSpeechBlockSamples; ++i) {
        bits |= (static_cast<uint32_t>(c.codes[i]) & 0x1Fu) << bitCount;
        bitCount += kSpeechCodeBits;
        while (bitCount >= 8) {
            *out++ = static_cast<unsigned char>(bits);
            bits >>= 8;
            bitCount -= 8;
        }
    }
    *out = static_cast<unsigned char>(bits); // the last 6 bits
}
void UnpackSpeech(const unsigned char *frame, ChannelCode *c) {
    c->y0 = SignExtend(Get24(frame) >> 4, 20);
    c->step = Get16(frame + 2) & 0x0FFF;
    c->emphasis = frame[4] >> 5;
    c->codes[1] = static_cast<int8_t>(SignExtend(frame[4], kSpeechCodeBits));
    uint32_t bits = 0;
    int bitCount = 0;
    const unsigned char *in = frame + kSpeechStreamStart;
    for (int i = 2; i < kVadaSpeechBlockSamples; ++i) {
        if (bitCount < kSpeechCodeBits) {
            bits |= uint32_t{*in++} << bitCount;
            bitCount += 8;
        }
        c->codes[i] = static_cast<int8_t>(SignExtend(bits, kSpeechCodeBits));
        bits >>= kSpeechCodeBits;
        bitCount -= kSpeechCodeBits;
    }
}

} // namespace vada

// The codec and the attribute lines of one broadcaster profile, from its SDP.
#include "stations/BroadcasterLists.h"
#include "stations/DecimalText.h"

#include "engine/base/EngineTypes.h"
#include "engine/base/Trace.h"

#include <climits>
#include <cstdint>
#include <strings.h>
#include <utility>

namespace {

constexpr size_t npos = std::string_view::npos;
constexpr int kFirstDynamicPayloadType = 96;
constexpr int kL24BitsPerSample = 24;

bool Contains(std::string_view text, std::string_view word) { return text.find(word) != npos; }

// The number after `key` in the text, or `otherwise` when the key is absent.
int NumberAfter(std::string_view text, std::string_view key, int otherwise) {
    const size_t at = text.find(key);
    return at == npos ? otherwise : AtoiValue(text.substr(at + key.size()));
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text from the format-parameter line of `payloadType` on, or empty.
std::string_view FormatParameters(std::string_view sdp, size_t from, int payloadType) {
    for (size_t at = sdp.find("fmtp:", from); at != npos; at = sdp.find("fmtp:", at + 1)) {
        const DecimalRead number = ReadDecimal(sdp.substr(at + 5));
        if (number.digits && number.value == payloadType) {
            return sdp.substr(at);
        }
    }
    return {};
}

int Clamp(int64_t v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }

// Clock rate × channels × bits, saturated to int: both factors come from the list
// and may be anything an int holds, so the product can overflow even 64 bits.
int SaturatedBitrate(int clockHz, int channels, int bitsPerSample) {
    int64_t product = 0;
    if (__builtin_mul_overflow(int64_t{clockHz}, int64_t{channels}, &product) ||
        __builtin_mul_overflow(product, int64_t{bitsPerSample}, &product)) {
        return (clockHz < 0) != (channels < 0) ? INT_MIN : INT_MAX;
    }
    return Clamp(product);
}

// "name/clock rate/channels" of a dynamic payload type.
int FillDynamic(QzenProfile *p, std::string_view encoding, std::string_view fmtp) {
    const size_t slash = encoding.find('/');
    const std::string_view name = encoding.substr(0, slash);
    std::string_view rest = slash == npos ? std::string_view() : encoding.substr(slash + 1);
    const int clockHz = AtoiValue(rest);
    const size_t second = rest.find('/');
    const int channels = second == npos ? 0 : AtoiValue(rest.substr(second + 1));

    if (name.size() == 4 && strncasecmp(name.data(), "opus", 4) == 0) {
        p->encoder = EncoderOpusAudio;
        p->sampleRate = clockHz;
        p->channels = Contains(fmtp, "sprop-stereo=1") ? 2 : 1;
        p->bitrate = NumberAfter(fmtp, "maxaveragebitrate=", 0);
        p->opusCbr = Contains(fmtp, "cbr=1") ? 1 : 0;
        return 0;
    }
    if (name == "L24") {
        p->encoder = EncoderL24;
        p->sampleRate = clockHz;
        p->channels = channels;
        p->bitrate = SaturatedBitrate(clockHz, channels, kL24BitsPerSample);
        return 0;
    }
    return -1;
}

int FillCodec(QzenProfile *p, std::string_view sdp) {
    const size_t rtpmap = sdp.find("rtpmap:");
    if (rtpmap == npos) {
        return 0;
    }
    const std::string_view afterMap = sdp.substr(rtpmap + 7);
    const DecimalRead payload = ReadDecimal(afterMap);
    size_t at = payload.end;
    while (at < afterMap.size() && (afterMap[at] == ' ' || afterMap[at] == '\t')) {
        ++at;
    }
    size_t end = at;
    while (end < afterMap.size() && !IsSpace(afterMap[end])) {
        ++end;
    }
    const std::string_view encoding = afterMap.substr(at, end - at);
    const std::string_view fmtp = FormatParameters(sdp, rtpmap, payload.value);

    switch (payload.value) {
    case 8:
        *p = {p->name, {}, EncoderG711A, 64000, 8000, 1, 0, 0};
        return 0;
    case 9: // whatever clock rate the rtpmap states (RFC 3551 keeps 8000 for G.722)
        *p = {p->name, {}, EncoderG722, 64000, 48000, 1, 0, 0};
        return 0;
    case 10:
        *p = {p->name, {}, EncoderL16, 1411200, 44100, 2, 0, 0};
        return 0;
    case 11:
        *p = {p->name, {}, EncoderL16, 705600, 44100, 1, 0, 0};
        return 0;
    case 14:
        *p = {p->name, {}, EncoderMP2, 64000, 48000, 1, 0, 0};
        if (Contains(fmtp, "mode=stereo")) {
            p->channels = 2;
        }
        p->bitrate = NumberAfter(fmtp, "bitrate=", p->bitrate);
        p->sampleRate = NumberAfter(fmtp, "samplerate=", p->sampleRate);
        return 0;
    default:
        if (payload.value < kFirstDynamicPayloadType) {
            return -1;
        }
        return FillDynamic(p, encoding, fmtp);
    }
}

// "a=ebuacip" lines first, then the "a=proaudio" lines after the last of
// them; whole lines only, while they fit.
std::string AttributeLines(std::string_view sdp) {
    std::string lines;
    size_t at = sdp.find("a=ebuacip");
    if (at == npos) {
        at = sdp.find("a=proaudio");
    }
    while (at != npos) {
        size_t end = sdp.find('\n', at);
        if (end == npos) {
            end = sdp.size();
        }
        if (lines.size() + (end - at) + 1 > kQzenAttributeBytes - 1) {
            break;
        }
        lines.append(sdp.substr(at, end - at));
        lines += '\n';
        size_t next = sdp.find("a=ebuacip", at + 1);
        if (next == npos) {
            next = sdp.find("a=proaudio", at + 1);
        }
        at = next;
    }
    return lines;
}

} // namespace

int FillProfileFromSDP(QzenProfile *profile, std::string_view sdp) {
    sdp = sdp.substr(0, sdp.find('\0')); // a text ends at its first zero byte
    std::string name = std::move(profile->name);
    *profile = QzenProfile();
    profile->name = std::move(name);
    if (FillCodec(profile, sdp) != 0) {
        return -1;
    }
    profile->ptime = NumberAfter(sdp, "a=ptime:", 0);
    profile->sdpAttributes = AttributeLines(sdp);
    TraceL(2, "sdpatt:%s", profile->sdpAttributes.c_str());
    return 0;
}

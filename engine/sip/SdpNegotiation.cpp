// Reading the far end's SDP and choosing the media.
#include "engine/sip/SdpNegotiation.h"

#include "engine/base/EngineTypes.h"
#include "engine/base/SenderLinks.h"
#include "engine/base/Trace.h"
#include "engine/base/initlive.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Our own codec's AAC config after "Follow caller". The configuration keeps
// only a pointer, and the endpoint may be deleted and made anew while the
// sender still runs, so the text lives for the whole process.
char followCallerAacConfig[kSdpMaxValueChars + 1];

// Encoding and parameter names are compared without regard to case, so "OPUS" in an rtpmap line
// matches "opus".
bool Same(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

// MPEG audio runs on a 90 kHz RTP clock whatever its sampling rate; that
// clock is no rate for a codec. Only an fmtp samplerate tells the real one.
constexpr int kMpaRtpClockHz = 90000;

// A rate of 0, as left when no line named one, fails here just like the RTP clock does; callers
// then keep the rate they had.
bool IsMpaSampleRate(int rate) { return rate > 0 && rate != kMpaRtpClockHz; }

// A value over the limit becomes empty, not cut: half an AAC config would describe another stream,
// while an empty one reads as not given.
std::string Limited(const std::string &value) {
    return value.size() > kSdpMaxValueChars ? std::string() : value;
}

// A decimal number at text[*pos] (optional sign); false when none.
bool ReadInt(const std::string &text, size_t *pos, int *out) {
    size_t p = *pos;
    bool negative = false;
    if (p < text.size() && (text[p] == '-' || text[p] == '+')) {
        negative = text[p] == '-';
        ++p;
    }
    const size_t start = p;
    long v = 0;
    while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) {
        // Stops adding digits once v has nine, so the result fits an int whatever the text holds,
        // while the loop still steps over the rest. "12345678901" gives 123456789 and leaves *pos
        // behind the last digit.
        if (v < 100000000) {
            v = v * 10 + (text[p] - '0');
        }
        ++p;
    }
    // On failure neither *pos nor *out has changed, even after a lone sign, so callers keep the
    // defaults they put there.
    if (p == start) {
        return false;
    }
    *out = static_cast<int>(negative ? -v : v);
    *pos = p;
    return true;
}

void SkipBlanks(const std::string &text, size_t *pos) {
    while (*pos < text.size() && (text[*pos] == ' ' || text[*pos] == '\t')) {
        ++*pos;
    }
}

bool StartsWith(const std::string &text, const char *prefix) {
    return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// Only an empty text takes the fallback; text that doesn't start with a number gives 0 through
// atoi.
int BitrateOr(const std::string &text, int fallback) {
    return text.empty() ? fallback : std::atoi(text.c_str());
}

// The formats we can receive besides the static payload types.
constexpr const char *kKnownEncodings[] = {"mpeg4-generic", "opus", "L16",    "L24",
                                           "DURAZ",         "VADA", "VADA24", "MPA",
                                           "G722",          "PCMU", "PCMA",   "clearmode"};

} // namespace

// Keeps the pointer without owning it, so the configuration must outlive this object. The reserve
// equals the cap in ReadFormats, so filling the table doesn't reallocate it.
SdpNegotiation::SdpNegotiation(initlive *config) : config_(config) {
    offered_.reserve(kMaxOfferedFormats);
}

void SdpNegotiation::ClearJitterProfiles() { jitter_.fill(SdpJitterProfile{}); }

// Clears only this object's state. What an accepted offer wrote into config_ stays there.
void SdpNegotiation::ResetCall() {
    offered_.clear();
    send_ = SdpMediaFormat{};
    receive_ = SdpMediaFormat{};
    sendPayload_ = -1;
    callPayload_ = -1;
    ClearJitterProfiles();
    farDirection_ = SdpSendRecv;
    callJitter_ = -1;
    offeredPtime_ = -1;
    offeredCbr_ = -1;
    offeredLines_.clear();
    takenLine_ = -1;
    answerFormat_ = SdpMediaFormat{};
    answerDirection_ = SdpSendRecv;
    answerWithOwnDescription_ = true;
    echoLines_.clear();
}

// With a payload type listed twice, the first entry is found each time, so rtpmap and fmtp values
// reach that one alone. The pointer goes into offered_ and holds until the table is next filled.
SdpMediaFormat *SdpNegotiation::Find(int payload) {
    for (auto &f : offered_) {
        if (f.payload == payload) {
            return &f;
        }
    }
    return nullptr;
}

// Must run before ReadAttributes, whose rtpmap and fmtp lines only fill entries that exist.
// Skipped formats leave no gap: "0 abc 96" gives entries 0 and 1, so a table index is not a
// position in m.formats.
void SdpNegotiation::ReadFormats(const SdpMediaDescription &m) {
    offered_.clear();
    for (const std::string &fmt : m.formats) {
        if (offered_.size() >= size_t(kMaxOfferedFormats)) {
            TraceL(2, "more than %d payload types, the rest ignored", kMaxOfferedFormats);
            break;
        }
        size_t pos = 0;
        int payload = 0;
        // The whole text must be the number, so "96x" is skipped, not read as 96.
        if (!ReadInt(fmt, &pos, &payload) || pos != fmt.size() || payload < 0 || payload > 127) {
            continue;
        }
        SdpMediaFormat f;
        f.payload = payload;
        offered_.push_back(f);
    }
}

// For "96 L16/48000/2" the name runs from after the blanks to the first slash, giving L16, rate
// 48000 and 2 channels. Without a channel part the count is 1, and without a rate the rate is 0.
void SdpNegotiation::ReadRtpmap(const std::string &value, bool invite) {
    // "<payload> <name>/<rate>[/<channels>]"
    size_t pos = 0;
    SkipBlanks(value, &pos);
    int payload = 0;
    if (!ReadInt(value, &pos, &payload)) {
        return;
    }
    SkipBlanks(value, &pos);
    const size_t slash = value.find('/', pos);
    std::string name =
        value.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    if (name.size() > kSdpMaxValueChars) {
        name.clear(); // too long for any name we know: an unknown format
    }
    int rate = 0;
    int channels = 1;
    if (slash != std::string::npos) {
        pos = slash + 1;
        if (ReadInt(value, &pos, &rate) && pos < value.size() && value[pos] == '/') {
            ++pos;
            if (!ReadInt(value, &pos, &channels)) {
                channels = 1;
            }
        }
    }
    SdpMediaFormat *f = Find(payload);
    // The m= line didn't list this payload type, so the mapping has nothing to describe.
    if (f == nullptr) {
        return;
    }
    f->encoding = name;
    f->rate = rate;
    f->channels = channels;
    // RFC 7587 has the rtpmap line of opus name two channels whatever is sent, so the count says
    // nothing about stereo. ReadFmtp raises it to 2 again when sprop-stereo asks for it.
    if (invite && Same(name, "opus")) {
        f->channels = 1; // stereo only with sprop-stereo=1
    }
    TraceL(2, "decoded,%d,%s,%d,%d", f->payload, f->encoding.c_str(), f->rate, f->channels);
}

// The opus and MPA parameters are taken only when the entry already has that encoding, so the
// format's rtpmap line has to come before its fmtp line.
void SdpNegotiation::ReadFmtp(const std::string &value, bool invite) {
    size_t pos = 0;
    SkipBlanks(value, &pos);
    int payload = 0;
    if (!ReadInt(value, &pos, &payload)) {
        return;
    }
    SdpMediaFormat *f = Find(payload);
    if (f == nullptr) {
        return;
    }
    // Parameters are separated by semicolons (some far ends use blanks);
    // each is "name=value".
    while (pos < value.size()) {
        while (pos < value.size() &&
               (value[pos] == ' ' || value[pos] == ';' || value[pos] == '\t')) {
            ++pos;
        }
        const size_t start = pos;
        while (pos < value.size() && value[pos] != ' ' && value[pos] != ';' && value[pos] != '\t') {
            ++pos;
        }
        // Reached when only separators were left, as after a trailing semicolon; it keeps an empty
        // item from being handled as a parameter.
        if (pos == start) {
            break;
        }
        const std::string item = value.substr(start, pos - start);
        // Splits at the first equals sign only, so a value may contain further ones. An item
        // without any is a bare name with an empty value.
        const size_t eq = item.find('=');
        const std::string name = item.substr(0, eq);
        const std::string v = eq == std::string::npos ? std::string() : item.substr(eq + 1);
        if (invite) {
            TraceL(2, "%s,", item.c_str());
        } else {
            TraceL(2, "testing fmt parameter:%s,", item.c_str());
        }
        if (Same(name, "constantDuration")) {
            // Kept as text because EncoderForFormat and FillNetInputWithCodec compare it with
            // "1024", "512" and "480" to tell the AAC kinds apart.
            f->frameLength = Limited(v);
        } else if (Same(name, "config")) {
            f->config = Limited(v);
        } else if (Same(name, "sprop-stereo")) {
            if (Same(f->encoding, "opus")) {
                f->channels = v == "1" ? 2 : 1;
            }
        } else if (Same(name, "bitrate")) {
            f->bitrate = Limited(v);
        } else if (Same(name, "mode")) {
            if (Same(f->encoding, "MPA")) {
                f->channels = (v == "stereo" || v == "joint_stereo" || v == "dual_channel") ? 2 : 1;
            }
        } else if (Same(name, "samplerate")) {
            if (Same(f->encoding, "MPA")) {
                // Replaces the 90000 of the rtpmap line with the real sampling rate. Text that is
                // no number gives 0, which IsMpaSampleRate turns down.
                f->rate = std::atoi(v.c_str());
            }
        } else if (invite && Same(name, "maxaveragebitrate")) {
            // Shares the field with "bitrate", so whichever comes later in the line wins.
            f->bitrate = Limited(v);
        } else if (invite && Same(name, "cbr")) {
            if (Same(f->encoding, "opus")) {
                // Only noted here. UseOffer writes it to the configuration, so a refused offer
                // changes nothing.
                offeredCbr_ = !v.empty() && v[0] == '1' ? 1 : 0;
            }
        } else if (!invite && Same(name, "sbr")) {
            // In an answer the mere presence of sbr, whatever its value, marks the format as
            // HE-AAC: 2048 is none of the lengths that select LC, LD or ELD.
            f->frameLength = "2048";
        }
    }
    if (invite) {
        TraceL(2, "fmtp decoded,bitrate=%s", f->bitrate.c_str());
        TraceL(2, "fmtp decoded,samplerate=%d", f->rate);
    }
}

// Stores one profile, or nothing at all when a part is malformed. "jbdef 2 auto 20-60" puts type
// 1, first 20 and second 60 into slot 2.
void SdpNegotiation::ReadJitterLine(const std::string &value) {
    // "... jbdef <profile> <fixed|auto> <first>[-<second>]"
    const size_t at = value.find("jbdef ");
    if (at == std::string::npos) {
        return;
    }
    size_t pos = at + 6;
    SkipBlanks(value, &pos);
    int profile = 0;
    if (!ReadInt(value, &pos, &profile) || profile < 0) {
        return;
    }
    // Numbers above 31 share the last slot, where a later line replaces an earlier one.
    if (profile > kJitterProfiles - 1) {
        profile = kJitterProfiles - 1;
    }
    SkipBlanks(value, &pos);
    const size_t wordStart = pos;
    while (pos < value.size() && value[pos] != ' ' && value[pos] != '\t') {
        ++pos;
    }
    const std::string word = value.substr(wordStart, pos - wordStart);
    SkipBlanks(value, &pos);
    int first = 0;
    int second = -1;
    if (!ReadInt(value, &pos, &first)) {
        return;
    }
    if (pos < value.size() && value[pos] == '-') {
        ++pos;
        if (!ReadInt(value, &pos, &second)) {
            second = -1;
        }
    }
    // Buffer lengths in ms go into 16-bit halves of the jitter setting.
    if (first < 0 || first > 0xFFFF || second < -1 || second > 0xFFFF) {
        return;
    }
    int type = -1;
    if (Same(word, "fixed")) {
        type = 0;
    } else if (Same(word, "auto")) {
        type = 1;
    } else {
        return;
    }
    jitter_[size_t(profile)] = SdpJitterProfile{type, first, second};
    TraceL(2, "jitterprofile:%d %s %d %d", profile, word.c_str(), first, second);
}

namespace {

// Any other attribute returns `otherwise`, so a caller can pass its current direction through a
// whole list and the last direction attribute wins.
SdpDirection DirectionOf(const std::string &attribute, SdpDirection otherwise) {
    if (attribute == "sendrecv") {
        return SdpSendRecv;
    }
    if (attribute == "sendonly") {
        return SdpSendOnly;
    }
    if (attribute == "recvonly") {
        return SdpRecvOnly;
    }
    if (attribute == "inactive") {
        return SdpInactive;
    }
    return otherwise;
}

} // namespace

// Direction attributes are recognised by having no colon. farDirection_ must already hold the
// session's direction, which then stands unless the stream states its own.
void SdpNegotiation::ReadAttributes(const std::vector<std::string> &attributes, bool invite) {
    for (const std::string &a : attributes) {
        const size_t colon = a.find(':');
        const std::string name = a.substr(0, colon);
        const std::string value = colon == std::string::npos ? std::string() : a.substr(colon + 1);
        if (name == "rtpmap") {
            ReadRtpmap(value, invite);
        } else if (name == "fmtp") {
            ReadFmtp(value, invite);
        } else if (colon == std::string::npos) {
            farDirection_ = DirectionOf(name, farDirection_);
        } else if (invite && name == "ptime") {
            offeredPtime_ = std::atoi(value.c_str());
        }
    }
}

void SdpNegotiation::ApplyJitterProfiles() {
    // Goes by profile number, not by the order of the lines: the lowest slot that was filled
    // decides and the rest are ignored. With none filled callJitter_ stays -1.
    for (const SdpJitterProfile &p : jitter_) {
        if (p.type == 0) {
            callJitter_ = p.first;
            return;
        }
        if (p.type == 1) {
            const int span = p.second > p.first ? p.second - p.first : p.first - p.second;
            // The span goes above bit 16 and the first length below it: 20-60 gives 40 * 65536 +
            // 20 = 2621460. The widening comes before the shift because a span near 65535 would
            // overflow 32 bits.
            callJitter_ = (int64_t(span) << 16) + p.first;
            TraceL(2, "Set auto jitter:%d", int(callJitter_));
            return;
        }
    }
}

namespace {

// The static payload types we take, with the values their numbers imply.
bool ApplyStaticFormat(SdpMediaFormat *f) {
    // The numbers are those of RFC 3551. Types 0, 8, 9, 10 and 11 overwrite whatever an rtpmap
    // line said about them; for other numbers except 14 the entry is left as read.
    switch (f->payload) {
    case 0:
    case 8:
    case 9:
        f->encoding = f->payload == 0 ? "PCMU" : f->payload == 8 ? "PCMA" : "G722";
        // Also for G722, whose RTP clock is 8000 by RFC 3551 although it samples at 16000;
        // FillNetInputWithCodec puts in the real rate.
        f->rate = 8000;
        f->channels = 1;
        f->bitrate = "64000";
        return true;
    case 10:
    case 11:
        f->encoding = "L16";
        f->rate = 44100;
        f->channels = f->payload == 10 ? 2 : 1;
        return true;
    case 14:
        // Only the name is implied by 14. Rate and channels stay as the attributes gave them.
        f->encoding = "MPA";
        return true;
    default:
        return false;
    }
}

// Looks at the name alone, not at rate or channels. A dynamic payload type without an rtpmap line
// has an empty name and so is not usable.
bool Usable(const SdpMediaFormat &f) {
    for (const char *known : kKnownEncodings) {
        if (Same(f.encoding, known)) {
            return true;
        }
    }
    return false;
}

// The codec a format carries, as "Follow caller" would take it; -1 for none
// (clear mode carries our own, whatever it is).
int EncoderForFormat(const SdpMediaFormat &m) {
    if (Same(m.encoding, "mpeg4-generic")) {
        if (m.frameLength == "1024") {
            return EncoderAACLC;
        }
        if (m.frameLength == "512" || m.frameLength == "480") {
            // An AudioSpecificConfig opens with a five-bit object type. F8 is binary 11111000, and
            // its leading 31 is the escape to types from 32 up, where ELD (39) lies; LD is 23 and
            // starts differently.
            return StartsWith(m.config, "F8") ? EncoderAACELD : EncoderAACLD;
        }
        // A first digit E means the object type begins with 1110, as parametric stereo (29, binary
        // 11101) does. All frame lengths not handled above, a missing one included, end up here.
        return StartsWith(m.config, "E") ? EncoderAACHEv2 : EncoderAACHE;
    }
    struct Named {
        const char *name;
        int encoder;
    };
    constexpr Named kNamed[] = {
        {"opus", EncoderOpusAudio}, {"L16", EncoderL16},     {"L24", EncoderL24},
        {"VADA", EncoderVADA},      {"DURAZ", EncoderVADAS}, {"VADA24", EncoderVADA24},
        {"MPA", EncoderMP2},        {"G722", EncoderG722},   {"PCMU", EncoderG711U},
        {"PCMA", EncoderG711A},
    };
    for (const Named &n : kNamed) {
        if (Same(m.encoding, n.name)) {
            return n.encoder;
        }
    }
    return -1;
}

// Codecs that differ only in what the encoder makes of the same format.
int CodecFamily(int encoder) {
    // CarriesOwnCodec maps both sides through this, so a station set to EncoderOpusVoice matches
    // an offered opus format, which EncoderForFormat reports as EncoderOpusAudio.
    switch (encoder) {
    case EncoderOpusLowDelay:
    case EncoderOpusVoice:
        return EncoderOpusAudio;
    case EncoderAACHEv2:
        return EncoderAACHE;
    case EncoderAACELDv2:
        return EncoderAACELD;
    default:
        return encoder;
    }
}

// Profiles such as RTP/SAVP don't match, so their streams are passed over as if they were not
// audio.
bool IsAudioRtp(const SdpMediaDescription &m) {
    return m.media == "audio" && strcasecmp(m.protocol.c_str(), "RTP/AVP") == 0;
}

SdpDirection SessionDirection(const SdpSessionDescription &sdp) {
    SdpDirection d = SdpSendRecv;
    for (const std::string &a : sdp.attributes) {
        d = DirectionOf(a, d);
    }
    return d;
}

// The direction we answer with: what the far end does, seen from our side.
SdpDirection Complement(SdpDirection far) {
    switch (far) {
    case SdpSendOnly:
        return SdpRecvOnly;
    case SdpRecvOnly:
        return SdpSendOnly;
    default:
        return far;
    }
}

// The direction is the far end's view: when it only receives, we are the side that sends.
bool WeSend(SdpDirection far) { return far == SdpSendRecv || far == SdpRecvOnly; }

// The payload number an "rtpmap:" or "fmtp:" attribute is about, or -1.
int AttributePayload(const std::string &attribute) {
    // The -1 for other attributes matches no real payload type, so KeepEchoLines drops them.
    const char *prefixes[] = {"rtpmap:", "fmtp:"};
    for (const char *prefix : prefixes) {
        const size_t n = std::strlen(prefix);
        if (attribute.compare(0, n, prefix) == 0) {
            size_t pos = n;
            int payload = -1;
            return ReadInt(attribute, &pos, &payload) ? payload : -1;
        }
    }
    return -1;
}

} // namespace

// Decides whether our encoder, as configured now, could feed this format. Clear mode has no codec
// of its own and so never matches here.
bool SdpNegotiation::CarriesOwnCodec(const SdpMediaFormat &f) const {
    const initlive &c = *config_;
    const int theirs = EncoderForFormat(f);
    if (theirs < 0 || CodecFamily(theirs) != CodecFamily(c.encoder)) {
        return false;
    }
    switch (CodecFamily(theirs)) {
    case EncoderL16:
    case EncoderL24:
        // Raw samples carry no description of themselves, so both rate and channel count must
        // agree.
        return f.rate == c.netrate && f.channels == c.channels;
    case EncoderVADA:
    case EncoderVADA24:
    case EncoderVADAS:
    case EncoderAACHE:
    case EncoderAACLC:
    case EncoderAACLD:
    case EncoderAACELD:
        return f.rate == c.netrate;
    default:
        // For opus, MPA, G722 and G711 the rtpmap rate is a fixed RTP clock, not a setting to
        // compare.
        return true;
    }
}

// Fills in static formats as it goes and stops at the first hit, so entries behind the chosen one
// may still lack their implied values.
int SdpNegotiation::GetSuitableMedia() {
    for (size_t i = 0; i < offered_.size(); ++i) {
        if (ApplyStaticFormat(&offered_[i]) || Usable(offered_[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Takes the first match in the offer's order, which is the far end's preference. Being const it
// can't fill in static formats, so the caller must have done that. A station that keeps its format
// is bound to its own codec only when it will send; otherwise any usable format does.
int SdpNegotiation::ChooseFormat(int directionMode, bool clearMode, SdpDirection far) const {
    for (size_t i = 0; i < offered_.size(); ++i) {
        const SdpMediaFormat &f = offered_[i];
        if (clearMode) {
            // The station sends its own codec as clear-mode data: only a
            // clear-mode format of the offer carries that.
            if (Same(f.encoding, "clearmode")) {
                return static_cast<int>(i);
            }
        } else if (directionMode != 2 && WeSend(far)) {
            // The station keeps its own format: it must be on offer.
            if (CarriesOwnCodec(f)) {
                return static_cast<int>(i);
            }
        } else if (Usable(f)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Includes the streams we refuse, with formats as untouched text, since the answer has to repeat
// each line.
void SdpNegotiation::RecordOfferedLines(const SdpSessionDescription &sdp) {
    offeredLines_.clear();
    for (const SdpMediaDescription &m : sdp.media) {
        offeredLines_.push_back(OfferedLine{m.media, m.protocol, m.formats});
    }
}

void SdpNegotiation::KeepEchoLines(const SdpMediaDescription &m, int payload) {
    echoLines_.clear();
    for (const std::string &a : m.attributes) {
        if (AttributePayload(a) == payload) {
            echoLines_.push_back(a);
        }
    }
}

// Tries the streams in order until one yields a format. Until then only this object's state
// changes; the configuration is written by UseOffer as the very last step.
SdpOfferVerdict SdpNegotiation::ReadOffer(const SdpSessionDescription &sdp, int directionMode,
                                          bool clearMode) {
    ResetCall();
    const SdpDirection session = SessionDirection(sdp);
    bool audioStream = false;
    int chosen = -1;
    for (size_t i = 0; i < sdp.media.size() && chosen < 0; ++i) {
        const SdpMediaDescription &m = sdp.media[i];
        // Port 0 marks a stream as refused or switched off, and without a connection address there
        // is nowhere to send.
        if (!IsAudioRtp(m) || m.port == 0 || sdp.ConnectionFor(m).empty()) {
            continue;
        }
        audioStream = true;
        // Each stream starts afresh from the session's values, so nothing read from a stream that
        // was passed over carries into the next.
        farDirection_ = session;
        offeredPtime_ = -1;
        offeredCbr_ = -1;
        ReadFormats(m);
        ReadAttributes(m.attributes, true);
        // Comes after the attributes so the fixed values win over an rtpmap line, and before
        // ChooseFormat, which matches by encoding name.
        for (SdpMediaFormat &f : offered_) {
            ApplyStaticFormat(&f);
        }
        chosen = ChooseFormat(directionMode, clearMode, farDirection_);
        if (chosen >= 0) {
            takenLine_ = static_cast<int>(i);
        }
    }
    if (chosen < 0) {
        const SdpOfferVerdict verdict =
            audioStream ? SdpOfferVerdict::NoCommonFormat : SdpOfferVerdict::NoAudioStream;
        // Drops the formats and direction left by the last stream tried.
        ResetCall();
        return verdict;
    }
    // The far end's jitter profiles, from every audio description.
    for (const SdpMediaDescription &m : sdp.media) {
        if (m.media != "audio") {
            continue;
        }
        for (const std::string &a : m.attributes) {
            const size_t colon = a.find(':');
            const std::string name = a.substr(0, colon);
            if (colon != std::string::npos && (name == "ebuacip" || name == "proaudio")) {
                ReadJitterLine(a.substr(colon + 1));
            }
        }
    }
    ApplyJitterProfiles();
    RecordOfferedLines(sdp);
    KeepEchoLines(sdp.media[size_t(takenLine_)], offered_[size_t(chosen)].payload);
    UseOffer(offered_[size_t(chosen)], directionMode, clearMode);
    return SdpOfferVerdict::Accepted;
}

// Carries an accepted choice into the send and receive records, the configuration and the data for
// the answer.
void SdpNegotiation::UseOffer(const SdpMediaFormat &choice, int directionMode, bool clearMode) {
    if (offeredPtime_ >= 0) {
        config_->ptime = offeredPtime_;
    }
    if (offeredCbr_ >= 0) {
        config_->opuscbr = offeredCbr_;
    }
    TraceL(1, "foundsendrecv,%d,%d", int(farDirection_), directionMode);
    // Only mode 2 lets the caller change our encoder, and not in clear mode, where our own codec
    // travels as data.
    const bool adopt = directionMode == 2 && !clearMode;
    switch (farDirection_) {
    case SdpSendRecv:
        // The records are set first because the two Fill methods read them. Our own codec is
        // filled before the received one, since clear mode takes the received codec from the
        // encoder setting.
        send_ = choice;
        receive_ = choice;
        if (adopt) {
            FillInitWithCodec();
        }
        FillNetInputWithCodec();
        if (directionMode == 1 && !clearMode) {
            receive_.payload = -2; // the first packet tells the number
        }
        break;
    case SdpRecvOnly:
        send_ = choice;
        if (adopt) {
            FillInitWithCodec();
        }
        break;
    case SdpSendOnly:
        receive_ = choice;
        break;
    case SdpInactive:
        break;
    }
    // Remembered even when we send nothing, because ReadReoffer recognises the call's format by
    // this number.
    callPayload_ = choice.payload;
    sendPayload_ = WeSend(farDirection_) ? choice.payload : kSendNoMedia;
    answerFormat_ = choice;
    answerDirection_ = Complement(farDirection_);
    answerWithOwnDescription_ = WeSend(farDirection_);
}

// Works on local values until a stream fits, so a refused re-offer leaves the running call's state
// as it was. The format table is not read again.
SdpOfferVerdict SdpNegotiation::ReadReoffer(const SdpSessionDescription &sdp) {
    const SdpDirection session = SessionDirection(sdp);
    bool audioStream = false;
    for (size_t i = 0; i < sdp.media.size(); ++i) {
        const SdpMediaDescription &m = sdp.media[i];
        if (!IsAudioRtp(m) || m.port == 0 || sdp.ConnectionFor(m).empty()) {
            continue;
        }
        audioStream = true;
        // Formats read as numbers, as the first offer's were ("09" is 9).
        const auto namesCallPayload = [this](const std::string &fmt) {
            size_t pos = 0;
            int payload = 0;
            return ReadInt(fmt, &pos, &payload) && pos == fmt.size() && payload == callPayload_;
        };
        // Without a payload type from an accepted offer no stream can match, and the verdict is
        // NoCommonFormat if there was audio.
        if (callPayload_ < 0 || std::none_of(m.formats.begin(), m.formats.end(), namesCallPayload)) {
            continue;
        }
        SdpDirection far = session;
        for (const std::string &a : m.attributes) {
            if (a.find(':') == std::string::npos) {
                far = DirectionOf(a, far);
            }
        }
        RecordOfferedLines(sdp);
        takenLine_ = static_cast<int>(i);
        farDirection_ = far;
        KeepEchoLines(m, callPayload_);
        sendPayload_ = WeSend(far) ? callPayload_ : kSendNoMedia;
        // Only the number is set; the remaining fields still describe the format of the first
        // offer.
        answerFormat_.payload = callPayload_;
        answerDirection_ = Complement(far);
        answerWithOwnDescription_ = WeSend(far);
        return SdpOfferVerdict::Accepted;
    }
    return audioStream ? SdpOfferVerdict::NoCommonFormat : SdpOfferVerdict::NoAudioStream;
}

bool SdpNegotiation::ReadAnswer(const SdpSessionDescription &sdp) {
    const SdpMediaDescription *audio = sdp.FirstMedia("audio");
    if (audio == nullptr || audio->port == 0) {
        return false; // no audio, or our stream refused
    }
    // The index is the distance from the start of the list, so FirstMedia must return a pointer
    // into sdp.media itself.
    takenLine_ = static_cast<int>(audio - sdp.media.data());
    // Set before ReadAttributes, which lets the stream's own direction replace it.
    farDirection_ = SessionDirection(sdp);
    ReadFormats(*audio);
    ReadAttributes(audio->attributes, false);
    const int chosen = GetSuitableMedia();
    if (chosen >= 0) {
        receive_ = offered_[size_t(chosen)];
        FillNetInputWithCodec();
    } else {
        // An answer without a usable format still counts as answered: the record is emptied and
        // the configured receive codec stays.
        receive_ = SdpMediaFormat{};
    }
    if (!WeSend(farDirection_)) {
        sendPayload_ = kSendNoMedia; // the far end takes nothing from us
    }
    return true;
}

// Translates the receive record into the req fields. An encoding not named below leaves them all
// as they were.
void SdpNegotiation::FillNetInputWithCodec() {
    initlive &c = *config_;
    const SdpMediaFormat &m = receive_;
    TraceL(1, "FillNetInputWithCodec %s,netinputsamplerate=%d", m.encoding.c_str(), m.rate);
    auto fromMedia = [&](int codec) {
        c.reqcodec = codec;
        c.reqrate = m.rate;
        c.reqchannels = m.channels;
        // Without a bitrate in the SDP the earlier requested one stays; the opus branch then
        // overrides that with its own default.
        if (!m.bitrate.empty()) {
            c.reqbitrate = std::atoi(m.bitrate.c_str());
        }
    };
    if (Same(m.encoding, "clearmode")) {
        c.reqcodec = c.encoder;
        // The record holds no codec for clear mode, so the far end is taken to send what we do.
        // G722 and G711 get their fixed sampling rates, since netrate need not match them.
        c.reqrate = c.encoder == EncoderG722                                   ? 16000
                    : (c.encoder == EncoderG711A || c.encoder == EncoderG711U) ? 8000
                                                                               : c.netrate;
        c.reqchannels = c.channels;
        c.reqbitrate = c.bitrate;
    } else if (Same(m.encoding, "mpeg4-generic")) {
        int codec = EncoderAACHE;
        if (m.frameLength == "1024") {
            codec = EncoderAACLC;
        } else if (m.frameLength == "512" || m.frameLength == "480") {
            codec = StartsWith(m.config, "F8") ? EncoderAACELD : EncoderAACLD;
        }
        fromMedia(codec);
    } else if (Same(m.encoding, "opus")) {
        fromMedia(EncoderOpusAudio);
        c.reqbitrate = BitrateOr(m.bitrate, 64000);
    } else if (Same(m.encoding, "L16")) {
        fromMedia(EncoderL16);
    } else if (Same(m.encoding, "L24")) {
        fromMedia(EncoderL24);
    } else if (Same(m.encoding, "VADA")) {
        fromMedia(EncoderVADA);
    } else if (Same(m.encoding, "DURAZ")) {
        fromMedia(EncoderVADAS);
    } else if (Same(m.encoding, "VADA24")) {
        fromMedia(EncoderVADA24);
    } else if (Same(m.encoding, "MPA")) {
        // Saved first because fromMedia overwrites reqrate, possibly with the 90000 clock.
        const int previousRate = c.reqrate;
        fromMedia(EncoderMP2);
        if (!IsMpaSampleRate(m.rate)) {
            c.reqrate = previousRate;
        }
    } else if (Same(m.encoding, "G722")) {
        fromMedia(EncoderG722);
        c.reqchannels = 1;
        c.reqrate = 16000;
    } else if (Same(m.encoding, "PCMU") || Same(m.encoding, "PCMA")) {
        fromMedia(Same(m.encoding, "PCMU") ? EncoderG711U : EncoderG711A);
        c.reqchannels = 1;
        c.reqrate = 8000;
    }
}

// Translates the send record into our encoder settings. UseOffer calls it only when we follow the
// caller and will send.
void SdpNegotiation::FillInitWithCodec() {
    initlive &c = *config_;
    const SdpMediaFormat &m = send_;
    const int codec = EncoderForFormat(m);
    switch (codec) {
    case EncoderG722:
    case EncoderG711U:
    case EncoderG711A:
        // These codecs have a fixed rate and bitrate, so the configured netrate and bitrate are
        // left alone.
        c.encoder = codec;
        c.channels = 1;
        return;
    case EncoderMP2: {
        const int previousRate = c.netrate;
        c.encoder = codec;
        c.netrate = IsMpaSampleRate(m.rate) ? m.rate : previousRate;
        c.channels = m.channels;
        if (!m.bitrate.empty()) {
            c.bitrate = std::atoi(m.bitrate.c_str());
        }
        return;
    }
    case -1:
        return; // other names change nothing
    default:
        break;
    }
    c.encoder = codec;
    c.netrate = m.rate;
    c.channels = m.channels;
    switch (codec) {
    case EncoderAACLD:
    case EncoderAACELD:
        // EncoderForFormat returns LD or ELD only for "512" and "480", so this is one of those two
        // numbers.
        c.framesize = std::atoi(m.frameLength.c_str());
        // ReadFmtp stores at most 31 characters, so the text fits with its terminator and is not
        // cut.
        std::snprintf(followCallerAacConfig, sizeof followCallerAacConfig, "%s", m.config.c_str());
        c.aacconfig = followCallerAacConfig;
        [[fallthrough]];
    case EncoderAACLC:
    case EncoderAACHE:
    case EncoderAACHEv2:
        // Without a bitrate on offer AAC keeps the configured one, whereas opus below falls back
        // to 64000.
        if (!m.bitrate.empty()) {
            c.bitrate = std::atoi(m.bitrate.c_str());
        }
        // We send under the number the offer gave this format, not under our default one.
        sendPayload_ = m.payload;
        break;
    case EncoderOpusAudio:
        c.bitrate = BitrateOr(m.bitrate, 64000);
        sendPayload_ = m.payload;
        break;
    case EncoderVADA:
    case EncoderVADAS:
    case EncoderVADA24:
        c.bitrate = BitrateOr(m.bitrate, 64000);
        break;
    default:
        break; // L16, L24: rate and channels only
    }
}

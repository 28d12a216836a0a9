// Reading the far end's SDP and choosing the media.
#include "engine/sip/SdpNegotiation.h"

#include "engine/base/EngineTypes.h"
#include "engine/base/Trace.h"
#include "engine/base/initlive.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Our own codec's AAC config after "Follow caller". The configuration keeps
// only a pointer, and the endpoint may be deleted and made anew while the
// sender still runs, so the text lives for the whole process.
char followCallerAacConfig[kSdpMaxValueChars + 1];

bool Same(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

// MPEG audio runs on a 90 kHz RTP clock whatever its sampling rate; that
// clock is no rate for a codec. Only an fmtp samplerate tells the real one.
constexpr int kMpaRtpClockHz = 90000;

bool IsMpaSampleRate(int rate) { return rate > 0 && rate != kMpaRtpClockHz; }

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
        if (v < 100000000) {
            v = v * 10 + (text[p] - '0');
        }
        ++p;
    }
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

int BitrateOr(const std::string &text, int fallback) {
    return text.empty() ? fallback : std::atoi(text.c_str());
}

// The formats we can receive besides the static payload types.
constexpr const char *kKnownEncodings[] = {"mpeg4-generic", "opus", "L16",    "L24",
                                           "DURAZ",         "VADA", "VADA24", "MPA",
                                           "G722",          "PCMU", "PCMA",   "clearmode"};

} // namespace

SdpNegotiation::SdpNegotiation(initlive *config) : config_(config) {}

void SdpNegotiation::ClearJitterProfiles() { jitter_.fill(SdpJitterProfile{}); }

SdpMediaFormat *SdpNegotiation::Find(int payload) {
    for (auto &f : offered_) {
        if (f.payload == -1) {
            return nullptr;
        }
        if (f.payload == payload) {
            return &f;
        }
    }
    return nullptr;
}

void SdpNegotiation::ReadFormats(const SdpMediaDescription &m) {
    offered_.fill(SdpMediaFormat{});
    int n = 0;
    for (const std::string &fmt : m.formats) {
        if (n >= kMaxOfferedFormats) {
            break;
        }
        size_t pos = 0;
        int payload = 0;
        if (!ReadInt(fmt, &pos, &payload) || pos != fmt.size() || payload < 0 || payload > 127) {
            continue;
        }
        offered_[size_t(n)].payload = payload;
        ++n;
    }
}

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
    if (f == nullptr) {
        return;
    }
    f->encoding = name;
    f->rate = rate;
    f->channels = channels;
    if (invite && Same(name, "opus")) {
        f->channels = 1; // stereo only with sprop-stereo=1
    }
    TraceL(2, "decoded,%d,%s,%d,%d", f->payload, f->encoding.c_str(), f->rate, f->channels);
}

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
        if (pos == start) {
            break;
        }
        const std::string item = value.substr(start, pos - start);
        const size_t eq = item.find('=');
        const std::string name = item.substr(0, eq);
        const std::string v = eq == std::string::npos ? std::string() : item.substr(eq + 1);
        if (invite) {
            TraceL(2, "%s,", item.c_str());
        } else {
            TraceL(2, "testing fmt parameter:%s,", item.c_str());
        }
        if (Same(name, "constantDuration")) {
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
                f->rate = std::atoi(v.c_str());
            }
        } else if (invite && Same(name, "maxaveragebitrate")) {
            f->bitrate = Limited(v);
        } else if (invite && Same(name, "cbr")) {
            if (Same(f->encoding, "opus")) {
                config_->opuscbr = !v.empty() && v[0] == '1' ? 1 : 0;
            }
        } else if (!invite && Same(name, "sbr")) {
            f->frameLength = "2048";
        }
    }
    if (invite) {
        TraceL(2, "fmtp decoded,bitrate=%s", f->bitrate.c_str());
        TraceL(2, "fmtp decoded,samplerate=%d", f->rate);
    }
}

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

void SdpNegotiation::ReadAttributes(const std::vector<std::string> &attributes, bool invite) {
    for (const std::string &a : attributes) {
        const size_t colon = a.find(':');
        const std::string name = a.substr(0, colon);
        const std::string value = colon == std::string::npos ? std::string() : a.substr(colon + 1);
        if (name == "rtpmap") {
            ReadRtpmap(value, invite);
        } else if (name == "fmtp") {
            ReadFmtp(value, invite);
        } else if (!invite) {
            continue; // an answer gives formats only
        } else if (name == "ebuacip" || name == "proaudio") {
            ReadJitterLine(value);
        } else if (name == "ptime") {
            config_->ptime = std::atoi(value.c_str());
        } else if (name == "sendrecv") {
            farDirection_ = SdpSendRecv;
        } else if (name == "sendonly") {
            farDirection_ = SdpSendOnly;
        } else if (name == "recvonly") {
            farDirection_ = SdpRecvOnly;
        }
    }
}

void SdpNegotiation::ApplyJitterProfiles() {
    for (const SdpJitterProfile &p : jitter_) {
        if (p.type == 0) {
            config_->jitter = uint32_t(p.first);
            return;
        }
        if (p.type == 1) {
            const int span = p.second > p.first ? p.second - p.first : p.first - p.second;
            config_->jitter = (uint32_t(span) << 16) + uint32_t(p.first);
            TraceL(2, "Set auto jitter:%d", int(config_->jitter));
            return;
        }
    }
}

int SdpNegotiation::GetSuitableMedia() {
    for (int i = 0; i < kMaxOfferedFormats; ++i) {
        SdpMediaFormat &f = offered_[size_t(i)];
        if (f.payload == -1) {
            break;
        }
        switch (f.payload) {
        case 0:
        case 8:
        case 9:
            f.encoding = f.payload == 0 ? "PCMU" : f.payload == 8 ? "PCMA" : "G722";
            f.rate = 8000;
            f.channels = 1;
            f.bitrate = "64000";
            return i;
        case 10:
        case 11:
            f.encoding = "L16";
            f.rate = 44100;
            f.channels = f.payload == 10 ? 2 : 1;
            return i;
        case 14:
            f.encoding = "MPA";
            return i;
        default:
            break;
        }
        for (const char *known : kKnownEncodings) {
            if (Same(f.encoding, known)) {
                return i;
            }
        }
    }
    // Nothing we know: answer with G.722, which every N/ACIP codec speaks.
    SdpMediaFormat g722;
    g722.payload = 9;
    g722.encoding = "G722";
    g722.rate = 8000;
    g722.channels = 1;
    g722.bitrate = "64000";
    offered_[0] = g722;
    return 0;
}

bool SdpNegotiation::ReadOffer(const SdpSessionDescription &sdp, int directionMode,
                               bool clearMode) {
    const SdpMediaDescription *audio = sdp.FirstMedia("audio");
    if (audio == nullptr) {
        return false;
    }
    ClearJitterProfiles();
    farDirection_ = SdpSendRecv;
    ReadFormats(*audio);
    for (const SdpMediaDescription &m : sdp.media) {
        if (m.media == "audio") {
            ReadAttributes(m.attributes, true);
        }
    }
    ApplyJitterProfiles();
    const SdpMediaFormat choice = offered_[size_t(GetSuitableMedia())];
    TraceL(1, "foundsendrecv,%d,%d", int(farDirection_), directionMode);
    switch (farDirection_) {
    case SdpSendRecv:
        if (clearMode) {
            send_ = choice;
            receive_ = choice;
            sendPayload_ = choice.payload;
            FillNetInputWithCodec();
        } else if (directionMode == 0) {
            receive_ = choice;
            FillNetInputWithCodec();
            sendPayload_ = -1;
        } else if (directionMode == 1) {
            FillNetInputWithCodec(); // from what we received before
            receive_.payload = -2;
            sendPayload_ = -2;
        } else {
            send_ = choice;
            receive_ = choice;
            FillInitWithCodec();
            FillNetInputWithCodec();
        }
        break;
    case SdpRecvOnly:
        send_ = choice;
        if (directionMode == 2) {
            FillInitWithCodec();
        }
        break;
    case SdpSendOnly:
        receive_ = choice;
        break;
    }
    return true;
}

bool SdpNegotiation::ReadAnswer(const SdpSessionDescription &sdp) {
    const SdpMediaDescription *audio = sdp.FirstMedia("audio");
    if (audio == nullptr) {
        return false;
    }
    ReadFormats(*audio);
    ReadAttributes(audio->attributes, false);
    receive_ = offered_[size_t(GetSuitableMedia())];
    FillNetInputWithCodec();
    return true;
}

void SdpNegotiation::FillNetInputWithCodec() {
    initlive &c = *config_;
    const SdpMediaFormat &m = receive_;
    TraceL(1, "FillNetInputWithCodec %s,netinputsamplerate=%d", m.encoding.c_str(), m.rate);
    auto fromMedia = [&](int codec) {
        c.reqcodec = codec;
        c.reqrate = m.rate;
        c.reqchannels = m.channels;
        if (!m.bitrate.empty()) {
            c.reqbitrate = std::atoi(m.bitrate.c_str());
        }
    };
    if (Same(m.encoding, "clearmode")) {
        c.reqcodec = c.encoder;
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

void SdpNegotiation::FillInitWithCodec() {
    initlive &c = *config_;
    const SdpMediaFormat &m = send_;
    auto rateAndChannels = [&](int codec) {
        c.encoder = codec;
        c.netrate = m.rate;
        c.channels = m.channels;
    };
    if (Same(m.encoding, "mpeg4-generic")) {
        int codec = StartsWith(m.config, "E") ? EncoderAACHEv2 : EncoderAACHE;
        if (m.frameLength == "1024") {
            codec = EncoderAACLC;
        } else if (m.frameLength == "512" || m.frameLength == "480") {
            codec = StartsWith(m.config, "F8") ? EncoderAACELD : EncoderAACLD;
            c.framesize = std::atoi(m.frameLength.c_str());
            std::snprintf(followCallerAacConfig, sizeof followCallerAacConfig, "%s",
                          m.config.c_str());
            c.aacconfig = followCallerAacConfig;
        }
        rateAndChannels(codec);
        if (!m.bitrate.empty()) {
            c.bitrate = std::atoi(m.bitrate.c_str());
        }
        sendPayload_ = m.payload;
    } else if (Same(m.encoding, "opus")) {
        rateAndChannels(EncoderOpusAudio);
        c.bitrate = BitrateOr(m.bitrate, 64000);
        sendPayload_ = m.payload;
    } else if (Same(m.encoding, "L16")) {
        rateAndChannels(EncoderL16);
    } else if (Same(m.encoding, "L24")) {
        rateAndChannels(EncoderL24);
    } else if (Same(m.encoding, "VADA") || Same(m.encoding, "DURAZ") ||
               Same(m.encoding, "VADA24")) {
        rateAndChannels(Same(m.encoding, "VADA")    ? EncoderVADA
                        : Same(m.encoding, "DURAZ") ? EncoderVADAS
                                                    : EncoderVADA24);
        c.bitrate = BitrateOr(m.bitrate, 64000);
    } else if (Same(m.encoding, "MPA")) {
        const int previousRate = c.netrate;
        rateAndChannels(EncoderMP2);
        if (!IsMpaSampleRate(m.rate)) {
            c.netrate = previousRate;
        }
        if (!m.bitrate.empty()) {
            c.bitrate = std::atoi(m.bitrate.c_str());
        }
    } else if (Same(m.encoding, "G722") || Same(m.encoding, "PCMU") || Same(m.encoding, "PCMA")) {
        c.encoder = Same(m.encoding, "G722")   ? EncoderG722
                    : Same(m.encoding, "PCMU") ? EncoderG711U
                                               : EncoderG711A;
        c.channels = 1;
    }
}

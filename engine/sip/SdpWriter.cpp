// Our offer and answer texts. The per-codec lines are what the studio codecs
// we call expect, spacing included; do not tidy them.
#include "engine/sip/SdpNegotiation.h"

#include "engine/base/Capabilities.h"
#include "engine/base/EngineTypes.h"
#include "engine/base/Trace.h"
#include "engine/base/initlive.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

void Appendf(std::string *text, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Formats twice: the first pass only measures, the second writes into the grown string. The first
// pass uses up its argument list, hence the copy. The extra byte is room for the terminator
// vsnprintf writes, and the last resize takes it off again. Empty output or a formatting error
// leaves the text as it was.
void Appendf(std::string *text, const char *format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
        const size_t old = text->size();
        text->resize(old + size_t(n) + 1);
        std::vsnprintf(&(*text)[old], size_t(n) + 1, format, args);
        text->resize(old + size_t(n));
    }
    va_end(args);
}

// The longest user name we put into o=.
constexpr size_t kMaxOriginUserChars = 127;

// One channel takes the Mono column, any other count the Other column. hev2 has a single text
// because SdpAacConfig does not look at the channels there.
struct AacConfigRow {
    int rate;
    const char *lcMono, *lcOther, *heMono, *heOther, *hev2;
};
constexpr AacConfigRow kAacConfigs[] = {
    {48000, "1188", "1190", "2B098800", "2B118800", "EB098800"},
    {44100, "1208", "1210", "2B8A0800", "2B920800", "EB8A0800"},
    {32000, "1288", "1290", "2C0A8800", "2C128800", "EC0A8800"},
};

// The AAC texts differ only in profile, config and frame length (and the
// spacing of the ELD line, which the far ends take as it is).
constexpr const char *kAacFormat =
    "m=audio %d RTP/AVP %d\r\nb=TIAS:%d\r\na=rtpmap:%d mpeg4-generic/%d/%d\r\na=fmtp:%d "
    "streamtype=5; profile-level-id=%d; config=%s; mode=AAC-hbr; sizeLength=13; indexLength=3; "
    "indexDeltaLength=3; constantDuration=%d; bitrate=%d\r\n";
// The %6s never pads here, since SdpAacLdConfig returns exactly six digits.
constexpr const char *kAacLdFormat =
    "m=audio %d RTP/AVP %d\r\nb=TIAS:%d\r\na=rtpmap:%d mpeg4-generic/%d/%d\r\na=fmtp:%d "
    "streamtype=5; profile-level-id=%d; config=%6s; mode=AAC-hbr; sizeLength=13; indexLength=3; "
    "indexDeltaLength=3; constantDuration=480; bitrate=%d\r\n";
constexpr const char *kAacEldFormat =
    "m=audio %d RTP/AVP %d\r\nb=TIAS:%d\r\na=rtpmap:%d mpeg4-generic/%d/%d\r\na=fmtp:%d "
    "streamtype=5; profile-level-id=%d; config=%s;mode=AAC-hbr; sizeLength=13; "
    "indexLength=3;indexDeltaLength=3; constantDuration=480; bitrate=%d\r\n";

constexpr const char *kOpusFormat =
    "m=audio %d RTP/AVP %d\r\na=rtpmap:%d OPUS/48000/2\r\na=fmtp:%d cbr=%d; useinbandfec=0; "
    "sprop-stereo=0; maxaveragebitrate=%d\r\na=ptime:%d\r\n";
// Takes the stereo flag twice, between cbr and the bitrate, so its argument list is two longer
// than that of kOpusFormat.
constexpr const char *kOpusAudioFormat =
    "m=audio %d RTP/AVP %d\r\na=rtpmap:%d OPUS/48000/2\r\na=fmtp:%d cbr=%d; useinbandfec=0; "
    "stereo=%d; sprop-stereo=%d; maxaveragebitrate=%d\r\na=ptime:%d\r\n";

} // namespace

// Gives an empty text for a rate that is not in the table or an encoder type that is not one of
// the three.
std::string SdpAacConfig(int encoderType, int rate, int channels) {
    for (const AacConfigRow &row : kAacConfigs) {
        if (row.rate != rate) {
            continue;
        }
        switch (encoderType) {
        case EncoderAACLC:
            return channels == 1 ? row.lcMono : row.lcOther;
        case EncoderAACHE:
            return channels == 1 ? row.heMono : row.heOther;
        case EncoderAACHEv2:
            return row.hev2;
        default:
            return "";
        }
    }
    return "";
}

// Builds the config as a bit field in 32 bits and prints the upper 24 as hex. 48000 Hz, 2 channels
// and 480 samples: B8010000 + 01800000 + 00100000 + 00040000 = B9950000, printed as B99500. With
// another frame length the last term is missing and the text is B99100.
std::string SdpAacLdConfig(int rate, int channels, int frameLength) {
    int samplingIndex = 3; // 48000 and any rate not below
    if (rate == 44100) {
        samplingIndex = 4;
    } else if (rate == 32000) {
        samplingIndex = 5;
    } else if (rate == 96000) {
        samplingIndex = 0;
    }
    // The mask keeps the channel count in its four bits, so it cannot run into the sampling index
    // that starts at bit 23.
    uint32_t value = 0xB8010000u + (uint32_t(samplingIndex) << 23) +
                     (uint32_t(channels & 15) << 19) + (frameLength == 480 ? (1u << 18) : 0u);
    char text[16];
    std::snprintf(text, sizeof text, "%06X", value >> 8);
    return text;
}

// The first caller's default becomes the number for later callers too, until sendPayload_ is set
// anew. If AAC comes first with 97, an Opus description after it in the same offer also gets 97,
// not its own 96.
int SdpNegotiation::Dynamic(int defaultPayload) {
    if (sendPayload_ >= 0) {
        return sendPayload_;
    }
    sendPayload_ = defaultPayload;
    return defaultPayload;
}

void SdpNegotiation::GetAudioSDP(std::string *text, int port, int rate, int encoderType,
                                 int bitrate, int channels, bool clearMode) {
    WriteAudioDescription(text, port, rate, encoderType, bitrate, channels, clearMode, -1);
}

// Appends one m= line with its attributes and returns the payload number it used, or -1 with
// nothing appended when the encoder type has no SDP form. GetAnswerSDP relies on that to fall back
// to the offer's lines. With a payload of 0 or more, sendPayload_ is neither read nor changed.
int SdpNegotiation::WriteAudioDescription(std::string *text, int port, int rate, int encoderType,
                                          int bitrate, int channels, bool clearMode, int payload) {
    // Offers (payload -1) use our own numbers; an answer uses the offer's.
    const auto fixed = [payload](int ours) { return payload >= 0 ? payload : ours; };
    const auto dynamic = [this, payload](int ours) {
        return payload >= 0 ? payload : Dynamic(ours);
    };
    if (clearMode) {
        const int pt = dynamic(96);
        Appendf(text, "m=audio %d RTP/AVP %d\r\na=rtpmap:%d clearmode/8000\r\n", port, pt, pt);
        return pt;
    }
    // Only the Opus texts use this, as a=ptime. 960 samples at 48000 give 20 ms; the check on
    // netrate avoids a division by zero. It comes from the configuration rather than the
    // arguments, so both descriptions of an offer get the same value.
    const int packetMs = config_->netrate > 0 ? config_->framesize * 1000 / config_->netrate : 20;
    int pt = -1;
    switch (encoderType) {
    case EncoderMP2:
        // MPEG audio has the static RTP payload type 14 and a 90000 Hz clock whatever the sample
        // rate, so the real rate goes into the fmtp line.
        pt = fixed(14);
        Appendf(text,
                "m=audio %d RTP/AVP %d\r\na=rtpmap:%d MPA/90000\r\na=fmtp:%d layer=2; "
                "samplerate=%d; bitrate=%d; mode=%s\r\n",
                port, pt, pt, pt, rate, bitrate, channels == 2 ? "stereo" : "single_channel");
        break;
    case EncoderAACHE:
    case EncoderAACHEv2:
    case EncoderAACLC: {
        pt = dynamic(97);
        const std::string cfg = SdpAacConfig(encoderType, rate, channels);
        const bool lc = encoderType == EncoderAACLC;
        Appendf(text, kAacFormat, port, pt, bitrate, pt, rate, channels, pt, lc ? 41 : 44,
                cfg.c_str(), lc ? 1024 : 2048, bitrate);
        if (receive_.payload == -2) {
            receive_.config = cfg; // direction mode 1: decode with our own config
        }
        break;
    }
    case EncoderAACLD: {
        pt = dynamic(97);
        const std::string cfg = SdpAacLdConfig(rate, channels, config_->framesize);
        Appendf(text, kAacLdFormat, port, pt, bitrate, pt, rate, channels, pt,
                channels == 2 ? 25 : 24, cfg.c_str(), bitrate);
        // As for the other AAC types: -2 means we decode with the config just written.
        if (receive_.payload == -2) {
            receive_.config = cfg;
        }
        break;
    }
    case EncoderAACELD:
    case EncoderAACELDv2: {
        pt = dynamic(97);
        const char *cfg = config_->aacconfig != nullptr ? config_->aacconfig : "";
        Appendf(text, kAacEldFormat, port, pt, bitrate, pt, rate, channels, pt,
                channels == 2 ? 25 : 24, cfg, bitrate);
        if (receive_.payload == -2) {
            // A copy, cut to kSdpMaxValueChars, so receive_ does not depend on the configuration's
            // pointer; the text sent above is not cut.
            receive_.config = std::string(cfg, strnlen(cfg, kSdpMaxValueChars));
        }
        break;
    }
    case EncoderG711A:
        pt = fixed(8);
        Appendf(text, "m=audio %d RTP/AVP %d\r\na=rtpmap:%d PCMA/8000\r\n", port, pt, pt);
        break;
    case EncoderG711U:
        pt = fixed(0);
        Appendf(text, "m=audio %d RTP/AVP %d\r\na=rtpmap:%d PCMU/8000\r\n", port, pt, pt);
        break;
    case EncoderG722:
        // RTP gives G.722 a clock of 8000 although it samples at 16000 Hz, so the rtpmap must keep
        // 8000.
        pt = fixed(9);
        Appendf(text, "m=audio %d RTP/AVP %d\r\na=rtpmap:%d G722/8000\r\n", port, pt, pt);
        break;
    case EncoderL16:
        // L16 has static payload types only at 44100 Hz: 10 for stereo, 11 for mono. The other
        // rates use 97, which goes through fixed and so leaves sendPayload_ alone.
        pt = fixed(rate == 44100 ? (channels == 2 ? 10 : 11) : 97);
        if (rate == 44100) {
            Appendf(text, "m=audio %d RTP/AVP %d\r\na=rtpmap:%d L16/%d/%d\r\n", port, pt, pt, 44100,
                    channels);
        } else if (OEMType(config_->oemtype) == 1) {
            Appendf(text, "m=audio %d RTP/AVP %d\r\na=rtpmap:%d L16/%d/%d\r\na=ptime:4\r\n", port,
                    pt, pt, rate, channels);
        } else {
            Appendf(text, "m=audio %d RTP/AVP %d\r\na=rtpmap:%d L16/%d/%d\r\n", port, pt, pt, rate,
                    channels);
        }
        break;
    case EncoderVADA:
    case EncoderVADA24:
    case EncoderVADAS: {
        pt = fixed(97);
        const char *name = encoderType == EncoderVADA     ? "VADA"
                           : encoderType == EncoderVADA24 ? "VADA24"
                                                          : "DURAZ";
        Appendf(text, "m=audio %d RTP/AVP %d\r\na=rtpmap:%d %s/%d/%d\r\na=fmtp:%d bitrate=%d\r\n",
                port, pt, pt, name, rate, channels, pt, bitrate);
        break;
    }
    case EncoderOpusLowDelay:
    case EncoderOpusVoice: {
        pt = dynamic(96);
        Appendf(text, kOpusFormat, port, pt, pt, pt, config_->opuscbr != 0 ? 1 : 0, bitrate,
                packetMs);
        break;
    }
    case EncoderOpusAudio: {
        pt = dynamic(96);
        const int stereo = channels == 2 ? 1 : 0;
        Appendf(text, kOpusAudioFormat, port, pt, pt, pt, config_->opuscbr != 0 ? 1 : 0, stereo,
                stereo, bitrate, packetMs);
        break;
    }
    case EncoderL24:
        pt = fixed(97);
        Appendf(text, "m=audio %d RTP/AVP %d\r\na=rtpmap:%d L24/%d/%d\r\n", port, pt, pt, rate,
                channels);
        break;
    default:
        // Only an offer clears the number; in an answer it belongs to the far end's offer and
        // stays.
        if (payload < 0) {
            sendPayload_ = -1; // nothing we can offer: the m= line is missing
        }
        break;
    }
    return pt;
}

namespace {

// Any value other than the three named ones is written as sendrecv.
const char *DirectionLine(SdpDirection d) {
    switch (d) {
    case SdpSendOnly:
        return "a=sendonly\r\n";
    case SdpRecvOnly:
        return "a=recvonly\r\n";
    case SdpInactive:
        return "a=inactive\r\n";
    default:
        return "a=sendrecv\r\n";
    }
}

// Writes the session lines in the order SDP prescribes: v, o, s, c, t. The media descriptions must
// follow, as an attribute added after an m= line belongs to that line.
void AppendSessionHeader(std::string *text, const SdpLocalSession &local) {
    // The o= line needs a user field, and "-" is the standard's sign for having none.
    const std::string user = local.user.empty() ? "-" : local.user.substr(0, kMaxOriginUserChars);
    // A colon occurs in IPv6 literals but not in IPv4 ones, so it decides the address type for
    // both o= and c=.
    const char *addrType = local.address.find(':') != std::string::npos ? "IP6" : "IP4";
    Appendf(text, "v=0\r\no=%s %lu %lu IN %s %s\r\ns=%s\r\nc=IN %s %s\r\nt=0 0\r\n", user.c_str(),
            local.sessionId, local.version, addrType, local.address.c_str(),
            local.sessionName.c_str(), addrType, local.address.c_str());
}

} // namespace

// Writes the offer and records what we will send. Our own codec always comes first. Then there are
// three forms: with a video text, the audio is sendrecv and the video follows; in direction mode 0
// a second audio description on the same port names the codec we want to receive; otherwise one
// sendrecv description does for both ways.
std::string SdpNegotiation::GetSDP(const SdpLocalSession &local, bool withJitterLines) {
    std::string text;
    AppendSessionHeader(&text, local);
    const initlive &c = *config_;
    const int ownPayload = WriteAudioDescription(&text, local.rtpPort, c.netrate, c.encoder,
                                                 c.bitrate, c.channels, local.clearMode, -1);
    if (c.videosdp != nullptr && *c.videosdp != '\0') {
        text += "a=sendrecv\r\n";
        // Added raw, not through Appendf, so a percent sign stays as it is. The text must end its
        // own lines, or the direction line would run into it.
        text += c.videosdp;
        text += "a=sendonly\r\n";
    } else if (local.directionMode == 0) {
        // Closes the description of our own codec; the recvonly below belongs to the second one.
        text += "a=sendonly\r\n";
        GetAudioSDP(&text, local.rtpPort, c.reqrate, c.reqcodec, c.reqbitrate, c.reqchannels,
                    local.clearMode);
        text += "a=recvonly\r\n";
    } else {
        text += "a=sendrecv\r\n";
    }
    if (c.sdpextra != nullptr && *c.sdpextra != '\0') {
        // Lands after the last m= line and so belongs to that description. When it is set, the
        // jitter lines are left out.
        text += c.sdpextra;
    } else if (withJitterLines && c.ebuacip != 0) {
        // The jitter setting packs two numbers: the low 16 bits are the lower bound, the high 16
        // bits the distance from there to the upper bound. 1310820 is 20 * 65536 + 100 and gives
        // "auto 100-120"; a plain 60 has no high part and gives "fixed 60".
        const uint32_t minimum = c.jitter & 0xFFFF;
        const uint32_t maximum = c.jitter >> 16;
        text += "a=ebuacip:jb 0\r\n";
        if (c.jitter < 65536) {
            Appendf(&text, "a=ebuacip:jbdef 0 fixed %d\r\n", int(minimum));
        } else {
            Appendf(&text, "a=ebuacip:jbdef 0 auto %d-%d\r\n", int(minimum),
                    int(minimum + maximum));
        }
    }
    // What we send goes under the number our offer gives our own codec.
    if (ownPayload >= 0) {
        // Must come after the second description, which can set sendPayload_ through Dynamic or
        // clear it for an encoder type it does not know.
        sendPayload_ = ownPayload;
        callPayload_ = ownPayload;
        answerFormat_ = SdpMediaFormat{};
        answerFormat_.payload = ownPayload;
        answerFormat_.encoding = local.clearMode ? "clearmode" : "";
    }
    TraceL(1, "sdp:\n%s", text.c_str());
    return text;
}

// Answers each offered m= line with one of ours in the same order, because the offerer matches
// them by position. Only the line at takenLine_ gets a real port; if that index matches none, all
// are refused.
std::string SdpNegotiation::GetAnswerSDP(const SdpLocalSession &local) {
    std::string text;
    AppendSessionHeader(&text, local);
    const initlive &c = *config_;
    for (size_t i = 0; i < offeredLines_.size(); ++i) {
        const OfferedLine &line = offeredLines_[i];
        if (static_cast<int>(i) != takenLine_) {
            // A stream we do not take: refused with port 0 (RFC 3264 6).
            Appendf(&text, "m=%s 0 %s", line.media.c_str(), line.protocol.c_str());
            // The offered formats are repeated because an m= line needs at least one, even when
            // refused.
            for (const std::string &format : line.formats) {
                text += " " + format;
            }
            text += "\r\n";
            continue;
        }
        const int pt = answerFormat_.payload;
        const bool clear = strcasecmp(answerFormat_.encoding.c_str(), "clearmode") == 0;
        // The order of the two tests matters: the description is written only when we answer with
        // our own, and a result of -1 means nothing was added, so the fallback starts on a fresh
        // line. pt must be 0 or more here, or the call would number the description as an offer.
        if (!answerWithOwnDescription_ ||
            WriteAudioDescription(&text, local.rtpPort, c.netrate, c.encoder, c.bitrate, c.channels,
                                  clear, pt) < 0) {
            // We send nothing here: the offer's own lines name the format.
            Appendf(&text, "m=audio %d RTP/AVP %d\r\n", local.rtpPort, pt);
            // The echoed attributes are held without "a=", which is put back here.
            for (const std::string &attribute : echoLines_) {
                text += "a=" + attribute + "\r\n";
            }
        }
        text += DirectionLine(answerDirection_);
        if (c.sdpextra != nullptr && *c.sdpextra != '\0') {
            // Needs its own line ends, since another m= line may follow directly.
            text += c.sdpextra;
        }
    }
    TraceL(1, "sdp:\n%s", text.c_str());
    return text;
}

// The SDP side of the SIP endpoint: our own offer and answer text per codec,
// the reading of the far end's SDP into a table of offered formats, the
// choice of the format to receive (and, when our encoder follows the caller,
// to send), and what that choice writes into the configuration record.
//
// Answers follow RFC 3264 section 6: one m= line per offered line, in the
// same order; the one audio stream we take answers with a payload type the
// offer listed (under the offer's number) and the complementary direction;
// every other stream, and every stream offered with port 0, is answered with
// port 0 and the offer's format list.
//
// Called on the GUI thread only, from the endpoint. The receiver reads the
// send and receive records while a call runs; they change only when a new
// offer or answer arrives.
#pragma once

#include "engine/sip/SdpReader.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

struct initlive;

// One payload type of the far end's audio m= line.
struct SdpMediaFormat {
    int payload = -1; // -1: none
    int rate = 0;     // clock rate of the rtpmap line
    int channels = 1;
    std::string encoding;    // rtpmap name; empty when missing or longer than 31 characters
    std::string frameLength; // fmtp constantDuration ("2048", "1024", "512", "480")
    std::string config;      // fmtp config: AudioSpecificConfig in hex
    std::string bitrate;     // fmtp bitrate or maxaveragebitrate
};

// A jitter-buffer profile of the far end's "ebuacip:jbdef" lines.
struct SdpJitterProfile {
    int type = -1; // -1 none, 0 fixed, 1 auto
    int first = 0;
    int second = 0; // -1 when the line gave none
};

// A stream's direction as its SDP states it (RFC 3264 section 5.1).
enum SdpDirection : int { SdpSendRecv = 0, SdpSendOnly = 1, SdpRecvOnly = 2, SdpInactive = 3 };

// What became of an offer.
enum class SdpOfferVerdict {
    Accepted,
    NoAudioStream,  // no audio stream we could send to or receive from
    NoCommonFormat, // audio streams, but none with a format we may use
};

// What our session description carries besides the codecs.
struct SdpLocalSession {
    std::string user;          // our identity's user; "-" when empty
    unsigned long sessionId;   // o= session id
    unsigned long version = 0; // o= version; a changed answer in the same call counts up
    std::string address;       // the address we announce
    std::string sessionName;   // our User-Agent
    int rtpPort = 5004;        // the RTP port we announce
    int directionMode = 2;     // 0 send-only and receive-only descriptions, 1 and 2 sendrecv
    bool clearMode = false;
};

// The text values of a format are at most this long; longer ones are stored
// empty (the fixed-size records of the far ends we talk to have the same rule).
constexpr size_t kSdpMaxValueChars = 31;

// AudioSpecificConfig texts we offer: the table for LC, HE and HE v2 (empty
// for a rate not in the table) and the computed one for LD.
std::string SdpAacConfig(int encoderType, int rate, int channels);
std::string SdpAacLdConfig(int rate, int channels, int frameLength);

class SdpNegotiation {
  public:
    // Payload types read from one m= line. An RTP payload type has 7 bits,
    // so a line names at most 128 different ones; entries beyond are ignored.
    static constexpr int kMaxOfferedFormats = 128;
    static constexpr int kJitterProfiles = 32;

    explicit SdpNegotiation(initlive *config);

    // The whole SDP offer; the INVITE asks for the jitter lines. Our send
    // payload type becomes the one the offer names for our own codec.
    std::string GetSDP(const SdpLocalSession &local, bool withJitterLines);
    // Appends one audio description and sets the send payload type.
    void GetAudioSDP(std::string *text, int port, int rate, int encoderType, int bitrate,
                     int channels, bool clearMode);

    // Reads the SDP of an incoming INVITE: the first audio stream we can
    // serve is taken; its formats and attributes decide, by our direction
    // mode and clear mode, what we send and receive. Nothing of the
    // configuration changes unless the verdict is Accepted.
    SdpOfferVerdict ReadOffer(const SdpSessionDescription &sdp, int directionMode, bool clearMode);
    // Reads a re-INVITE's SDP during a call: the call keeps its format, so
    // the offer is accepted only when a stream we can serve still lists the
    // payload type the call uses; the far address, port and direction follow
    // the new offer. Nothing of the configuration changes.
    SdpOfferVerdict ReadReoffer(const SdpSessionDescription &sdp);
    // The answer to the last accepted offer (200 OK, no jitter lines).
    std::string GetAnswerSDP(const SdpLocalSession &local);

    // Reads the SDP of the 200 OK to our INVITE: the choice becomes the
    // received codec; our own codec stays. False when the answer has no
    // audio stream (none, or ours refused with port 0).
    bool ReadAnswer(const SdpSessionDescription &sdp);

    // Index of the first usable format in the offered table, or -1.
    int GetSuitableMedia();
    // The received codec of the configuration from the receive record.
    void FillNetInputWithCodec();
    // Our own codec from the send record ("Follow caller").
    void FillInitWithCodec();

    void ClearJitterProfiles();
    // Forgets what the last call negotiated.
    void ResetCall();

    int SendPayload() const { return sendPayload_; }
    const SdpMediaFormat &SendMedia() const { return send_; }
    const SdpMediaFormat &ReceiveMedia() const { return receive_; }
    int OfferedCount() const { return static_cast<int>(offered_.size()); }
    const SdpMediaFormat &Offered(int index) const { return offered_.at(size_t(index)); }
    const SdpJitterProfile &JitterProfile(int index) const { return jitter_.at(size_t(index)); }
    SdpDirection FarDirection() const { return farDirection_; }
    // The m= line of the last offer or answer that carries our audio, or -1.
    int TakenLine() const { return takenLine_; }
    // The jitter setting the far end's offer asked for (the configuration's
    // `jitter` layout), or -1 when it asked for none.
    int64_t CallJitter() const { return callJitter_; }

  private:
    // One m= line of the offer as the answer repeats it.
    struct OfferedLine {
        std::string media;
        std::string protocol;
        std::vector<std::string> formats;
    };

    int Dynamic(int defaultPayload);
    // Writes one audio description; payload -1 gives the numbers of our
    // offers. The payload type written, or -1 when none was.
    int WriteAudioDescription(std::string *text, int port, int rate, int encoderType, int bitrate,
                              int channels, bool clearMode, int payload);
    void ReadFormats(const SdpMediaDescription &m);
    void ReadAttributes(const std::vector<std::string> &attributes, bool invite);
    void ReadRtpmap(const std::string &value, bool invite);
    void ReadFmtp(const std::string &value, bool invite);
    void ReadJitterLine(const std::string &value);
    void ApplyJitterProfiles();
    SdpMediaFormat *Find(int payload);
    void RecordOfferedLines(const SdpSessionDescription &sdp);
    // The format of the offered table the call may use, or -1.
    int ChooseFormat(int directionMode, bool clearMode, SdpDirection far) const;
    bool CarriesOwnCodec(const SdpMediaFormat &f) const;
    void UseOffer(const SdpMediaFormat &choice, int directionMode, bool clearMode);
    void KeepEchoLines(const SdpMediaDescription &m, int payload);

    initlive *config_;
    std::vector<SdpMediaFormat> offered_;
    SdpMediaFormat send_;
    SdpMediaFormat receive_;
    int sendPayload_ = -1; // -1: the codec's default numbers; kSendNoMedia: nothing
    int callPayload_ = -1; // the payload type of the call's audio, both ways
    std::array<SdpJitterProfile, kJitterProfiles> jitter_;
    SdpDirection farDirection_ = SdpSendRecv;
    int64_t callJitter_ = -1;
    // What an offer's attributes ask of our configuration; applied only when
    // the offer is accepted.
    int offeredPtime_ = -1;
    int offeredCbr_ = -1;

    // The answer to the last accepted offer.
    std::vector<OfferedLine> offeredLines_;
    int takenLine_ = -1;
    SdpMediaFormat answerFormat_;
    SdpDirection answerDirection_ = SdpSendRecv;
    bool answerWithOwnDescription_ = true; // else the offer's own lines of the format
    std::vector<std::string> echoLines_;   // "rtpmap:..." and "fmtp:..." of the format
};

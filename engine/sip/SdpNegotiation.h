// The SDP side of the SIP endpoint: our own offer and answer text per codec,
// the reading of the far end's SDP into a table of offered formats, the
// choice of the format to receive (and, when our encoder follows the caller,
// to send), and what that choice writes into the configuration record.
//
// Called on the GUI thread only, from the endpoint. The receiver reads the
// send and receive records while a call runs; they change only when a new
// offer or answer arrives.
#pragma once

#include "engine/sip/SdpReader.h"

#include <array>
#include <functional>
#include <string>

struct initlive;

// One payload type of the far end's audio m= line.
struct SdpMediaFormat {
    int payload = -1; // -1 ends the table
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

enum SdpDirection : int { SdpSendRecv = 0, SdpSendOnly = 1, SdpRecvOnly = 2 };

// What our session description carries besides the codecs.
struct SdpLocalSession {
    std::string user;        // our identity's user; "-" when empty
    unsigned long sessionId; // o= session id
    std::string address;     // the address we announce
    std::string sessionName; // our User-Agent
    int rtpPort = 5004;      // the RTP port we announce
    int directionMode = 2;   // 0 send-only and receive-only descriptions, 1 and 2 sendrecv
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
    static constexpr int kMaxOfferedFormats = 9; // more payload types are ignored
    static constexpr int kJitterProfiles = 32;

    explicit SdpNegotiation(initlive *config);

    // The whole SDP; the INVITE asks for the jitter lines, the 200 OK not.
    std::string GetSDP(const SdpLocalSession &local, bool withJitterLines);
    // Appends one audio description and sets the send payload type.
    void GetAudioSDP(std::string *text, int port, int rate, int encoderType, int bitrate,
                     int channels, bool clearMode);

    // Reads the SDP of an incoming INVITE: formats, attributes of every audio
    // description, jitter profiles, then the choice per our direction mode.
    // False when it holds no audio description.
    bool ReadOffer(const SdpSessionDescription &sdp, int directionMode, bool clearMode);
    // Reads the SDP of the 200 OK to our INVITE: the choice becomes the
    // received codec; our own codec stays.
    bool ReadAnswer(const SdpSessionDescription &sdp);

    // Index of the format to use in the offered table; when none fits, the
    // first entry becomes G.722.
    int GetSuitableMedia();
    // The received codec of the configuration from the receive record.
    void FillNetInputWithCodec();
    // Our own codec from the send record ("Follow caller").
    void FillInitWithCodec();

    void ClearJitterProfiles();
    void ResetCall() { sendPayload_ = -1; }

    int SendPayload() const { return sendPayload_; }
    const SdpMediaFormat &SendMedia() const { return send_; }
    const SdpMediaFormat &ReceiveMedia() const { return receive_; }
    const SdpMediaFormat &Offered(int index) const { return offered_.at(size_t(index)); }
    const SdpJitterProfile &JitterProfile(int index) const { return jitter_.at(size_t(index)); }
    SdpDirection FarDirection() const { return farDirection_; }

  private:
    int Dynamic(int defaultPayload);
    void ReadFormats(const SdpMediaDescription &m);
    void ReadAttributes(const std::vector<std::string> &attributes, bool invite);
    void ReadRtpmap(const std::string &value, bool invite);
    void ReadFmtp(const std::string &value, bool invite);
    void ReadJitterLine(const std::string &value);
    void ApplyJitterProfiles();
    SdpMediaFormat *Find(int payload);

    initlive *config_;
    std::array<SdpMediaFormat, kMaxOfferedFormats + 1> offered_;
    SdpMediaFormat send_;
    SdpMediaFormat receive_;
    int sendPayload_ = -1; // -1: the codec's default numbers
    std::array<SdpJitterProfile, kJitterProfiles> jitter_;
    SdpDirection farDirection_ = SdpSendRecv;
};

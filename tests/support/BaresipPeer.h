// baresip as a far studio on loopback, driven through its TCP control
// interface: it answers calls by itself, dials with the codec it is told,
// hangs up on request, and reports call events. Its audio source is a sine
// tone; what it plays goes nowhere.
#pragma once

#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// What baresip's audio stream debug says of the running call.
struct BaresipAudioStream {
    std::string encoder;       // "encode:" line, e.g. "PCMA 8000Hz/1ch ptime=20ms S16LE"
    std::string decoder;       // "decode:" line
    long packetsReceived = -1; // RTP packets its RTCP session counted from us
    std::string text;          // the whole report
};

// One event of baresip's control interface ("CALL_ESTABLISHED", ...).
struct BaresipEvent {
    std::string type;
    std::string peerUri;
    std::string param;
};

class BaresipPeer {
  public:
    // The user part baresip answers to.
    static constexpr const char *kUser = "studio";

    BaresipPeer();
    ~BaresipPeer();

    // Before Start: the account registers at registrar ("host:port") with
    // the password instead of standing alone, so calls reach it through
    // that server.
    void RegisterAt(const std::string &registrar, const std::string &password);
    // Before Start: each call's received audio is written to a WAV file of
    // its own (see ReceivedDumps).
    void DumpReceivedAudio() { dumpReceived_ = true; }

    bool Start(std::string *error);
    int SipPort() const { return sipPort_; }
    // The WAV files of what baresip received, oldest call first; a call's
    // file is complete once the call ended.
    std::vector<std::string> ReceivedDumps() const;

    // Runs a command of baresip's menu ("dial", "hangup", "uanew", ...) and
    // waits for its answer; false when it failed or did not come.
    bool Command(const std::string &command, const std::string &params = "",
                 std::string *answer = nullptr);
    // Waits for an event of the type, taking in what arrives meanwhile; true
    // when it came.
    bool WaitForEvent(const std::string &type, std::chrono::milliseconds timeout,
                      BaresipEvent *event = nullptr);
    // Dials `uri` offering only `codec` (as baresip names it, e.g.
    // "PCMA/8000/1").
    bool DialWithCodec(const std::string &uri, const std::string &codec);
    // The audio stream's debug report of the current call; false when none
    // came.
    bool AudioStream(BaresipAudioStream *out);
    // Forgets the events seen so far.
    void ClearEvents() { events_.clear(); }

    std::string Log() const;

  private:
    void PickPorts();
    bool StartOnce(std::string *error);
    bool Connect(std::string *error);
    // Reads what the control interface sent; keeps events, returns answers.
    void Read(std::chrono::milliseconds timeout, std::vector<std::string> *answers);
    void Send(const std::string &json);

    testsupport::TempDir dir_;
    int sipPort_ = 0;
    int controlPort_ = 0;
    int control_ = -1;
    int dialers_ = 0;
    std::string registrar_, password_;
    bool dumpReceived_ = false;
    std::string pending_;
    std::vector<BaresipEvent> events_;
    std::unique_ptr<testsupport::PeerProcess> process_;
};

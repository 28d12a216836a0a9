// SIPp running one of the scenarios in tests/engine/sip/sipp on a free loopback
// port, with its message trace read back as parsed SIP messages.
#pragma once

#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One message SIPp sent or received.
struct SippMessage {
    bool sent = false;
    std::string startLine; // "INVITE sip:... SIP/2.0" or "SIP/2.0 200 OK"
    std::vector<std::pair<std::string, std::string>> headers; // in order
    std::string body;

    bool IsRequest(const std::string &method) const;
    int Status() const; // 0 for a request
    // The first header of the name (case-insensitive; compact forms are not
    // expanded), or empty.
    std::string Header(const std::string &name) const;
    int HeaderCount(const std::string &name) const;
};

class SippPeer {
  public:
    // scenario: the file name in tests/engine/sip/sipp, or a full path. target: "host:port" for
    // a scenario that sends first (SIPp as client), empty for one that waits.
    // keys: values for the scenario's [key] fields; "service" sets [service]
    // ("orvi" by default).
    SippPeer(const std::string &scenario, const std::string &target,
             std::map<std::string, std::string> keys = {}, int calls = 1);

    // Before Start: SIPp gives up (and fails) after this long; 20 s unless
    // set.
    void SetTimeout(std::chrono::seconds timeout);
    // Before Start: SIPp listens on this port instead of a free one of its
    // own (a studio answering calls one after the other at one address).
    void SetPort(int port);

    bool Start(std::string *error);
    // SIPp's exit code: 0 when every call of the scenario passed; -1 when it
    // was killed after the timeout.
    int Wait(std::chrono::milliseconds timeout);
    bool Running() { return process_ && process_->Running(); }
    int Port() const { return port_; }
    std::vector<SippMessage> Messages() const;
    // Messages SIPp received that are requests of the method.
    std::vector<SippMessage> Received(const std::string &method) const;
    std::string Log() const;

  private:
    testsupport::TempDir dir_;
    int port_ = 0;
    // A port the test set is kept: Start fails rather than move it.
    bool portChosenByTest_ = false;
    std::vector<std::string> args_;
    std::unique_ptr<testsupport::PeerProcess> process_;
};

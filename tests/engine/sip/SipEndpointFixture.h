// A configuration record for the SIP endpoint that owns its texts, and a
// poll loop as the controller's connection timer would run it.
#pragma once

#include "engine/base/initlive.h"
#include "engine/sip/NACIP.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct EndpointConfig {
    std::string server;
    std::string user;
    std::string password;
    std::string displayName;
    std::string userAgent;
    std::string sipServer;
    std::string stunServer;
    std::string localAddress;
    std::vector<std::string> aliases;
    int sendPort = 5004;
    int oemType = 31;

    // The record, pointing at the texts above; valid while this object lives
    // unchanged.
    initlive *Record();
    // The record as the endpoint has left it.
    const initlive &Current() const { return record_; }

  private:
    initlive record_{};
    std::vector<const char *> aliasPointers_;
};

// One poll result split as the controller splits it.
struct PolledEvent {
    int event;  // low 16 bits, signed
    int status; // high 16 bits, signed
    std::string text;
};

// Polls every 10 ms until `done` holds for a polled event or the time runs
// out; returns every event that was not "nothing".
std::vector<PolledEvent> PollEvents(NACIP &endpoint,
                                    const std::function<bool(const PolledEvent &)> &done,
                                    std::chrono::milliseconds timeout);

PolledEvent SplitStatusWord(int word, const char *text);

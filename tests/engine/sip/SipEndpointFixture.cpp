/*
 * Turns a test's own strings into the pointer-based record the endpoint takes, and the endpoint's
 * packed poll results into a list of events. Record refills one member structure in place, so a
 * later call changes what earlier pointers to it show. PollEvents asks the endpoint for its status
 * again and again, splits each word with SplitStatusWord, and stops at the caller's condition or
 * the deadline.
 */
#include "tests/engine/sip/SipEndpointFixture.h"

#include <thread>

initlive *EndpointConfig::Record() {
    record_ = initlive{};
    // An empty string becomes a null pointer, not a pointer to "".
    auto text = [](const std::string &s) { return s.empty() ? nullptr : s.c_str(); };
    record_.server = text(server);
    record_.user = text(user);
    record_.password = text(password);
    record_.displayname = text(displayName);
    record_.useragent = text(userAgent);
    record_.sipserver = text(sipServer);
    record_.stunserver = text(stunServer);
    record_.localaddress = text(localAddress);
    aliasPointers_.clear();
    for (const std::string &a : aliases) {
        aliasPointers_.push_back(a.c_str());
    }
    record_.aliascount = static_cast<int>(aliases.size());
    record_.aliases = aliasPointers_.empty() ? nullptr : aliasPointers_.data();
    record_.sendport = sendPort;
    record_.oemtype = oemType;
    record_.netrate = 48000;
    record_.channels = 1;
    record_.bitrate = 64000;
    record_.encoder = 9;
    record_.jitter = 100;
    return &record_;
}

PolledEvent SplitStatusWord(int word, const char *text) {
    PolledEvent e;
    e.event = static_cast<int16_t>(word & 0xFFFF);
    // Narrowing restores the sign: 0x01910001 gives event 1 and status 401, 0xFFFF0001 gives event
    // 1 and status -1.
    e.status = static_cast<int16_t>((static_cast<uint32_t>(word) >> 16) & 0xFFFF);
    e.text = text != nullptr ? text : "";
    return e;
}

std::vector<PolledEvent> PollEvents(NACIP &endpoint,
                                    const std::function<bool(const PolledEvent &)> &done,
                                    std::chrono::milliseconds timeout) {
    std::vector<PolledEvent> seen;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const char *party = nullptr;
        char text[NACIP::kEventTextBytes] = "";
        const PolledEvent e = SplitStatusWord(endpoint.GetStatus(&party, text), text);
        if (e.event == -1) {
            // Only an empty poll sleeps, so waiting events are drained without delay.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        seen.push_back(e);
        if (done(e)) {
            break;
        }
    }
    return seen;
}

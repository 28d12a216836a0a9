/*
 * Wraps the user agent so that its negotiated media can be read from other threads. Each control
 * call that can change the negotiation is passed to nacip_ and followed by Publish, which
 * refreshes an atomic payload type and a mutex-guarded receive record. The const getters read only
 * those copies.
 */
#include "engine/sip/NacipEndpoint.h"

#include "engine/base/EngineOptions.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void CopyText(char (&to)[kMediaTextBytes], const std::string &from) {
    // The negotiation keeps values of at most 31 characters; a longer one
    // would be cut here rather than overrun the record.
    std::snprintf(to, sizeof to, "%s", from.c_str());
}

ReceiveMedia FromFormat(const SdpMediaFormat &f) {
    ReceiveMedia m;
    m.payloadType = f.payload;
    m.rateHz = f.rate;
    m.channels = f.channels;
    CopyText(m.encodingName, f.encoding);
    CopyText(m.frameLength, f.frameLength);
    CopyText(m.config, f.config);
    CopyText(m.bitrate, f.bitrate);
    return m;
}

// Text is compared up to its terminator, so leftover bytes behind it cannot make two equal records
// look different.
bool SameMedia(const ReceiveMedia &a, const ReceiveMedia &b) {
    return a.payloadType == b.payloadType && a.rateHz == b.rateHz && a.channels == b.channels &&
           std::strcmp(a.encodingName, b.encodingName) == 0 &&
           std::strcmp(a.frameLength, b.frameLength) == 0 && std::strcmp(a.config, b.config) == 0 &&
           std::strcmp(a.bitrate, b.bitrate) == 0;
}

} // namespace

NacipEndpoint::NacipEndpoint(initlive *config) : nacip_(config) {
    negotiated_ = FromFormat(nacip_.Sdp().ReceiveMedia());
    shared_ = negotiated_;
    sendPayloadType_.store(nacip_.Sdp().SendPayload(), std::memory_order_relaxed);
}

NacipEndpoint::~NacipEndpoint() = default;

// The comparison is with negotiated_, not shared_, because SetReceivePayloadType changes shared_
// alone. If 96 was negotiated and the receiver set 97, the next poll finds 96 equal to 96 and
// leaves 97 in place; comparing with shared_ would put 96 back on every poll.
void NacipEndpoint::Publish() {
    // Stored ahead of the early return, so a new send payload type gets out even when the receive
    // record is unchanged.
    sendPayloadType_.store(nacip_.Sdp().SendPayload(), std::memory_order_relaxed);
    // The leading :: is needed because inside the class the plain name finds the ReceiveMedia()
    // method.
    const ::ReceiveMedia now = FromFormat(nacip_.Sdp().ReceiveMedia());
    if (SameMedia(now, negotiated_)) {
        return;
    }
    negotiated_ = now;
    std::lock_guard<std::mutex> lock(mediaLock_);
    shared_ = now;
}

void NacipEndpoint::setOption(int option, int value) {
    nacip_.setOption(static_cast<LibOption>(option), value);
    // Clear mode is not part of what Publish copies, so it has to be caught here; any nonzero
    // value turns it on.
    if (option == OptionClearMode) {
        clearMode_.store(value != 0, std::memory_order_relaxed);
    }
}

int NacipEndpoint::Register() {
    const int result = nacip_.Register();
    Publish();
    return result;
}

int NacipEndpoint::Connect() {
    const int result = nacip_.Connect();
    Publish();
    return result;
}

int NacipEndpoint::ConnectOff() {
    const int result = nacip_.ConnectOff();
    Publish();
    return result;
}

int NacipEndpoint::GetStatus(const char **text, char *eventText) {
    const int word = nacip_.GetStatus(text, eventText);
    Publish();
    return word;
}

int NacipEndpoint::reInit() {
    const int result = nacip_.reInit();
    Publish();
    return result;
}

int NacipEndpoint::TakeCall(const char **address) {
    const int port = nacip_.TakeCall(address);
    Publish();
    return port;
}

void NacipEndpoint::CallOff() {
    nacip_.CallOff();
    Publish();
}

int NacipEndpoint::CallDecline() {
    const int result = nacip_.CallDecline();
    Publish();
    return result;
}

void NacipEndpoint::SetSubscriptionNames(const char **names) { nacip_.SetSubscriptionNames(names); }

int NacipEndpoint::getPresence(presence **records) { return nacip_.getPresence(records); }

void NacipEndpoint::setPresence(PresenceStatus status) { nacip_.setPresence(status); }

int NacipEndpoint::SendPayloadType() const {
    // Relaxed order is enough because no other data is read on the strength of this value.
    return sendPayloadType_.load(std::memory_order_relaxed);
}

bool NacipEndpoint::ClearMode() const { return clearMode_.load(std::memory_order_relaxed); }

void NacipEndpoint::GetReceiveMedia(::ReceiveMedia *out) const {
    std::lock_guard<std::mutex> lock(mediaLock_);
    *out = shared_;
}

void NacipEndpoint::SetReceivePayloadType(int payloadType) {
    std::lock_guard<std::mutex> lock(mediaLock_);
    shared_.payloadType = payloadType;
}

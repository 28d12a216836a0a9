// The SIP endpoint as the engine core, the sender and the receiver see it:
// every control call goes to NACIP unchanged; what the call negotiated (the
// payload type we send, the media we receive, the clear mode) is copied out
// after each call, so the sender and the receiver read it on their own
// threads without touching NACIP.
//
// Threads:
// - GUI thread: construction, every EngineSipEndpoint call, destruction.
// - Sender's encoding thread (audio input or encoder worker):
//   SendPayloadType, one atomic load.
// - Receiver's lock holders (receive thread, audio output thread):
//   ClearMode, GetReceiveMedia, SetReceivePayloadType. The receive record is
//   guarded by a mutex that is only ever held to copy one record, so no
//   thread waits on it for more than that copy.
#pragma once

#include "engine/base/EngineParts.h"
#include "engine/base/ReceiveMediaSource.h"
#include "engine/base/SenderLinks.h"
#include "engine/sip/NACIP.h"

#include <atomic>
#include <mutex>

class NacipEndpoint final : public EngineSipEndpoint,
                            private SenderSipLink,
                            private ReceiveMediaSource {
  public:
    explicit NacipEndpoint(initlive *config);
    ~NacipEndpoint() override;
    NacipEndpoint(const NacipEndpoint &) = delete;
    NacipEndpoint &operator=(const NacipEndpoint &) = delete;

    void setOption(int option, int value) override;
    int Register() override;
    int Connect() override;
    int ConnectOff() override;
    int GetStatus(const char **text, char *eventText) override;
    int reInit() override;
    const char *FarAddress() const override { return nacip_.FarAddress(); }
    int FarPort() const override { return nacip_.FarPort(); }
    int64_t CallJitter() const override { return nacip_.CallJitter(); }
    int TakeCall(const char **address) override;
    void CallOff() override;
    int CallDecline() override;
    void SetSubscriptionNames(const char **names) override;
    int getPresence(presence **records) override;
    void setPresence(PresenceStatus status) override;
    const SenderSipLink *SenderLink() override { return this; }
    ReceiveMediaSource *ReceiveMedia() override { return this; }

    // The user agent underneath, for tests and diagnostics (GUI thread).
    NACIP &Endpoint() { return nacip_; }

  private:
    // SenderSipLink.
    int SendPayloadType() const override;
    // ReceiveMediaSource.
    bool ClearMode() const override;
    void GetReceiveMedia(::ReceiveMedia *out) const override;
    void SetReceivePayloadType(int payloadType) override;

    // Copies what NACIP negotiated for the other threads. A receive record
    // that did not change since the last copy is left alone, so the payload
    // type the receiver learned from the first packet (direction mode 1)
    // stays until the far end sends a new description.
    void Publish();

    NACIP nacip_;
    std::atomic<int> sendPayloadType_{-1};
    std::atomic<bool> clearMode_{false};
    ::ReceiveMedia negotiated_; // GUI thread: NACIP's record at the last copy
    mutable std::mutex mediaLock_;
    ::ReceiveMedia shared_; // guarded by mediaLock_
};

/*
 * Creates the core in the constructor and then passes calls on within the caller's thread, adding
 * no lock, queue or error handling of its own. Results and returned pointers come back as the core
 * gave them, so the core's thread rules bind callers here too.
 */
#include "engine/core/livelib.h"

#include "engine/base/Trace.h"
#include "engine/core/live2lib.h"

livelib::livelib(EngineFactory *factory) {
    TraceL(2, "Start livelib");
    core_ = new live2lib(factory);
}

livelib::~livelib() {
    // Exit comes before delete so that the core shuts down as a whole object, not during the
    // teardown of its members.
    core_->Exit();
    delete core_;
    TraceL(2, "End livelib");
}

int livelib::Init(initlive *config) { return core_->Init(config); }
int livelib::ReInit() { return core_->ReInit(); }
int livelib::RestartEncoder() { return core_->RestartEncoder(); }
int livelib::RestartDecoder() { return core_->RestartDecoder(); }
void livelib::setOption(int option, int value) { core_->setOption(option, value); }

int32_t *livelib::ASIOAudioIn(int32_t *block, int frames, bool send) {
    return core_->ASIOAudioIn(block, frames, send);
}
void livelib::ASIOAudioOut(int32_t *block, int frames) { core_->ASIOAudioOut(block, frames); }
int livelib::ReceiveUDP(const uint8_t *data, int length) { return core_->ReceiveUDP(data, length); }
int livelib::FillPlayout() { return core_->FillPlayout(); }
PlayoutCounts livelib::GetPlayoutCounts() const { return core_->GetPlayoutCounts(); }

int livelib::Register() { return core_->Register(); }
int livelib::Connect() { return core_->Connect(); }
int livelib::ConnectOff() { return core_->ConnectOff(); }
int livelib::KeepAlive(int form) { return core_->KeepAlive(form); }
int livelib::CallOff() { return core_->CallOff(); }
int livelib::CallDecline() { return core_->CallDecline(); }
int livelib::TakeCall() { return core_->TakeCall(); }
int livelib::GetStatus(const char **text, char *data) { return core_->GetStatus(text, data); }
// Only the names array reaches the core; the second argument is ignored, whatever it holds.
void livelib::SetSubscriptionNames(const char **names, const char * /*unused*/) {
    core_->SetSubscriptionNames(names);
}
int livelib::getPresence(presence **records) { return core_->getPresence(records); }
void livelib::setPresence(PresenceStatus status) { core_->setPresence(status); }

void livelib::SetInputGain(double leftDb, double rightDb) { core_->SetInputGain(leftDb, rightDb); }
// eq is a copy that ends with this call, and the core gets a reference to it, so that reference
// must not be kept after the return.
void livelib::SetProcessing(InputEQ eq, double leftDb, double rightDb, OutputProcessing crossTalk) {
    core_->SetProcessing(eq, leftDb, rightDb, crossTalk);
}
void livelib::SetCUELevel(double db) { core_->SetCUELevel(db); }
void livelib::SetReturnLevel(double leftDb, double rightDb) {
    core_->SetReturnLevel(leftDb, rightDb);
}
void livelib::GetMicLevel(int *hold, int *current, int reader) {
    // With no core both outputs keep the caller's values, so a caller that reads them regardless
    // must set them first.
    if (core_ != nullptr) {
        core_->GetMicLevel(hold, current, reader);
    }
}
void livelib::GetNetLevel(int *hold, int *current) {
    if (core_ != nullptr) {
        core_->GetNetLevel(hold, current);
    }
}
void livelib::GetConnectionQuality(ConnectionQuality *far, ConnectionQuality *local) {
    if (core_ != nullptr) {
        core_->GetConnectionQuality(far, local);
    }
}

// The by-value record is a shallow copy: its files pointer still leads to the caller's list, which
// has to stay valid throughout the call.
int livelib::PlayInit(initplay play) { return core_->PlayInit(play); }
playstatus *livelib::PlayStatus() { return core_->PlayStatus(); }
void livelib::PlayRun(bool run) { core_->PlayRun(run); }
int livelib::PlayCheck() { return core_->PlayCheck(); }

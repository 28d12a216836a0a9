#include "controller/LivelibEngine.h"

#include "codecs/bindings/ReceiverCodecBindings.h"
#include "codecs/bindings/SenderCodecBindings.h"

#include <mutex>

#include "engine/core/livelib.h"

namespace {

// Forwards every call to the facade; threads as the facade's.
class LivelibEngine final : public LiveEngine {
  public:
    int Init(initlive *config) override { return lib_.Init(config); }
    int ReInit() override { return lib_.ReInit(); }
    int RestartEncoder() override { return lib_.RestartEncoder(); }
    int RestartDecoder() override { return lib_.RestartDecoder(); }
    void setOption(int option, int value) override { lib_.setOption(option, value); }

    int32_t *ASIOAudioIn(int32_t *block, int frames, bool send) override {
        return lib_.ASIOAudioIn(block, frames, send);
    }
    void ASIOAudioOut(int32_t *block, int frames) override { lib_.ASIOAudioOut(block, frames); }
    int ReceiveUDP(const uint8_t *data, int length) override {
        return lib_.ReceiveUDP(data, length);
    }
    int FillPlayout() override { return lib_.FillPlayout(); }

    int Register() override { return lib_.Register(); }
    int Connect() override { return lib_.Connect(); }
    int ConnectOff() override { return lib_.ConnectOff(); }
    int KeepAlive(int form) override { return lib_.KeepAlive(form); }
    int CallOff() override { return lib_.CallOff(); }
    int CallDecline() override { return lib_.CallDecline(); }
    int TakeCall() override { return lib_.TakeCall(); }
    int GetStatus(const char **text, char *data) override { return lib_.GetStatus(text, data); }

    void SetSubscriptionNames(const char **names, const char *unused) override {
        lib_.SetSubscriptionNames(names, unused);
    }
    int getPresence(presence **records) override { return lib_.getPresence(records); }
    void setPresence(PresenceStatus status) override { lib_.setPresence(status); }

    void SetInputGain(double leftDb, double rightDb) override {
        lib_.SetInputGain(leftDb, rightDb);
    }
    void SetProcessing(InputEQ eq, double leftDb, double rightDb,
                       OutputProcessing crossTalk) override {
        lib_.SetProcessing(eq, leftDb, rightDb, crossTalk);
    }
    void SetCUELevel(double db) override { lib_.SetCUELevel(db); }
    void SetReturnLevel(double leftDb, double rightDb) override {
        lib_.SetReturnLevel(leftDb, rightDb);
    }
    void GetMicLevel(int *hold, int *current, int reader) override {
        lib_.GetMicLevel(hold, current, reader);
    }
    void GetNetLevel(int *hold, int *current) override { lib_.GetNetLevel(hold, current); }
    void GetConnectionQuality(ConnectionQuality *far, ConnectionQuality *local) override {
        lib_.GetConnectionQuality(far, local);
    }
    PlayoutCounts GetPlayoutCounts() override { return lib_.GetPlayoutCounts(); }

    int PlayInit(initplay play) override { return lib_.PlayInit(play); }
    playstatus *PlayStatus() override { return lib_.PlayStatus(); }
    void PlayRun(bool run) override { lib_.PlayRun(run); }
    int PlayCheck() override { return lib_.PlayCheck(); }

  private:
    livelib lib_;
};

} // namespace

LiveEngineFactory LivelibEngineFactory() {
    // The codecs stand behind the engine's encoder and decoder seams; they
    // must be in place before the first engine exists. Asking for the
    // shipped factory is the program's start, on the GUI thread.
    static std::once_flag codecsRegistered;
    std::call_once(codecsRegistered, [] {
        RegisterSenderCodecs();
        RegisterReceiverCodecs();
    });
    return [] { return std::make_unique<LivelibEngine>(); };
}

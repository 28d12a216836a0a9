// A scripted engine for the controller's tests: it logs every control call
// with its arguments, keeps what the audio entries hand it, plays a script
// of output samples and meter values, and notices audio calls that arrive
// while it is being initialised, restarted or deleted.
//
// Threads: control calls and the script on the test's thread; ASIOAudioIn
// and ASIOAudioOut on the audio threads (preallocated storage, atomics).
#pragma once

#include "controller/LiveEngine.h"
#include "engine/dsp/ConnectionQuality.h"
#include "engine/base/initlive.h"
#include "engine/base/initplay.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Outlives the engines the controller makes and deletes.
struct FakeEngineScript {
    // Control calls in order: "Init", "ReInit", "setOption 9 0", ...
    std::vector<std::string> calls;
    std::vector<std::pair<int, int>> options; // setOption arguments in order
    std::vector<std::string> subscriptions;   // names of the last SetSubscriptionNames
    int created = 0;
    int deleted = 0;
    std::function<void()> onDelete; // runs in the destructor, before anything else

    // While Init, ReInit, a restart or the destructor runs, they stay inside
    // this long, so an audio call that gets in is caught.
    std::chrono::microseconds reconfigureTime{0};
    std::atomic<bool> reconfiguring{false};
    std::atomic<int> audioDuringReconfigure{0};
    std::function<void()> whileReconfiguring; // runs inside every reconfiguration

    // Input side: every stereo frame handed in, up to the reserve.
    std::vector<int32_t> input;
    std::atomic<int> inputCalls{0};
    std::atomic<int> maxInputFrames{0};
    std::atomic<bool> lastSend{false};
    // What ASIOAudioIn returns as the record block: this value in every
    // sample, or the input itself when recordEchoesInput is set.
    int32_t recordValue = 0x01000000;
    bool recordEchoesInput = false;

    // Output side: every sample written is this value, or a counter when
    // outputCounter is set; the samples of `outchannels` per frame.
    int32_t outputValue = 0x02000000;
    bool outputCounter = false;
    std::atomic<int> outputCalls{0};
    std::atomic<long long> outputFrames{0};
    // Receive side: FillPlayout calls, and what runs inside each.
    std::atomic<int> fillCalls{0};
    std::function<void()> whileFilling;
    // Run inside ASIOAudioIn and ASIOAudioOut when set (audio threads).
    std::function<void()> insideInput;
    std::function<void()> insideOutput;

    // Results of the control calls by name ("Connect", "TakeCall", ...);
    // a call not listed returns 0.
    std::map<std::string, int> results;
    // ReceiveUDP and GetStatus answer through these when set (receive
    // thread and GUI thread); otherwise -1.
    std::function<int(const uint8_t *data, int length)> onReceiveUDP;
    std::function<int(const char **text, char *data)> onGetStatus;
    // getPresence answers through this when set; otherwise 0 records.
    std::function<int(presence **records)> onGetPresence;

    // Meters.
    int netHold[2] = {10, 11};
    int netCurrent[2] = {12, 13};
    int micHold[2] = {20 + 0x10000, 21};
    int micCurrent[2] = {22, 23};
    ConnectionQuality far{};
    ConnectionQuality local{};

    explicit FakeEngineScript(size_t inputCapacitySamples = 1 << 20) {
        input.reserve(inputCapacitySamples);
    }
};

class FakeEngine : public LiveEngine {
  public:
    explicit FakeEngine(FakeEngineScript *script) : s_(*script) {
        ++s_.created;
        record_.assign(kEngineMaxBlockFrames * 2, 0);
    }
    ~FakeEngine() override {
        if (s_.onDelete) {
            s_.onDelete();
        }
        Reconfigure("~engine");
        ++s_.deleted;
    }

    int Init(initlive *config) override {
        config_ = config;
        Reconfigure("Init");
        return 0;
    }
    int ReInit() override { return Reconfigure("ReInit"); }
    int RestartEncoder() override { return Reconfigure("RestartEncoder"); }
    int RestartDecoder() override { return Reconfigure("RestartDecoder"); }
    void setOption(int option, int value) override {
        s_.options.emplace_back(option, value);
        Log("setOption " + std::to_string(option) + " " + std::to_string(value));
    }

    int32_t *ASIOAudioIn(int32_t *block, int frames, bool send) override {
        Enter();
        if (s_.insideInput) {
            s_.insideInput();
        }
        ++s_.inputCalls;
        if (frames > s_.maxInputFrames) {
            s_.maxInputFrames = frames;
        }
        s_.lastSend = send;
        const size_t n =
            std::min(static_cast<size_t>(frames) * 2, s_.input.capacity() - s_.input.size());
        s_.input.insert(s_.input.end(), block, block + n); // within the reserve
        for (int i = 0; i < frames * 2; ++i) {
            record_[i] = s_.recordEchoesInput ? block[i] : s_.recordValue;
        }
        return record_.data();
    }
    void ASIOAudioOut(int32_t *block, int frames) override {
        Enter();
        if (s_.insideOutput) {
            s_.insideOutput();
        }
        ++s_.outputCalls;
        s_.outputFrames += frames;
        const int samples = frames * (config_ != nullptr ? config_->outchannels : 2);
        for (int i = 0; i < samples; ++i) {
            block[i] = s_.outputCounter ? ++counter_ : s_.outputValue;
        }
    }
    int ReceiveUDP(const uint8_t *data, int length) override {
        return s_.onReceiveUDP ? s_.onReceiveUDP(data, length) : -1;
    }
    int FillPlayout() override {
        Enter();
        ++s_.fillCalls;
        if (s_.whileFilling) {
            s_.whileFilling();
        }
        return 0;
    }

    int Register() override { return Log("Register"); }
    int Connect() override { return Log("Connect"); }
    int ConnectOff() override { return Log("ConnectOff"); }
    int KeepAlive(int form) override { return Log("KeepAlive " + std::to_string(form)); }
    int CallOff() override { return Log("CallOff"); }
    int CallDecline() override { return Log("CallDecline"); }
    int TakeCall() override { return Log("TakeCall"); }
    int GetStatus(const char **text, char *data) override {
        return s_.onGetStatus ? s_.onGetStatus(text, data) : -1;
    }

    void SetSubscriptionNames(const char **names, const char *) override {
        s_.subscriptions.clear();
        for (const char **n = names; *n != nullptr; ++n) {
            s_.subscriptions.emplace_back(*n);
        }
        Log("SetSubscriptionNames");
    }
    int getPresence(presence **records) override {
        return s_.onGetPresence ? s_.onGetPresence(records) : 0;
    }
    void setPresence(PresenceStatus status) override {
        Log("setPresence " + std::to_string(static_cast<int>(status)));
    }

    void SetInputGain(double l, double r) override { Log("SetInputGain " + Db(l) + " " + Db(r)); }
    void SetProcessing(InputEQ, double, double, OutputProcessing x) override {
        Log("SetProcessing " + std::to_string(x));
    }
    void SetCUELevel(double db) override { Log("SetCUELevel " + Db(db)); }
    void SetReturnLevel(double l, double r) override {
        Log("SetReturnLevel " + Db(l) + " " + Db(r));
    }
    void GetMicLevel(int *hold, int *current, int) override {
        hold[0] = s_.micHold[0];
        hold[1] = s_.micHold[1];
        current[0] = s_.micCurrent[0];
        current[1] = s_.micCurrent[1];
    }
    void GetNetLevel(int *hold, int *current) override {
        hold[0] = s_.netHold[0];
        hold[1] = s_.netHold[1];
        current[0] = s_.netCurrent[0];
        current[1] = s_.netCurrent[1];
    }
    void GetConnectionQuality(ConnectionQuality *far, ConnectionQuality *local) override {
        *far = s_.far;
        *local = s_.local;
    }

    int PlayInit(initplay) override { return Log("PlayInit"); }
    playstatus *PlayStatus() override { return nullptr; }
    void PlayRun(bool) override { Log("PlayRun"); }
    int PlayCheck() override { return 0; }

  private:
    static std::string Db(double db) { return std::to_string(static_cast<int>(db)); }
    int Log(std::string call) {
        const auto result = s_.results.find(call);
        const int r = result != s_.results.end() ? result->second : 0;
        s_.calls.push_back(std::move(call));
        return r;
    }
    int Reconfigure(const char *call) {
        s_.reconfiguring = true;
        if (s_.reconfigureTime.count() > 0) {
            std::this_thread::sleep_for(s_.reconfigureTime);
        }
        if (s_.whileReconfiguring) {
            s_.whileReconfiguring();
        }
        s_.reconfiguring = false;
        return Log(call);
    }
    void Enter() {
        if (s_.reconfiguring) {
            ++s_.audioDuringReconfigure;
        }
    }

    FakeEngineScript &s_;
    initlive *config_ = nullptr;
    std::vector<int32_t> record_;
    int32_t counter_ = 0;
};

inline LiveEngineFactory FakeEngineFactory(FakeEngineScript *script) {
    return [script] { return std::make_unique<FakeEngine>(script); };
}

} // namespace testsupport

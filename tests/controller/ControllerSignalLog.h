// Every signal of the controller, written down with its arguments as it is
// emitted ("LiveActive true", "UpdateStatusLabel S|  |S"). Used by the
// controller's tests and the headless driver.
//
// Threads: signals from the receive thread arrive on it (direct
// connections), so the log takes a lock; tests only, never in the product.
#pragma once

#include "controller/CLiveLib.h"

#include <QString>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class ControllerSignalLog {
  public:
    // sink, when given, also sees every line as it arrives.
    explicit ControllerSignalLog(CLiveLib *controller,
                                 std::function<void(const std::string &)> sink = {})
        : controller_(controller), sink_(std::move(sink)) {
        On(&CLiveLib::SendToRemote, [this](int v) { Add("SendToRemote", v); });
        On(&CLiveLib::UpdateStatusLabel,
           [this](QString t) { Add("UpdateStatusLabel " + Visible(t)); });
        On(&CLiveLib::UpdateCall,
           [this](QString t, int v) { Add("UpdateCall " + Visible(t) + " " + std::to_string(v)); });
        On(&CLiveLib::StopPlay, [this] { Add("StopPlay"); });
        On(&CLiveLib::redrawPlay, [this] { Add("redrawPlay"); });
        On(&CLiveLib::redrawRecord, [this] { Add("redrawRecord"); });
        On(&CLiveLib::RecordFileIncremented, [this](int v) { Add("RecordFileIncremented", v); });
        On(&CLiveLib::LiveActive,
           [this](bool on) { Add(on ? "LiveActive true" : "LiveActive false"); });
        On(&CLiveLib::StartStopTimer, [this](int type, int ms) {
            Add("StartStopTimer " + std::to_string(type) + " " + std::to_string(ms));
        });
        On(&CLiveLib::DrawLED, [this](int v) { Add("DrawLED", v); });
        On(&CLiveLib::newPlayingSample, [this](int ms) { Add("newPlayingSample", ms); });
        On(&CLiveLib::NewPlayFileEditor, [this](QString f, int i) {
            Add("NewPlayFileEditor " + f.toStdString() + " " + std::to_string(i));
        });
        On(&CLiveLib::getSubscriptionNames, [this](QStringList *names, QString destination) {
            Add("getSubscriptionNames " + destination.toStdString());
            if (names != nullptr) {
                *names = subscriptionNames;
            }
        });
        On(&CLiveLib::displayPresence,
           [this](presence *, int count) { Add("displayPresence", count); });
        On(&CLiveLib::PlayListFileNrUpdated, [this](int v) { Add("PlayListFileNrUpdated", v); });
        On(&CLiveLib::ShowVideoPlay,
           [this](bool on) { Add(on ? "ShowVideoPlay true" : "ShowVideoPlay false"); });
    }

    // Nothing reaches the log once it is gone (the controller may still
    // emit while it is being destroyed).
    ~ControllerSignalLog() {
        for (const QMetaObject::Connection &c : connections_) {
            QObject::disconnect(c);
        }
    }
    ControllerSignalLog(const ControllerSignalLog &) = delete;
    ControllerSignalLog &operator=(const ControllerSignalLog &) = delete;

    // What getSubscriptionNames answers.
    QStringList subscriptionNames;

    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> hold(mutex_);
        return lines_;
    }
    // Lines that start with `prefix`.
    int Count(const std::string &prefix) {
        std::lock_guard<std::mutex> hold(mutex_);
        int n = 0;
        for (const auto &line : lines_) {
            n += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        }
        return n;
    }
    void Clear() {
        std::lock_guard<std::mutex> hold(mutex_);
        lines_.clear();
    }

  private:
    template <typename Signal, typename Slot> void On(Signal signal, Slot slot) {
        connections_.push_back(QObject::connect(controller_, signal, slot));
    }
    // Line feeds shown as "|", so a status text stays on one line.
    static std::string Visible(const QString &text) {
        QString shown = text;
        shown.replace(QLatin1Char('\n'), QLatin1Char('|'));
        return shown.toStdString();
    }
    void Add(const std::string &name, int value) { Add(name + " " + std::to_string(value)); }
    void Add(const std::string &line) {
        std::lock_guard<std::mutex> hold(mutex_);
        lines_.push_back(line);
        if (sink_) {
            sink_(line);
        }
    }

    CLiveLib *controller_;
    std::function<void(const std::string &)> sink_;
    std::vector<QMetaObject::Connection> connections_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// A recording writer that keeps what it is handed (storage reserved up
// front, so it can run on the audio input thread).
class FakeRecordWriter : public RecordWriter {
  public:
    FakeRecordWriter(int rateHz, int channels, size_t capacitySamples = 1 << 20)
        : rateHz_(rateHz), channels_(channels) {
        samples.reserve(capacitySamples);
    }
    void newdata(const int32_t *block, int frames) override {
        const size_t n = std::min(static_cast<size_t>(frames) * static_cast<size_t>(channels_),
                                  samples.capacity() - samples.size());
        samples.insert(samples.end(), block, block + n);
        framesWritten += frames;
    }
    int SampleRate() const override { return rateHz_; }
    int Channels() const override { return channels_; }

    std::vector<int32_t> samples;
    std::atomic<long long> framesWritten{0};

  private:
    int rateHz_;
    int channels_;
};

} // namespace testsupport

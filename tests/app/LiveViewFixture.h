// The live view on the real controller with a scripted engine and the
// virtual audio device, offscreen: a private settings store, message boxes
// recorded and answered by the test, a station handed over the way the
// station chooser does it, and the controller's call states queued to the
// view as the main window wires them.
//
// Threads: everything on the test's thread.
#pragma once

#include "app/LiveWindow.h"
#include "app/MicPopup.h"
#include "app/common/AppGlobals.h"
#include "app/common/DialogRunner.h"
#include "tests/app/AppTestSupport.h"
#include "tests/controller/CallStateFixture.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSlider>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

// A message box the view ran.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool operator==(const ShownBox &o) const {
        return title == o.title && text == o.text && icon == o.icon;
    }
};
inline void PrintTo(const ShownBox &box, std::ostream *out) {
    *out << "{" << box.title.toStdString() << " | " << box.text.toStdString() << " | icon "
         << box.icon << "}";
}

class LiveViewFixture : public testsupport::CallStateFixture {
  protected:
    // A SIP station's callee on loopback: connecting it needs no resolver.
    static constexpr const char *kStudio = "callee@127.0.0.1";

    LiveViewFixture() {
        store_ = std::make_unique<QSettings>(
            QString::fromStdString(sandbox_.configHome() + "/live.conf"), QSettings::IniFormat);
        inisettings = store_.get();
        ControlLiveLib = &controller;
        // As the real engine's initialisation, which reads the station.
        script.whileReconfiguring = [this] {
            if (controller.config.station != nullptr) {
                CopyStationIntoConfig(&controller.config);
            }
        };
        LiveWindow::alternating = LiveWindow::AlternatingDisplays();
        SetMessageBoxRunner([this](QMessageBox *box) {
            boxes.push_back({box->windowTitle(), box->text(), box->icon()});
            if (whileBoxOpen) {
                const std::function<void()> during = std::move(whileBoxOpen);
                whileBoxOpen = nullptr;
                during();
            }
            return boxAnswer;
        });
    }
    ~LiveViewFixture() override {
        Close();
        SetMessageBoxRunner({});
        inisettings = nullptr;
        ControlLiveLib = nullptr;
    }

    // The view, made on first use as the main window makes it, and shown.
    LiveWindow &View() {
        if (!view_) {
            Open();
        }
        return *view_;
    }
    void Open() {
        host_ = std::make_unique<QWidget>();
        host_->resize(320, 460);
        host_->move(100, 80);
        view_ = new LiveWindow(host_.get());
        view_->setShowClock(false); // "Options/ShowClock" is off by default
        QObject::connect(&controller, &CLiveLib::UpdateCall, view_, &LiveBase::UpdateCall,
                         Qt::QueuedConnection);
        host_->show();
        ProcessEventsUntil([] { return false; }, 50);
    }
    // Destroys the view (and what it stopped) as the main window does.
    void Close() {
        host_.reset();
        view_ = nullptr;
    }

    // A station handed over as the station chooser does it: the
    // controller first, then the view.
    void Hand(int protocol, const char *server = kStudio) {
        UseStation(protocol, server);
        HandStation();
    }
    void HandStation() {
        controller.NewProfile(&station);
        View().NewProfile(&station, 0);
    }

    QPushButton *Button(const char *name) { return View().findChild<QPushButton *>(name); }
    QSlider *Slider(const char *name) { return View().findChild<QSlider *>(name); }
    QLabel *Label(const char *name) { return View().findChild<QLabel *>(name); }
    QString Image(const char *button) { return Button(button)->styleSheet(); }
    static QString ImageOf(const char *name) {
        return QStringLiteral("QPushButton{border-image: url(:/%1);}").arg(name);
    }

    // Lets queued signals and timers run for ms.
    static void Run(int ms) {
        ProcessEventsUntil([] { return false; }, ms);
    }

    XdgSandbox sandbox_;
    std::unique_ptr<QSettings> store_;
    std::unique_ptr<QWidget> host_;
    LiveWindow *view_ = nullptr;

    std::vector<ShownBox> boxes;
    int boxAnswer = QMessageBox::Yes;
    // Runs once inside the next box, as its modal loop would run events.
    std::function<void()> whileBoxOpen;
};

} // namespace apptest

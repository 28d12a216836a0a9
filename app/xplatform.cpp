#include "app/xplatform.h"

#include "app/callwarning.h"
#include "app/common/AppGlobals.h"
#include "engine/base/EngineTypes.h"

#include <QCoreApplication>

xplatform platform;

namespace {

const char kTitle[] = "ORVI LIVE FL";
// The ring sounds again on every sixth tick of the connection timer.
constexpr int kTicksBetweenRings = 6;

} // namespace

xplatform::xplatform() : makeRing_(MakeResourceRingSound) {}

xplatform::~xplatform() {
    // Deleting widgets or sounds without an application object is undefined:
    // what the main window did not release is left to the end of the process.
    if (QCoreApplication::instance() != nullptr) {
        ReleaseWindows();
    } else {
        (void)ring_.release();
        dialog_ = nullptr;
    }
}

QString xplatform::GetSDCardPath() { return inipath; }

void xplatform::CallForward(QString number) { Q_UNUSED(number) }

void xplatform::share(QString file, QString text) {
    Q_UNUSED(file)
    Q_UNUSED(text)
}

void xplatform::ReleaseWindows() {
    delete dialog_;
    dialog_ = nullptr;
    ring_.reset();
    shown_ = false;
    ringCount_ = 0;
}

void xplatform::SetRingSoundMaker(RingSoundMaker maker) {
    ring_.reset();
    makeRing_ = std::move(maker);
}

bool xplatform::RingExists() const { return ring_ != nullptr && ring_->exists(); }

void xplatform::CallStatus(int state, QString caller, int protocol) {
    if (state == 2) {
        if (RingExists() && shown_) {
            const int before = ringCount_++;
            if (before >= kTicksBetweenRings - 1) {
                ring_->play();
                ringCount_ = 0;
            }
        }
        return;
    }
    if (state == 1 && !shown_) {
        shown_ = true;
        ShowDialog(caller, protocol);
        StartRing();
        return;
    }
    shown_ = false;
    if (dialog_ != nullptr) {
        dialog_->close();
    }
}

void xplatform::ShowDialog(const QString &caller, int protocol) {
    if (dialog_ == nullptr) {
        dialog_ = new callwarning(nullptr);
        connections_.Connect(dialog_, &callwarning::cwbutton, this,
                             &xplatform::notificationselected, "notificationselected",
                             Qt::AutoConnection);
    }
    dialog_->setWindowTitle(QLatin1String(kTitle));
    dialog_->setLabel(tr("Incoming call from:\n") + caller);
    // Every call starts with all three choices; a relay call cannot be
    // declined.
    dialog_->showAllButtons();
    if (protocol == ProtocolVemla) {
        dialog_->hideButton(QStringLiteral("reject"));
    }
    dialog_->showNormal();
    dialog_->activateWindow();
    dialog_->raise();
}

void xplatform::StartRing() {
    if (!RingExists()) {
        ring_.reset();
        if (makeRing_) {
            ring_ = makeRing_();
        }
        if (ring_ == nullptr) {
            return; // no ring tone: the call is silent
        }
    }
    ringCount_ = 0;
    if (ring_->exists()) {
        ring_->play();
    }
}

void xplatform::notificationselected(QString button) {
    if (button == QLatin1String("pickup")) {
        emit Pickup(QString());
    } else if (button == QLatin1String("reject")) {
        emit Dismiss();
    }
    // The shown flag stays until the controller reports the end of the call:
    // after "Ignore" the ring goes on until then.
    if (dialog_ != nullptr) {
        dialog_->close();
    }
}

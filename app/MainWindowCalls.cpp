// Incoming calls and the call prompt: the platform object's dialog answers
// through the window, a station from a link is offered for a call at once.
#include "app/LiveWindow.h"
#include "app/MainWindow.h"
#include "app/asktocall.h"
#include "app/xplatform.h"
#include "controller/CLiveLib.h"

namespace {

const char kTitle[] = "ORVI LIVE FL";

} // namespace

void MainWindow::ConnectPlatform() {
    connections_.Connect(&platform, &xplatform::Dismiss, controller_, &CLiveLib::CallDismiss,
                         "CallDismiss", Qt::AutoConnection);
    // Queued: the call dialog has closed before the microphone goes on.
    connections_.Connect(&platform, &xplatform::Pickup, this, &MainWindow::Pickup, "Pickup",
                         Qt::QueuedConnection);
    controller_->hooks.callStatus = [](int state, const QString &caller, int protocol) {
        platform.CallStatus(state, caller, protocol);
    };
    controller_->hooks.callForward = [](const QString &number) { platform.CallForward(number); };
}

void MainWindow::Pickup(QString name) {
    Q_UNUSED(name)
    setWindowState(windowState() & ~Qt::WindowMinimized);
    activateWindow();
    show();
    if (live_ != nullptr) {
        live_->StartStopMic(true);
    }
}

void MainWindow::AskToCall(QString name) {
    if (askToCall_ == nullptr) {
        askToCall_ = new asktocall(this);
        connections_.Connect(askToCall_, &asktocall::Call, live_, &LiveBase::StartStopMicConnect,
                             "StartStopMicConnect", Qt::AutoConnection);
        connections_.Connect(askToCall_, &asktocall::hideme, this, &MainWindow::HideAskToCall,
                             "HideAskToCall", Qt::AutoConnection);
    }
    askToCall_->setWindowTitle(QLatin1String(kTitle));
    askToCall_->setLabel(tr("Added to station list:\n") + name);
    askToCall_->showNormal();
    askToCall_->activateWindow();
    askToCall_->raise();
}

void MainWindow::HideAskToCall() {
    if (askToCall_ != nullptr) {
        askToCall_->hide();
    }
    ActivateMe();
}

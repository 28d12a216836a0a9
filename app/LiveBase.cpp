/*
 * Connects the controller to the view in both directions. The controller's signals start and stop
 * the two timer threads and update the LED and status text, while the connection timer calls back
 * into the controller. The constructor sets this up through Init, and the destructor takes it down
 * in a fixed order. The station data stored by NewProfile also feeds the decision in
 * testButtonGuard on whether to ask the user.
 */
#include "app/LiveBase.h"

#include "app/MicPopup.h"
#include "app/common/AppGlobals.h"
#include "app/common/DialogRunner.h"
#include "app/common/WindowHelpers.h"
#include "controller/CLiveLib.h"
#include "controller/TimerThread.h"
#include "engine/base/EngineTypes.h"
#include "stations/StationProfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

constexpr int kComrexMode = 3;
constexpr int kClockPeriodMs = 200;

// StartStopTimer's types.
enum TimerRequest { kStartRecordThread = 0, kStopRecordThread, kStartPlayThread, kStopPlayThread };

// A station's texts are zero-terminated within their field.
QString FieldText(const char *field, std::size_t size, bool utf8) {
    // The search for the terminator ends at the field size, so a field filled to its last byte is
    // not read past its end.
    const int length = static_cast<int>(qstrnlen(field, static_cast<uint>(size)));
    return utf8 ? QString::fromUtf8(field, length) : QString::fromLatin1(field, length);
}

// The owner deletes the thread as its child. That happens after the body of the LiveBase
// destructor, which has stopped the thread and waited for it by then.
TimerThread *MakeTimerThread(QObject *owner) {
    auto *thread = new TimerThread(owner);
    thread->lock = std::make_unique<std::recursive_timed_mutex>();
    return thread;
}

} // namespace

LiveBase::LiveBase(QWidget *parent) : QWidget(parent), ownerWidget(parent) {
    micPopup = new MicPopup(this);
    connect(micPopup, &MicPopup::live_mute, this, &LiveBase::on_Mute);
    connect(micPopup, &MicPopup::live_cue, this, &LiveBase::on_Cue);
    mainButtonImage = QStringLiteral("MicButton");
    // Called from a constructor, this runs LiveBase::Init even when a derived view overrides it.
    Init();
}

LiveBase::~LiveBase() {
    CLiveLib *c = controller();
    // Mic and Connect could otherwise emit into a view whose derived part is already destroyed.
    // With the signals blocked no stop request arrives through StartStopTimer either, so the
    // threads are stopped by hand below. The earlier blocking state is put back at the end.
    const bool wasBlocked = c != nullptr && c->blockSignals(true);
    if (c != nullptr) {
        c->Mic(false);
        c->Connect(false);
    }
    connectionTimer->stop();
    for (TimerThread *thread : {recordTimerThread, playTimerThread}) {
        thread->stop();
        thread->wait();
    }
    if (c != nullptr) {
        c->blockSignals(wasBlocked);
    }
}

CLiveLib *LiveBase::controller() const { return ControlLiveLib; }

QVariant LiveBase::Setting(const char *key, const QVariant &byDefault) {
    return inisettings != nullptr ? inisettings->value(QLatin1String(key), byDefault) : byDefault;
}

void LiveBase::Init() {
    liveState = 0;
    playTimerThread = MakeTimerThread(this);
    recordTimerThread = MakeTimerThread(this);
    CLiveLib *c = controller();
    connect(c, &CLiveLib::StartStopTimer, this, &LiveBase::StartStopTimer, Qt::DirectConnection);
    // Queued, so the slot runs later from the event loop and not inside the controller's call.
    // DrawLED and UpdateStatusLabel are pure virtual here and need the finished derived view.
    connect(c, &CLiveLib::DrawLED, this, &LiveBase::DrawLED, Qt::QueuedConnection);
    connect(c, &CLiveLib::UpdateStatusLabel, this, &LiveBase::UpdateStatusLabel,
            Qt::QueuedConnection);
    // Only created here; it does not tick until StartStopLibTimer gets a positive period.
    connectionTimer = new QTimer(this);
    connect(connectionTimer, &QTimer::timeout, this, &LiveBase::clibTimer);
}

void LiveBase::StartStopTimer(int type, int ms) {
    switch (type) {
    case kStartRecordThread:
        recordTimerThread->start(ms);
        break;
    case kStopRecordThread:
        recordTimerThread->stop();
        break;
    case kStartPlayThread:
        playTimerThread->start(ms);
        break;
    case kStopPlayThread:
        playTimerThread->stop();
        break;
    default:
        break;
    }
}

void LiveBase::StartStopLibTimer(int n) {
    if (n <= 0) {
        connectionTimer->stop();
        return;
    }
    controller()->InitTimer(n);
    connectionTimer->start(n);
}

void LiveBase::clibTimer() { controller()->ConnectionTimer(); }

bool LiveBase::testButtonGuard(unsigned code) {
    const CLiveLib *c = controller();
    if (c->callState < CallStreaming) {
        return true;
    }
    // Even in a running stream there is nothing to ask about when microphone, playout, listening
    // and receive-only are all off.
    if (!c->micOn && !c->playing && !c->listening && !c->receiveOnly) {
        return true;
    }
    // Closing asks whatever the buttonGuard option says. Other codes ask only with the option on,
    // and switching the microphone off in Comrex mode goes ahead without a question.
    const bool ask = code == kGuardClose || (buttonGuard && !(code == kGuardMicOff && comrexMode));
    if (!ask) {
        return true;
    }
    QMessageBox box(QMessageBox::Question, tr("Button Guard"),
                    tr("This will stop the Live Stream.\n\nDisconnect ?"),
                    QMessageBox::Yes | QMessageBox::No);
    // Any result other than Yes keeps the stream running.
    return RunMessageBox(&box) == QMessageBox::Yes;
}

bool LiveBase::askClose() { return true; }

void LiveBase::NewProfile(StationProfile *profile, int presence) {
    Q_UNUSED(presence)
    comrexMode = profile->compMode == kComrexMode;
    relayStation = profile->protocol == ProtocolVemla;
    stationName = FieldText(profile->name, sizeof(profile->name), true);
    UpdateStationName(stationName);
    // Overwritten for every profile, so a station without a seed clears the one before it and no
    // PIN check is requested.
    stationSeed = FieldText(profile->secureSeed, sizeof(profile->secureSeed), false);
    if (!stationSeed.isEmpty()) {
        emit CheckStationPinCode(stationName, stationSeed);
    }
}

void LiveBase::retranslate() { micPopup->retranslate(); }

void LiveBase::setShowClock(bool show) {
    if (!show) {
        delete clockTimer_;
        clockTimer_ = nullptr;
        return;
    }
    // A repeated call with true keeps the running timer and just refreshes the display.
    if (clockTimer_ == nullptr) {
        clockTimer_ = new QTimer(this);
        connect(clockTimer_, &QTimer::timeout, this, &LiveBase::showTime);
        clockTimer_->start(kClockPeriodMs);
    }
    // Shows the time at once instead of after the first 200 ms.
    showTime();
}

void LiveBase::AutoSizeFont(QPushButton *button) {
    if (button->text().isEmpty() || button->isHidden()) {
        return;
    }
    // The style sheet from an earlier fit has to go first. Otherwise the text would be measured in
    // the already fitted size, and the button could not return to its normal font.
    if (!button->styleSheet().isEmpty()) {
        button->setStyleSheet(QString());
    }
    // Makes the style apply its font now, before the font is read for measuring.
    button->ensurePolished();
    const QFont font = button->font();
    const int textWidth = QFontMetrics(font).horizontalAdvance(button->text());
    const int fitted = FittedPixelSize(button->width(), textWidth, font.pixelSize());
    // On 0 the button stays in the font it has without a style sheet of its own.
    if (fitted != 0) {
        button->setStyleSheet(
            QStringLiteral("QPushButton{font: normal %1px;}QPushButton:hover{font: normal %1px;}")
                .arg(fitted));
    }
}

void LiveBase::on_micContextMenu(const QPoint &pos) {
    Q_UNUSED(pos)
    CueButtonLongpressed();
}

void LiveBase::CueButtonLongpressed() {
    if (micPopup != nullptr && !micPopup->isVisible()) {
        micPopup->show();
        micPopup->raise();
    }
}

void LiveBase::applicationStateChanged(Qt::ApplicationState state) { Q_UNUSED(state) }

void LiveBase::keyPressEvent(QKeyEvent *event) {
    // Space is consumed here and does not travel on to the parent widget; other keys are ignored
    // so that they do.
    if (event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    event->ignore();
}

void LiveBase::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The rectangle is in the view's own coordinates, so it starts at 0, 0 wherever the view lies
    // in its parent.
    newsize(QRect(0, 0, width(), height()));
    if (micPopup != nullptr && micPopup->isVisible()) {
        micPopup->close();
    }
}

void LiveBase::WaitProcessingEvents(int ms) {
    QElapsedTimer clock;
    clock.start();
    // processEvents returns as soon as no events are pending, so it is called again until the time
    // is up. A slow handler can make the wait longer than ms, and with ms 0 no events are
    // processed.
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms - clock.elapsed());
    }
}

// Blocks the calling thread. ms must not be negative, since the cast would turn it into a huge
// wait.
void LiveBase::PlainWait(int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }

// Recording and file playout have no controls in this view yet: the
// controller's signals about them arrive and change nothing.
void LiveBase::NewPlayName(QString filename) { Q_UNUSED(filename) }
void LiveBase::NewRecordName(QString name) { Q_UNUSED(name) }
void LiveBase::RecordFileIncremented(int i) { Q_UNUSED(i) }
void LiveBase::PlayListFileNrUpdated(int index) { Q_UNUSED(index) }

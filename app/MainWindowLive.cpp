// The live view as the main window's page 0: made once, wired to the
// window, the controller and the arrow-key shortcuts, given its settings.
#include "app/LiveWindow.h"
#include "app/MainWindow.h"
#include "app/MicPopup.h"
#include "app/common/AppGlobals.h"
#include "controller/CLiveLib.h"
#include "settings/Options.h"
#include "settings/chooseaudioio.h"
#include "stations/choosestation.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QMenuBar>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>

// Runs after the chooser, the audio dialog, the options dialog, the controller and the stack have
// been made, since each is wired or read here without a null check. The wiring comes before
// initLiveWindow, so that signals set off by the first settings and the first station already find
// their receivers.
void MainWindow::createLiveWindow() {
    live_ = new LiveWindow(this);
    ConnectionBook &book = connections_;
    book.Connect(qApp, &QGuiApplication::applicationStateChanged, live_,
                 &LiveBase::applicationStateChanged, "applicationStateChanged", Qt::AutoConnection);
    book.Connect(live_, &LiveBase::SetOnThePhone, this, &MainWindow::SetOnThePhone,
                 "SetOnThePhone", Qt::AutoConnection);
    book.Connect(live_, &LiveBase::UpdateLastUsed, chooser_, &choosestation::UpdateLastUsed,
                 "UpdateLastUsed", Qt::AutoConnection);
    book.Connect(live_, &LiveBase::SwitchToABout, this, &MainWindow::ShowAboutWindow,
                 "ShowAboutWindow", Qt::AutoConnection);
    book.Connect(live_, &LiveBase::ChooseStations, this, &MainWindow::ChooseStations,
                 "ChooseStations", Qt::AutoConnection);
    // AddEditor itself returns while the Tools menu is disabled, so this way in obeys the same
    // rule as the menu entry.
    book.Connect(live_, &LiveBase::AudioEditor, this, &MainWindow::AddEditor, "AddEditor",
                 Qt::AutoConnection);
    book.Connect(live_, &LiveBase::ShowFTPUpload, this, &MainWindow::ShowFTP, "ShowFTP",
                 Qt::AutoConnection);
    book.Connect(live_, &LiveBase::ShowAFTUpload, this, &MainWindow::ShowAFT, "ShowAFT",
                 Qt::AutoConnection);
    book.Connect(live_, &LiveBase::ShowDIRAUpload, this, &MainWindow::ShowDIRA, "ShowDIRA",
                 Qt::AutoConnection);
    book.Connect(live_, &LiveBase::ShowFTUpload, this, &MainWindow::ShowFT, "ShowFT",
                 Qt::AutoConnection);
    book.Connect(live_, &LiveBase::ShowSTORYUpload, this, &MainWindow::ShowSTORY, "ShowSTORY",
                 Qt::AutoConnection);
    book.Connect(live_, &LiveBase::ActivateMainWindow, this, &MainWindow::ActivateMainWindow,
                 "ActivateMainWindow", Qt::AutoConnection);
    book.Connect(live_, &LiveBase::SettingsClicked, this, &MainWindow::SettingsClicked,
                 "SettingsClicked", Qt::AutoConnection);
    // The same slot is wired twice. Queued, it runs from the event loop after the emitting code
    // has returned, so the view cannot count on a result straight after the emit.
    book.Connect(live_, &LiveBase::CheckStationPinCode, this, &MainWindow::CheckStationPinCode,
                 "CheckStationPinCode", Qt::QueuedConnection);
    // Direct, the slot has finished when the emit returns, so the view can go on at once with
    // whatever the check changed.
    book.Connect(live_, &LiveBase::CheckStationPinCodeNow, this, &MainWindow::CheckStationPinCode,
                 "CheckStationPinCode", Qt::DirectConnection);
    book.Connect(live_, &LiveBase::ChooseFile, this, &MainWindow::ChooseFile, "ChooseFile",
                 Qt::AutoConnection);
    book.Connect(live_, &LiveBase::EnableMenu, ui->menuFile, &QWidget::setEnabled, "setEnabled",
                 Qt::AutoConnection);
    // AddEditor reads this menu's enabled state to refuse the editor, so the connection does more
    // than grey out entries.
    book.Connect(live_, &LiveBase::EnableMenu, ui->menuTools, &QWidget::setEnabled, "setEnabled",
                 Qt::AutoConnection);
    // With AutoConnection Qt decides at each emit: a direct call when the controller emits in the
    // view's thread, a queued one from any other thread, so the view's widgets are touched only in
    // their own thread.
    book.Connect(controller_, &CLiveLib::PlayListFileNrUpdated, live_,
                 &LiveBase::PlayListFileNrUpdated, "PlayListFileNrUpdated", Qt::AutoConnection);
    // Always queued, even within one thread: the view handles the call's new state after the
    // controller code that emitted it has returned, not in the middle of it.
    book.Connect(controller_, &CLiveLib::UpdateCall, live_, &LiveBase::UpdateCall, "UpdateCall",
                 Qt::QueuedConnection);
    book.Connect(controller_, &CLiveLib::StopPlay, live_, &LiveBase::StopPlay, "StopPlay",
                 Qt::AutoConnection);
    book.Connect(controller_, &CLiveLib::redrawPlay, live_, &LiveBase::redrawPlay, "redrawPlay",
                 Qt::AutoConnection);
    book.Connect(controller_, &CLiveLib::redrawRecord, live_, &LiveBase::redrawRecord,
                 "redrawRecord", Qt::AutoConnection);
    book.Connect(controller_, &CLiveLib::RecordFileIncremented, live_,
                 &LiveBase::RecordFileIncremented, "RecordFileIncremented", Qt::AutoConnection);

    using Step = void (LiveBase::*)();
    // The index ties three arrays together: shortcutkeys[i] triggers steps[i], recorded under
    // stepNames[i]. The order up, down, left, right must stay the same in all of them; index 2,
    // for example, is the left step.
    const Step steps[kLiveShortcutCount] = {&LiveBase::LiveShortcutUp, &LiveBase::LiveShortcutDown,
                                            &LiveBase::LiveShortcutLeft,
                                            &LiveBase::LiveShortcutRight};
    const char *const stepNames[kLiveShortcutCount] = {"LiveShortcutUp", "LiveShortcutDown",
                                                       "LiveShortcutLeft", "LiveShortcutRight"};
    for (int i = 0; i < kLiveShortcutCount; ++i) {
        // The window is the parent and deletes the shortcuts; the array only points to them. By
        // Qt's default a shortcut works while its parent's window is active, whichever child has
        // the focus.
        shortcuts[i] = new QShortcut(QKeySequence(shortcutkeys[i]), this);
        book.Connect(shortcuts[i], &QShortcut::activated, live_, steps[i], stepNames[i],
                     Qt::AutoConnection);
    }
    // Must be in place before initLiveWindow, which has the chooser set its station again for the
    // view's sake.
    book.Connect(chooser_, &choosestation::NewProfile, live_, &LiveBase::NewProfile, "NewProfile",
                 Qt::AutoConnection);
    // Direct: the dialog's test switch reads the view's answer.
    book.Connect(audioDialog_, &chooseaudioio::live_cue, live_, &LiveBase::on_MicAndCue,
                 "on_MicAndCue", Qt::DirectConnection);

    initLiveWindow();

    // The menu bar lies inside the window here: the page keeps the live
    // view's own size below it.
    setFixedSize(live_->width(), live_->height() + menuBar()->sizeHint().height());
    // The stack takes over as the view's parent. Inserting at 0 moves existing pages up by one and
    // leaves the page shown so far current, so the index has to be set as well.
    stack_->insertWidget(0, live_);
    stack_->setCurrentIndex(0);
}

// The settings dialog holds the settings in force; the recording folder
// waits for the recording part of the view.
void MainWindow::GiveLiveViewItsSettings() {
    live_->buttonGuard = options_->m_ButtonGuard;
    live_->setMicSliderLock(options_->m_MicSliderLock);
    live_->micMuteNotCue = options_->m_MicMuteNotCue;
    // The pop-up decides by its own copy whether its first box mutes or switches the cue. Copying
    // it from the view, right after the view's flag is set, keeps the two from disagreeing.
    live_->micPopup->micMuteNotCue = live_->micMuteNotCue;
    live_->setMicFaderAsLevel(options_->m_MicFaderAsLevel);
    live_->setShowClock(options_->m_ShowClock);
}

// Settings go first, so the view already has them when the station arrives.
void MainWindow::initLiveWindow() {
    GiveLiveViewItsSettings();
    // The chooser chose its station before the view existed: again, so the
    // view shows it.
    chooser_->SetProfile(chooser_->currentBook, chooser_->currentEntry);
}

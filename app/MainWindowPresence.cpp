// The user's own presence, as SIP watchers of this station see it: the
// Presence menu's choice, and "on the phone" while the microphone is on.
#include "app/MainWindow.h"
#include "controller/CLiveLib.h"
#include "engine/sip/Presence.h"
#include "ui_MainWindow.h"

void MainWindow::AnnouncePresence(int value) {
    controller_->ownPresence = value;
    // Without an engine the value waits in the controller for the next one.
    if (controller_->engine != nullptr) {
        controller_->engine->setPresence(static_cast<PresenceStatus>(value));
    }
}

void MainWindow::CheckPresenceEntry(QAction *entry, int value) {
    for (QAction *each : {ui->actionAvailable, ui->actionBusy, ui->actionAway,
                          ui->actionOn_the_phone, ui->actionOffline}) {
        each->setChecked(each == entry);
    }
    AnnouncePresence(value);
}

void MainWindow::on_actionAvailable_triggered() {
    CheckPresenceEntry(ui->actionAvailable, PresenceAvailable);
}

void MainWindow::on_actionBusy_triggered() { CheckPresenceEntry(ui->actionBusy, PresenceBusy); }

void MainWindow::on_actionAway_triggered() { CheckPresenceEntry(ui->actionAway, PresenceAway); }

void MainWindow::on_actionOn_the_phone_triggered() {
    CheckPresenceEntry(ui->actionOn_the_phone, PresenceOnThePhone);
}

void MainWindow::on_actionOffline_triggered() {
    CheckPresenceEntry(ui->actionOffline, PresenceOffline);
}

void MainWindow::SetOnThePhone(bool on) {
    ui->menuPresence->setEnabled(!on);
    if (on) {
        AnnouncePresence(PresenceOnThePhone);
        return;
    }
    // The entry chosen before the call; with none chosen nothing is said.
    const std::pair<QAction *, int> entries[] = {{ui->actionAvailable, PresenceAvailable},
                                                 {ui->actionAway, PresenceAway},
                                                 {ui->actionBusy, PresenceBusy},
                                                 {ui->actionOffline, PresenceOffline},
                                                 {ui->actionOn_the_phone, PresenceOnThePhone}};
    for (const auto &[entry, value] : entries) {
        if (entry->isChecked()) {
            AnnouncePresence(value);
            return;
        }
    }
}

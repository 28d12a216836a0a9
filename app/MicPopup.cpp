/*
 * Shows the controller's mute or cue state each time the pop-up opens and turns clicks into
 * signals or a new cue level. One flag, micMuteNotCue, picks both what the first box displays and
 * which signal it emits. Signals are blocked while boxes are filled in, so only later changes act.
 * The controller must exist before the pop-up is shown.
 */
#include "app/MicPopup.h"

#include "app/CueLevels.h"
#include "app/common/AppGlobals.h"
#include "controller/CLiveLib.h"
#include "ui_MicPopup.h"

#include <QSettings>
#include <QSignalBlocker>

namespace {

const char kFixedCueKey[] = "Buttons/FixedCue";

} // namespace

MicPopup::MicPopup(QWidget *parent) : QDialog(parent), ui(new Ui::MicPopup) {
    ui->setupUi(this);
    setWindowFlags(Qt::Popup);
    setModal(false);
    micMuteNotCue = false;
    const bool fixed =
        inisettings != nullptr && inisettings->value(QLatin1String(kFixedCueKey), false).toBool();
    // Only shows the stored choice; nothing is to be stored or applied.
    const QSignalBlocker quiet(ui->FixedCue);
    ui->FixedCue->setChecked(fixed);
}

MicPopup::~MicPopup() { delete ui; }

void MicPopup::retranslate() { ui->retranslateUi(this); }

void MicPopup::keyReleaseEvent(QKeyEvent *event) { Q_UNUSED(event) }

void MicPopup::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    const CLiveLib *c = ControlLiveLib;
    {
        // Shows the controller's state; toggling here would act on it.
        const QSignalBlocker quiet(ui->MicMute);
        if (micMuteNotCue) {
            ui->MicMute->setText(tr("CUE"));
            ui->MicMute->setChecked(CueIsOn(c->cueLevel));
        } else {
            ui->MicMute->setText(tr("MUTE"));
            ui->MicMute->setChecked(c->micMuted);
        }
    }
    QWidget *owner = parentWidget();
    const QPoint corner = owner->mapToGlobal(owner->geometry().bottomRight());
    move(corner.x() - width(), corner.y() - height());
}

void MicPopup::on_MicMute_toggled(bool checked) {
    if (micMuteNotCue) {
        emit live_cue(checked);
    } else {
        emit live_mute(checked);
    }
}

// The choice is stored in any case, but the level changes only while the cue is on; otherwise
// ticking the box would switch the cue monitor on.
void MicPopup::on_FixedCue_toggled(bool checked) {
    if (inisettings != nullptr) {
        inisettings->setValue(QLatin1String(kFixedCueKey), checked);
    }
    CLiveLib *c = ControlLiveLib;
    if (!CueIsOn(c->cueLevel)) {
        return;
    }
    // The controller keeps the level even when there is no engine to pass it to.
    c->cueLevel = checked ? kFixedCueDb : kCueAtReturnLevelsDb;
    if (c->engine != nullptr) {
        c->engine->SetCUELevel(c->cueLevel);
    }
}

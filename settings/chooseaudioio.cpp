#include "settings/chooseaudioio.h"

#include "app/common/AppGlobals.h"
#include "app/common/DialogRunner.h"
#include "app/common/WindowHelpers.h"
#include "controller/AudioDeviceNotifications.h"
#include "controller/CLiveLib.h"
#include "platform/audio/AudioDevice.h"
#include "settings/AudioDevicePresence.h"
#include "settings/CompanionProgram.h"
#include "ui_chooseaudioio.h"

#include <QCoreApplication>

#include <QMessageBox>
#include <QPixmap>
#include <QSettings>
#include <QStandardPaths>

#include <cstdlib>

namespace {

const char kGeometryKey[] = "Geometry/ChooseAudioIO";
const char kPeltoProgram[] = "Pelto Control.app";
const char kSarnProgram[] = "Sarn-D Control.app";
const char kProgramArgument[] = "orvi";
constexpr int kMarkSizePx = 24; // the rows' marks, so every name starts at one column

// The user's own applications folder, where the companion programs install.
QString CompanionProgramPath(const char *program) {
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
           QLatin1Char('/') + QLatin1String(program);
}

} // namespace

chooseaudioio::chooseaudioio(QWidget *parent) : QDialog(parent) {
    selectedMark_ = QIcon(QStringLiteral(":/Selected"));
    QPixmap blank(kMarkSizePx, kMarkSizePx);
    blank.fill(Qt::transparent);
    blankMark_ = QIcon(blank);

    notifications_ = new AudioDeviceNotifications();
    connect(notifications_, &AudioDeviceNotifications::DeviceChanged, this,
            &chooseaudioio::DeviceChanged);

    choice_ = LoadAudioChoice(*inisettings);
    ApplyToController();
}

chooseaudioio::~chooseaudioio() {
    delete notifications_;
    delete ui;
}

void chooseaudioio::ApplyToController() {
    ControlLiveLib->NewAudioIO(choice_.driver, choice_.input, choice_.output, choice_.monoInput,
                               choice_.monoOutput, choice_.latency);
}

void chooseaudioio::setVisible(bool visible) {
    // Built before the first show, so its widgets show with the dialog.
    if (visible && !formBuilt_) {
        BuildForm();
    }
    QDialog::setVisible(visible);
}

void chooseaudioio::BuildForm() {
    ui = new Ui::chooseaudioio;
    ui->setupUi(this);
    formBuilt_ = true;
    ui->label_input_fs->hide();
    ui->label_output_fs->hide();
    ui->frameWasapiLatency->hide();
    ui->asioframe->hide();
    (choice_.latency > 0 ? ui->radioButtonCustom : ui->radioButtonDefault)->setChecked(true);
    ui->valueLatency->setText(QString::number(std::abs(choice_.latency)));
    for (QRadioButton *button : {ui->radioButtonDefault, ui->radioButtonCustom, ui->mono, ui->left,
                                 ui->right, ui->mix, ui->left_out, ui->right_out, ui->both_out}) {
        connect(button, &QAbstractButton::clicked, this, &chooseaudioio::on_RadioButtonToggled);
    }
}

void chooseaudioio::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    ShowSteps();
}

void chooseaudioio::ShowSteps() {
    snapshot_ = choice_;
    // Read once the window exists, so its frame is known where it can be.
    if (windowRect_.isNull()) {
        windowRect_ = inisettings->value(QLatin1String(kGeometryKey), frameGeometry()).toRect();
    }
    AdjustWindowPosition(this, &windowRect_);
    ui->asio->clear();
    // Set from code, the selectors do not run their slots.
    ui->UseInputsModes->setCurrentIndex(choice_.inputMode);
    ui->UseOutputsModes->setCurrentIndex(choice_.outputMode);
    updatedevices(QStringLiteral("Off"));
    QRadioButton *const monoInputs[] = {ui->mono, ui->left, ui->right, ui->mix};
    if (choice_.monoInput >= 0 && choice_.monoInput < 4) {
        monoInputs[choice_.monoInput]->setChecked(true);
    }
    QRadioButton *const monoOutputs[] = {ui->both_out, ui->left_out, ui->right_out};
    if (choice_.monoOutput >= 0 && choice_.monoOutput < 3) {
        monoOutputs[choice_.monoOutput]->setChecked(true);
    }
}

void chooseaudioio::hideEvent(QHideEvent *event) {
    QDialog::hideEvent(event);
    windowRect_ = frameGeometry();
    inisettings->setValue(QLatin1String(kGeometryKey), windowRect_);
    ui->checkCue->setChecked(false);
}

void chooseaudioio::retranslate() {
    if (!formBuilt_) {
        return;
    }
    ui->retranslateUi(this);
    if (isVisible()) {
        ShowSteps();
    }
}

QString chooseaudioio::DriverData() const { return ui->asio->currentData().toString(); }

void chooseaudioio::on_OK_clicked() {
    SetAudioIO();
    hide();
}

void chooseaudioio::on_Cancel_clicked() {
    choice_ = snapshot_;
    SaveToIniSettings();
    ApplyToController();
    hide();
}

void chooseaudioio::on_asio_currentIndexChanged(QString text) {
    if (!text.isEmpty()) {
        updatedevices(DriverData());
    }
}

void chooseaudioio::on_UseInputsModes_activated(int) {
    updatedevices(DriverData());
    testAll();
}

void chooseaudioio::on_UseOutputsModes_activated(int) {
    updatedevices(DriverData());
    testAll();
}

void chooseaudioio::SaveToIniSettings() { SaveAudioChoice(inisettings, choice_); }

void chooseaudioio::SetAudioIO() {
    choice_.driver = DriverData();
    TakeChoice(ui->AudioInput, ui->AudioInput_R, inputEntries_, &choice_.input);
    TakeChoice(ui->AudioOutput, ui->AudioOutput_R, outputEntries_, &choice_.output);
    choice_.monoInput = ui->mono->isChecked()    ? 0
                        : ui->left->isChecked()  ? 1
                        : ui->right->isChecked() ? 2
                                                 : 3;
    choice_.monoOutput = ui->both_out->isChecked() ? 0 : ui->left_out->isChecked() ? 1 : 2;
    const int latencyMs = ui->valueLatency->text().toInt();
    choice_.latency = ui->radioButtonDefault->isChecked() ? -latencyMs : latencyMs;
    choice_.inputMode = ui->UseInputsModes->currentIndex();
    choice_.outputMode = ui->UseOutputsModes->currentIndex();
    SaveToIniSettings();
    ApplyToController();
}

void chooseaudioio::TakeChoice(QTreeWidget *left, QTreeWidget *right,
                               const QList<OrviAudioDevice> &entries, OrviAudioDevice *record) {
    for (int i = 0; i < left->topLevelItemCount(); ++i) {
        if (left->topLevelItem(i)->text(0) == record->name) {
            left->topLevelItem(i)->setIcon(0, blankMark_);
            break;
        }
    }
    const OrviAudioDevice *entry = CurrentEntry(left, entries);
    if (entry == nullptr) {
        return;
    }
    left->currentItem()->setIcon(0, selectedMark_);
    *record = *entry;
    if (const OrviAudioDevice *second = CurrentEntry(right, entries)) {
        if (!second->channels.isEmpty()) {
            record->channels.append(second->channels[0]);
        }
        right->currentItem()->setIcon(0, selectedMark_);
    }
}

void chooseaudioio::on_checkCue_toggled(bool on) {
    if (!on) {
        emit live_cue(false);
        return;
    }
    SetAudioIO();
    if (!emit live_cue(true)) {
        // Refused: off again without asking the live view a second time.
        const QSignalBlocker quiet(ui->checkCue);
        ui->checkCue->setChecked(false);
    }
}

void chooseaudioio::testOnMonitor() {
    if (ui->checkCue->isChecked()) {
        if (!ui->OK->isEnabled()) {
            ui->checkCue->setChecked(false);
        } else {
            emit live_cue(false);
            SetAudioIO();
            if (!emit live_cue(true)) {
                const QSignalBlocker quiet(ui->checkCue);
                ui->checkCue->setChecked(false);
            }
        }
    }
    ui->checkCue->setEnabled(ui->OK->isEnabled());
}

void chooseaudioio::on_valueLatency_editingFinished() { testOnMonitor(); }

void chooseaudioio::on_RadioButtonToggled(bool checked) {
    if (checked) {
        testOnMonitor();
    }
}

void chooseaudioio::on_pushButtonPELTO_clicked() {
    StartCompanionProgram(this, CompanionProgramPath(kPeltoProgram),
                          {QLatin1String(kProgramArgument)},
                          QStringLiteral(ORVI_PELTO_WEB_ADDRESS));
}

void chooseaudioio::on_pushButtonSARND_clicked() {
    StartCompanionProgram(this, CompanionProgramPath(kSarnProgram),
                          {QLatin1String(kProgramArgument)},
                          QStringLiteral(ORVI_SARND_WEB_ADDRESS));
}

void chooseaudioio::DeviceChanged(wchar_t *, QString, uint) {
    if (isVisible()) {
        updatedevices(DriverData());
        testAll();
        return;
    }
    QueuePresenceCheck();
}

// A burst of changes gives one check, run once the burst has been taken in;
// changes while the warning is open give one more check after it closes,
// never a second box on top of the first.
void chooseaudioio::QueuePresenceCheck() {
    if (presenceBoxOpen_) {
        changedWhileBoxOpen_ = true;
        return;
    }
    if (presenceCheckQueued_) {
        return;
    }
    presenceCheckQueued_ = true;
    QMetaObject::invokeMethod(this, &chooseaudioio::CheckPresence, Qt::QueuedConnection);
}

void chooseaudioio::CheckPresence() {
    presenceCheckQueued_ = false;
    if (isVisible()) {
        return; // the shown dialog lists what is there
    }
    const QString message =
        MissingDevicesMessage(choice_.input, choice_.output, orviaudio::ProcessAudioBackend());
    if (message.isEmpty()) {
        return;
    }
    QMessageBox box(QMessageBox::Critical, QCoreApplication::translate("chooseaudioio", "Error"),
                    message, QMessageBox::NoButton, parentWidget());
    presenceBoxOpen_ = true;
    RunMessageBox(&box);
    presenceBoxOpen_ = false;
    if (changedWhileBoxOpen_) {
        changedWhileBoxOpen_ = false;
        QueuePresenceCheck();
    }
}

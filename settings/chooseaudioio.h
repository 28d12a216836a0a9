// The audio device dialog: the user chooses the input and output devices
// and the channels used on each side (a stereo pair, two channels picked
// separately, or one), which input channel feeds a mono stream and which
// output channels carry sound, and tries the choice out with the cue test.
//
// The choice lives in memory, in the settings group "Audio" and in the
// engine controller (ControlLiveLib), which gets it at construction, on OK,
// on Cancel (the choice from before the dialog was shown) and at every cue
// test. While the dialog is closed it warns when a chosen device goes.
//
// Threads: everything runs on the GUI thread. Device-list changes are
// reported on the audio layer's notification thread and reach DeviceChanged
// queued.
#pragma once

#include "settings/AudioChoice.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QRect>
#include <QString>

class AudioDeviceNotifications;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class chooseaudioio;
}

class chooseaudioio : public QDialog {
    Q_OBJECT

  public:
    // Restores the stored choice and hands it to the controller; the form
    // is built at the first show. inisettings and ControlLiveLib must be set
    // and outlive the dialog.
    explicit chooseaudioio(QWidget *parent = nullptr);
    ~chooseaudioio() override;

    // After a language change: the form's texts, and the show steps again
    // while the dialog is shown.
    void retranslate();

    // The choice in memory.
    const AudioChoice &choice() const { return choice_; }

    // The form's parts, run from the slots.
    void testAll();
    void CheckPELTO();
    void testOk();
    void testOnMonitor();
    void ShowSelectionInfo();
    void SetAudioIO();
    void SaveToIniSettings();

    // A radio button was clicked: a checked one re-applies a running cue
    // test. Connected at the first show (not a slot: no object of that name).
    void on_RadioButtonToggled(bool checked);

    void setVisible(bool visible) override;

  signals:
    // Asks the live view to switch cue monitoring on or off; the answer:
    // monitoring is on after the call (false without a receiver).
    bool live_cue(bool on);

  public slots:
    void on_OK_clicked();
    void on_Cancel_clicked();
    void on_asio_currentIndexChanged(QString text);
    // Lists the devices of both directions anew.
    void updatedevices(QString interfaceName);
    void on_AudioInput_currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void on_AudioOutput_currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void on_AudioInput_R_currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void on_AudioOutput_R_currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void on_UseInputsModes_activated(int index);
    void on_UseOutputsModes_activated(int index);
    void on_checkCue_toggled(bool on);
    void on_valueLatency_editingFinished();
    void on_pushButtonPELTO_clicked();
    void on_pushButtonSARND_clicked();
    // The system's device list changed; the arguments carry nothing.
    void DeviceChanged(wchar_t *device, QString name, uint state);

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void BuildForm();
    void ShowSteps();
    QString DriverData() const;
    // Header labels; the right-hand list shows in Dual Mode only.
    void SetHeaders(QTreeWidget *left, QTreeWidget *right, int mode, const QString &leftTitle,
                    const QString &rightTitle, const QString &title);
    // Fills one pair of lists from entries and makes the record's rows current.
    void FillLists(const QList<OrviAudioDevice> &entries, const OrviAudioDevice &record,
                   QTreeWidget *left, QTreeWidget *right);
    // Offers in the right-hand list only the other entries of devices named
    // like the left-hand row's, so both channels come from one device.
    void RestrictRightList(QTreeWidget *left, QTreeWidget *right,
                           const QList<OrviAudioDevice> &entries);
    // The entry behind a list's current row, or null.
    const OrviAudioDevice *CurrentEntry(const QTreeWidget *list,
                                        const QList<OrviAudioDevice> &entries) const;
    bool ChosenPair(const QTreeWidget *left, const QTreeWidget *right,
                    const QList<OrviAudioDevice> &entries, QString *leftName,
                    QString *rightName) const;
    // Marks the current rows and takes their entries into the record.
    void TakeChoice(QTreeWidget *left, QTreeWidget *right, const QList<OrviAudioDevice> &entries,
                    OrviAudioDevice *record);
    // While closed: one check per burst of changes, one box at a time.
    void QueuePresenceCheck();
    void CheckPresence();
    void ApplyToController();

    Ui::chooseaudioio *ui = nullptr;
    AudioChoice choice_;
    AudioChoice snapshot_;
    QList<OrviAudioDevice> inputEntries_;
    QList<OrviAudioDevice> outputEntries_;
    QRect windowRect_;
    bool formBuilt_ = false;
    AudioDeviceNotifications *notifications_ = nullptr;
    QIcon selectedMark_;
    QIcon blankMark_;
    bool presenceCheckQueued_ = false;
    bool presenceBoxOpen_ = false;
    bool changedWhileBoxOpen_ = false;
};

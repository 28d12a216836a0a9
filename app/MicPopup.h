// The microphone pop-up of the live view: two check boxes, the first mutes
// the microphone (or, with the cue button set to mute, switches the cue
// monitor), the second chooses a fixed output level for the cue monitor.
// It closes when the user clicks outside it. GUI thread only.
#pragma once

#include <QDialog>

namespace Ui {
class MicPopup;
}

class MicPopup : public QDialog {
    Q_OBJECT

  public:
    explicit MicPopup(QWidget *parent);
    ~MicPopup() override;

    // Set together with the live view's flag of the same name: the first
    // box then switches the cue monitor instead of muting.
    bool micMuteNotCue = false;

    void retranslate();

  signals:
    void live_cue(bool cue);
    void live_mute(bool mute);

  public slots:
    void on_MicMute_toggled(bool checked);
    void on_FixedCue_toggled(bool checked);

  protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

  private:
    Ui::MicPopup *ui;
};

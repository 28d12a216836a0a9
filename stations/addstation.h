// The station editor: the dialog in which the user makes a new station ("Add
// a station") or changes one ("Edit station").
//
// It works on its own copy `profile` of a station. The main window shows it
// and then loads the copy with ActionIsAdd or ActionIsEdit; the dialog shows
// only the fields the chosen protocol uses, its list slots write each choice
// of protocol, codec, rates, frames and video into the copy at once, and OK
// copies the text fields into it and hands the finished station on with
// AddLocalStation.
//
// The slots are connected by object name before the lists are filled, and
// widgets are set from code without blocking their signals: setting a widget
// runs its slot just as a user's choice does. Only `fillingRates` holds back
// the sample-rate slot while that list is rebuilt.
//
// GUI thread only.
#pragma once

#include "stations/StationProfile.h"

#include <QDialog>
#include <QList>
#include <QRect>
#include <QString>

struct EncoderCapabilities;
class QComboBox;

// The leading decimal number of a list or field text ("44100", "1 Rb=..."),
// 0 when it has none.
int ListNumber(const QString &text);

namespace Ui {
class addstation;
}

class addstation : public QDialog {
    Q_OBJECT

  public:
    explicit addstation(QWidget *parent = nullptr);
    ~addstation() override;

    // A new station made from a template (the chooser's current station).
    void ActionIsAdd(StationProfile *station);
    // Entry `entry` of phone book `phonebook` is edited.
    void ActionIsEdit(StationProfile *station, int phonebook, int entry);

    // Puts `profile` into the widgets; with `reload` false only the frames,
    // the protocol's fields and the video lists are rebuilt.
    void update(bool reload);
    // Shows the fields `profile.protocol` uses and fixes the codec where the
    // protocol demands one.
    void EnableDisableProtocolFields();

    // The codec, rate, frames and video lists (AddStationLists.cpp).
    void ResetSamplerates();
    void ResetBitrates();
    void checkFollow(const EncoderCapabilities *entry);
    void updateframes();
    void ResetVideoResolutions();
    void ResetVideoBitrates();
    void ResetFullFrameInterval();
    void ResetVideoFramerates();

    StationProfile profile; // the working copy; OK emits a copy of it
    int editMode = 0;       // 0 adding, 1 editing
    int editEntry = -1;
    int editPhonebook = -1;
    bool fillingRates = false;
    QRect geometry;
    bool defaultUser = false;

  signals:
    // The finished station, its phone book and its entry (-1: a new station).
    void AddLocalStation(StationProfile np, int phonebook, int entry);
    void hideme();

  protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private slots:
    void on_Protocol_currentIndexChanged(QString text);
    void on_Format_currentIndexChanged(QString text);
    void on_Stereo_stateChanged(int state);
    void on_OK_clicked();
    void on_Cancel_clicked();
    void on_Name_textChanged(QString text);
    void on_Server_textChanged(QString text);
    void on_Bitrate_currentIndexChanged(QString text);
    void on_Samplerate_currentIndexChanged(QString text);
    void on_UseDefaultUser_stateChanged(int state);
    void on_AnswerFormat_activated(QString text);
    void on_frames_currentIndexChanged(int index);
    void on_checkVideoOn_stateChanged(int state);

  private:
    // The capability entry of an encoder type; none outside 0..27.
    static const EncoderCapabilities *EntryOf(int encoder);
    // The eight widgets of the video rows; the seven of the codec row.
    QList<QWidget *> VideoWidgets() const;
    QList<QWidget *> CodecRowWidgets() const;
    void FillProtocols();
    void FillFormats();
    void EnableOk();
    void CopyFormIntoProfile();

    Ui::addstation *ui;
};

// What the audio device dialog's tests share: a private settings store (the
// settings tests' own), the real controller without an engine, scripted virtual devices as the
// process's audio layer, a live view stand-in that answers the cue test, and
// message boxes recorded instead of shown.
#pragma once

#include "controller/CLiveLib.h"
#include "platform/audio/VirtualAudioBackend.h"
#include "settings/chooseaudioio.h"
#include "tests/app/AppTestSupport.h"
#include "tests/settings/SettingsStoreFixture.h"

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTreeWidget>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Answers the dialog's cue requests as the live view would.
class CueReceiver : public QObject {
    Q_OBJECT

  public slots:
    bool on_MicAndCue(bool on) {
        calls.push_back(on);
        return on ? answer : false;
    }

  public:
    bool answer = true;
    std::vector<bool> calls;
};

// A message box as the dialog ran it.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class AudioDialogTest : public settingstest::SettingsStoreTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A device of the virtual layer; channel counts of one buffer each.
    void AddDevice(const std::string &name, int inputChannels, int outputChannels);
    void Store(const QString &key, const QVariant &value);

    // A new dialog over what is stored now, its cue wired to the receiver.
    chooseaudioio &MakeDialog();
    // The dialog shown (offscreen).
    chooseaudioio &ShowDialog();

    QTreeWidget *List(const char *name) const;
    // The row of the given entry's position in that list, or null.
    static QTreeWidgetItem *RowOfEntry(QTreeWidget *list, int entry);
    // The row of the device's entry whose first channel has that number.
    QTreeWidgetItem *RowOfChannel(QTreeWidget *list, int direction, const QString &device,
                                  int channel) const;
    // Chooses the row as a user's click does.
    static void Choose(QTreeWidget *list, QTreeWidgetItem *row);
    // Changes a mode selector as the user does.
    void ChooseMode(const char *selector, int mode);
    bool Marked(const QTreeWidgetItem *row) const;
    // Delivers queued device changes and the checks they queue.
    static void Settle();

    std::shared_ptr<orviaudio::VirtualAudioBackend> backend;
    std::unique_ptr<CLiveLib> controller;
    CueReceiver cue;
    std::vector<ShownBox> boxes;
    int boxesOpen = 0;
    int mostBoxesOpen = 0;
    std::function<void()> whileBoxOpen; // runs inside the box, as its event loop would
    std::unique_ptr<chooseaudioio> dialog;
};

// The few services that depend on the desktop: the data folder, the
// incoming-call dialog with its ring, and the call-forward and share hooks,
// which do nothing here. One instance, the global `platform`, for the
// program's life. The controller reports an incoming call's state to
// CallStatus; the user's choice leaves as Pickup (the main window answers by
// switching the microphone on) or Dismiss (the controller declines).
//
// The call dialog and the ring sound are widgets and multimedia objects: they
// must go while the application object exists, so the main window releases
// them when it goes (ReleaseWindows), not this static object at exit.
//
// Threads: GUI thread only.
#pragma once

#include "app/RingSound.h"
#include "app/common/ConnectionBook.h"

#include <QObject>
#include <QString>

#include <memory>

class callwarning;

class xplatform : public QObject {
    Q_OBJECT

  public:
    xplatform();
    ~xplatform() override;

    QString GetSDCardPath();
    // state 1: a call comes in; 2: it still rings (each connection tick);
    // 0 and any other: it was answered, rejected or is gone.
    void CallStatus(int state, QString caller, int protocol);
    void CallForward(QString number);
    void share(QString file, QString text);

    // Deletes the call dialog and the ring sound; the next call makes them
    // again. The main window calls it when it goes.
    void ReleaseWindows();

    // Replaces the maker of the ring sound (tests); the next call uses it.
    void SetRingSoundMaker(RingSoundMaker maker);

    callwarning *callDialog() const { return dialog_; }
    bool dialogShown() const { return shown_; }
    ConnectionBook &connections() { return connections_; }

  signals:
    void Dismiss();
    void Pickup(QString name);

  public slots:
    void notificationselected(QString button);

  private:
    bool RingExists() const;
    void StartRing();
    void ShowDialog(const QString &caller, int protocol);

    callwarning *dialog_ = nullptr;
    bool shown_ = false;
    int ringCount_ = 0;
    std::unique_ptr<RingSound> ring_;
    RingSoundMaker makeRing_;
    ConnectionBook connections_;
};

extern xplatform platform;

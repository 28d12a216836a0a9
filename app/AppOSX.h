// The application object: turns the platform's file-open event (a station
// link the user opened) into a station URI for the main window. Main thread.
#pragma once

#include <QApplication>
#include <QString>

class AppOSX : public QApplication {
    Q_OBJECT

  public:
    AppOSX(int &argc, char **argv);

  signals:
    void newURL(QString url);

  protected:
    bool event(QEvent *event) override;
};

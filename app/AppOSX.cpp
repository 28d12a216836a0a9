/*
 * Passes the URL of a file-open event on as text and consumes it; other events reach QApplication.
 */
#include "app/AppOSX.h"

#include <QFileOpenEvent>

AppOSX::AppOSX(int &argc, char **argv) : QApplication(argc, argv) {}

bool AppOSX::event(QEvent *event) {
    if (event->type() == QEvent::FileOpen) {
        emit newURL(static_cast<QFileOpenEvent *>(event)->url().toString());
        return true;
    }
    return QApplication::event(event);
}

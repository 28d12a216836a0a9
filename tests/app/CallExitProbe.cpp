// A test tool: the program itself, which shows an incoming call (dialog and
// ring) as soon as its window is up, lets the controller end it with state
// 0, and quits. Its exit status tells whether the call dialog and the ring
// went while the application object still existed.
#include "app/AppStart.h"
#include "app/xplatform.h"
#include "tests/app/OffscreenLeakSuppressions.h"

#include <QApplication>
#include <QTimer>

namespace {

void CallThenQuit() {
    QTimer::singleShot(0, qApp, [] {
        platform.CallStatus(1, QStringLiteral("Alice"), 34);
        QTimer::singleShot(200, qApp, [] {
            platform.CallStatus(0, QStringLiteral("Alice"), 34);
            QCoreApplication::quit();
        });
    });
}
Q_COREAPP_STARTUP_FUNCTION(CallThenQuit)

} // namespace

int main(int argc, char **argv) { return RunApplication(argc, argv); }

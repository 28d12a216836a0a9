// A test tool: the program itself, which in its first life restores the
// archive named by ORVI_PROBE_ARCHIVE as soon as its window is up, as if the
// user had chosen it and said yes. The file ORVI_PROBE_ONCE marks the first
// life; it is removed then. Every life appends a line to ORVI_PROBE_LOG: its
// process id and its arguments, separated by tabs.
#include "app/AppStart.h"
#include "app/MainWindow.h"
#include "app/common/DialogRunner.h"
#include "tests/app/OffscreenLeakSuppressions.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <fstream>
#include <unistd.h>

namespace {

void RestoreInTheFirstLife() {
    if (!QFile::remove(qEnvironmentVariable("ORVI_PROBE_ONCE"))) {
        return;
    }
    QTimer::singleShot(0, qApp, [] {
        SetMessageBoxRunner([](QMessageBox *box) {
            return box->icon() == QMessageBox::Question ? QMessageBox::Yes : QMessageBox::Ok;
        });
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<MainWindow *>(widget)) {
                window->doRestoreData(qEnvironmentVariable("ORVI_PROBE_ARCHIVE"));
            }
        }
    });
}
Q_COREAPP_STARTUP_FUNCTION(RestoreInTheFirstLife)

} // namespace

int main(int argc, char **argv) {
    {
        std::ofstream log(qgetenv("ORVI_PROBE_LOG").toStdString(), std::ios::app);
        log << ::getpid();
        for (int i = 0; i < argc; ++i) {
            log << '\t' << argv[i];
        }
        log << '\n';
    }
    return RunApplication(argc, argv);
}

#include "app/AppStart.h"

#include "app/AppOSX.h"
#include "app/AppStyleSheet.h"
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "codecs/bindings/ReceiverCodecBindings.h"
#include "codecs/bindings/SenderCodecBindings.h"
#include "editor/files/publish.h"
#include "resources/Resources.h"

#include <QProcess>
#include <QSharedMemory>
#include <QTimer>

#include <memory>

namespace {

// The marker's content is never read; only its existence counts.
constexpr int kMarkerBytes = 1;

} // namespace

void PrepareApplication(QApplication *app) {
    QCoreApplication::setOrganizationName(QStringLiteral("Brantwell"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("brantwell.com"));
    QCoreApplication::setApplicationName(QStringLiteral("qxnav"));
    app->setStyleSheet(AppStyleSheet(ButtonFontPx(app->devicePixelRatio())));
}

void ConnectApplication(AppOSX *app, MainWindow *window) {
    window->connections().Connect(app, &AppOSX::newURL, window, &MainWindow::newURL, "newURL",
                                  Qt::AutoConnection);
}

bool StartAgain() {
    // The first argument is the program path, which is not an argument of
    // the new start.
    return QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                   QCoreApplication::arguments().mid(1));
}

int RunApplication(int argc, char **argv) {
    commandline = PackCommandLine(argc, argv);

    QSharedMemory smem(InstanceMarkerKey());
    if (smem.attach()) {
        if (HandOverCommandLine(HandOverServerName(), commandline) != HandOver::NoInstance) {
            return 0;
        }
        // Nobody listened for the whole connect time: the instance that made
        // the marker ended abnormally. This start takes its place and keeps
        // the marker it attached to.
    } else {
        smem.create(kMarkerBytes);
    }

    AppOSX app(argc, argv);
    PrepareApplication(&app);
    InitOrviResources();
    RegisterSenderCodecs();
    RegisterReceiverCodecs();
    RegisterPlayoutRenderer();

    int result = 0;
    bool restart = false;
    {
        auto window = std::make_unique<MainWindow>(nullptr);
        ConnectApplication(&app, window.get());
        window->show();
        if (argc > 1) {
            // A link opened while no instance ran arrives as this start's own
            // first argument.
            const QString url = QString::fromLatin1(argv[1]);
            QTimer::singleShot(0, &app, [&app, url] { emit app.newURL(url); });
        }
        result = app.exec();
        restart = window->restartRequested();
    }
    // Only now, with the window and its local server gone: the new start
    // finds nobody listening and becomes the running instance.
    if (restart && !StartAgain()) {
        qWarning("Cannot start %s again after the restore",
                 qPrintable(QCoreApplication::applicationFilePath()));
    }
    return result;
}

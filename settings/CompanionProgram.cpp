/*
 * Launches a program without blocking and opens a web address if it does not come up. The started
 * signal stops a deadline timer, while the timer's timeout and a FailedToStart error both lead to
 * one shared fallback that acts at most once.
 */
#include "settings/CompanionProgram.h"

#include "engine/base/Trace.h"

#include <QDesktopServices>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <memory>

QProcess *StartCompanionProgram(QObject *owner, const QString &program,
                                const QStringList &arguments, const QString &webAddress,
                                int startTimeoutMs) {
    auto *process = new QProcess(owner);
    auto *deadline = new QTimer(process);
    deadline->setSingleShot(true);
    // A start that fails after its deadline passed must not open the site twice.
    auto fellBack = std::make_shared<bool>(false);
    // Each connection below keeps its own copy of this closure, so the flag sits behind a shared
    // pointer: a run through one copy is seen by the other.
    auto fallBack = [program, webAddress, fellBack] {
        if (*fellBack) {
            return;
        }
        *fellBack = true;
        TraceL(1, "Control program %s did not start%s", program.toUtf8().constData(),
               webAddress.isEmpty() ? "" : ", opening its maker's web site");
        if (!webAddress.isEmpty()) {
            QDesktopServices::openUrl(QUrl(webAddress));
        }
    };
    QObject::connect(process, &QProcess::started, deadline, &QTimer::stop);
    QObject::connect(deadline, &QTimer::timeout, process, [process, fallBack] {
        if (process->state() != QProcess::Running) {
            fallBack();
        }
    });
    // QProcess also reports crashes and read or write errors here, which must not open the site.
    // After FailedToStart no finished signal follows, so the process is deleted here.
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, deadline, fallBack](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) {
                             deadline->stop();
                             fallBack();
                             process->deleteLater();
                         }
                     });
    QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                     process, &QObject::deleteLater);
    // Armed before start(), which can report a failure before it returns: the error handler's
    // stop() must find the timer running, or a later timeout would remain pending.
    deadline->start(startTimeoutMs);
    process->start(program, arguments);
    return process;
}

// Starts the control program of a companion audio device. GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

class QObject;
class QProcess;

// How long a control program may take to start before the maker's web site
// is offered instead [ms].
constexpr int kCompanionStartTimeoutMs = 30000;

// Starts the program and returns at once, before it has started. When the
// start fails, or the program has not started within startTimeoutMs, a trace
// line notes it and the maker's web address is opened in the browser
// (nothing is opened when the address is empty). The process object is a
// child of owner and goes when the program fails to start or ends.
QProcess *StartCompanionProgram(QObject *owner, const QString &program,
                                const QStringList &arguments, const QString &webAddress,
                                int startTimeoutMs = kCompanionStartTimeoutMs);

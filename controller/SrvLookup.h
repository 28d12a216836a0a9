// A DNS SRV look-up that the GUI thread can wait for without running its
// event loop: the query runs on a thread of its own, so no user action
// (another connect, the microphone) can re-enter the controller while a
// connect waits for the answer.
//
// Threads: LookUpSrv blocks the calling thread; it starts and ends the
// look-up thread itself.
#pragma once

#include <QString>

struct SrvAnswer {
    enum class Outcome {
        Record,    // target and port of the first service record
        NoRecords, // the name has no service records
        Error,     // the look-up failed (no such name, no server, ...)
        Unfinished // still running when the wait ran out
    };
    Outcome outcome = Outcome::Unfinished;
    QString target;
    int port = 0;
};

// Looks up the SRV records of name, polling pollCount times with pollMs
// between polls for the answer.
SrvAnswer LookUpSrv(const QString &name, int pollCount, int pollMs);

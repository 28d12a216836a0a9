// The versions file the maker publishes for the update check, and the order
// of version texts. Pure functions of their input; any thread.
#pragma once

#include <QByteArray>
#include <QString>

// What one versions file says. A key the file does not hold leaves its
// "has" flag false, so the value learned earlier can stay.
struct VersionsFileContent {
    bool hasVersion = false;
    QString version;
    bool hasDownload = false;
    QString download;
    // The file's advice, or the default sentence when it gives none.
    QString instructions;
    // Each "history_<v>" entry newer than the running version, in file
    // order: <v> followed directly by its text.
    QString history;
};

// The default installation advice.
QString DefaultUpdateInstructions();

// Reads a versions file: entries key="value" with anything between them;
// a value runs to the next double quote or the end of the file. The body is
// read as UTF-8. For version, download and instructions the first
// occurrence of the key counts; a key not followed by an opening quote
// counts as absent.
VersionsFileContent ParseVersionsFile(const QByteArray &body, const QString &runningVersion);

// 1 when newv is the later version, -1 when the earlier one, 0 when equal.
// Dot-separated parts are compared in turn as whole numbers (a part that is
// none counts 0); the shorter text is padded with zero parts, so 5 > 4.9.9
// and 4.2 = 4.2.0.
int CompareVersions(const QString &newv, const QString &oldv);

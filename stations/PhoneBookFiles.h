// The files of the phone-book folder as the station chooser writes them.
// Phone books hold passwords in clear: the folder is made 0700 and every
// file written or copied into it gets 0600. GUI thread only.
#pragma once

#include "stations/StationProfile.h"

#include <QByteArray>
#include <QString>

// Makes the folder (and its parents) when it is missing, mode 0700. False
// when it does not exist afterwards.
bool MakePrivateFolder(const QString &path);

// Replaces the file's content with `data`, mode 0600. False when the file
// cannot be opened or written; a file that cannot be opened keeps its
// content.
bool WritePrivateFile(const QString &path, const QByteArray &data);

// Appends the station to a phone-book file as one row, in the column order
// of the file's first line. A missing or empty file gets the header line
// first; a file whose last byte is no line end gets LF CR before the row, so
// the row never joins the last line. A file whose first line is empty gets
// nothing. The file ends up 0600. False when nothing was written.
bool AppendStationRow(const QString &path, const StationProfile &station);

// The name under which a copy of the file at `path` goes into `folder`
// (ending in "/"): its complete base name, "." and its suffix (a file
// without suffix keeps a final "."), or, while that exists, base name + "_" +
// n + "." + suffix with n = 0, 1, 2, ...
QString FreeCopyName(const QString &folder, const QString &path);

// The texts a phone-book download or discovery run makes of addresses and
// option values: the completed address, the stored file name, an address
// fit to be shown, and the parts of a discovery request. Pure functions.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The address with "http://" in front unless it begins with "http"
// (case-sensitive, as the user typed it).
QString CompletedAddress(const QString &address);

// The name a downloaded book is stored under: the part after the last "/",
// cut at its first "?" or "#". Empty when that leaves nothing usable as a
// file name in the phone-book folder ("", ".", "..", or a name with "\").
QString DownloadFileName(const QString &address);

// True for the names of the own book and of the link book, which no
// download may replace; compared without case, as start-up does.
bool IsBuiltInBookName(const QString &fileName);

// The text with the user-info (user and password) taken out of every
// address in it, so that no account reaches a message or a trace.
QString WithoutUserInfo(QString text);

// True when both addresses name the same scheme, host and port.
bool SameService(const QUrl &a, const QUrl &b);

// A filter name or option as a discovery request sends it: every byte of
// its UTF-8 form but letters, digits, "-", ".", "_" and "~" as "%XX".
QByteArray FormEncoded(const QString &text);

// The phone-book file of a discovery option: the option + ".xml", with "/",
// "\" and control characters as "_". Empty when the name would pass 255
// bytes, the longest file name the system allows.
QString OptionFileName(const QString &option);

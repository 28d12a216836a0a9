// Values the whole application shares. The main window sets them while it is
// built and clears the settings store when it goes; every dialog reads them.
// GUI thread only.
#pragma once

#include <QList>
#include <QNetworkProxy>
#include <QString>

class QSettings;
class QShortcut;

// The program's version, "4.2.1"; also part of the user agent.
extern const char version[];

// The settings store; null before the main window makes it and after the
// main window is gone.
extern QSettings *inisettings;

// The data folder (phone books, editor work files, story data), ending in "/".
extern QString inipath;

// The application font size [px]: 10.5 on high-density screens, else 15.
extern double fontsize;

// The system proxy list, read once at start; its first entry serves the
// network managers (see AddNetWorkProxy).
extern QList<QNetworkProxy> proxies;

// The main window's four arrow-key shortcuts over the live view, made with
// the keys of shortcutkeys in that order; null until they are made.
constexpr int kLiveShortcutCount = 4;
extern QShortcut *shortcuts[kLiveShortcutCount];
extern const int shortcutkeys[kLiveShortcutCount]; // Up, Down, Left, Right

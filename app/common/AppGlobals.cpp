/*
 * Gives the application's shared values their storage and starting state: the pointers start null
 * and the proxy list empty.
 */
#include "app/common/AppGlobals.h"

#include <Qt>

const char version[] = "4.2.1";
QSettings *inisettings = nullptr;
QString inipath;
double fontsize = 15.0;
QList<QNetworkProxy> proxies;
QShortcut *shortcuts[kLiveShortcutCount] = {};
const int shortcutkeys[kLiveShortcutCount] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left,
                                              Qt::Key_Right};

// Helpers every dialog uses in the same way: message boxes are prepared
// alike, windows come back where the user left them without falling off the
// screen, and network managers take the system proxy. GUI thread only.
#pragma once

#include <QRect>

class QMessageBox;
class QNetworkAccessManager;
class QWidget;

// Prepares a message box just before it is shown: an OK button when it has
// none, and every button expanding both ways. The box is not moved.
void CenterBox(QMessageBox *box);

// Fits a stored outer (frame) rectangle into an available screen area:
// sides shorter than 10 pixels grow to 10; a rectangle not strictly inside
// the area is shifted back in from the right, bottom, left and top, in this
// order, then cut to the area's width and height.
QRect FitWindowRect(QRect rect, const QRect &area);

// Puts a window where *rect says, fitted (FitWindowRect) into the available
// area of the screen that holds the rectangle's top-left corner, or of the
// primary screen when no screen does. The frame goes to the rectangle's
// top-left; the client area takes its size less the frame's extra width and
// height. *rect becomes the rectangle used.
void AdjustWindowPosition(QWidget *window, QRect *rect);

// The pixel size that lets a text of textWidth fit a box of boxWidth when
// it is drawn at pixelSize now: one pixel under the proportional size; 0
// when the text fits or the proportional size would not shrink it.
int FittedPixelSize(int boxWidth, int textWidth, int pixelSize);

// Gives the manager the first system proxy (`proxies`) unless the list is
// empty or that entry means no proxy.
void AddNetWorkProxy(QNetworkAccessManager *manager);

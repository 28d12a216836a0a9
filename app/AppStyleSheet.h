// The application-wide style sheet: check boxes, message boxes, push and
// tool buttons over their state pictures, labels and item views.
#pragma once

#include <QString>

// Button text size [px]: 9 on high-density screens (device pixel ratio
// above 1), else 13.
int ButtonFontPx(double devicePixelRatio);

QString AppStyleSheet(int buttonFontPx);

/*
 * Builds the style sheet as a list of rule strings and joins them with newlines into one text. The
 * caller gets a text size from ButtonFontPx and passes it to AppStyleSheet. ButtonStateRules then
 * writes the same set of state rules for push buttons and for tool buttons, so both kinds look
 * alike.
 */
#include "app/AppStyleSheet.h"

#include <QStringList>

namespace {

constexpr int kButtonFontPx = 13;
constexpr int kHighDensityButtonFontPx = 9;

// The four state rules of a kind of button: enabled, disabled, then the
// pictures of the checked and pressed states.
QStringList ButtonStateRules(const QString &kind, int buttonFontPx) {
    // Only the enabled and disabled rules carry the font and text colour. Checked and pressed set
    // just a picture and stand last, so that they replace the enabled picture while its font and
    // colour still apply.
    const QString font =
        QStringLiteral("font: bold %1px; font-family: \"Neo Sans\";").arg(buttonFontPx);
    return {
        kind +
            QStringLiteral("::enabled{border-image: url(:/pushbuttonon) stretch; border-width: "
                           "6px; color: rgb(255,255,255); ") +
            font + QLatin1Char('}'),
        kind +
            QStringLiteral("::disabled{border-image: url(:/pushbuttonoff) stretch; "
                           "border-width: 6px; color: rgba(255,255,255,128); ") +
            font + QLatin1Char('}'),
        kind + QStringLiteral("::checked{border-image: url(:/pushbuttonsel) stretch;}"),
        kind + QStringLiteral("::pressed{border-image: url(:/pushbuttonselh) stretch;}"),
    };
}

} // namespace

int ButtonFontPx(double devicePixelRatio) {
    // A fractional ratio such as 1.25 already counts as high density.
    return devicePixelRatio > 1.0 ? kHighDensityButtonFontPx : kButtonFontPx;
}

QString AppStyleSheet(int buttonFontPx) {
    // Runs from the bottom (y 1, darker blue) to the top (y 0, lighter blue).
    const QString selectionGradient = QStringLiteral(
        "qlineargradient(spread:pad, x1:0, y1:1, x2:0, y2:0, stop:0 #317aff, stop:1 #7faaff)");
    QStringList rules = {
        QStringLiteral("QCheckBox{spacing: 5px;}"),
        QStringLiteral("QMessageBox{background-color: rgba(158, 152, 127, 255); padding: 0 8px;}"),
        QStringLiteral("QMessageBox QLabel{color: rgb(0, 0, 0);}"),
    };
    rules << QStringLiteral("QPushButton{outline: none;}")
          << QStringLiteral("QToolButton{outline: none;}")
          << ButtonStateRules(QStringLiteral("QPushButton"), buttonFontPx)
          << ButtonStateRules(QStringLiteral("QToolButton"), buttonFontPx);
    // This general label colour does not reach message boxes: the QMessageBox QLabel rule above
    // has the more specific selector and keeps their text black.
    rules << QStringLiteral("QLabel{color: rgb(128,128,128); font-family: \"Neo Sans\";}")
          << QStringLiteral("QAbstractItemView{outline: none; selection-color: white; "
                            "selection-background-color: %1;}")
                 .arg(selectionGradient)
          << QStringLiteral("QAbstractItemView::item:selected{outline: none; color: white; "
                            "background-color: %1;}")
                 .arg(selectionGradient)
          << QStringLiteral("QComboBox QAbstractItemView{selection-background-color: #317aff;}")
          << QStringLiteral("QAbstractItemView:item{min-height: 1.3em;}");
    return rules.join(QLatin1Char('\n'));
}

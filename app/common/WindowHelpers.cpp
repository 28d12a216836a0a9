/*
 * Holds the arithmetic and Qt calls behind the dialogs' common look and placement.
 * AdjustWindowPosition() picks a screen, lets FitWindowRect() correct the stored rectangle, then
 * applies it to the window and hands the result back through the pointer. AddNetWorkProxy()
 * depends on the shared proxies list being filled beforehand.
 */
#include "app/common/WindowHelpers.h"

#include "app/common/AppGlobals.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace {

// Stored rectangles smaller than this (a damaged or hand-edited setting)
// could not be grabbed again; they grow to it.
constexpr int kMinSidePx = 10;

} // namespace

void CenterBox(QMessageBox *box) {
    if (box->buttons().isEmpty()) {
        box->addButton(QMessageBox::Ok);
    }
    const QList<QAbstractButton *> buttons = box->buttons();
    for (QAbstractButton *button : buttons) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
}

QRect FitWindowRect(QRect rect, const QRect &area) {
    if (rect.width() < kMinSidePx) {
        // QRect's right edge is left + width - 1: left 100 gives right 109 for 10 pixels.
        rect.setRight(rect.left() + kMinSidePx - 1);
    }
    if (rect.height() < kMinSidePx) {
        rect.setBottom(rect.top() + kMinSidePx - 1);
    }
    if (area.contains(rect, true)) {
        return rect;
    }
    // In an area 1920 wide from 0, right() is 1919; a rectangle at 1800, 400 wide, ends at 2199
    // and moves to 1519..1918.
    if (rect.right() > area.right()) {
        rect.moveRight(area.right() - 1);
    }
    if (rect.bottom() > area.bottom()) {
        rect.moveBottom(area.bottom() - 1);
    }
    // Comes after the right and bottom shifts, so a rectangle larger than the area keeps its
    // top-left corner inside and the cuts below shorten the far sides.
    if (rect.left() < area.left()) {
        rect.moveLeft(area.left());
    }
    if (rect.top() < area.top()) {
        rect.moveTop(area.top());
    }
    if (rect.width() > area.width()) {
        rect.setRight(rect.left() + area.width() - 1);
    }
    if (rect.height() > area.height()) {
        rect.setBottom(rect.top() + area.height() - 1);
    }
    return rect;
}

void AdjustWindowPosition(QWidget *window, QRect *rect) {
    // A corner on no screen (a display since unplugged) fits into the
    // primary screen instead.
    QScreen *screen = QGuiApplication::screenAt(rect->topLeft());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen != nullptr) {
        *rect = FitWindowRect(*rect, screen->availableGeometry());
    }
    window->move(rect->topLeft());
    const int extraWidth = window->frameGeometry().width() - window->geometry().width();
    const int extraHeight = window->frameGeometry().height() - window->geometry().height();
    window->resize(rect->width() - extraWidth, rect->height() - extraHeight);
}

int FittedPixelSize(int boxWidth, int textWidth, int pixelSize) {
    if (textWidth <= boxWidth) {
        return 0;
    }
    // The ratio is held in 256ths to stay in integers: box 200, text 300 and 20 px give 170, then
    // 3400 >> 8 = 13, so 12 is returned.
    const int proportional = ((boxWidth * 256) / textWidth) * pixelSize >> 8;
    if (proportional > pixelSize) {
        return 0;
    }
    return proportional - 1;
}

void AddNetWorkProxy(QNetworkAccessManager *manager) {
    if (proxies.isEmpty() || proxies.first().type() == QNetworkProxy::NoProxy) {
        return;
    }
    manager->setProxy(proxies.first());
}

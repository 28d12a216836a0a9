// The shared window helpers: message boxes, fitting windows to the screen,
// proxies, and the one way to run dialogs.
#include "app/common/WindowHelpers.h"
#include "app/common/AppGlobals.h"
#include "app/common/DialogRunner.h"
#include "tests/app/AppTestSupport.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

TEST(CenterBox, AddsOkOnlyToABoxWithoutButtonsAndMakesEveryButtonExpand) {
    struct Case {
        const char *name;
        QMessageBox::StandardButtons buttons;
        int expectedCount;
    };
    // The "cancel only" case shows that one existing button is enough to keep OK from being added;
    // its count of 1 is the Cancel button itself.
    const Case cases[] = {
        {"no buttons", QMessageBox::NoButton, 1},
        {"yes and no", QMessageBox::Yes | QMessageBox::No, 2},
        {"cancel only", QMessageBox::Cancel, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMessageBox box(QMessageBox::Information, "t", "x", c.buttons);
        // A position unlike any default, so that the check at the end of the loop would notice a
        // move.
        box.move(37, 41);
        CenterBox(&box);
        ASSERT_EQ(box.buttons().size(), c.expectedCount);
        if (c.buttons == QMessageBox::NoButton) {
            EXPECT_NE(box.button(QMessageBox::Ok), nullptr);
        }
        // The policy is checked on each button, both those the box came with and an OK that was
        // added.
        for (QAbstractButton *button : box.buttons()) {
            EXPECT_EQ(button->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
            EXPECT_EQ(button->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
            EXPECT_EQ(button->sizePolicy().horizontalStretch(), 0);
        }
        EXPECT_EQ(box.pos(), QPoint(37, 41)) << "the box is not moved";
    }
}

// A stored window rectangle and the one it should become.
struct RectCase {
    const char *name;
    QRect stored;
    QRect expected;
};

TEST(FitWindowRect, CorrectsInTheOrderRightBottomLeftTopWidthHeight) {
    // QRect's right edge is left + width - 1, so this area ends at 799 and 599. A rectangle from
    // 600 with width 200 ends at 799 and is not beyond it. One from 700 with width 150 ends at
    // 849; moved to 649 it ends at 798, one pixel inside.
    const QRect area(0, 0, 800, 600);
    // The wide case shows why the order matters: 1000 wide at 100 passes the right edge and goes
    // to 799 - 1000 = -201, the left step then brings it to 0, and the width is cut to 800 last.
    // With left before right it would stay at -201.
    const RectCase cases[] = {
        {"5 by 5 inside grows to 10 by 10", {100, 100, 5, 5}, {100, 100, 10, 10}},
        {"9 high grows to 10", {100, 100, 200, 9}, {100, 100, 200, 10}},
        {"strictly inside stays", {100, 100, 200, 100}, {100, 100, 200, 100}},
        {"50 past the right edge ends one pixel inside",
         {700, 100, 150, 100},
         {649, 100, 150, 100}},
        {"past the bottom ends one pixel inside", {100, 550, 200, 100}, {100, 499, 200, 100}},
        {"left of the area starts at its left edge", {-50, 100, 200, 100}, {0, 100, 200, 100}},
        {"above the area starts at its top", {100, -30, 200, 100}, {100, 0, 200, 100}},
        {"wider than the area: its left edge and width", {100, 100, 1000, 200}, {0, 100, 800, 200}},
        {"taller than the area: its top and height", {100, 100, 200, 700}, {100, 0, 200, 600}},
        {"equal to the area is used unchanged", {0, 0, 800, 600}, {0, 0, 800, 600}},
        {"touching the right edge is not beyond it", {600, 100, 200, 100}, {600, 100, 200, 100}},
        {"far beyond both edges", {5000, 5000, 200, 100}, {599, 499, 200, 100}},
    };
    for (const RectCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitWindowRect(c.stored, area), c.expected);
    }
}

// The offscreen platform has one 800 x 600 screen at the origin.
TEST(AdjustWindowPosition, PlacesTheWindowAtTheFittedRectangle) {
    // The expected rectangles hold for exactly this screen, so another size stops the test here
    // instead of failing every case.
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 600));
    const RectCase cases[] = {
        {"inside", {120, 80, 300, 200}, {120, 80, 300, 200}},
        {"past the right edge", {700, 100, 150, 100}, {649, 100, 150, 100}},
        // Before the fix no screen held such a corner and the lookup failed.
        {"corner on no screen fits the primary screen",
         {5000, 5000, 200, 100},
         {599, 499, 200, 100}},
        {"corner far above and left", {-3000, -2000, 200, 100}, {0, 0, 200, 100}},
    };
    for (const RectCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        // The function corrects the rectangle through the pointer, so it gets a copy and the table
        // stays as it is. Both the corrected value and the window itself are checked.
        QRect rect = c.stored;
        AdjustWindowPosition(&window, &rect);
        EXPECT_EQ(rect, c.expected);
        // The position is compared with the frame included, the size without it.
        EXPECT_EQ(window.frameGeometry().topLeft(), c.expected.topLeft());
        EXPECT_EQ(window.size(), c.expected.size());
    }
}

TEST(AddNetWorkProxy, GivesTheFirstSystemProxyUnlessItMeansNone) {
    // The proxy list is a global shared with other code in this process; it is put back after the
    // loop.
    const QList<QNetworkProxy> saved = proxies;
    const QNetworkProxy http(QNetworkProxy::HttpProxy, "proxy.test", 3128);
    struct Case {
        const char *name;
        QList<QNetworkProxy> list;
        QNetworkProxy::ProxyType expectedType;
    };
    // DefaultProxy is what a new manager reports, so it stands for "nothing was set". The second
    // case has a usable proxy behind the "none" entry and still expects no proxy: only the first
    // entry counts.
    const Case cases[] = {
        {"empty list", {}, QNetworkProxy::DefaultProxy},
        {"first entry means none",
         {QNetworkProxy(QNetworkProxy::NoProxy), http},
         QNetworkProxy::DefaultProxy},
        {"first entry is a proxy",
         {http, QNetworkProxy(QNetworkProxy::NoProxy)},
         QNetworkProxy::HttpProxy},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        proxies = c.list;
        // A new manager for each case, so that no proxy remains from the one before.
        QNetworkAccessManager manager;
        AddNetWorkProxy(&manager);
        EXPECT_EQ(manager.proxy().type(), c.expectedType);
        if (c.expectedType == QNetworkProxy::HttpProxy) {
            EXPECT_EQ(manager.proxy().hostName(), "proxy.test");
            EXPECT_EQ(manager.proxy().port(), 3128);
        }
    }
    proxies = saved;
}

TEST(DialogRunner, ATestRunnerSeesThePreparedBoxAndAnswersForTheUser) {
    QList<QString> seen;
    // The runner takes the place of showing the box, so no user is needed. It refers to the local
    // list and therefore must not stay installed after this test.
    SetMessageBoxRunner([&seen](QMessageBox *box) {
        seen.append(box->text());
        EXPECT_EQ(box->buttons().size(), 1) << "prepared by CenterBox first";
        return static_cast<int>(QMessageBox::Ok);
    });
    // Made without buttons on purpose: the single button the runner counts can only have been
    // added before the runner was called.
    QMessageBox box(QMessageBox::Warning, "Language", "Cannot find German Translation Resource",
                    QMessageBox::NoButton);
    // The runner's answer comes back to the caller as if the user had clicked it.
    EXPECT_EQ(RunMessageBox(&box), QMessageBox::Ok);
    EXPECT_EQ(seen, QList<QString>{"Cannot find German Translation Resource"});
    // An empty function takes the test's runner out again.
    SetMessageBoxRunner({});

    // Keeps a copy of the request as the runner received it, to compare with the one passed in.
    FileDialogRequest asked;
    SetFileDialogRunner([&asked](const FileDialogRequest &request) {
        asked = request;
        // The path is only handed back; no such file has to exist.
        return QStringLiteral("/tmp/book.csv");
    });
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::OpenFile;
    request.caption = "Add phonebook from a file";
    request.filter = "csv Files (*.csv)";
    // Checks the way back, the chosen path. The three lines after it check the way in: caption,
    // filter and kind reach the runner unchanged.
    EXPECT_EQ(RunFileDialog(request), "/tmp/book.csv");
    EXPECT_EQ(asked.caption, "Add phonebook from a file");
    EXPECT_EQ(asked.filter, "csv Files (*.csv)");
    EXPECT_TRUE(asked.kind == FileDialogRequest::Kind::OpenFile);
    // Removed for the same reason as the box runner: the lambda refers to a local variable.
    SetFileDialogRunner({});
}

} // namespace

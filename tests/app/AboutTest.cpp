// The about box: its form, the fitted version line, the resolution line on
// every fifth click of the maker's logo, and the way back to the live view.
#include "app/about.h"
#include "app/MainWindow.h"
#include "tests/app/AppTestSupport.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString Footer(about &box) { return box.findChild<QLabel *>("Footer")->text(); }

TEST(AboutBox, FormAsSpecifiedWithoutWarnings) {
    apptest::QtMessageLog log;
    about box;
    EXPECT_TRUE(log.problems().isEmpty()) << log.problems().join('\n').toStdString();

    EXPECT_EQ(box.windowTitle(), "About Info");
    EXPECT_EQ(box.minimumSize(), QSize(600, 600));
    EXPECT_EQ(box.maximumSize(), QSize(600, 600));
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(box.windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(box.styleSheet().contains("border-image: url(:/About)"));

    struct Part {
        const char *name;
        QRect geometry;
    };
    const Part parts[] = {
        {"OrviLogo", {40, 15, 150, 200}}, {"VersionNr", {248, 30, 300, 38}},
        {"Close", {248, 480, 300, 32}},   {"WXBLogo", {50, 518, 126, 57}},
        {"Footer", {248, 550, 3000, 30}},
    };
    for (const Part &part : parts) {
        SCOPED_TRACE(part.name);
        const QWidget *widget = box.findChild<QWidget *>(part.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), part.geometry);
    }
    const auto *logo = box.findChild<QPushButton *>("OrviLogo");
    EXPECT_TRUE(logo->text().isEmpty());
    EXPECT_EQ(logo->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(logo->styleSheet(), "border-image: url(:/ButtonAbout);");
    EXPECT_EQ(box.findChild<QPushButton *>("WXBLogo")->styleSheet(),
              "border-image: url(:/LogoWXB);");
    EXPECT_EQ(box.findChild<QPushButton *>("Close")->text(), "Close");
    const auto *versionLine = box.findChild<QLabel *>("VersionNr");
    EXPECT_EQ(versionLine->text(), "ORVI LIVE Fieldline V 4.2.1");
    EXPECT_EQ(versionLine->font().family(), "Neo Sans");
    EXPECT_EQ(versionLine->styleSheet(), "font: 30px; min-height: 1.0em;");
    EXPECT_EQ(box.findChild<QLabel *>("Footer")->font().pointSize(), 12);
}

TEST(AboutBox, CloseAndTheProductLogoLeadBackToTheLiveView) {
    about box;
    int requests = 0;
    QObject::connect(&box, &about::SwitchToLive, [&requests] { ++requests; });
    box.findChild<QPushButton *>("Close")->click();
    EXPECT_EQ(requests, 1);
    box.findChild<QPushButton *>("OrviLogo")->click();
    EXPECT_EQ(requests, 2);
    box.findChild<QPushButton *>("WXBLogo")->click();
    EXPECT_EQ(requests, 2);
}

TEST(AboutBox, EveryFifthClickOnTheMakersLogoShowsTheResolutions) {
    about box;
    QPushButton *logo = box.findChild<QPushButton *>("WXBLogo");
    const QString footer = Footer(box);
    // The count runs for the whole program: start from a fifth click.
    for (int i = 0; i < 5 && Footer(box) == footer; ++i) {
        logo->click();
    }
    ASSERT_NE(Footer(box), footer);
    box.retranslate();
    ASSERT_EQ(Footer(box), footer) << "the line stays until the next retranslate";

    const QRegularExpression resolution("^\\d+ x \\d+ Dpi / \\d+ x \\d+ Dpi - Qt (.+)$");
    for (int click = 1; click <= 10; ++click) {
        SCOPED_TRACE(click);
        logo->click();
        if (click % 5 == 0) {
            const QRegularExpressionMatch match = resolution.match(Footer(box));
            ASSERT_TRUE(match.hasMatch()) << Footer(box).toStdString();
            // Before the fix a fixed, wrong toolkit version was shown.
            EXPECT_EQ(match.captured(1), QString(qVersion()));
            EXPECT_TRUE(Footer(box).startsWith(QString("%1 x %2 Dpi / %3 x %4 Dpi")
                                                   .arg(box.physicalDpiX())
                                                   .arg(box.physicalDpiY())
                                                   .arg(box.logicalDpiX())
                                                   .arg(box.logicalDpiY())));
            box.retranslate();
        } else {
            EXPECT_EQ(Footer(box), footer);
        }
    }
}

TEST(AboutBox, FittedPixelSizeArithmetic) {
    struct Case {
        int labelWidth, textWidth, pixelSize, expected;
    };
    const Case cases[] = {
        {300, 400, 30, 21}, // (76800 / 400) x 30 >> 8 = 22, set one under
        {300, 300, 30, 0},  // fits
        {300, 250, 30, 0},  // fits
        {300, 301, 30, 28}, // 255 x 30 >> 8 = 29
        {300, 600, 30, 14}, // 128 x 30 >> 8 = 15
        {300, 3000, 21, 1}, // 25 x 21 >> 8 = 2
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.textWidth);
        EXPECT_EQ(about::FittedPixelSize(c.labelWidth, c.textWidth, c.pixelSize), c.expected);
    }
}

// Shown as the program shows it: by the main window, with its fonts.
TEST(AboutBox, TheVersionLineIsFittedWhenShownAndPictured) {
    apptest::XdgSandbox sandbox;
    MainWindow window;
    about &box = *window.aboutBox();
    auto *versionLine = box.findChild<QLabel *>("VersionNr");
    versionLine->ensurePolished();
    const int before = QFontMetrics(versionLine->font()).horizontalAdvance(versionLine->text());
    const int expected = about::FittedPixelSize(300, before, versionLine->font().pixelSize());
    window.ShowAboutWindow();
    apptest::ProcessEventsUntil([] { return false; }, 200);
    if (expected != 0) {
        EXPECT_EQ(versionLine->styleSheet(),
                  QString("font: %1px; min-height: 1.0em;").arg(expected));
    } else {
        EXPECT_EQ(versionLine->styleSheet(), "font: 30px; min-height: 1.0em;");
    }
    EXPECT_LE(QFontMetrics(versionLine->font()).horizontalAdvance(versionLine->text()), 300);
    ASSERT_TRUE(box.grab().save(apptest::ScreenshotPath("about_box")));
}

} // namespace

// The application-wide style sheet and fonts. Built twice: at a device pixel
// ratio of 1, and with ORVI_TEST_SCALE_FACTOR for a high-density screen.
#include "app/MainWindow.h"
#include "app/common/AppGlobals.h"
#include "tests/app/AppTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

#ifdef ORVI_TEST_SCALE_FACTOR
constexpr bool kHighDensity = true;
#else
constexpr bool kHighDensity = false;
#endif

struct Rule {
    QString selector;
    QStringList declarations;
};

QString WithoutSpaces(QString text) {
    // White space goes from inside the values too, so "font: bold 13px" becomes "font:bold13px".
    // The expected declarations are written in that joined form.
    text.remove(QRegularExpression("\\s"));
    return text;
}

// The sheet's rules in order, each declaration without white space.
std::vector<Rule> RulesOf(const QString &sheet) {
    std::vector<Rule> rules;
    // Each piece before a '}' holds a selector, the '{' and the declarations. This plain split
    // relies on a sheet without comments, nested braces, or braces and semicolons inside values.
    for (const QString &block : sheet.split('}', Qt::SkipEmptyParts)) {
        // White space after the last '}' is a piece of its own that SkipEmptyParts does not drop.
        // It has no '{' and would otherwise become a rule.
        if (block.trimmed().isEmpty()) {
            continue;
        }
        const int open = block.indexOf('{');
        Rule rule{block.left(open).trimmed(), {}};
        for (const QString &declaration : block.mid(open + 1).split(';', Qt::SkipEmptyParts)) {
            if (!declaration.trimmed().isEmpty()) {
                rule.declarations << WithoutSpaces(declaration);
            }
        }
        rules.push_back(rule);
    }
    return rules;
}

// Only the button font's size depends on the density; the other values are the same in both
// builds.
std::vector<Rule> ExpectedRules(int buttonPx) {
    const QString px = QString::number(buttonPx);
    const QString gradient =
        "qlineargradient(spread:pad,x1:0,y1:1,x2:0,y2:0,stop:0#317aff,stop:1#7faaff)";
    std::vector<Rule> rules = {
        {"QCheckBox", {"spacing:5px"}},
        {"QMessageBox", {"background-color:rgba(158,152,127,255)", "padding:08px"}},
        {"QMessageBox QLabel", {"color:rgb(0,0,0)"}},
        {"QPushButton", {"outline:none"}},
        {"QToolButton", {"outline:none"}},
    };
    // Four rules for push buttons come first, then the same four for tool buttons. With five rules
    // before them and five after, the sheet has 18.
    for (const QString kind : {"QPushButton", "QToolButton"}) {
        rules.push_back(
            {kind + "::enabled",
             {"border-image:url(:/pushbuttonon)stretch", "border-width:6px",
              "color:rgb(255,255,255)", "font:bold" + px + "px", "font-family:\"NeoSans\""}});
        rules.push_back(
            {kind + "::disabled",
             {"border-image:url(:/pushbuttonoff)stretch", "border-width:6px",
              "color:rgba(255,255,255,128)", "font:bold" + px + "px", "font-family:\"NeoSans\""}});
        // The checked and pressed rules have to follow the enabled one. A pressed button is
        // enabled as well, and among equally specific rules the later one wins.
        rules.push_back({kind + "::checked", {"border-image:url(:/pushbuttonsel)stretch"}});
        rules.push_back({kind + "::pressed", {"border-image:url(:/pushbuttonselh)stretch"}});
    }
    rules.push_back({"QLabel", {"color:rgb(128,128,128)", "font-family:\"NeoSans\""}});
    rules.push_back(
        {"QAbstractItemView",
         {"outline:none", "selection-color:white", "selection-background-color:" + gradient}});
    rules.push_back({"QAbstractItemView::item:selected",
                     {"outline:none", "color:white", "background-color:" + gradient}});
    rules.push_back({"QComboBox QAbstractItemView", {"selection-background-color:#317aff"}});
    rules.push_back({"QAbstractItemView:item", {"min-height:1.3em"}});
    return rules;
}

TEST(ApplicationStyle, HoldsItsRulesInOrderForTheScreensDensity) {
    // Sizes are in device-independent pixels: 9 at a ratio of 2 covers 18 pixels of the screen.
    const int buttonPx = kHighDensity ? 9 : 13;
    EXPECT_EQ(qApp->devicePixelRatio(), kHighDensity ? 2.0 : 1.0);
    const std::vector<Rule> applied = RulesOf(qApp->styleSheet());
    const std::vector<Rule> expected = ExpectedRules(buttonPx);
    // Must stop the test on a mismatch, because the loop indexes both lists by the expected size.
    ASSERT_EQ(applied.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].selector.toStdString());
        EXPECT_EQ(applied[i].selector, expected[i].selector);
        EXPECT_EQ(applied[i].declarations, expected[i].declarations);
    }

    // Qt reads the rules as meant: "::enabled" is the enabled state. The
    // window makes the fonts known.
    apptest::XdgSandbox sandbox;
    MainWindow window;
    QPushButton button("Close");
    // A style sheet reaches a widget when it is polished, which usually happens on first showing.
    // This button is never shown, so polishing is forced before its font is read.
    button.ensurePolished();
    EXPECT_EQ(button.font().pixelSize(), buttonPx);
    EXPECT_TRUE(button.font().bold());
    // QFontInfo names the font really found for the request, while the font's own family would
    // only repeat the name asked for.
    EXPECT_EQ(QFontInfo(button.font()).family(), "Cabin") << "\"Neo Sans\" stands for Cabin";
    QLabel label("x");
    label.ensurePolished();
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(128, 128, 128));
}

TEST(ApplicationStyle, ApplicationFontForTheScreensDensity) {
    // Declared before the window, so it is in place when the window is built and outlives it.
    apptest::XdgSandbox sandbox;
    MainWindow window;
    EXPECT_EQ(fontsize, kHighDensity ? 10.5 : 15.0);
    EXPECT_EQ(QApplication::font().family(), "Arial");
    // A font's pixel size is a whole number, so the 10.5 of the high-density build appears here as
    // 10.
    EXPECT_EQ(QApplication::font().pixelSize(), kHighDensity ? 10 : 15);
}

} // namespace

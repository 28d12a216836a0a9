// The level meter on the real controller with a scripted engine: what one
// poll turns the engine's levels, holds and quality figures into, read back
// as pixels at the segment centres of the meter's picture. The picture is
// drawn over white, so what the meter leaves unpainted shows as white.
#include "app/LevelMeter.h"
#include "app/common/AppGlobals.h"
#include "tests/app/AppTestSupport.h"
#include "tests/controller/CallStateFixture.h"

#include <QEvent>
#include <QFontInfo>
#include <QImage>
#include <QPaintEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::CallStateFixture;

constexpr int kWidth = 251; // the live view's meter
constexpr int kHeight = 36;
constexpr int kStrip = 10; // strip height at 36 pixels
constexpr int kPitch = 4;  // segment pitch at 251 pixels
constexpr int kSilence = 79;
constexpr int kOverload = 0x10000;

const QColor kUnlit(135, 130, 108);
const QColor kBlock(116, 110, 86);
const QColor kGreen(20, 216, 20);
const QColor kOrange(255, 148, 0);
const QColor kWhite(Qt::white);

enum Strip { kTop, kBottom };
enum Row { kLeft, kRight };

std::string Name(const QColor &c) {
    if (c == QColor(Qt::black)) return "black";
    if (c == kUnlit) return "unlit";
    if (c == kBlock) return "block";
    if (c == kGreen) return "green";
    if (c == kOrange) return "orange";
    if (c == QColor(Qt::red)) return "red";
    if (c == kWhite) return "white";
    return c.name().toStdString();
}

class LevelMeterTest : public CallStateFixture {
  protected:
    LevelMeterTest() {
        ControlLiveLib = &controller;
        meter.resize(kWidth, kHeight);
    }
    ~LevelMeterTest() override { ControlLiveLib = nullptr; }

    // A station streaming RTP with the microphone on and quality shown: the
    // controller hands the meter every figure of the engine.
    void Live(int protocol = ProtocolRTP, int state = CallReady) {
        Connected(protocol, state, "127.0.0.1");
        controller.micOn = true;
        controller.showQuality = true;
        script.far.jitterratio = -1;
        script.local.jitterratio = -1;
        SetAll(kSilence);
    }
    void SetAll(int position) {
        for (int c = 0; c < 2; ++c) {
            script.micCurrent[c] = script.micHold[c] = position;
            script.netCurrent[c] = script.netHold[c] = position;
        }
    }

    // One poll, then the whole meter drawn over white.
    QImage Poll() {
        meter.myTimer();
        QImage image(meter.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        meter.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    int StripTop(Strip strip) const {
        return strip == kTop ? 0 : meter.height() - LevelMeter::StripHeight(meter.height());
    }
    // Centre of segment i of a row.
    QColor Segment(const QImage &image, Strip strip, Row row, int i) const {
        const int g = meter.width() / 62;
        const int s = LevelMeter::StripHeight(meter.height());
        const int x = 2 * g + 1 + i * g + (g - 1) / 2;
        const int y = StripTop(strip) + (row == kLeft ? s / 4 : s / 2 + s / 4);
        return image.pixelColor(x, y);
    }
    // The colours of segments [from, to] of a row, in one text.
    std::string Segments(const QImage &image, Strip strip, Row row, int from, int to) const {
        std::string out;
        for (int i = from; i <= to; ++i) {
            out += (out.empty() ? "" : " ") + Name(Segment(image, strip, row, i));
        }
        return out;
    }
    // The quality block's five fifths, top to bottom: R red, O orange,
    // G green, b block background, . not painted.
    std::string QualityBlock(const QImage &image, Strip strip) const {
        const int s = LevelMeter::StripHeight(meter.height());
        const int u = s / 5;
        std::string out;
        for (int f = 0; f < 5; ++f) {
            const QColor c = image.pixelColor(kPitch - 1, StripTop(strip) + f * u + u / 2);
            out += c == QColor(Qt::red) ? 'R'
                   : c == kOrange       ? 'O'
                   : c == kGreen        ? 'G'
                   : c == kBlock        ? 'b'
                   : c == kWhite        ? '.'
                                        : '?';
        }
        return out;
    }
    // Lit segments of a row: the first unlit one.
    int Lit(const QImage &image, Strip strip, Row row) const {
        for (int i = 0; i < LevelMeter::kSegments; ++i) {
            if (Segment(image, strip, row, i) != QColor(Qt::black)) {
                return i;
            }
        }
        return LevelMeter::kSegments;
    }

    LevelMeter meter;
};

TEST_F(LevelMeterTest, WithoutAnEngineEverySegmentIsUnlitAndNoQualityShows) {
    ASSERT_EQ(controller.engine, nullptr);
    controller.showQuality = true;
    const QImage image = Poll();
    for (Strip strip : {kTop, kBottom}) {
        for (Row row : {kLeft, kRight}) {
            for (int i = 0; i < LevelMeter::kSegments; ++i) {
                ASSERT_EQ(Name(Segment(image, strip, row, i)), "unlit")
                    << "strip " << strip << " row " << row << " segment " << i;
            }
        }
        EXPECT_EQ(QualityBlock(image, strip), ".....");
    }
}

TEST_F(LevelMeterTest, LevelsLightSixtyMinusSevenEighthsOfThePosition) {
    Live();
    struct Case {
        int position;
        int lit;
    };
    // 0 is full scale; 69 and below (in level) light nothing.
    const Case cases[] = {{0, 60}, {1, 60}, {8, 53}, {40, 25}, {68, 1}, {69, 0}, {79, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position));
        script.micCurrent[0] = c.position;
        script.netCurrent[1] = c.position;
        const QImage image = Poll();
        EXPECT_EQ(Lit(image, kTop, kLeft), c.lit);
        EXPECT_EQ(Lit(image, kBottom, kRight), c.lit);
        EXPECT_EQ(Lit(image, kTop, kRight), 0) << "each channel its own row";
        EXPECT_EQ(Lit(image, kBottom, kLeft), 0);
        if (c.lit < 60) {
            EXPECT_EQ(Name(Segment(image, kTop, kLeft, c.lit)), "unlit");
        }
    }
}

TEST_F(LevelMeterTest, PeakMarksOnTheTwoSegmentsBelowTheHold) {
    Live();
    struct Case {
        const char *what;
        int micHold[2];
        int netHold[2];
        // Segments 56..59 of the top rows (left, right), and of the bottom.
        const char *topLeft;
        const char *topRight;
        const char *bottomLeft;
    };
    const Case cases[] = {
        {"full scale: orange on 58 and 59", {0, kSilence}, {0, kSilence},
         "unlit unlit orange orange", "unlit unlit unlit unlit", "unlit unlit black black"},
        {"overload: red", {0 | kOverload, kSilence}, {kSilence, kSilence},
         "unlit unlit red red", "unlit unlit unlit unlit", "unlit unlit unlit unlit"},
        {"a left clip leaves the right mark orange", {0 | kOverload, 0}, {kSilence, kSilence},
         "unlit unlit red red", "unlit unlit orange orange", "unlit unlit unlit unlit"},
        {"below full scale: black", {8, kSilence}, {8, kSilence}, "unlit unlit unlit unlit",
         "unlit unlit unlit unlit", "unlit unlit unlit unlit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 2; ++i) {
            script.micHold[i] = c.micHold[i];
            script.netHold[i] = c.netHold[i];
        }
        const QImage image = Poll();
        EXPECT_EQ(Segments(image, kTop, kLeft, 56, 59), c.topLeft);
        EXPECT_EQ(Segments(image, kTop, kRight, 56, 59), c.topRight);
        EXPECT_EQ(Segments(image, kBottom, kLeft, 56, 59), c.bottomLeft);
    }
    // A hold at 8 (53 segments) marks 51 and 52; a clipped hold is read
    // without its flag.
    script.micHold[0] = 8 | kOverload;
    script.netHold[1] = 8;
    const QImage image = Poll();
    EXPECT_EQ(Segments(image, kTop, kLeft, 50, 53), "unlit red red unlit");
    EXPECT_EQ(Segments(image, kBottom, kRight, 50, 53), "unlit black black unlit");
}

TEST_F(LevelMeterTest, EveryQualityStepInBothStrips) {
    Live();
    // Fifths top to bottom for steps 0..5.
    const char *const blocks[] = {".....", "bbbbG", "bbbGG", "bbOGG", "bOOGG", "ROOGG"};
    struct Case {
        int far;
        int local;
        int outStep;
        int inStep;
    };
    // The far end reports per mille (250 a step), the local receiver
    // percent (25 a step); both stop at 5; negative: no figure.
    const Case cases[] = {{-1, -1, 0, 0},    {0, 0, 1, 1},     {249, 24, 1, 1},
                          {250, 25, 2, 2},   {500, 50, 3, 3},  {750, 75, 4, 4},
                          {999, 99, 4, 4},   {1000, 100, 5, 5}, {5000, 900, 5, 5},
                          {-1, 50, 0, 3},    {750, -1, 4, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE("far " + std::to_string(c.far) + " local " + std::to_string(c.local));
        script.far.jitterratio = c.far;
        script.local.jitterratio = c.local;
        const QImage image = Poll();
        EXPECT_EQ(meter.reading().outQuality, c.outStep);
        EXPECT_EQ(meter.reading().inQuality, c.inStep);
        EXPECT_EQ(QualityBlock(image, kTop), blocks[c.outStep]);
        EXPECT_EQ(QualityBlock(image, kBottom), blocks[c.inStep]);
    }
}

TEST_F(LevelMeterTest, ASipConnectionWithoutACallLeavesTheBottomStripDark) {
    Live(ProtocolSIP, CallReady);
    SetAll(0);
    script.micHold[0] = script.micHold[1] = kSilence; // no peak mark over the level
    script.far.jitterratio = 1000;
    script.local.jitterratio = 100;
    const QImage idle = Poll();
    EXPECT_EQ(Lit(idle, kTop, kLeft), 60) << "the microphone shows";
    EXPECT_EQ(Lit(idle, kBottom, kLeft), 0);
    EXPECT_EQ(Segments(idle, kBottom, kRight, 58, 59), "unlit unlit") << "no peak either";
    EXPECT_EQ(QualityBlock(idle, kBottom), ".....");

    controller.callState = CallStreaming; // the call is up
    const QImage call = Poll();
    EXPECT_EQ(Lit(call, kBottom, kLeft), 60);
    EXPECT_EQ(QualityBlock(call, kBottom), "ROOGG");
}

TEST_F(LevelMeterTest, ResizingRecomputesThePitch) {
    Live();
    script.micCurrent[0] = 40; // 25 segments
    const QImage first = Poll();
    EXPECT_EQ(Lit(first, kTop, kLeft), 25);

    meter.resize(310, kHeight);
    const QImage wide = Poll();
    EXPECT_EQ(310 / 62, 5);
    EXPECT_EQ(Lit(wide, kTop, kLeft), 25);
    // Segment i spans 2g+1+ig .. 3g-1+ig: at pitch 5 segment 0 is columns
    // 11..14, 15 is the gap, the last segment is 306..309.
    EXPECT_EQ(Name(wide.pixelColor(11, 2)), "black");
    EXPECT_EQ(Name(wide.pixelColor(14, 2)), "black");
    EXPECT_EQ(Name(wide.pixelColor(15, 2)), "white");
    EXPECT_EQ(Name(wide.pixelColor(305, 2)), "white");
    EXPECT_EQ(Name(wide.pixelColor(306, 2)), "unlit");
    EXPECT_EQ(Name(wide.pixelColor(309, 2)), "unlit");
    // The quality block: columns 0 .. 2g-2.
    script.far.jitterratio = 0;
    const QImage block = Poll();
    EXPECT_EQ(Name(block.pixelColor(8, 9)), "green");
    EXPECT_EQ(Name(block.pixelColor(9, 9)), "white");
}

TEST_F(LevelMeterTest, TheScaleSitsBetweenTheStripsWithItsTicks) {
    const QImage image = Poll();
    const int pt[] = {1, 7, 15, 24, 32, 40, 47, 53, 58};
    for (int k : pt) {
        const int x = (k + 3) * kPitch;
        SCOPED_TRACE("tick at " + std::to_string(x));
        for (int y : {kStrip, kStrip + 2, kHeight - kStrip - 3, kHeight - kStrip - 1}) {
            EXPECT_EQ(Name(image.pixelColor(x, y)), "black") << "row " << y;
        }
        EXPECT_EQ(Name(image.pixelColor(x, kStrip + 3)), "white");
    }
    // Each label is centred over its segment: black text near the centre
    // column, on the rows around the baseline h/2+4.
    for (int k : pt) {
        const int centre = (kPitch - 1) / 2 + 1 + (k + 2) * kPitch;
        int dark = 0;
        for (int x = centre - 6; x <= centre + 6; ++x) {
            for (int y = kHeight / 2 - 6; y <= kHeight / 2 + 4; ++y) {
                dark += image.pixelColor(x, y).lightness() < 128 ? 1 : 0;
            }
        }
        EXPECT_GT(dark, 3) << "label at segment " << k;
    }
    EXPECT_EQ(QFontInfo(meter.font()).family(), "Liberation Sans") << "what Arial is here";
}

// The 30 ms poll repaints the two strips and nothing else.
TEST_F(LevelMeterTest, ThePollRepaintsTheTwoStripsEvery30Ms) {
    struct PaintLog : QObject {
        std::vector<QRect> rects;
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::Paint) {
                rects.push_back(static_cast<QPaintEvent *>(event)->rect());
            }
            return false;
        }
    } log;
    meter.show();
    apptest::ProcessEventsUntil([] { return false; }, 50);
    meter.installEventFilter(&log);
    meter.myTimer();
    ASSERT_GE(log.rects.size(), 2u);
    EXPECT_EQ(log.rects[0], QRect(0, 0, kWidth, kStrip));
    EXPECT_EQ(log.rects[1], QRect(0, kHeight - kStrip, kWidth, kStrip));

    log.rects.clear();
    apptest::ProcessEventsUntil([] { return false; }, 200);
    const size_t polls = log.rects.size() / 2;
    EXPECT_GE(polls, 3u) << "about one poll in 30 ms";
    EXPECT_LE(polls, 8u);
    for (const QRect &r : log.rects) {
        EXPECT_EQ(r.height(), kStrip);
    }
}

TEST_F(LevelMeterTest, Pictures) {
    Live();
    meter.resize(kWidth, kHeight);
    Poll().save(apptest::ScreenshotPath("level_meter_idle"));
    script.micCurrent[0] = 10;
    script.micCurrent[1] = 14;
    script.micHold[0] = 4;
    script.micHold[1] = 6;
    script.netCurrent[0] = 20;
    script.netCurrent[1] = 24;
    script.netHold[0] = 12;
    script.netHold[1] = 16;
    script.far.jitterratio = 300;
    script.local.jitterratio = 30;
    Poll().save(apptest::ScreenshotPath("level_meter_levels"));
    script.micCurrent[0] = script.micCurrent[1] = 0;
    script.micHold[0] = 0 | kOverload;
    script.micHold[1] = 0;
    Poll().save(apptest::ScreenshotPath("level_meter_clipping"));
    script.far.jitterratio = 1000;
    script.local.jitterratio = 100;
    Poll().save(apptest::ScreenshotPath("level_meter_quality_full"));
}

} // namespace

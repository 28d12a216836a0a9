/*
 * Shows the controller's levels as bars. On a timer tick myTimer fetches the figures, Read
 * converts them to segment counts and quality steps, and the two strips are repainted from the
 * stored reading. paintEvent recomputes the geometry when the size has changed, then draws
 * whatever parts the repaint region touches. Both strips use the same drawing methods and the same
 * rectangles, the bottom one through a shifted painter.
 */
#include "app/LevelMeter.h"

#include "controller/CLiveLib.h"
#include "engine/dsp/ConnectionQuality.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

// Segment positions of the scale labels, and the labels.
const int pt[] = {1, 7, 15, 24, 32, 40, 47, 53, 58};
const char *const kScaleLabels[] = {"-50", "-30", "-25", "-20", "-15", "-10", "-6", "-3", " 0"};
constexpr int kLabels = sizeof(pt) / sizeof(pt[0]);

constexpr int kSilence = 79;        // meter position of silence
constexpr int kOverloadBit = 0x10000; // in a microphone hold: the input clipped
constexpr int kQualitySteps = 5;
constexpr int kFontPx = 11;

const QColor kUnlit(135, 130, 108);
const QColor kQualityBackground(116, 110, 86);
const QColor kGreen(20, 216, 20);
const QColor kOrange(255, 148, 0);

// The far end reports per mille, the local receiver percent; both become
// steps 1..5, 0 while there is no figure.
int QualityStep(int jitter, int perStep) {
    // With 250 per step, 600 per mille gives 600 / 250 + 1 = 3; with 25 per step, 60 percent gives
    // 3 as well. The limit keeps 1000 per mille at step 5.
    return jitter < 0 ? 0 : std::min(jitter / perStep + 1, kQualitySteps);
}

} // namespace

LevelMeter::LevelMeter(QWidget *parent) : QWidget(parent), font_(QStringLiteral("Arial")) {
    // With these attributes Qt does not clear the widget before painting. PaintSegments therefore
    // has to fill unlit segments too, or old bars would stay visible.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(font_);
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &LevelMeter::myTimer);
    timer_->start(kPollMs);
}

LevelMeter::~LevelMeter() {
    delete timer_;
    timer_ = nullptr;
}

// Two less than a third of the height, rounded down to an even number so that the two rows are
// equally high: 90 gives 30 + 254 = 284, masked to 28. This holds for heights from 6 to 773.
int LevelMeter::StripHeight(int height) { return (height / 3 + 254) & 254; }

// Seven segments stand for eight meter positions: position 0 lights 60, position 40 lights 60 - 35
// = 25, and silence at 79 would give -9, which becomes 0.
int LevelMeter::Segments(int position) { return std::max(kSegments - (7 * position) / 8, 0); }

LevelMeter::Reading LevelMeter::Read(const int left[4], const int right[4],
                                     const ConnectionQuality &far, const ConnectionQuality &local) {
    Reading r;
    r.outQuality = QualityStep(far.jitterratio, 250);
    r.inQuality = QualityStep(local.jitterratio, 25);
    const int *const sides[2] = {left, right};
    for (int c = 0; c < 2; ++c) {
        const int *v = sides[c];
        r.outClip[c] = (v[3] & kOverloadBit) != 0;
        r.inLevel[c] = Segments(v[0]);
        r.outLevel[c] = Segments(v[1]);
        r.inPeak[c] = Segments(v[2]);
        // The overload bit has to be masked off before the conversion, or a clipped peak would
        // count as far below the bottom. A hold of 0x10008 gives clip and position 8, which is
        // segment 53.
        r.outPeak[c] = Segments(v[3] & 0xFFFF);
    }
    return r;
}

void LevelMeter::myTimer() {
    // These values stand when there is no controller: empty bars, and through the -1 ratios no
    // quality block. A ratio of 0 would show as step 1.
    int left[4] = {kSilence, kSilence, kSilence, kSilence};
    int right[4] = {kSilence, kSilence, kSilence, kSilence};
    ConnectionQuality far{};
    ConnectionQuality local{};
    far.jitterratio = -1;
    local.jitterratio = -1;
    if (ControlLiveLib != nullptr) {
        ControlLiveLib->GetLevels(left, right);
        ControlLiveLib->GetConnectionQuality(&far, &local);
    }
    reading_ = Read(left, right, far, local);

    // repaint draws before it returns, so the new reading must already be stored.
    const int s = StripHeight(height());
    repaint(0, 0, width(), s);
    repaint(0, height() - s, width(), s);
}

void LevelMeter::ComputeGeometry() {
    sizeSeen_ = size();
    strip_ = StripHeight(height());
    // Two pitches on the left hold the quality block and 60 hold the segments. A width of 620
    // gives pitch 10; the first segment starts at 21, the last at 611, and each is 9 wide with a
    // gap of one pixel.
    pitch_ = width() / 62;
    const int g = pitch_;
    const int half = strip_ / 2;
    for (int i = 0; i < kSegments; ++i) {
        const int x = 2 * g + 1 + i * g;
        segments_[0][i] = QRect(x, 0, g - 1, half);
        segments_[1][i] = QRect(x, half, g - 1, strip_ - half);
    }
}

void LevelMeter::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    if (!p.isActive()) {
        return;
    }
    // sizeSeen_ starts as 0 by 0, so the first paint sets the font size and the rectangles before
    // they are used.
    if (size() != sizeSeen_) {
        font_.setPixelSize(kFontPx);
        ComputeGeometry();
    }
    const int h = height();
    const int s = strip_;
    const QRect region = event->rect();

    // The scale only where a repaint reaches into the middle band: the
    // timer's strip repaints leave it alone.
    if (region.top() < h - s && region.bottom() >= s) {
        PaintScale(p);
    }
    p.setPen(Qt::NoPen);
    if (region.top() < s) {
        PaintQuality(p, reading_.outQuality);
        PaintSegments(p, reading_.outLevel);
        for (int c = 0; c < 2; ++c) {
            const int peak = reading_.outPeak[c];
            // Clipping takes precedence over the orange of a peak at the topmost segment.
            const QColor colour = reading_.outClip[c] ? QColor(Qt::red)
                                  : peak == kSegments ? kOrange
                                                      : QColor(Qt::black);
            PaintPeak(p, c, peak, colour);
        }
    }
    if (region.bottom() >= h - s) {
        p.save();
        p.translate(0, h - s);
        PaintQuality(p, reading_.inQuality);
        PaintSegments(p, reading_.inLevel);
        for (int c = 0; c < 2; ++c) {
            PaintPeak(p, c, reading_.inPeak[c], Qt::black);
        }
        p.restore();
    }
}

void LevelMeter::PaintScale(QPainter &p) {
    const int g = pitch_;
    const int h = height();
    const int s = strip_;
    p.setFont(font_);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    const QFontMetrics metrics(font_);
    for (int k = 0; k < kLabels; ++k) {
        const QString label = QLatin1String(kScaleLabels[k]);
        // Centres the label on segment pt[k]; the tick stands in the gap to the right of that
        // segment. With pitch 10 and segment 1 the centre is 35 and the tick 40.
        const int x = (g - 1) / 2 + 1 + (pt[k] + 2) * g - metrics.horizontalAdvance(label) / 2;
        p.drawText(x, h / 2 + 4, label);
        const int tick = (pt[k] + 3) * g;
        p.drawLine(tick, s, tick, s + 2);
        p.drawLine(tick, h - s - 3, tick, h - s - 1);
    }
}

void LevelMeter::PaintQuality(QPainter &p, int q) {
    if (q <= 0) {
        return;
    }
    const int s = strip_;
    const int right = 2 * pitch_ - 2; // last column of the block
    const int w = right + 1;
    const int u = s / 5;
    p.fillRect(0, 0, w, s, kQualityBackground);
    // The block fills from the bottom in fifths of the strip. With strip height 40, step 1 is 8
    // pixels of green and step 2 is 16; step 3 adds 8 of orange, step 4 adds 16, and step 5 puts
    // red in the top 8.
    const int greenTop = q == 1 ? s - u : s - 2 * u;
    p.fillRect(0, greenTop, w, s - greenTop, kGreen);
    if (q >= 3) {
        const int k = q <= 4 ? q - 2 : 2;
        const int top = s - 2 * u - k * u;
        p.fillRect(0, top, w, k * u, kOrange);
    }
    if (q == 5) {
        p.fillRect(0, 0, w, u, Qt::red);
    }
}

void LevelMeter::PaintSegments(QPainter &p, const int level[2]) {
    for (int row = 0; row < 2; ++row) {
        const int lit = std::clamp(level[row], 0, kSegments);
        for (int i = lit; i < kSegments; ++i) {
            p.fillRect(segments_[row][i], kUnlit);
        }
        for (int i = 0; i < lit; ++i) {
            p.fillRect(segments_[row][i], Qt::black);
        }
    }
}

void LevelMeter::PaintPeak(QPainter &p, int row, int peak, const QColor &colour) {
    // A mark covers the segments peak - 2 and peak - 1, so a peak below 2 would index before the
    // row and one above 60 past its end.
    if (peak < 2 || peak > kSegments) {
        return;
    }
    p.fillRect(segments_[row][peak - 2], colour);
    p.fillRect(segments_[row][peak - 1], colour);
}

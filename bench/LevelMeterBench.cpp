// One tick of the live view's level meter: the poll of a controller without
// an engine (levels and quality as the controller hands them) and the two
// strips painted at the live view's 251 x 36 into an image. It runs every
// 30 ms on the GUI thread, so it should cost at most 1% of that, 0.3 ms.
#include "app/LevelMeter.h"
#include "controller/CLiveLib.h"
#include "controller/LivelibEngine.h"

#include <QApplication>
#include <QImage>
#include <QRegion>

#include <benchmark/benchmark.h>

namespace {

void BM_LevelMeterTick(benchmark::State &state) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);

    CLiveLib controller(nullptr, LivelibEngineFactory());
    ControlLiveLib = &controller;
    LevelMeter meter;
    meter.resize(251, 36);
    const int s = LevelMeter::StripHeight(meter.height());
    const QRegion strips = QRegion(0, 0, meter.width(), s) +
                           QRegion(0, meter.height() - s, meter.width(), s);
    QImage image(meter.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    meter.render(&image); // the first paint computes the geometry
    for (auto _ : state) {
        meter.myTimer();
        meter.render(&image, QPoint(), strips, QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
    ControlLiveLib = nullptr;
}
BENCHMARK(BM_LevelMeterTick)->Unit(benchmark::kMicrosecond);

} // namespace

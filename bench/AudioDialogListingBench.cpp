// One listing of the audio device dialog: 32 devices of 8 input and 8
// output channels, Dual Mode on both sides, so four lists of 257 rows are
// cleared, filled, checked, marked and sorted. It runs on the GUI thread
// when the user changes a mode or a device comes or goes, so it must fit
// in one 60 Hz frame (16 ms).
#include "app/common/AppGlobals.h"
#include "controller/CLiveLib.h"
#include "platform/audio/VirtualAudioBackend.h"
#include "resources/Resources.h"
#include "settings/chooseaudioio.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QSettings>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kDevices = 32;
constexpr int kChannelsPerDevice = 8;

void BM_ListDualModeDevices(benchmark::State &state) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    InitOrviResources();

    auto backend = std::make_shared<orviaudio::VirtualAudioBackend>();
    for (int i = 0; i < kDevices; ++i) {
        orviaudio::VirtualDeviceSetup device;
        device.name = "Interface " + std::to_string(i);
        device.inputBuffers = {kChannelsPerDevice};
        device.outputBuffers = {kChannelsPerDevice};
        backend->addDevice(device);
    }
    orviaudio::SetProcessAudioBackend(backend);
    testsupport::TempDir dir;
    inisettings =
        new QSettings(QString::fromStdString(dir.File("bench.conf")), QSettings::IniFormat);
    inisettings->setValue("Audio/UseInputsMode", kDualMode);
    inisettings->setValue("Audio/UseOutputsMode", kDualMode);
    inisettings->setValue("Audio/Input", "Interface 31");
    inisettings->setValue("Audio/InputChn1", 6);
    inisettings->setValue("Audio/InputChn1Name", " L");
    inisettings->setValue("Audio/InputChn2", 7);
    inisettings->setValue("Audio/InputChn2Name", " R");
    {
        CLiveLib controller(nullptr);
        ControlLiveLib = &controller;
        chooseaudioio dialog;
        dialog.show();
        for (auto _ : state) {
            dialog.updatedevices(QStringLiteral("Off"));
        }
        dialog.hide();
        ControlLiveLib = nullptr;
    }
    delete inisettings;
    inisettings = nullptr;
}
BENCHMARK(BM_ListDualModeDevices)->Unit(benchmark::kMillisecond);

} // namespace

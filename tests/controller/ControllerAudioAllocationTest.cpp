// The audio hand-over with the live view connected: the two audio entries
// allocate nothing and emit nothing while a recording and a playout run;
// the GUI thread's hand-over emits what changed. Its own binary, since it
// replaces the allocation functions (CountingAllocator.cpp).
#include "controller/CLiveLib.h"

#include "engine/base/EngineTypes.h"
#include "tests/controller/ControllerSignalLog.h"
#include "tests/controller/FakeEngine.h"
#include "tests/support/CountingAllocator.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using testsupport::FakeEngineFactory;
using testsupport::FakeEngineScript;
using testsupport::FakeRecordWriter;

constexpr int kBlockFrames = 256;
constexpr int kBlocks = 2 * 48000 / kBlockFrames; // 2 s

// Stands for the live view: lives on the GUI thread, signals reach it queued.
class LiveViewStandIn : public QObject {
  public:
    std::atomic<int> redrawRecords{0};
    std::atomic<int> redrawPlays{0};
    std::atomic<int> cursorMoves{0};
};

TEST(ControllerAudioHandOver, TheAudioEntriesNeitherAllocateNorEmit) {
    FakeEngineScript script(1 << 22);
    FakeRecordWriter writer(48000, 2, 1 << 22);
    CLiveLib controller(nullptr, FakeEngineFactory(&script));
    controller.micOn = true;
    controller.callState = CallStreaming;
    controller.recordWriter = &writer;
    controller.recording = true;
    controller.playing = true;
    controller.playRateHz = 48000;
    controller.remainingSamples = 10 * 48000;
    controller.Startlivelib(0);

    LiveViewStandIn view;
    std::atomic<int> emittedOffTheGuiThread{0};
    QThread *gui = QThread::currentThread();
    auto note = [&](std::atomic<int> &count) {
        return [&, gui] {
            ++count;
            emittedOffTheGuiThread += QThread::currentThread() != gui ? 1 : 0;
        };
    };
    QObject::connect(&controller, &CLiveLib::redrawRecord, &view, note(view.redrawRecords),
                     Qt::DirectConnection);
    QObject::connect(&controller, &CLiveLib::redrawPlay, &view, note(view.redrawPlays),
                     Qt::DirectConnection);
    QObject::connect(
        &controller, &CLiveLib::newPlayingSample, &view, [&](int) { note(view.cursorMoves)(); },
        Qt::DirectConnection);
    // The live view's own connections are queued: an emission from an audio
    // thread would allocate its event there.
    QObject::connect(
        &controller, &CLiveLib::redrawRecord, &view, [] {}, Qt::QueuedConnection);
    QObject::connect(
        &controller, &CLiveLib::redrawPlay, &view, [] {}, Qt::QueuedConnection);
    QObject::connect(
        &controller, &CLiveLib::newPlayingSample, &view, [](int) {}, Qt::QueuedConnection);

    AudioIsOn = true;
    std::vector<int32_t> input(2 * kBlockFrames, 0x01000000);
    std::vector<int32_t> output(2 * kBlockFrames);
    testsupport::StartCountingAllocations(testsupport::CountOn::WatchedThreads);
    std::thread inputThread([&] {
        testsupport::WatchAllocations watch;
        for (int b = 0; b < kBlocks; ++b) {
            controller.AudioInputBuffer(input.data(), kBlockFrames * 8, 0);
        }
    });
    std::thread outputThread([&] {
        testsupport::WatchAllocations watch;
        for (int b = 0; b < kBlocks; ++b) {
            controller.AudioOutputBuffer(output.data(), kBlockFrames * 8);
        }
    });
    inputThread.join();
    outputThread.join();
    const long allocations = testsupport::StopCountingAllocations();
    AudioIsOn = false;

    EXPECT_EQ(allocations, 0) << "the audio entries allocated";
    EXPECT_EQ(emittedOffTheGuiThread.load(), 0) << "an audio thread emitted";
    EXPECT_EQ(view.redrawRecords + view.redrawPlays + view.cursorMoves, 0);

    // The hand-over on the GUI thread shows the 2 s recorded and played.
    controller.PostAudioEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.recordSeconds, 2);
    EXPECT_EQ(view.redrawRecords, 1);
    EXPECT_EQ(view.redrawPlays, 1);
    EXPECT_EQ(view.cursorMoves, 1);
    EXPECT_EQ(emittedOffTheGuiThread.load(), 0);
}

} // namespace

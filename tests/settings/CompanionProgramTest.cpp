// Companion devices' control programs start without holding up the window;
// a program that cannot start sends the user to its maker's web site.
#include "settings/CompanionProgram.h"

#include "engine/base/Trace.h"
#include "tests/settings/AudioDialogFixture.h"
#include "tests/support/TempDir.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

namespace {

// Receives the addresses the program would open in the browser.
class UrlCatcher : public QObject {
    Q_OBJECT

  public:
    // Qt calls the slot by its name for each https address handed to QDesktopServices::openUrl, so
    // no browser starts. The name is looked up at run time, which is why open is a slot of a
    // Q_OBJECT class.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    // The handler is registered for the whole process, so it has to go before this object does.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    // In the order of opening and with repeats kept, so comparing the whole list also catches an
    // address opened twice.
    QList<QUrl> opened;

  public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// A control program that writes its argument count and arguments to a file.
void WriteRecordingProgram(const QString &path, const std::string &record) {
    testsupport::WriteFile(path.toStdString(),
                           "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record + "'\n");
    ::chmod(path.toUtf8().constData(), 0755);
}

// Points the trace at a file of the test and turns it on.
class TraceCapture {
  public:
    TraceCapture() {
        // dir_ is a member and so already exists when the constructor's body runs.
        SetTraceFileName(dir_.File("trace.txt").c_str());
        TraceLevel = 2;
    }
    // The body runs before dir_ is destroyed, so the trace no longer names a file in that
    // directory when it goes.
    ~TraceCapture() {
        TraceLevel = 0;
        SetTraceFileName("libtrace.txt");
    }
    // Without a trace file the text is empty, so a search in it fails as an ordinary expectation.
    std::string text() const {
        const std::string path = dir_.File("trace.txt");
        return testsupport::FileExists(path) ? testsupport::ReadFile(path) : std::string();
    }

  private:
    testsupport::TempDir dir_;
};

TEST(CompanionProgram, AMissingProgramDoesNotHoldUpTheWindowAndOpensTheMakersSite) {
    testsupport::TempDir dir;
    UrlCatcher catcher;
    TraceCapture trace;
    int ticks = 0;
    QTimer clock;
    // The timer fires only while events are processed, so the count shows that the event loop kept
    // turning during the start.
    QObject::connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
    clock.start(100);
    QObject owner;

    // Nothing was written to the new directory, so this path names no program.
    QProcess *process =
        StartCompanionProgram(&owner, QString::fromStdString(dir.File("Pelto Control.app")),
                              {QStringLiteral("orvi")}, QStringLiteral("https://pelto.example/"));
    // Checked before any event is processed: the call has returned while the outcome of the start
    // is still open, and so the site cannot have been opened yet.
    EXPECT_EQ(process->state(), QProcess::Starting) << "the start is not waited for";
    EXPECT_TRUE(catcher.opened.isEmpty());

    // Three ticks of 100 ms give the failure about 300 ms to arrive through the event loop.
    EXPECT_TRUE(apptest::ProcessEventsUntil([&] { return ticks >= 3; }, 5000));
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl("https://pelto.example/")});
    EXPECT_NE(trace.text().find("did not start"), std::string::npos) << trace.text();
}

TEST(CompanionProgram, AStartedProgramGetsItsArgumentAndNoSiteIsOpened) {
    testsupport::TempDir dir;
    UrlCatcher catcher;
    // Passed in explicitly so that the test can outwait the deadline in little more than a second.
    constexpr int kDeadlineMs = 1000;
    const QString program = QString::fromStdString(dir.File("Sarn-D Control.app"));
    WriteRecordingProgram(program, dir.File("arguments"));
    QObject owner;
    StartCompanionProgram(&owner, program, {QStringLiteral("orvi")},
                          QStringLiteral("https://sarn.example/"), kDeadlineMs);
    QElapsedTimer clock;
    // Started after the program was, so 1200 ms on this clock lie beyond a deadline of 1000 ms
    // counted from the call.
    clock.start();
    EXPECT_TRUE(apptest::ProcessEventsUntil(
        [&] { return testsupport::FileExists(dir.File("arguments")); }, 5000));
    // Past the start's deadline nothing more happens.
    apptest::ProcessEventsUntil([&] { return clock.elapsed() > kDeadlineMs + 200; }, 5000);
    // A count of 1 shows that the argument arrived whole and alone, although the program's own
    // path holds a space.
    EXPECT_EQ(testsupport::ReadFile(dir.File("arguments")), "1\norvi\n");
    EXPECT_TRUE(catcher.opened.isEmpty());
}

TEST_F(AudioDialogTest, PanelButtonsStartTheControlProgramsFromTheApplicationsFolder) {
    UrlCatcher catcher;
    TraceCapture trace;
    const QString applications = QString::fromStdString(sandbox_->dataHome()) + "/applications";
    ASSERT_TRUE(QDir().mkpath(applications));
    const std::string record = sandbox_->dataHome() + "/arguments";
    // The program has to be in place before the click that looks for it.
    WriteRecordingProgram(applications + "/Sarn-D Control.app", record);
    ShowDialog();

    dialog->findChild<QPushButton *>("pushButtonSARND")->click();
    EXPECT_TRUE(apptest::ProcessEventsUntil([&] { return testsupport::FileExists(record); }, 5000));
    // The condition is never true, so events run for the full 100 ms. The shell creates the file
    // before printf fills it, and this leaves time for the content.
    apptest::ProcessEventsUntil([] { return false; }, 100);
    EXPECT_EQ(testsupport::ReadFile(record), "1\norvi\n");

    // No Pelto program installed: the window goes on; without a web address
    // for the maker only the trace tells.
    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
    clock.start(100);
    dialog->findChild<QPushButton *>("pushButtonPELTO")->click();
    EXPECT_TRUE(apptest::ProcessEventsUntil([&] { return ticks >= 3; }, 5000));
    // The program's name is part of the search, so a message about the other maker's program would
    // not do.
    EXPECT_NE(trace.text().find("Pelto Control.app did not start"), std::string::npos)
        << trace.text();
    EXPECT_TRUE(catcher.opened.isEmpty());
}

} // namespace

#include "CompanionProgramTest.moc"

// The restart after a restore, with the program's own start-up: the old
// process ends, and the new one, with the same arguments, becomes the running
// instance and serves the hand-over.
#include "app/SingleInstance.h"
#include "settings/BackupRestore.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QSettings>

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace {

using std::chrono::milliseconds;

const std::string kProbe = RESTART_PROBE_PATH;

// A process that is gone, or only a zombie its new parent has not reaped.
bool Gone(int pid) {
    // The new process is not a child of this test, so its end is read from /proc instead of being
    // waited for. A stat file that cannot be opened or is empty means that the pid is gone.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return true;
    }
    // The command name stands in parentheses and may itself hold spaces or brackets, so the search
    // is for the last ')'. In "412 (a b) Z 1" it is at index 8, and the state letter follows two
    // places on, at 10.
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// Splits the log into one entry a line and its fields at tabs, so "412\tprobe\t--second" gives
// three fields. The whole file is read anew on each call, which lets a polling caller see lines
// added since.
std::vector<std::vector<std::string>> LogLines(const std::string &path) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(testsupport::ReadFile(path));
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) {
            fields.push_back(field);
        }
        lines.push_back(fields);
    }
    return lines;
}

TEST(Restart, TheRestartedProcessBecomesTheInstanceWhileTheOldOneEnds) {
    apptest::XdgSandbox sandbox;
    const apptest::InstanceMarkerCleanup cleanup(InstanceMarkerKey());
    testsupport::TempDir work;

    // An archive of another data folder whose settings name another port.
    const QString saved = QString::fromStdString(work.File("saved/"));
    QDir().mkpath(saved + "Phonebooks");
    testsupport::WriteFile(work.File("saved/Phonebooks/local.csv"), "Name\nStudio\n");
    QSettings store(QString::fromStdString(work.File("saved.conf")), QSettings::IniFormat);
    store.setValue("Options/RTPPort", 6200);
    BackupRestore backup(QStringLiteral("*.ini;*.csv;"));
    backup.datapath = saved;
    backup.inisettings = &store;
    const std::string archive = work.File("backup.zip");
    ASSERT_TRUE(backup.backupTo(QString::fromStdString(archive))) << backup.errorText.toStdString();

    const std::string log = work.File("lives.log");
    const std::string once = work.File("once");
    testsupport::WriteFile(once, "");
    // These go into this process's own environment, so they must be set before Start for the child
    // to inherit them.
    qputenv("ORVI_PROBE_ARCHIVE", QByteArray::fromStdString(archive));
    qputenv("ORVI_PROBE_ONCE", QByteArray::fromStdString(once));
    qputenv("ORVI_PROBE_LOG", QByteArray::fromStdString(log));

    const std::vector<std::string> arguments{"orvi:Studio%20One@sip.example.org", "--second"};
    testsupport::PeerProcess first(kProbe, arguments);
    std::string error;
    ASSERT_TRUE(first.Start(&error)) << error;
    const int startedPid = first.pid();
    // The first process has to end by itself with status 0. Its successor is a different process
    // that this PeerProcess does not hold, which is why its pid is taken from the log further
    // down.
    EXPECT_EQ(first.Wait(milliseconds(20000)), 0) << first.Log();

    const QString server = HandOverServerName();
    // Both conditions are needed: the second line shows that a new process ran, the listening
    // server that it became the instance.
    ASSERT_TRUE(apptest::ProcessEventsUntil(
        [&] { return LogLines(log).size() == 2 && apptest::Listening(server); }, 10000))
        << first.Log();
    const auto lives = LogLines(log);
    ASSERT_EQ(lives.size(), 2u);
    // Field 0 of a line is the pid, and the fields from 1 on are the command line as that process
    // saw it.
    const int firstPid = std::stoi(lives[0][0]);
    const int secondPid = std::stoi(lives[1][0]);
    EXPECT_NE(secondPid, firstPid);
    EXPECT_EQ(startedPid, firstPid);
    std::vector<std::string> expected{kProbe};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    // The link's "%20" must arrive undecoded in both processes, and the option after it must not
    // be lost.
    EXPECT_EQ(std::vector<std::string>(lives[0].begin() + 1, lives[0].end()), expected);
    EXPECT_EQ(std::vector<std::string>(lives[1].begin() + 1, lives[1].end()), expected);
    EXPECT_FALSE(Gone(secondPid));

    // The new life started from the restored settings.
    QSettings restored(QString::fromStdString(sandbox.settingsFile()), QSettings::IniFormat);
    EXPECT_EQ(restored.value("Options/RTPPort").toInt(), 6200);

    ::kill(secondPid, SIGTERM);
    // Waits at most 250 times 20 ms, five seconds, for the process to act on the signal.
    for (int i = 0; i < 250 && !Gone(secondPid); ++i) {
        std::this_thread::sleep_for(milliseconds(20));
    }
    EXPECT_TRUE(Gone(secondPid));
    // Later tests in this process, and the programs they start, would otherwise inherit these.
    for (const char *name : {"ORVI_PROBE_ARCHIVE", "ORVI_PROBE_ONCE", "ORVI_PROBE_LOG"}) {
        qunsetenv(name);
    }
}

} // namespace

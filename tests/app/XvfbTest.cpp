// The real program on an X server (Xvfb), as a user starts it from a fresh
// home: one fixed window with its menu bar, the data folder and a private
// settings file, later starts handing over, a start after a crash, and a
// second user running an instance of their own beside it.
#include "app/SingleInstance.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSharedMemory>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sys/ipc.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;

const std::string kProgram = QXNAV_PATH;
const char kTitle[] = "ORVI LIVE FL";

// The exit status is ignored, so a tool that fails shows only in its text. Callers have to judge
// what was printed.
std::string Output(const std::string &program, const std::vector<std::string> &args) {
    std::string output;
    testsupport::RunProgram(program, args, &output, std::chrono::seconds(20));
    return output;
}

// An Xvfb server on a display of its own, 1280 x 1024 at 24 bits.
class XServer {
  public:
    XServer() {
        for (int attempt = 0; attempt < 20 && display_.empty(); ++attempt) {
            // Gives a display from 300 to 899, spread by process id so that parallel tests seldom
            // meet. For pid 1000 the first try is 300 + 400 = 700 and the second 737. As 37 and
            // 600 share no factor, the 20 tries are all different.
            const int number = 300 + (::getpid() + attempt * 37) % 600;
            const std::string name = ":" + std::to_string(number);
            // A lock file means that the number is taken or was left behind; either way the next
            // one is tried.
            if (testsupport::FileExists("/tmp/.X" + std::to_string(number) + "-lock")) {
                continue;
            }
            auto server = std::make_unique<testsupport::PeerProcess>(
                "Xvfb",
                std::vector<std::string>{name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
            std::string error;
            // A server that cannot be started at all would fail on every other number too, so the
            // reason is kept and display_ stays empty, which is how the caller sees the failure.
            if (!server->Start(&error)) {
                error_ = error;
                return;
            }
            // Another test can pick the same number at the same moment: the
            // display is ours only once its lock names our server (its
            // socket may be the other's, which goes when that test ends).
            const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            const int pid = server->pid();
            const auto ours = [&lock, pid] {
                const std::string text = testsupport::FileExists(lock)
                                             ? testsupport::ReadFile(lock)
                                             : std::string();
                // atoi skips the blanks that pad the number in the lock file. A missing file gives
                // an empty text and thus 0, which is no server's pid.
                return std::atoi(text.c_str()) == pid;
            };
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            // Ownership and the running state are checked once more after the wait, since a server
            // that lost the race for the number ends soon after.
            if (server->WaitUntil([&] { return ours() && testsupport::FileExists(socket); },
                                  milliseconds(5000)) &&
                server->Running() && ours()) {
                // Keeping the server in the member lets it live as long as this object, and
                // setting display_ ends the loop.
                server_ = std::move(server);
                display_ = name;
            }
        }
    }
    const std::string &display() const { return display_; }
    const std::string &error() const { return error_; }

  private:
    std::unique_ptr<testsupport::PeerProcess> server_;
    std::string display_;
    // Remains as the message when every try found its number taken.
    std::string error_ = "no free display";
};

struct WindowInfo {
    int x = -1, y = -1, width = 0, height = 0;
};

// Asks xwininfo for the window by its title and reads the numbers from the printed text. Returns
// nothing while there is no such window, so it can be polled.
std::optional<WindowInfo> FindWindow() {
    const QString text = QString::fromStdString(Output("xwininfo", {"-name", kTitle}));
    auto value = [&text](const char *label) {
        const QRegularExpression line(QString(label) + ":\\s+(-?\\d+)");
        const QRegularExpressionMatch match = line.match(text);
        // A label that is not found gives -1. For a position that could also be a true value, so
        // the width alone decides whether there is a window.
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    if (value("Width") <= 0) {
        return std::nullopt;
    }
    return WindowInfo{value("Absolute upper-left X"), value("Absolute upper-left Y"),
                      value("Width"), value("Height")};
}

int WindowCount() {
    const std::string tree = Output("xwininfo", {"-root", "-tree"});
    int count = 0;
    // Counts each place where the title occurs in the tree of all windows, so a second window with
    // the same title raises the number.
    for (size_t at = tree.find(kTitle); at != std::string::npos; at = tree.find(kTitle, at + 1)) {
        ++count;
    }
    return count;
}

int ModeOf(const std::string &path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// The marker's System V key as ipcs prints it.
std::string MarkerKeyText() {
    const QSharedMemory marker(InstanceMarkerKey());
    // Repeats the way Qt makes a System V key: ftok on the key file with the letter Q. The text
    // then equals the key column of the segment Qt created.
    const key_t key = ::ftok(QFile::encodeName(marker.nativeKey()).constData(), 'Q');
    char text[16];
    // Padded with zeros to eight digits, since ipcs prints keys that way and the texts are
    // compared literally.
    std::snprintf(text, sizeof(text), "0x%08x", static_cast<unsigned>(key));
    return text;
}

// The environment a user's login gives the program: a fresh home and the
// user's own runtime and temporary folders; no XDG folders otherwise.
class FreshHome {
  public:
    FreshHome() {
        // All variables are saved before the first one changes. DISPLAY is among them although it
        // is set later, by the test, so the destructor restores it too. The optional keeps "not
        // set" apart from "set but empty".
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "TMPDIR",
                                 "HOME", "DISPLAY", "QT_QPA_PLATFORM"}) {
            const char *value = std::getenv(name);
            saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value)
                                                       : std::nullopt);
        }
        // The runtime folder also gets mode 0700, as the XDG rules demand a folder that only its
        // owner can enter.
        for (const char *folder : {"run", "tmp"}) {
            QDir().mkpath(QString::fromStdString(dir_.File(folder)));
        }
        ::chmod(dir_.File("run").c_str(), 0700);
        ::unsetenv("QT_QPA_PLATFORM"); // the program picks the X server
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", dir_.path().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.File("run").c_str(), 1);
        ::setenv("TMPDIR", dir_.File("tmp").c_str(), 1);
    }
    ~FreshHome() {
        // Runs before dir_ is destroyed, so the environment no longer names the temporary folders
        // when they are removed.
        for (const auto &[name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    std::string File(const std::string &name) const { return dir_.File(name); }

  private:
    testsupport::TempDir dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A home of user 65534 (nobody) beside root's, and the program run as that
// user with it, offscreen.
class NobodysHome {
  public:
    NobodysHome() {
        char pattern[] = "/tmp/orvi-nobody-XXXXXX";
        // Only a successful mkdtemp sets path_. Otherwise it stays empty, ready() is false and the
        // destructor has nothing to do.
        if (::mkdtemp(pattern) != nullptr) {
            path_ = pattern;
            // The folders are made by the user running the test and then given to user 65534,
            // which takes root's rights. ready() does not tell whether that worked, so the test
            // asks for the user id as well.
            for (const char *folder : {"/run", "/tmp"}) {
                ::mkdir((path_ + folder).c_str(), 0700);
                ::chown((path_ + folder).c_str(), kUid, kUid);
            }
            ::chown(path_.c_str(), kUid, kUid);
        }
    }
    ~NobodysHome() {
        if (!path_.empty()) {
            // TMPDIR is switched for the removal because the place of the marker's key file
            // follows from the temporary folder, and this user's program ran with its own.
            const char *saved = std::getenv("TMPDIR");
            const std::string restore = saved != nullptr ? saved : "";
            ::setenv("TMPDIR", (path_ + "/tmp").c_str(), 1);
            apptest::RemoveInstanceMarker(QString("orviliveFLipc-%1").arg(kUid));
            ::setenv("TMPDIR", restore.c_str(), 1);
            // Comes after the marker's removal, as it deletes the folder TMPDIR named there.
            Output("rm", {"-rf", path_});
        }
    }
    bool ready() const { return !path_.empty(); }
    std::string socket() const { return path_ + "/run/orviliveFLipc"; }
    // Arguments for setpriv, which changes user and group and drops the extra groups before it
    // runs env. "env -i" then starts from an empty environment, so nothing of the test's own, such
    // as HOME or DISPLAY, reaches the program.
    std::vector<std::string> Command(const std::vector<std::string> &args) const {
        std::vector<std::string> command = {"--reuid=65534",
                                            "--regid=65534",
                                            "--clear-groups",
                                            "env",
                                            "-i",
                                            "HOME=" + path_,
                                            "PATH=/usr/bin:/bin",
                                            "QT_QPA_PLATFORM=offscreen",
                                            "XDG_RUNTIME_DIR=" + path_ + "/run",
                                            "TMPDIR=" + path_ + "/tmp",
                                            kProgram};
        command.insert(command.end(), args.begin(), args.end());
        return command;
    }

  private:
    static constexpr uid_t kUid = 65534;
    std::string path_;
};

TEST(Xvfb, OneWindowPerUserWithLaterStartsHandingOver) {
    apptest::SanitizerOptionsForX(X11_LSAN_SUPPRESSIONS);
    XServer x;
    ASSERT_FALSE(x.display().empty()) << x.error();
    // Has to come before DISPLAY is set, so that the value saved and later restored is the one
    // from before the test.
    FreshHome home;
    ::setenv("DISPLAY", x.display().c_str(), 1);
    // Declared after the home and so destroyed before it: the marker is cleaned up while TMPDIR
    // still names the folder it was made with.
    const apptest::InstanceMarkerCleanup cleanup(InstanceMarkerKey());

    auto first = std::make_unique<testsupport::PeerProcess>(kProgram, std::vector<std::string>{});
    std::string error;
    ASSERT_TRUE(first->Start(&error)) << error;
    ASSERT_TRUE(first->WaitUntil([] { return FindWindow().has_value(); }, milliseconds(5000)))
        << first->Log();
    std::this_thread::sleep_for(milliseconds(500)); // drawn
    // The wait above found the window, so there is a value to take. Its absolute position is the
    // base for every pixel read from the screenshot.
    const WindowInfo window = *FindWindow();
    EXPECT_EQ(window.width, 320);
    // The live view's 460 under the menu bar.
    const int menuBarHeight = window.height - 460;
    // The bar's height follows from the window's: a height of 482, for example, leaves 22. The
    // bounds only ask for one ordinary row of menus.
    EXPECT_GT(menuBarHeight, 10);
    EXPECT_LT(menuBarHeight, 40);
    EXPECT_EQ(WindowCount(), 1);

    const QString shot = apptest::ScreenshotPath("xvfb_root");
    // On success import prints nothing, so any text is an error message. "PNG24:" asks for full
    // colour instead of a palette.
    ASSERT_EQ(Output("import", {"-window", "root", "PNG24:" + shot.toStdString()}), "");
    const QImage screen(shot);
    ASSERT_FALSE(screen.isNull());
    // A point halfway across the 320 pixels and 300 below the menu bar, well inside the live view.
    const QColor page = screen.pixelColor(window.x + 160, window.y + menuBarHeight + 300);
    EXPECT_LT(page.lightness(), 100) << "the live view's dark background";
    // Counts light pixels along one row, four pixels below the window's top. More than half must
    // be light, not all, as the menu titles may cross the row.
    int lightInMenuBar = 0;
    for (int x = window.x; x < window.x + window.width; ++x) {
        lightInMenuBar += screen.pixelColor(x, window.y + 4).lightness() > 160 ? 1 : 0;
    }
    EXPECT_GT(lightInMenuBar, window.width / 2) << "the menu bar above it";
    screen.copy(window.x, window.y, window.width, window.height)
        .save(apptest::ScreenshotPath("xvfb_main_window"));

    EXPECT_TRUE(testsupport::FileExists(home.File(".local/share/com.brantwell.qxnav")));
    EXPECT_EQ(ModeOf(home.File(".config/Brantwell/qxnav.conf")), 0600);
    // ss lists listening Unix sockets with the process that owns them. Matching the pid shows that
    // this very process serves the hand-over.
    EXPECT_NE(Output("ss", {"-xlp"}).find("\"qxnav\",pid=" + std::to_string(first->pid())),
              std::string::npos)
        << "the hand-over server";
    const std::string segments = Output("ipcs", {"-m"});
    // After the key come the segment's id, its owner, the mode 600, the size of one byte and the
    // number of attached processes, which must be one.
    const QRegularExpression markerLine(QString::fromStdString(MarkerKeyText()) +
                                        "\\s+\\d+\\s+\\S+\\s+600\\s+1\\s+1\\b");
    EXPECT_TRUE(markerLine.match(QString::fromStdString(segments)).hasMatch()) << segments;

    // Later starts hand over links that name no server: a stored station
    // would add its call prompt, a window of the same title.
    {
        testsupport::PeerProcess later(kProgram, {"orvi://?Name=x"});
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(later.Start(&error)) << error;
        // Ending with status 0 this soon is the sign of a hand-over; a start that became an
        // instance would keep running.
        EXPECT_EQ(later.Wait(milliseconds(2000)), 0);
        EXPECT_LT(clock.elapsed(), 2000);
        // Gives a wrongly opened second window time to appear before the count.
        std::this_thread::sleep_for(milliseconds(300));
        EXPECT_EQ(WindowCount(), 1);
    }

    NobodysHome nobody;
    // Both are needed: root to change the user, and the folder for the new home.
    if (::getuid() != 0 || !nobody.ready()) {
        std::cout << "second user skipped: only root can start a program as user 65534\n";
    } else {
        testsupport::PeerProcess theirs("setpriv", nobody.Command({}));
        ASSERT_TRUE(theirs.Start(&error)) << error;
        const std::string socket = nobody.socket();
        // The socket in the other user's own runtime folder shows that their start became an
        // instance and was not taken over by root's.
        ASSERT_TRUE(theirs.WaitUntil([&socket] { return testsupport::FileExists(socket); },
                                     milliseconds(5000)))
            << theirs.Log();
        EXPECT_TRUE(first->Running());
        EXPECT_TRUE(theirs.Running()) << "an instance of their own beside root's";

        // One later start for each user. Both must end with status 0 while both running instances
        // stay, so each hand-over found a partner without disturbing the other.
        testsupport::PeerProcess theirLater("setpriv", nobody.Command({"orvi://?Name=y"}));
        ASSERT_TRUE(theirLater.Start(&error)) << error;
        EXPECT_EQ(theirLater.Wait(milliseconds(2000)), 0) << theirLater.Log();
        testsupport::PeerProcess rootLater(kProgram, {"orvi://?Name=z"});
        ASSERT_TRUE(rootLater.Start(&error)) << error;
        EXPECT_EQ(rootLater.Wait(milliseconds(2000)), 0) << rootLater.Log();
        EXPECT_TRUE(theirs.Running());
        EXPECT_TRUE(first->Running());
        // The other user's program draws offscreen, so the X server still shows one window.
        EXPECT_EQ(WindowCount(), 1);
        theirs.Stop();
    }

    // A crash leaves the marker; the next start still shows its window.
    first->Kill();
    // The X server removes a killed program's windows only when it notices the lost connection, so
    // this waits. An old window left over would also be mistaken for the new one below.
    ASSERT_TRUE(apptest::ProcessEventsUntil([] { return WindowCount() == 0; }, 3000));
    testsupport::PeerProcess next(kProgram, {});
    ASSERT_TRUE(next.Start(&error)) << error;
    // A first start's time, after the one second in which it tries to hand
    // over to the instance that is gone.
    constexpr int kRestartMs = 1000 + 5000;
    QElapsedTimer clock;
    clock.start();
    // The limit is 6000 ms: one second for the failed hand-over and the five a first start is
    // given above.
    EXPECT_TRUE(next.WaitUntil([] { return FindWindow().has_value(); }, milliseconds(kRestartMs)))
        << next.Log();
    EXPECT_LT(clock.elapsed(), kRestartMs);
    EXPECT_EQ(WindowCount(), 1);

    // File, then the last entry (Exit): the program ends cleanly and takes
    // its marker with it.
    std::this_thread::sleep_for(milliseconds(500));
    // The position is asked for anew, since this is another window than the one measured before.
    const std::optional<WindowInfo> shown = FindWindow();
    ASSERT_TRUE(shown.has_value()) << next.Log();
    // Clicks 20 pixels right and 10 down from the window's corner, which lies on the first menu,
    // as the bar was found to be more than 10 high.
    Output("xdotool", {"mousemove", "--sync", std::to_string(shown->x + 20),
                       std::to_string(shown->y + 10), "click", "1"});
    std::this_thread::sleep_for(milliseconds(500));
    // In a menu just opened, Up wraps round to the last entry and Return triggers it, so the test
    // does not depend on the number of entries.
    Output("xdotool", {"key", "Up", "Return"});
    // Status 0 tells a regular exit from a crash, which would also make the window vanish.
    EXPECT_EQ(next.Wait(milliseconds(5000)), 0) << next.Log();
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(Output("ipcs", {"-m"}).find(MarkerKeyText()), std::string::npos);
}

} // namespace

// Station links the way the desktop delivers them: xdg-open finds the
// program through its registered desktop entry and starts it with the link;
// a running instance takes the link over the hand-over, a cold start as its
// own argument. The program runs offscreen in private XDG folders.
#include "app/SingleInstance.h"
#include "stations/PhoneBookCsv.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

namespace {

using std::chrono::milliseconds;

const std::string kProgram = QXNAV_PATH;
const std::string kLink = "orvi://10.1.2.3:5004?Name=Studio&Protocol=34";

// Sets environment variables for the test's life (the children inherit
// them) and puts back what was there.
class Environment {
  public:
    ~Environment() {
        for (const auto &[name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    void Set(const char *name, const char *value) {
        if (saved_.count(name) == 0) {
            const char *old = std::getenv(name);
            saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

class LinkHandler : public ::testing::Test {
  protected:
    void SetUp() override {
        // xdg-open's generic mode, with scheme handlers: no desktop named,
        // a display set (the program itself draws offscreen).
        for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "BROWSER", "WAYLAND_DISPLAY"}) {
            env_.Set(name, nullptr);
        }
        env_.Set("DISPLAY", ":4711");
        env_.Set("XDG_DATA_DIRS", sandbox_.tmpDir().c_str());
        const QString applications = QString::fromStdString(sandbox_.dataHome()) + "/applications";
        ASSERT_TRUE(QDir().mkpath(applications));
        testsupport::WriteFile((applications + "/qxnav.desktop").toStdString(),
                               "[Desktop Entry]\nType=Application\nName=qxnav\nExec=" + kProgram +
                                   " %u\nMimeType=x-scheme-handler/orvi;\nNoDisplay=true\n");
        ASSERT_TRUE(testsupport::RunTool("xdg-mime",
                                         {"default", "qxnav.desktop", "x-scheme-handler/orvi"}));
        std::string handler;
        ASSERT_TRUE(testsupport::RunTool("xdg-mime", {"query", "default", "x-scheme-handler/orvi"},
                                         &handler));
        ASSERT_EQ(handler, "qxnav.desktop\n");
    }

    std::string LinkBookPath() const { return sandbox_.dataFolder() + "Phonebooks/URI.csv"; }

    // The link book's stations as the file holds them.
    std::vector<StationProfile> LinkBook() const {
        if (!testsupport::FileExists(LinkBookPath())) {
            return {};
        }
        const std::string bytes = testsupport::ReadFile(LinkBookPath());
        return ParseStationList(bytes.data(), bytes.size(), 0, 0);
    }
    // The station rows of the file that hold `text`.
    int RowsWith(const std::string &text) const {
        const std::string bytes = testsupport::ReadFile(LinkBookPath());
        int rows = 0;
        for (size_t at = 0; (at = bytes.find(text, at)) != std::string::npos; at += text.size()) {
            ++rows;
        }
        return rows;
    }
    bool HasStation(const char *name) const {
        for (const StationProfile &s : LinkBook()) {
            if (std::strcmp(s.name, name) == 0) {
                return true;
            }
        }
        return false;
    }
    QString LastStation() const {
        QSettings settings(QString::fromStdString(sandbox_.settingsFile()), QSettings::IniFormat);
        return settings.value("Stations/laststation").toString();
    }

    // Starts the program and waits until it listens for later starts.
    std::unique_ptr<testsupport::PeerProcess> Start(std::vector<std::string> arguments) {
        auto instance = std::make_unique<testsupport::PeerProcess>(kProgram, std::move(arguments));
        std::string error;
        EXPECT_TRUE(instance->Start(&error)) << error;
        const QString name = HandOverServerName();
        EXPECT_TRUE(
            instance->WaitUntil([&name] { return apptest::Listening(name); }, milliseconds(10000)))
            << instance->Log();
        return instance;
    }

    apptest::XdgSandbox sandbox_;
    Environment env_;
    const apptest::InstanceMarkerCleanup cleanup_{InstanceMarkerKey()};
};

TEST_F(LinkHandler, AnOpenedLinkReachesTheRunningProgramOnce) {
    const auto running = Start({});
    for (int open = 1; open <= 2; ++open) {
        SCOPED_TRACE(open);
        std::string output;
        ASSERT_EQ(testsupport::RunProgram("xdg-open", {kLink}, &output, milliseconds(20000)), 0)
            << output;
        EXPECT_TRUE(
            running->WaitUntil([this] { return HasStation("Studio") && LastStation() == "Studio"; },
                               milliseconds(10000)))
            << running->Log();
        const std::vector<StationProfile> stations = LinkBook();
        ASSERT_EQ(stations.size(), 1u) << "one row, however often the link is opened";
        EXPECT_EQ(RowsWith(",10.1.2.3:5004,"), 1);
        EXPECT_EQ(RowsWith(",nacip,"), 1);
        EXPECT_EQ(RowsWith(",G722,"), 1);
    }
    EXPECT_TRUE(running->Running());
}

TEST_F(LinkHandler, AColdStartStoresTheLinkItWasStartedWith) {
    const auto cold = Start({"orvi:10.1.2.4?Name=Cold"});
    EXPECT_TRUE(cold->WaitUntil([this] { return HasStation("Cold") && LastStation() == "Cold"; },
                                milliseconds(10000)))
        << cold->Log();
    EXPECT_EQ(RowsWith(",10.1.2.4,"), 1);
}

} // namespace

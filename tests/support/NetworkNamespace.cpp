#include "tests/support/NetworkNamespace.h"

#include "tests/support/PeerProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <limits.h>
#include <unistd.h>
#include <vector>

namespace testsupport {
namespace {

constexpr const char *kMarker = "ORVI_IN_NETNS";
// The exit code of a set-up script that failed: the namespace is not there.
constexpr int kSetupFailed = 77;

std::string OwnExecutable() {
    char path[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

std::string Quoted(const std::string &text) {
    std::string q = "'";
    for (char c : text) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

} // namespace

bool InNetworkNamespace() { return std::getenv(kMarker) != nullptr; }

NamespaceSetup LoopbackOnly() { return NamespaceSetup{"ip link set lo up", false}; }

NamespaceOutcome RunCurrentTestInNamespace(const NamespaceSetup &setup, std::string *reason) {
    std::string probe;
    if (RunProgram("unshare", {"-rn", "true"}, &probe, std::chrono::seconds(10)) != 0) {
        *reason = "no network namespace can be made here (unshare -rn): " + probe;
        return NamespaceOutcome::Unavailable;
    }
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
    const std::string script = "( set -e\n" + setup.script + "\n) || exit " +
                               std::to_string(kSetupFailed) + "\nexec env " + kMarker + "=1 " +
                               Quoted(OwnExecutable()) + " --gtest_filter=" + Quoted(filter) + "\n";
    std::vector<std::string> args = {setup.ownMounts ? "-rnm" : "-rn", "sh", "-c", script};
    std::string output;
    const int code = RunProgram("unshare", args, &output, std::chrono::seconds(110));
    if (code == kSetupFailed) {
        *reason = "the test's network namespace cannot be set up: " + output;
        return NamespaceOutcome::Unavailable;
    }
    if (code == 0 && output.find("[  SKIPPED ] " + filter) != std::string::npos) {
        *reason = "skipped in its network namespace: " + output;
        return NamespaceOutcome::Unavailable;
    }
    EXPECT_EQ(code, 0) << "in the network namespace:\n" << output;
    EXPECT_NE(output.find("[ RUN      ] " + filter), std::string::npos) << output;
    return NamespaceOutcome::Ran;
}

} // namespace testsupport

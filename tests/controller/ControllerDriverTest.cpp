// The headless driver's share of the live view: the microphone button goes
// through the controller's switch and each call-state code is printed with
// its text, queued after the action that caused it, as in the live view.
#include "tests/support/PeerProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::RunProgram;

TEST(ControllerDriver, ButtonsRunTheSwitchesAndCodesArePrintedWithTheirState) {
    std::string output;
    const int code = RunProgram(CONTROLLER_DRIVER,
                                {"--script", "profile,press-connect,press-mic,wait:300,"
                                             "release-mic,wait:100,release-connect"},
                                &output);
    ASSERT_EQ(code, 0) << output;
    const size_t press = output.find("action press-mic\n");
    const size_t shown = output.find("\ncall 4 \n");
    const size_t release = output.find("action release-mic\n");
    ASSERT_NE(press, std::string::npos) << output;
    ASSERT_NE(shown, std::string::npos) << output;
    ASSERT_NE(release, std::string::npos) << output;
    EXPECT_LT(press, shown);
    EXPECT_LT(shown, release);
    // The microphone off deletes the engine of an unconnected station.
    EXPECT_NE(output.find("signal LiveActive false", release), std::string::npos) << output;
    EXPECT_NE(output.find("state 0", release), std::string::npos) << output;
}

} // namespace

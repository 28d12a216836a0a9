// The reference table is what the python3 reference script prints: the
// table the scrambler is held to was made outside the program.
#include "tests/settings/ScramblerTable.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(ScramblerReference, ThePythonScriptMakesTheKeptTable) {
    const char *root = std::getenv("ORVI_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    const std::string script = std::string(root) + "/tests/settings/data/scrambler_reference.py";
    std::string printed;
    ASSERT_EQ(testsupport::RunProgram("python3", {script}, &printed), 0) << printed;
    EXPECT_EQ(printed, testsupport::ReadFile(settingstest::ScramblerTablePath()));
}

} // namespace

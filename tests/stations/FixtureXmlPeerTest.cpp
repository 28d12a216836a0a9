// The broadcaster fixtures are well-formed XML, as a real server's would be.
#include "tests/support/PeerProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(StationFixtures, BroadcasterListsPassXmllint) {
    const char *root = std::getenv("ORVI_SOURCE_DIR");
    const std::string data = std::string(root != nullptr ? root : ".") + "/tests/stations/data/";
    for (const char *file : {"broadcaster_profiles.xml", "broadcaster_filters.xml"}) {
        std::string output;
        EXPECT_EQ(testsupport::RunProgram("xmllint", {"--noout", data + file}, &output), 0)
            << file << ": " << output;
    }
}

} // namespace

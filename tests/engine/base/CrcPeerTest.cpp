// Our CRC-32 against python3's zlib.crc32 on random inputs.
#include "engine/base/Utilities.h"

#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes the inputs to files while computing our sums, then has one Python run read them all, so
// the interpreter starts once and not forty times.
TEST(CrcPeer, MatchesZlibOnRandomInputs) {
    // Differs on each run. It is printed and traced so that a failing set of inputs can be
    // produced again.
    const unsigned seed = std::random_device{}();
    std::printf("seed %u\n", seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);

    testsupport::TempDir dir;
    constexpr int kInputs = 40;
    std::vector<uint32_t> ours;
    for (int i = 0; i < kInputs; ++i) {
        std::uniform_int_distribution<int> lengthDist(0, 5000);
        // The range includes 0, so an empty file may be among the inputs.
        std::string data(static_cast<size_t>(lengthDist(rng)), '\0');
        for (auto &ch : data) {
            ch = static_cast<char>(rng() & 0xff);
        }
        testsupport::WriteFile(dir.File("in" + std::to_string(i)), data);
        ours.push_back(crc(reinterpret_cast<const unsigned char *>(data.data()), data.size()));
    }

    // With -c, sys.argv[0] is "-c" itself, so the folder is argument 1 and the count argument 2.
    // Sums come out in decimal, one per line, in input order.
    const std::string script =
        "import sys, zlib\n"
        "for i in range(int(sys.argv[2])):\n"
        "    print(zlib.crc32(open(sys.argv[1] + '/in' + str(i), 'rb').read()))\n";
    std::string output;
    const int code = testsupport::RunProgram(
        "python3", {"-c", script, dir.path(), std::to_string(kInputs)}, &output);
    ASSERT_EQ(code, 0) << output;
    std::istringstream in(output);
    for (int i = 0; i < kInputs; ++i) {
        unsigned long theirs = 0;
        // Stops at a missing or unreadable number, before a comparison with a value that was not
        // read.
        ASSERT_TRUE(in >> theirs) << output;
        EXPECT_EQ(ours[i], theirs) << "input " << i;
    }
}

} // namespace
